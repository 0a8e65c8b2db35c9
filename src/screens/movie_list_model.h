#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// A list of catalogue titles for QML views. Artwork paths are turned into
/// full addresses by the owner's address builder, and what a row shows is
/// decided here (its subtitle, its rating text, its recently-added ribbon), so
/// delegates bind to ready-made values.
class MovieListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen controllers")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        KeyIdRole,
        YearRole,
        InfoRole,
        IsTvRole,
        RatingRole,
        MovieTypeRole,
        DurationRole,
        PosterUrlRole,
        BannerUrlRole,
        CreatedAtRole,
        MovieRole,
        /// Year, "TV Show" or "Movie", and the type, the empty ones left out,
        /// joined with " · " spaced by two.
        SubtitleRole,
        /// The rating with one decimal; "" for a title without one.
        RatingTextRole,
        /// Whether the row carries the "Recently Added" ribbon.
        RecentlyAddedRole,
    };
    Q_ENUM(Role)

    using UrlBuilder = std::function<QString(const QString &)>;
    /// The current time in ms since the Unix epoch.
    using Clock = std::function<qint64()>;

    explicit MovieListModel(QObject *parent = nullptr);

    void setUrlBuilders(UrlBuilder poster, UrlBuilder banner);
    void setMovies(QList<Movie> movies);
    /// The clock the recently-added rule reads; the system clock by default.
    void setClock(Clock clock);
    const QList<Movie> &movies() const { return m_movies; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant movieAt(int row) const;

signals:
    void countChanged();

private:
    QList<Movie> m_movies;
    UrlBuilder m_posterUrl;
    UrlBuilder m_bannerUrl;
    Clock m_clock;
};

} // namespace kivelo
