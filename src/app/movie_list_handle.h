#pragma once

#include "models/movie.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// Carries a list of titles through QML unchanged, for instance into a screen
/// opened on top of the current one, without turning it into JavaScript
/// values and back. The list is shared, not copied.
class MovieListHandle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that hands a list over")
    Q_PROPERTY(int count READ count CONSTANT)

public:
    explicit MovieListHandle(QList<Movie> movies, QObject *parent = nullptr)
        : QObject(parent), m_movies(std::move(movies))
    {
    }

    /// A handle owned by the QML engine's garbage collector: it lives as long
    /// as some QML property (a pushed screen's input) refers to it.
    static MovieListHandle *make(QList<Movie> movies)
    {
        auto *handle = new MovieListHandle(std::move(movies));
        QQmlEngine::setObjectOwnership(handle, QQmlEngine::JavaScriptOwnership);
        return handle;
    }

    const QList<Movie> &movies() const { return m_movies; }
    int count() const { return int(m_movies.size()); }

private:
    const QList<Movie> m_movies;
};

} // namespace kivelo
