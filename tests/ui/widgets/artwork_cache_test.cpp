// Artwork goes through a disk cache: a picture fetched once is read from disk
// the next time, by the app's own engine as by a fresh one after a restart.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/browse/random_screen.h"
#include "services/auth_storage.h"
#include "support/trickle_server.h"
#include "widgets/artwork_provider.h"
#include "widgets/network_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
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
    EXPECT_NE(dynamic_cast<ArtworkImageProvider *>(
                  app.engine()->imageProvider(QStringLiteral("artwork"))),
              nullptr)
        << "the engine loads artwork through the app's loader";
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

// The loader's answers: the picture at the drawn size, a clear error for
// anything that is not one, and no wait without end on a stalled server.
TEST(ArtworkLoaderTest, PicturesErrorsAndLimits)
{
    resetWorld();
    QTemporaryDir dir;
    ArtworkLoader loader(dir.filePath(QStringLiteral("artwork")));
    struct Result
    {
        bool done = false;
        QImage image;
        QString error;
    };
    auto load = [&](const QString &address, QSize size) {
        auto result = std::make_shared<Result>();
        loader.load(QUrl(address), size, [result](QImage image, QString error) {
            result->done = true;
            result->image = image;
            result->error = error;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->done; }, 15000)) << address.toStdString();
        return *result;
    };
    const QString poster =
        world().origin + QStringLiteral("/tmdb-images/t/p/w342/inception-poster.png");

    const Result drawn = load(poster, QSize(100, 100));
    EXPECT_EQ(drawn.error, QString());
    // Covers 100x100 keeping the 342x513 shape.
    EXPECT_EQ(drawn.image.size(), QSize(100, 150));
    EXPECT_EQ(load(poster, QSize()).image.size(), QSize(342, 513));
    EXPECT_EQ(load(poster, QSize(1000, 0)).image.size(), QSize(342, 513)) << "never blown up";

    for (const QString &bad :
         {world().origin + QStringLiteral("/tmdb-images/t/p/w342/"), // 404
          world().origin + QStringLiteral("/catalogue/data.json"),   // not a picture
          QStringLiteral("file:///etc/hostname"), QStringLiteral("nonsense")}) {
        const Result r = load(bad, QSize(50, 50));
        EXPECT_TRUE(r.image.isNull()) << bad.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << bad.toStdString();
    }

    // A cancelled load still answers, with an error.
    world().server->setFault("/tmdb-images/t/p/w185/", devserver::Fault::slow(3000));
    auto cancelled = std::make_shared<Result>();
    const quint64 ticket =
        loader.load(QUrl(world().origin + QStringLiteral("/tmdb-images/t/p/w185/dune-poster.png")),
                    QSize(), [cancelled](QImage image, QString error) {
                        cancelled->done = true;
                        cancelled->image = image;
                        cancelled->error = error;
                    });
    loader.cancel(ticket);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled->done; }, 5000));
    EXPECT_TRUE(cancelled->image.isNull());
    world().server->clearFaults();

    EXPECT_EQ(ArtworkImageProvider::sourceFor(QString()), QString());
    EXPECT_EQ(ArtworkImageProvider::sourceFor(QStringLiteral("http://h/a b?x=1")),
              QStringLiteral("image://artwork/http%3A%2F%2Fh%2Fa%20b%3Fx%3D1"));
}

// A server that sends a byte now and then never stalls; the loader's deadline
// ends the load anyway, long before the picture would be whole. A silent
// server still ends at the stall limit, and a slow picture inside the
// deadline arrives.
TEST(ArtworkLoaderTest, DeadlineEndsATricklingPictureAndStallASilentOne)
{
    using namespace std::chrono_literals;
    QImage small(8, 6, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(small.save(&buffer, "PNG"));

    const struct
    {
        const char *what;
        std::string body;
        std::chrono::milliseconds interval; // between two bytes of the body
        std::chrono::milliseconds stall;
        std::chrono::milliseconds deadline;
        bool arrives;
        const char *error; // a part of the message, when there is one to check
    } cases[] = {
        {"trickling past its deadline", std::string(2000, 'x'), 20ms, 3000ms, 400ms, false,
         "No whole picture from the server within 400 ms"},
        {"silent after the head", std::string(10, 'x'), 600000ms, 300ms, 60000ms, false, nullptr},
        {"a picture trickling to its end inside its deadline", png.toStdString(), 5ms, 3000ms,
         20000ms, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ArtworkLoader loader(dir.filePath(QStringLiteral("artwork")));
        loader.setTimeLimits(c.stall, c.deadline);
        const kivelo::test::TrickleServer server(c.body, c.interval, "image/png");

        bool done = false;
        QImage image;
        QString error;
        QElapsedTimer clock;
        clock.start();
        loader.load(QUrl(server.url(QStringLiteral("/poster.png"))), QSize(),
                    [&](QImage picture, QString reason) {
                        done = true;
                        image = picture;
                        error = reason;
                    });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << "the load never ended";
        const auto elapsed = std::chrono::milliseconds(clock.elapsed());

        if (c.arrives) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(image.size(), small.size());
            continue;
        }
        EXPECT_TRUE(image.isNull());
        EXPECT_FALSE(error.isEmpty());
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
        EXPECT_LT(elapsed, c.interval * std::int64_t(c.body.size()) / 2);
        EXPECT_LT(server.bytesSent(), c.body.size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.hungUp() == 1; }, 5000))
            << "the connection stayed open";
    }
}

namespace {

QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Rounded artwork is cut at decode time; what a view draws must still cover
// its box exactly, so the corners land where the box's corners are.
TEST(ArtworkLoaderTest, RoundedCornersAreCutAtTheDrawnShape)
{
    struct Case
    {
        const char *name;
        QSize original;
        QSize box;
        ArtworkCorners corners;
        QSize expected;
        bool bottomCornersCut;
    };
    const Case cases[] = {
        // Wider than the box: cropped to its shape, then scaled down to it.
        {"wide, scaled down", {800, 200}, {160, 90}, {12, false}, {160, 90}, true},
        {"top corners only", {400, 600}, {100, 150}, {10, true}, {100, 150}, false},
        // Smaller than the box: kept small (never blown up), in the box's
        // shape, with the radius scaled alike.
        {"smaller than the box", {60, 60}, {120, 90}, {16, false}, {60, 45}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ArtworkLoader::decode(pngOf(c.original, Qt::red), c.box, c.corners);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.expected);
        const int last = image.width() - 1;
        const int bottom = image.height() - 1;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(last, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(0, bottom)) == 0, c.bottomCornersCut);
        EXPECT_EQ(qAlpha(image.pixel(last, bottom)) == 0, c.bottomCornersCut);
        // The edges between the corners and the middle are untouched.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
    }

    // No radius, or no box to round to: the picture as decoded.
    EXPECT_FALSE(ArtworkLoader::decode(pngOf({50, 50}, Qt::red), {20, 20}).hasAlphaChannel());
    EXPECT_EQ(ArtworkLoader::decode(pngOf({50, 40}, Qt::red), {}, {8, false}).size(),
              QSize(50, 40));
}

TEST(ArtworkLoaderTest, TheProviderIdCarriesTheCorners)
{
    const QString address = QStringLiteral("https://img.example/t/p/w342/a b.png?x=1/2");
    for (const ArtworkCorners corners : {ArtworkCorners{}, ArtworkCorners{12, false},
                                         ArtworkCorners{7, true}}) {
        const QString source = ArtworkImageProvider::sourceFor(address, corners);
        const QString id = source.mid(QStringLiteral("image://artwork/").size());
        const auto [url, parsed] = ArtworkImageProvider::parseId(id);
        EXPECT_EQ(url, QUrl(address)) << id.toStdString();
        EXPECT_EQ(parsed, corners) << id.toStdString();
    }
    // What the views write (encodeURIComponent) reads the same.
    const auto [url, parsed] = ArtworkImageProvider::parseId(
        QStringLiteral("corners-9/") + QString::fromLatin1(QUrl::toPercentEncoding(address)));
    EXPECT_EQ(url, QUrl(address));
    EXPECT_EQ(parsed, (ArtworkCorners{9, false}));
    // A prefix that is not a radius is not taken for one.
    EXPECT_EQ(ArtworkImageProvider::parseId(QStringLiteral("corners-x/abc")).second,
              ArtworkCorners{});
}
