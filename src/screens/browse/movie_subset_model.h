#pragma once

#include "screens/browse/title_rows_model.h"

namespace kivelo {

/// Some titles of one catalogue list, picked by their positions in it, for
/// the grids and lists of the category and search screens. The list itself is
/// shared with its owner, never copied, so a filtered view of 100,000 titles
/// costs one integer per row. Every text a delegate shows is made here.
class MovieSubsetModel : public TitleRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen controllers")

public:
    enum Role {
        YearRole = FirstOwnRole,
        PosterUrlRole,
        /// `year` + " · " + `info` with every "/" spaced as " / ".
        FactsRole,
        /// The poster's tag on the category grid: "poster_" + key + "_category".
        PosterTagRole,
    };
    Q_ENUM(Role)

    explicit MovieSubsetModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// `year` + " · " + `info`, each "/" of `info` written " / ".
    static QString factsOf(const Movie &movie);
};

} // namespace kivelo
