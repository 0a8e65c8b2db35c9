#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// Titles shown by their positions in one catalogue list that the model
/// shares with its owner rather than copies, so a row, grid or list of the
/// whole catalogue costs one integer per title. The pages' models (hub rows,
/// picked titles, filtered grids) build on it and only say what a delegate
/// shows.
class TitleRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    /// The roles every list of titles has; each model's own roles start at
    /// FirstOwnRole.
    enum CommonRole {
        NameRole = Qt::UserRole + 1,
        KeyIdRole,
        /// Whether the title counts as recently added now (the ribbon).
        RecentlyAddedRole,
        /// The whole title, for opening it.
        MovieRole,
        FirstOwnRole,
    };
    Q_ENUM(CommonRole)

    /// Makes a picture's address from its stored path.
    using UrlBuilder = std::function<QString(const QString &)>;
    /// The current time in ms since the Unix epoch.
    using Clock = std::function<qint64()>;

    void setUrlBuilder(UrlBuilder url);
    /// The recently-added rule's clock; the system clock by default.
    void setClock(Clock clock);

    /// Shows the titles at `rows` of `catalogue`, in that order; positions
    /// outside the list are left out. Rows are changed place by place, not
    /// reset: a row that shows the same title keeps its delegate, so a view
    /// keeps its scroll position and its entry animations are not played
    /// again. Returns whether anything changed (the same positions of the
    /// same shared list change nothing).
    bool setRows(QList<Movie> catalogue, QList<int> rows);

    const QList<Movie> &catalogue() const { return m_catalogue; }
    const QList<int> &rows() const { return m_rows; }
    /// The title shown in `row`; the all-default title outside the rows.
    Movie movieAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    /// The common roles (and Qt::DisplayRole, the name); a model answers its
    /// own roles and hands the rest here.
    QVariant data(const QModelIndex &index, int role) const override;
    /// The common roles' names; a model adds its own.
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

protected:
    /// `urlRole` is the role that changes with the address builder.
    TitleRowsModel(int urlRole, QObject *parent);

    /// The title of a valid row.
    const Movie &titleAt(int row) const { return m_catalogue.at(m_rows.at(row)); }
    /// Whether `index` is a row of this list.
    bool isRow(const QModelIndex &index) const;
    QString urlOf(const QString &path) const { return m_url ? m_url(path) : QString(); }
    bool isRecentlyAdded(const Movie &movie) const;

private:
    void allRowsChanged(int role);

    const int m_urlRole;
    QList<Movie> m_catalogue;
    QList<int> m_rows;
    UrlBuilder m_url;
    Clock m_clock;
};

} // namespace kivelo
