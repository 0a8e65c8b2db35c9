#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// A list of catalogue titles for QML views. Artwork paths are turned into
/// full addresses by the owner's address builder, so delegates bind to
/// ready-made URLs.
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
    };
    Q_ENUM(Role)

    using UrlBuilder = std::function<QString(const QString &)>;

    explicit MovieListModel(QObject *parent = nullptr);

    void setUrlBuilders(UrlBuilder poster, UrlBuilder banner);
    void setMovies(QList<Movie> movies);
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
};

} // namespace kivelo
