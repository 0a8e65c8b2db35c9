#pragma once

#include "models/tv_episode.h"
#include "services/api_service.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The episodes of the selected season, as the tiles of the seasons section
/// show them.
class EpisodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        /// The still's address; "" when the episode has none.
        StillUrlRole,
        /// "★ 8.4", or "" when the episode has no vote above 0.
        RatingChipRole,
        /// "42m", or "" when the runtime is not above 0.
        RuntimeChipRole,
        OverviewRole,
        /// Whether the episode has a stream to play (a tile without one
        /// cannot be tapped).
        PlayableRole,
    };
    Q_ENUM(Role)

    explicit EpisodeListModel(QObject *parent = nullptr);

    void setEpisodes(QList<TvEpisode> episodes, ApiService api);
    const QList<TvEpisode> &episodes() const { return m_episodes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<TvEpisode> m_episodes;
    ApiService m_api;
};

} // namespace kivelo
