#include "screens/catalogue_screen.h"

#include <QPointer>

namespace kivelo {

CatalogueScreen::CatalogueScreen(QObject *parent)
    : QObject(parent), m_movies(new MovieListModel(this))
{
    m_movies->setUrlBuilders(
        [this](const QString &p) { return m_repository.apiService().posterUrl(p); },
        [this](const QString &p) { return m_repository.apiService().bannerUrl(p); });
}

void CatalogueScreen::reload()
{
    if (m_loading)
        return;
    load();
}

QCoro::Task<> CatalogueScreen::load()
{
    QPointer<CatalogueScreen> self(this);
    setLoading(true);
    setErrorText({});
    try {
        QList<Movie> movies = co_await m_repository.getMovies();
        if (!self)
            co_return;
        m_movies->setMovies(std::move(movies));
        if (m_movies->rowCount() == 0)
            setErrorText(tr("No content available right now."));
    } catch (const std::exception &) {
        if (!self)
            co_return;
        setErrorText(tr("Unable to load movies right now."));
    }
    setLoading(false);
}

void CatalogueScreen::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void CatalogueScreen::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

} // namespace kivelo
