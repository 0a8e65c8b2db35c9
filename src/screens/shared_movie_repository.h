#pragma once

#include "services/movie_repository.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace kivelo {

/// Hands one `MovieRepository` from the screen that owns it to the pages it
/// hosts, through QML. Coroutines that use the repository hold the shared
/// pointer, so a fetch in flight outlives a page that closes meanwhile.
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

private:
    std::shared_ptr<MovieRepository> m_repository;
};

} // namespace kivelo
