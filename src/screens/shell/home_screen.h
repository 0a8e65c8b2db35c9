#pragma once

#include "models/movie.h"
#include "app/shared_movie_repository.h"

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

/// The signed-in user's shell: a top navigation bar over seven browse pages,
/// all made when the shell is first shown and kept alive while another is
/// selected. Owns the one catalogue repository the pages share and keeps the
/// latest full catalogue a page reported, for the search screen.
class HomeScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeScreenController)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE selectTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY userChanged)
    Q_PROPERTY(SharedMovieRepository *repository READ repository CONSTANT)
    Q_PROPERTY(int latestCatalogueCount READ latestCatalogueCount NOTIFY latestCatalogueChanged)

public:
    static constexpr int kTabCount = 7;

    explicit HomeScreen(QObject *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    /// An index outside 0 to 6 is ignored.
    Q_INVOKABLE void selectTab(int index);
    QStringList tabLabels() const;

    QString displayName() const { return displayNameOf(m_user); }
    QString initial() const { return initialOf(displayName()); }
    SharedMovieRepository *repository() const { return m_repository; }
    const QList<Movie> &latestCatalogue() const { return m_latestCatalogue; }
    int latestCatalogueCount() const { return int(m_latestCatalogue.size()); }

    /// Loads the stored user and marks the shell's first frame.
    Q_INVOKABLE void start(QQuickItem *view);

    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void openDownloads();
    Q_INVOKABLE void logout();

    /// The user's "username", else "email" (a missing or null member does not
    /// count), as text; "User" when there is no user or neither member.
    static QString displayNameOf(const std::optional<nlohmann::json> &user);
    /// The display name's first character upper-cased; "U" when it is empty.
    static QString initialOf(const QString &displayName);

signals:
    void selectedTabChanged();
    void userChanged();
    void latestCatalogueChanged();

private:
    QCoro::Task<> _loadUser();
    QCoro::Task<> _logout();
    void _openDetail(const Movie &movie);
    void _openSearch(const QList<Movie> &movies);

    SharedMovieRepository *m_repository;
    int m_selectedTab = 0;
    bool m_started = false;
    std::optional<nlohmann::json> m_user;
    QList<Movie> m_latestCatalogue;
};

} // namespace kivelo
