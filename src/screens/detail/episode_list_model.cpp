/*
 * Presents one season's episodes as a flat list model for QML tiles, turning each episode into
 * display values only when a role is read. setEpisodes replaces the list and the ApiService used
 * for image addresses in one model reset.
 */
#include "screens/detail/episode_list_model.h"

#include "screens/detail/detail_rules.h"

namespace kivelo {

EpisodeListModel::EpisodeListModel(QObject *parent) : QAbstractListModel(parent) {}

void EpisodeListModel::setEpisodes(QList<TvEpisode> episodes, ApiService api)
{
    // Compared before the move: a list of the same length replaces the rows through the reset
    // alone, without countChanged.
    const bool countChanges = episodes.size() != m_episodes.size();
    beginResetModel();
    m_episodes = std::move(episodes);
    m_api = std::move(api);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models or with a parent, so row() is in range for the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TvEpisode &e = m_episodes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return e.name;
    case StillUrlRole:
        return e.stillPath.isEmpty() ? QString() : m_api.bannerUrl(e.stillPath);
    case RatingChipRole:
        // A vote of 0 or below gives an empty chip.
        return e.voteAverage > 0 ? detail_rules::_ratingChip(e.voteAverage) : QString();
    case RuntimeChipRole:
        // A runtime of 42 gives "42m"; 0 or less gives an empty chip.
        return e.runtime > 0 ? QString::number(e.runtime) + QLatin1Char('m') : QString();
    case OverviewRole:
        return e.overview;
    case PlayableRole:
        return !e.link.isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NameRole, "name"},
            {StillUrlRole, "stillUrl"},
            {RatingChipRole, "ratingChip"},
            {RuntimeChipRole, "runtimeChip"},
            {OverviewRole, "overview"},
            {PlayableRole, "playable"}};
}

} // namespace kivelo
