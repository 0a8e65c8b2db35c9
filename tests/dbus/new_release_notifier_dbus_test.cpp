// New-title notices, sent through the process-wide facility to a stand-in
// notification service on a private bus.
#include "platform/desktop_notifications.h"
#include "services/new_release_notifier.h"
#include "support/notifier_fixture.h"
#include "support/wait_task.h"

#include <gtest/gtest.h>

using kivelo::DesktopNotificationError;
using kivelo::Movie;
using kivelo::NewReleaseNotifier;
using kivelo::test::NotifierFixture;
using kivelo::test::waitTask;

namespace {

// Sets only the key and the name, the two fields the notices read.
Movie title(const QString &keyId, const QString &name)
{
    Movie movie;
    movie.keyId = keyId;
    movie.name = name;
    return movie;
}

using NewReleaseNotifierTest = NotifierFixture<NewReleaseNotifier>;

TEST_F(NewReleaseNotifierTest, OneNoticePerTitleInListOrder)
{
    // Three unlike key forms; each must still map to its own id through notificationId.
    const QList<Movie> movies = {
        title(QStringLiteral("-NxYz1700000000000"), QStringLiteral("Dune")),
        title(QStringLiteral("movie-1699222400"), QStringLiteral("Heat")),
        title(QStringLiteral("foobar"), QStringLiteral("Alien")),
    };
    waitTask(NewReleaseNotifier::instance().notifyMovies(movies));

    ASSERT_EQ(server->notifyCalls.size(), movies.size());
    for (qsizetype i = 0; i < movies.size(); ++i) {
        SCOPED_TRACE(movies[i].name.toStdString());
        const auto &call = server->notifyCalls[i];
        EXPECT_EQ(call.summary, movies[i].name);
        EXPECT_EQ(call.body, QStringLiteral("Just Added"));
        // Each title has a different id, so none replaces another.
        EXPECT_EQ(call.replacesId, 0u);
        // The facility maps each title's derived id to the number the service assigned.
        EXPECT_EQ(client->serverId(NewReleaseNotifier::notificationId(movies[i].keyId)),
                  call.assignedId);
    }
}

TEST_F(NewReleaseNotifierTest, AnnouncingATitleAgainReplacesItsNotice)
{
    // Two syncs that both see a title as new announce it under one id.
    const QList<Movie> movies = {title(QStringLiteral("k1"), QStringLiteral("Dune"))};
    // The same key yields the same id, so the second run replaces the first notice.
    waitTask(NewReleaseNotifier::instance().notifyMovies(movies));
    waitTask(NewReleaseNotifier::instance().notifyMovies(movies));

    ASSERT_EQ(server->notifyCalls.size(), 2);
    EXPECT_EQ(server->notifyCalls[1].replacesId, server->notifyCalls[0].assignedId);
    EXPECT_EQ(server->shown.size(), 1);
}

TEST_F(NewReleaseNotifierTest, RefusedNoticeEndsTheRun)
{
    server->notifyError = QStringLiteral("org.freedesktop.DBus.Error.Failed");
    const QList<Movie> movies = {title(QStringLiteral("k1"), QStringLiteral("Dune")),
                                 title(QStringLiteral("k2"), QStringLiteral("Heat"))};
    // The first notify is refused. The error leaves notifyMovies at once, so "Heat" is never sent.
    EXPECT_THROW(waitTask(NewReleaseNotifier::instance().notifyMovies(movies)),
                 DesktopNotificationError);
    EXPECT_EQ(server->notifyCalls.size(), 1) << "titles after the failure are not announced";
}

TEST_F(NewReleaseNotifierTest, WithoutServiceTheRunEndsQuietly)
{
    server->stop();
    const QList<Movie> movies = {title(QStringLiteral("k1"), QStringLiteral("Dune")),
                                 title(QStringLiteral("k2"), QStringLiteral("Heat"))};
    // With no service, each title is dropped without an error, and an empty list is fine too.
    EXPECT_NO_THROW(waitTask(NewReleaseNotifier::instance().notifyMovies(movies)));
    EXPECT_NO_THROW(waitTask(NewReleaseNotifier::instance().notifyMovies({})));
    EXPECT_TRUE(server->notifyCalls.isEmpty());
}

TEST_F(NewReleaseNotifierTest, InstanceIsProcessWideAndInitRepeats)
{
    // Both calls return one object, and a further init on it does not throw.
    EXPECT_EQ(&NewReleaseNotifier::instance(), &NewReleaseNotifier::instance());
    EXPECT_NO_THROW(waitTask(NewReleaseNotifier::instance().init()));
}

} // namespace
