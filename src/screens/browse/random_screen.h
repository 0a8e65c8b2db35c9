#pragma once

#include "app/picked_titles_model.h"
#include "app/shared_movie_repository.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// The random page: ten titles drawn from the whole catalogue, the same ten
/// for the same catalogue until "Refresh" is pressed. It asks for the
/// catalogue once, the first time it is shown, and keeps that answer.
class RandomScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RandomScreenController)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// The catalogue has been asked for and has not answered yet.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The catalogue answered and the picks are shown.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    /// The message shown instead of the page; "" when there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(int refreshCount READ refreshCount NOTIFY refreshCountChanged)
    Q_PROPERTY(PickedTitlesModel *picks READ picks CONSTANT)

public:
    static constexpr int kPickCount = 10;

    explicit RandomScreen(QObject *parent = nullptr);

    /// The first `count` positions of a seeded shuffle of 0..size-1 (all of
    /// them when there are fewer). The shuffle is a Fisher–Yates pass over
    /// std::mt19937 with an unbiased draw of our own, both fully defined, so
    /// the same size and seed give the same positions on every run and
    /// platform; only the first `count` places of the pass are worked out.
    static QList<int> pickIndices(qsizetype size, quint32 seed, int count = kPickCount);

    /// The picks for a catalogue after `refreshCount` presses of "Refresh":
    /// the first ten of the list shuffled with the seed refreshCount + 1.
    static QList<Movie> _pickRandom(const QList<Movie> &list, int refreshCount);

    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool loading() const { return m_loading; }
    bool ready() const { return m_ready; }
    QString errorText() const { return m_errorText; }
    int refreshCount() const { return m_refreshCount; }
    PickedTitlesModel *picks() const { return m_picks; }
    /// The catalogue the picks are drawn from (empty until it arrived).
    const QList<Movie> &catalogue() const { return m_catalogue; }

    /// "Refresh": draws ten others from the catalogue already loaded.
    Q_INVOKABLE void _refreshSelection();
    /// Opens the detail page of the pick in `row`.
    Q_INVOKABLE void open(int row);

signals:
    void repositoryChanged();
    void shownChanged();
    void loadingChanged();
    void readyChanged();
    void errorTextChanged();
    void refreshCountChanged();

private:
    QCoro::Task<> load();
    void showPicks();
    void setLoading(bool loading);

    QPointer<SharedMovieRepository> m_repository;
    PickedTitlesModel *m_picks;
    QList<Movie> m_catalogue;
    bool m_shown = false;
    bool m_requested = false;
    bool m_loading = false;
    bool m_ready = false;
    QString m_errorText;
    int m_refreshCount = 0;
};

} // namespace kivelo
