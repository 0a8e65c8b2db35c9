#pragma once

#include "app/picked_titles_model.h"
#include "screens/browse/revisited_page.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// The updates page: every title that counts as recently added, newest
/// first. It asks for the catalogue again each time it is shown anew, so a
/// title that stopped being recent drops out at the next visit; the rows
/// already shown stay while the new answer is on its way.
class UpdatesScreen : public RevisitedPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdatesScreenController)
    Q_PROPERTY(PickedTitlesModel *titles READ titles CONSTANT)

public:
    explicit UpdatesScreen(QObject *parent = nullptr);

    /// Positions in `catalogue` of the titles recently added at `nowMs`,
    /// ordered by `createdAt`, largest first (titles with equal values keep
    /// their catalogue order), whether a title's recency comes from its key
    /// or from `createdAt`.
    static QList<int> recentTitles(const QList<Movie> &catalogue, qint64 nowMs);

    PickedTitlesModel *titles() const { return m_titles; }

    /// Opens the detail page of the title in `row`.
    Q_INVOKABLE void open(int row);

private:
    QCoro::Task<std::optional<QString>> fetch(SharedMovieRepository *repository) override;

    PickedTitlesModel *m_titles;
};

} // namespace kivelo
