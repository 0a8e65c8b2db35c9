#include "app/picked_titles_model.h"

namespace kivelo {

PickedTitlesModel::PickedTitlesModel(FactsStyle style, QObject *parent)
    : TitleRowsModel(PosterUrlRole, parent), m_style(style)
{
}

QVariant PickedTitlesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Movie &m = titleAt(index.row());
    switch (role) {
    case PosterUrlRole:
        return urlOf(m.poster);
    case IsTvRole:
        return m.isTv;
    case KindRole:
        return m.isTv ? tr("TV Show") : tr("Movie");
    case FactsRole: {
        const QString info = m_style == FactsStyle::SlashesAsBars
                                 ? QString(m.info).replace(QLatin1Char('/'), QLatin1String(" | "))
                                 : m.info;
        return m.year + QLatin1String(" | ") + info;
    }
    case RatingTextRole:
        return QString::number(m.rating, 'f', 1);
    default:
        return TitleRowsModel::data(index, role);
    }
}

QHash<int, QByteArray> PickedTitlesModel::roleNames() const
{
    QHash<int, QByteArray> names = TitleRowsModel::roleNames();
    names.insert(PosterUrlRole, "posterUrl");
    names.insert(IsTvRole, "isTv");
    names.insert(KindRole, "kind");
    names.insert(FactsRole, "facts");
    names.insert(RatingTextRole, "ratingText");
    return names;
}

} // namespace kivelo
