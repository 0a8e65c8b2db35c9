// Artwork goes through a disk cache: a picture fetched once is read from disk
// the next time, by the app's own engine as by a fresh one after a restart.
#include "app_harness.h"
#include "ui_world.h"

#include "screens/random_screen.h"
#include "services/auth_storage.h"
#include "widgets/network_image_cache.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

struct Fetched
{
    QByteArray body;
    bool fromCache = false;
};

/// One GET through a manager the factory makes, as the engine's image
/// loader does.
Fetched fetchThrough(NetworkImageCacheFactory &factory, const QUrl &url)
{
    QObject owner;
    QNetworkAccessManager *manager = factory.create(&owner);
    QNetworkReply *reply = manager->get(QNetworkRequest(url));
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(10000)) << "no answer for " << url.toString().toStdString();
    }
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    return {reply->readAll(),
            reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()};
}

} // namespace

TEST(ArtworkDiskCache, ASecondLoadIsReadFromDiskNotFetched)
{
    resetWorld();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("cache/artwork"));
    NetworkImageCacheFactory factory(folder);
    EXPECT_TRUE(QDir(folder).exists()) << "the cache folder is made when missing";

    const std::string path = "/tmdb-images/t/p/w342/inception-poster.png";
    const QUrl url(world().origin + QString::fromStdString(path));
    const int before = world().server->requestCount(path);

    const Fetched first = fetchThrough(factory, url);
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(first.body.startsWith("\x89PNG")) << "a picture arrived";
    EXPECT_EQ(world().server->requestCount(path), before + 1);

    // A new manager with a new cache over the same folder, as after a restart.
    const Fetched second = fetchThrough(factory, url);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.body, first.body);
    EXPECT_EQ(world().server->requestCount(path), before + 1) << "fetched again";
}

TEST(ArtworkDiskCache, TheAppsPostersLandInTheCache)
{
    resetWorld();
    AuthStorage::writeSession(true, {{"username", "ana"}});
    AppRun app;
    ASSERT_NE(app.engine(), nullptr);
    EXPECT_NE(dynamic_cast<NetworkImageCacheFactory *>(app.engine()->networkAccessManagerFactory()),
              nullptr)
        << "the engine loads images through the caching factory";
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));

    app.click(QStringLiteral("navTab3"));
    QQuickItem *pages = app.need(QStringLiteral("homePages"));
    ASSERT_NE(pages, nullptr);
    auto *random = pages->childItems().value(3)->findChild<RandomScreen *>();
    ASSERT_NE(random, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return random->picks()->rowCount() > 0; }, 10000));
    const QUrl poster(random->picks()->index(0).data(PickedTitlesModel::PosterUrlRole).toString());
    ASSERT_TRUE(poster.isValid());

    // Read through a cache of our own over the same folder: the poster the
    // page showed is on disk.
    QNetworkDiskCache onDisk;
    onDisk.setCacheDirectory(imageCacheFolder());
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDisk.metaData(poster).isValid(); }, 10000))
        << poster.toString().toStdString() << " is not in " << imageCacheFolder().toStdString();
}
