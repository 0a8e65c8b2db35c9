#pragma once

#include "screens/movie_list_model.h"
#include "services/movie_repository.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// The plain catalogue list: every title in catalogue order, from the local
/// copy (refreshed in the background). It is the first window's content until
/// the splash and home shell exist, and later the stand-in content of the
/// home shell's pages.
class CatalogueScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CatalogueScreenController)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(MovieListModel *movies READ movies CONSTANT)

public:
    explicit CatalogueScreen(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    MovieListModel *movies() const { return m_movies; }

    /// Loads the catalogue; a load already in flight is not started twice.
    Q_INVOKABLE void reload();

signals:
    void loadingChanged();
    void errorTextChanged();

private:
    QCoro::Task<> load();
    void setLoading(bool loading);
    void setErrorText(const QString &text);

    MovieRepository m_repository;
    MovieListModel *m_movies;
    bool m_loading = false;
    QString m_errorText;
};

} // namespace kivelo
