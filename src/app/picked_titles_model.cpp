/*
 * Answers a view's questions about one picked title by building each role's value from the Movie
 * at that row whenever it is asked, with nothing cached. The two styles chosen at construction
 * decide how the facts and details lines are put together. Roles it does not know go to
 * TitleRowsModel, and roleNames adds the QML names of its own roles to the base's.
 */
#include "app/picked_titles_model.h"

namespace kivelo {

PickedTitlesModel::PickedTitlesModel(FactsStyle style, DetailsStyle details, QObject *parent)
    : TitleRowsModel(PosterUrlRole, parent), m_style(style), m_details(details)
{
}

QVariant PickedTitlesModel::data(const QModelIndex &index, int role) const
{
    // An index that is not a row of this model gives an empty QVariant for every role.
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
        // Example: year "2019" and info "Drama/Crime" give "2019 | Drama | Crime" with
        // SlashesAsBars and "2019 | Drama/Crime" with InfoAsIs; the replacement works on a copy,
        // so m.info is untouched.
        const QString info = m_style == FactsStyle::SlashesAsBars
                                 ? QString(m.info).replace(QLatin1Char('/'), QLatin1String(" | "))
                                 : m.info;
        return m.year + QLatin1String(" | ") + info;
    }
    case RatingTextRole:
        return QString::number(m.rating, 'f', 1);
    case DetailsRole: {
        // Built through data() from the other roles so the spoken lines match what the view shows;
        // with FactsRatingKind this gives "2019 | Drama\n★ 7.0\nMovie".
        const QString kind = data(index, KindRole).toString();
        const QString facts = data(index, FactsRole).toString();
        if (m_details == DetailsStyle::KindThenFacts)
            return QStringList{kind, facts}.join(QLatin1Char('\n'));
        return QStringList{facts,
                           QStringLiteral("\u2605 ") + data(index, RatingTextRole).toString(), kind}
            .join(QLatin1Char('\n'));
    }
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
    names.insert(DetailsRole, "details");
    return names;
}

} // namespace kivelo
