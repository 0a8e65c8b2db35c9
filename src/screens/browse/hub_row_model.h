#pragma once

#include "screens/browse/title_rows_model.h"

namespace kivelo {

/// One row of the media hub (a section row, the ranked row, "Continue
/// Watching" or the featured carousel): positions into the one catalogue list
/// the hub loaded, not copies of its titles, so a row of the whole catalogue
/// costs an integer per title. What a card or slide shows is decided here.
class HubRowModel : public TitleRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the media hub")
    Q_PROPERTY(QString title READ title CONSTANT)
    /// Drawn as the ranked row: a numeral behind every card, no arrows.
    Q_PROPERTY(bool ranked READ ranked CONSTANT)

public:
    enum Role {
        BannerUrlRole = FirstOwnRole,
        /// The decimal position counting from 1, for the ranked row.
        RankRole,
        /// The name in upper case, for the carousel's slides.
        UpperNameRole,
        /// year | duration | info with every "/" as " | ", nothing trimmed.
        FactsRole,
    };
    Q_ENUM(Role)

    explicit HubRowModel(QString title = {}, bool ranked = false, QObject *parent = nullptr);

    QString title() const { return m_title; }
    bool ranked() const { return m_ranked; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The user activated the title at `row`.
    Q_INVOKABLE void open(int row);

    /// The facts line of a slide.
    static QString factsOf(const Movie &movie);

signals:
    void openRequested(const kivelo::Movie &movie);

private:
    const QString m_title;
    const bool m_ranked;
};

} // namespace kivelo
