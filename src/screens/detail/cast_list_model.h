/*
 * A list model that gives QML the credits of a title through name, character and photo roles, and
 * a count property announced by countChanged. setCast replaces the whole list and stores the
 * ApiService next to it in m_api. cast() reads the stored list back.
 */
#pragma once

#include "models/cast_member.h"
#include "services/api_service.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The credits of the cast row.
class CastListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        CharacterRole,
        /// The photo's address; "" when the credit has none.
        PhotoUrlRole,
    };
    Q_ENUM(Role)

    explicit CastListModel(QObject *parent = nullptr);

    // The list is taken by value, so a caller can move its list in without a copy.
    void setCast(QList<CastMember> cast, ApiService api);
    const QList<CastMember> &cast() const { return m_cast; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<CastMember> m_cast;
    ApiService m_api;
};

} // namespace kivelo
