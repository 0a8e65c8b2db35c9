#pragma once

#include "models/movie.h"
#include "services/movie_repository.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace kivelo {

/// Hands one `MovieRepository` from the screen that owns it to the pages it
/// hosts, through QML, together with the owner's two hooks: where a page
/// reports the whole catalogue it loaded, and where it asks to open a title.
/// Coroutines that use the repository hold the shared pointer, so a fetch in
/// flight outlives a page that closes meanwhile.
class SharedMovieRepository : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that owns the repository")

public:
    SharedMovieRepository(std::shared_ptr<MovieRepository> repository, QObject *parent = nullptr)
        : QObject(parent), m_repository(std::move(repository))
    {
    }

    std::shared_ptr<MovieRepository> repository() const { return m_repository; }

    /// A page loaded the full catalogue (before any filtering of its own).
    void reportCatalogue(const QList<Movie> &movies) { emit catalogueReported(movies); }
    /// A page asks to open `movie` (its detail page).
    Q_INVOKABLE void openTitle(const kivelo::Movie &movie) { emit openTitleRequested(movie); }

signals:
    void catalogueReported(const QList<kivelo::Movie> &movies);
    void openTitleRequested(const kivelo::Movie &movie);

private:
    std::shared_ptr<MovieRepository> m_repository;
};

} // namespace kivelo
