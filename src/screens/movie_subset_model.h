#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// Some titles of one catalogue list, picked by their positions in it, for
/// the grids and lists of the category and search screens. The list itself is
/// shared with its owner, never copied, so a filtered view of 100,000 titles
/// costs one integer per row. Every text a delegate shows is made here.
class MovieSubsetModel : public QAbstractListModel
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
        PosterUrlRole,
        /// Whether the poster carries the "Recently Added" ribbon.
        RecentlyAddedRole,
        /// `year` + " · " + `info` with every "/" spaced as " / ".
        FactsRole,
        /// The poster's tag on the category grid: "poster_" + key + "_category".
        PosterTagRole,
    };
    Q_ENUM(Role)

    using UrlBuilder = std::function<QString(const QString &)>;
    /// The current time in ms since the Unix epoch.
    using Clock = std::function<qint64()>;

    explicit MovieSubsetModel(QObject *parent = nullptr);

    void setPosterUrlBuilder(UrlBuilder poster);
    /// The recently-added rule's clock; the system clock by default.
    void setClock(Clock clock);

    /// The list the positions point into; shows none of it until `setRows`.
    void setSource(QList<Movie> movies);
    /// Shows these positions of the source, in this order.
    void setRows(QList<int> rows);

    const QList<Movie> &source() const { return m_source; }
    const QList<int> &rows() const { return m_rows; }
    /// The title shown in `row`; the all-default record outside the rows.
    Movie movieAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// `year` + " · " + `info`, each "/" of `info` written " / ".
    static QString factsOf(const Movie &movie);

signals:
    void countChanged();

private:
    QList<Movie> m_source;
    QList<int> m_rows;
    UrlBuilder m_posterUrl;
    Clock m_clock;
};

} // namespace kivelo
