#pragma once

#include "screens/movie_list_model.h"
#include "screens/shared_movie_repository.h"
#include "services/api_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// The plain catalogue list: every title in catalogue order, from a
/// `MovieRepository`. It is the stand-in content of the home shell's pages,
/// which hand it their shared repository; on its own it makes its own.
class CatalogueScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CatalogueScreenController)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(MovieListModel *movies READ movies CONSTANT)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)

public:
    explicit CatalogueScreen(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    MovieListModel *movies() const { return m_movies; }
    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);

    /// Loads the catalogue; a load already in flight is not started twice.
    Q_INVOKABLE void reload();

signals:
    void loadingChanged();
    void errorTextChanged();
    void repositoryChanged();
    /// The catalogue arrived and is shown (it may be empty).
    void loaded();

private:
    QCoro::Task<> load();
    void setLoading(bool loading);
    void setErrorText(const QString &text);

    std::shared_ptr<MovieRepository> repositoryInUse();

    QPointer<SharedMovieRepository> m_repository;
    std::shared_ptr<MovieRepository> m_ownRepository;
    ApiService m_api;
    MovieListModel *m_movies;
    bool m_loading = false;
    QString m_errorText;
};

} // namespace kivelo
