#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// Titles picked out of the catalogue (the random picks, the recent updates)
/// for a list or grid. It keeps the catalogue list it was given (shared, not
/// copied) and the positions of the picked titles in it, and works out what a
/// row shows when the view asks for it.
class PickedTitlesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page controllers")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        KeyIdRole,
        PosterUrlRole,
        IsTvRole,
        /// "TV Show" or "Movie".
        KindRole,
        /// The year and the genres; see FactsStyle.
        FactsRole,
        /// The rating with exactly one decimal ("7.0").
        RatingTextRole,
        /// Whether the title counts as recently added now.
        RecentlyAddedRole,
        MovieRole,
    };
    Q_ENUM(Role)

    enum class FactsStyle {
        /// year + " | " + info with every "/" written as " | ".
        SlashesAsBars,
        /// year + " | " + info, the info unchanged.
        InfoAsIs,
    };

    using UrlBuilder = std::function<QString(const QString &)>;
    /// The current time in ms since the Unix epoch.
    using Clock = std::function<qint64()>;

    explicit PickedTitlesModel(FactsStyle style = FactsStyle::SlashesAsBars,
                               QObject *parent = nullptr);

    void setPosterUrlBuilder(UrlBuilder poster);
    void setClock(Clock clock);

    /// Shows the titles at `rows` of `catalogue`, in that order. When they are
    /// the same titles as before, the rows are updated in place, so a view
    /// keeps its delegates and its scroll position.
    void setRows(QList<Movie> catalogue, QList<int> rows);

    /// The title of `row`; the all-default title outside the list.
    Movie movieAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    bool sameTitles(const QList<Movie> &catalogue, const QList<int> &rows) const;

    FactsStyle m_style;
    QList<Movie> m_catalogue;
    QList<int> m_rows;
    UrlBuilder m_posterUrl;
    Clock m_clock;
};

} // namespace kivelo
