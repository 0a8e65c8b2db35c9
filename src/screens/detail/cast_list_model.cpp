/*
 * Lists a title's cast for a view, with each member's name, character and photo address. setCast
 * replaces the whole list with a model reset and keeps the ApiService that photo addresses are
 * later built with.
 */
#include "screens/detail/cast_list_model.h"

namespace kivelo {

CastListModel::CastListModel(QObject *parent) : QAbstractListModel(parent) {}

void CastListModel::setCast(QList<CastMember> cast, ApiService api)
{
    // The size is compared before the move, so countChanged fires only when the size differs;
    // replacing 5 members with 5 others resets the rows silently.
    const bool countChanges = cast.size() != m_cast.size();
    beginResetModel();
    m_cast = std::move(cast);
    m_api = std::move(api);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int CastListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cast.size());
}

QVariant CastListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CastMember &c = m_cast.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return c.name;
    case CharacterRole:
        return c.character;
    case PhotoUrlRole:
        // The address is built on each read, using the service stored with this cast.
        return m_api.profileUrl(c.profilePath);
    default:
        return {};
    }
}

QHash<int, QByteArray> CastListModel::roleNames() const
{
    return {{NameRole, "name"}, {CharacterRole, "character"}, {PhotoUrlRole, "photoUrl"}};
}

} // namespace kivelo
