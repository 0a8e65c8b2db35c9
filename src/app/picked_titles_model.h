#pragma once

#include "screens/browse/title_rows_model.h"

namespace kivelo {

/// Titles picked out of the catalogue (the random picks, the recent updates)
/// for a list or grid. It keeps the catalogue list it was given (shared, not
/// copied) and the positions of the picked titles in it, and works out what a
/// row shows when the view asks for it.
class PickedTitlesModel : public TitleRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page controllers")

public:
    enum Role {
        PosterUrlRole = FirstOwnRole,
        IsTvRole,
        /// "TV Show" or "Movie".
        KindRole,
        /// The year and the genres; see FactsStyle.
        FactsRole,
        /// The rating with exactly one decimal ("7.0").
        RatingTextRole,
        /// The lines shown under the name, for assistive technology; see
        /// DetailsStyle.
        DetailsRole,
    };
    Q_ENUM(Role)

    enum class FactsStyle {
        /// year + " | " + info with every "/" written as " | ".
        SlashesAsBars,
        /// year + " | " + info, the info unchanged.
        InfoAsIs,
    };
    enum class DetailsStyle {
        /// The kind, then the facts (a card of the random page).
        KindThenFacts,
        /// The facts, the starred rating, then the kind (a row of a list).
        FactsRatingKind,
    };

    explicit PickedTitlesModel(FactsStyle style = FactsStyle::SlashesAsBars,
                               DetailsStyle details = DetailsStyle::FactsRatingKind,
                               QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    FactsStyle m_style;
    DetailsStyle m_details;
};

} // namespace kivelo
