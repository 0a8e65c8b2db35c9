#pragma once
// The arrow keys in rows and grids of cards: the focus moves to the card
// beside, above or below, and the view scrolls to show it. (Enter opens the
// focused card as it acts on every button: ActivationKeys.)
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kivelo {

class CardKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The index `key` moves to from `from` among `count` cards laid out
    /// `columns` to a row (a horizontal row: `count` columns); -1 for none.
    /// Down from a row above a shorter last row lands on its last card.
    static int neighbour(int from, int key, int count, int columns);

    /// Handles `key` for the card holding the focus in `view` (a ListView or
    /// GridView); false when the key is not one of ours or leads nowhere, so
    /// it goes on to the page.
    Q_INVOKABLE bool handle(QQuickItem *view, int key) const;
};

} // namespace kivelo
