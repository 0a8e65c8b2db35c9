// Plays the sample video through MpvVideoItem in a real Qt Quick window (OpenGL scene
// graph; under Xvfb, Mesa's software rasteriser) and checks what is drawn and reported.
#include "player/mpv_controller.h"
#include "player/mpv_library.h"
#include "player/mpv_video_item.h"
#include "support/frame_watch.h"
#include "support/local_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kivelo {
namespace {

// The item draws through OpenGL, so the scene graph must use it; this runs after the test
// main has made the QGuiApplication and before any window exists.
class OpenGlSceneGraph : public ::testing::Environment
{
public:
    void SetUp() override { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
};
[[maybe_unused]] ::testing::Environment *const openGlSceneGraph =
    ::testing::AddGlobalTestEnvironment(new OpenGlSceneGraph);

constexpr int kTimeoutMs = 10000;

QString sampleVideoPath(const QString &name = QStringLiteral("sample.mp4"))
{
    QString dir = qEnvironmentVariable("KIVELO_MEDIA_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(KIVELO_SOURCE_DIR "/.cache/media");
    return QDir(dir).filePath(name);
}

QString sampleVideoUrl()
{
    return QUrl::fromLocalFile(sampleVideoPath()).toString();
}

template <typename Predicate> bool waitFor(Predicate predicate, int timeoutMs = kTimeoutMs)
{
    return QTest::qWaitFor(predicate, timeoutMs);
}

// Saves a grabbed frame when KIVELO_PLAYER_SCREENSHOT_DIR is set, for a look by eye.
void keepScreenshot(const QImage &image, const char *name)
{
    const QString dir = qEnvironmentVariable("KIVELO_PLAYER_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromUtf8(name) + QStringLiteral(".png")));
}

struct FrameStats
{
    int litPixels = 0;       // pixels clearly brighter than black
    int distinctColours = 0; // after reducing each channel to 4 bits
};

FrameStats statsOf(const QImage &frame)
{
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    FrameStats stats;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) > 32)
                ++stats.litPixels;
            colours.insert(p & 0xf0f0f0);
        }
    }
    stats.distinctColours = int(colours.size());
    return stats;
}

int differingPixels(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size())
        return left.width() * left.height();
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (std::abs(qRed(l[x]) - qRed(r[x])) > 24 ||
                std::abs(qGreen(l[x]) - qGreen(r[x])) > 24 ||
                std::abs(qBlue(l[x]) - qBlue(r[x])) > 24)
                ++count;
        }
    }
    return count;
}

// An integer property read straight from the engine (the player itself only observes),
// or nullopt when it cannot be read.
std::optional<qint64> engineInt(const MpvVideoItem &item, const char *name)
{
    // mpv_get_property, from the library the player has loaded.
    using GetProperty = decltype(&::mpv_get_property);
    static const GetProperty getProperty = [] {
        for (const MpvLibraryName &candidate : mpvLibraryCandidates()) {
            QLibrary library(candidate.name, candidate.version);
            if (auto function = reinterpret_cast<GetProperty>(library.resolve("mpv_get_property")))
                return function;
        }
        return GetProperty(nullptr);
    }();
    std::int64_t value = 0;
    if (!getProperty ||
        getProperty(item.controller()->handle().get(), name, MPV_FORMAT_INT64, &value) < 0)
        return std::nullopt;
    return value;
}

QVariantList tracksOfType(const MpvVideoItem &item, const QString &type)
{
    QVariantList result;
    for (const QVariant &track : item.tracks()) {
        if (track.toMap().value(QStringLiteral("type")).toString() == type)
            result.append(track);
    }
    return result;
}

// A DVD subtitle track (bitmaps, no text), for the sample made below: one block, a
// magenta bar 320x40 near the bottom of a 640x360 picture, shown from the start for 50 s.
// Written as a VobSub pair (.idx and .sub, MPEG program stream with one subpicture
// unit), which ffmpeg then muxes next to the sample's video.
QByteArray subpictureUnit()
{
    constexpr int width = 320;
    constexpr int height = 40;
    constexpr int x1 = 160;
    constexpr int y1 = 300;
    QByteArray unit(4, '\0');
    // Every line "colour 1 to the end of the line"; the top field, then the bottom one.
    const int topField = unit.size();
    for (int line = 0; line < height / 2; ++line)
        unit.append("\x00\x01", 2);
    const int bottomField = unit.size();
    for (int line = 0; line < height / 2; ++line)
        unit.append("\x00\x01", 2);
    auto put16 = [&unit](int value) {
        unit.append(char((value >> 8) & 0xff));
        unit.append(char(value & 0xff));
    };
    const int first = unit.size();
    const int second = first + 2 + 2 + 3 + 3 + 7 + 5 + 1 + 1;
    put16(0);                       // shown at once
    put16(second);                  // the next control sequence
    unit.append("\x03\x00\x10", 3); // colours: pixel value 1 takes palette entry 1
    unit.append("\x04\x00\xf0", 3); // opacity: pixel value 1 opaque, the rest clear
    const int x2 = x1 + width - 1;
    const int y2 = y1 + height - 1;
    unit.append('\x05');
    unit.append(char(x1 >> 4));
    unit.append(char(((x1 & 0xf) << 4) | (x2 >> 8)));
    unit.append(char(x2 & 0xff));
    unit.append(char(y1 >> 4));
    unit.append(char(((y1 & 0xf) << 4) | (y2 >> 8)));
    unit.append(char(y2 & 0xff));
    unit.append('\x06');
    put16(topField);
    put16(bottomField);
    unit.append('\x01'); // start showing
    unit.append('\xff');
    EXPECT_EQ(unit.size(), second);
    put16(50 * 90000 / 1024); // hidden after 50 s
    put16(second);            // the last sequence points at itself
    unit.append('\x02');      // stop showing
    unit.append('\xff');
    unit[0] = char((unit.size() >> 8) & 0xff);
    unit[1] = char(unit.size() & 0xff);
    unit[2] = char((first >> 8) & 0xff);
    unit[3] = char(first & 0xff);
    return unit;
}

QByteArray vobSubPack(const QByteArray &unit)
{
    // A pack header with clock 0, then a private stream 1 packet with presentation time 0
    // holding subpicture stream 0x20, padded to the 2048 bytes of a DVD sector.
    QByteArray pack = QByteArray::fromHex("000001ba4400040004010189c3f8");
    QByteArray pes = QByteArray::fromHex("8180052100010001") + QByteArray(1, '\x20') + unit;
    pack += QByteArray::fromHex("000001bd");
    pack.append(char((pes.size() >> 8) & 0xff));
    pack.append(char(pes.size() & 0xff));
    pack += pes;
    const int padding = 2048 - pack.size() - 6;
    pack += QByteArray::fromHex("000001be");
    pack.append(char((padding >> 8) & 0xff));
    pack.append(char(padding & 0xff));
    pack += QByteArray(padding, '\xff');
    return pack;
}

/// The sample's video with a DVD subtitle track as its only subtitles, in `dir`.
QString makeBitmapSubtitleSample(const QString &dir)
{
    QFile sub(QDir(dir).filePath(QStringLiteral("bars.sub")));
    if (!sub.open(QIODevice::WriteOnly) || sub.write(vobSubPack(subpictureUnit())) < 0)
        return {};
    sub.close();
    QFile idx(QDir(dir).filePath(QStringLiteral("bars.idx")));
    if (!idx.open(QIODevice::WriteOnly))
        return {};
    idx.write("# VobSub index file, v7 (do not modify this line!)\n"
              "size: 640x360\n"
              "org: 0, 0\n"
              "scale: 100%, 100%\n"
              "alpha: 100%\n"
              "smooth: OFF\n"
              "fadein/out: 0, 0\n"
              "align: OFF at LEFT TOP\n"
              "time offset: 0\n"
              "forced subs: OFF\n"
              "palette: 000000, ff00ff, ffffff, 808080, 000000, 000000, 000000, 000000, "
              "000000, 000000, 000000, 000000, 000000, 000000, 000000, 000000\n"
              "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\n"
              "langidx: 0\n"
              "id: en, index: 0\n"
              "timestamp: 00:00:00:000, filepos: 000000000\n");
    idx.close();
    const QString out = QDir(dir).filePath(QStringLiteral("bitmap-subtitles.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                  sampleVideoPath(), QStringLiteral("-i"), idx.fileName(), QStringLiteral("-map"),
                  QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:s"),
                  QStringLiteral("-t"), QStringLiteral("20"), QStringLiteral("-c"),
                  QStringLiteral("copy"), out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    return out;
}

// A 640x360 window whose content is one MpvVideoItem filling it.
class PlayerWindow
{
public:
    PlayerWindow()
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(640, 360);
        item = new MpvVideoItem(window->contentItem());
        // The test machine has no sound device, and mpv drops an audio track whose output
        // cannot open, which would make the audio track checks depend on timing.
        mpvApi()->set_property_string(item->controller()->handle().get(), "ao", "null");
        QQuickItem *content = window->contentItem();
        item->setSize(content->size());
        QObject::connect(content, &QQuickItem::widthChanged, item,
                         [this, content] { item->setWidth(content->width()); });
        QObject::connect(content, &QQuickItem::heightChanged, item,
                         [this, content] { item->setHeight(content->height()); });
    }

    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    bool waitForPositionPast(qint64 ms) const
    {
        return waitFor([this, ms] { return item && item->position() > ms; });
    }

    // Two requests to the engine and back (mute turned over and back again), each waited
    // for until the item reads its effect. The engine works through requests in the order
    // they were sent, so by then it has applied whatever the item sent before, including
    // what the item sent in answer to the engine's replies in between; and everything
    // the engine reported before has reached the item.
    bool roundTrip() const
    {
        const bool muted = item->muted();
        item->setMuted(!muted);
        if (!waitFor([&] { return item->muted() != muted; }))
            return false;
        item->setMuted(muted);
        return waitFor([&] { return item->muted() == muted; });
    }

    // The picture once the engine has drawn what it was asked for: after a round trip,
    // two pictures drawn one after the other are alike.
    QImage stillPicture() const
    {
        EXPECT_TRUE(roundTrip());
        QImage last = window->grabWindow();
        const bool still = waitFor([&] {
            QImage next = window->grabWindow();
            const bool same = next == last;
            last = std::move(next);
            return same;
        });
        EXPECT_TRUE(still) << "the picture keeps changing";
        return last;
    }

    std::unique_ptr<QQuickWindow> window;
    QPointer<MpvVideoItem> item;
};

class MpvVideoItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(sampleVideoPath()))
            << "no sample video at " << sampleVideoPath().toStdString()
            << "; run scripts/make-sample-media";
    }

    // Shows the window, opens the sample and waits until it plays past `ms`.
    void playSamplePast(qint64 ms)
    {
        player.show();
        player.item->open(sampleVideoUrl(), {});
        ASSERT_TRUE(player.waitForPositionPast(ms)) << "position " << player.item->position();
    }

    PlayerWindow player;
};

TEST_F(MpvVideoItemTest, DrawsMovingVideoFrames)
{
    playSamplePast(1100);
    EXPECT_TRUE(player.item->playing());
    EXPECT_FALSE(player.item->buffering());
    EXPECT_EQ(player.item->duration(), 60000);

    const QImage first = player.window->grabWindow();
    keepScreenshot(first, "kivelo_player_frame_1");
    ASSERT_EQ(first.size(), QSize(640, 360));
    const FrameStats stats = statsOf(first);
    // testsrc2 fills the frame with colour bars, gradients and a moving pattern.
    EXPECT_GT(stats.litPixels, 640 * 360 / 2) << "the frame is mostly black";
    EXPECT_GE(stats.distinctColours, 16);

    const qint64 firstPosition = player.item->position();
    ASSERT_TRUE(player.waitForPositionPast(firstPosition + 600));
    const QImage second = player.window->grabWindow();
    keepScreenshot(second, "kivelo_player_frame_2");
    EXPECT_GT(differingPixels(first, second), 500) << "the picture did not move";
}

// The same streams in MP4 and Matroska; only Matroska carries the track title through
// Debian's ffmpeg (its MP4 reader drops it), so only there is "Commentary" expected.
struct TrackCase
{
    const char *file;
    bool titled;
};

void PrintTo(const TrackCase &c, std::ostream *os)
{
    *os << c.file;
}

class MpvVideoItemTracksTest : public MpvVideoItemTest,
                               public ::testing::WithParamInterface<TrackCase>
{
};

TEST_P(MpvVideoItemTracksTest, ReportsTheTracksOfTheFileAndSelectsThem)
{
    const QString path = sampleVideoPath(QString::fromUtf8(GetParam().file));
    ASSERT_TRUE(QFileInfo::exists(path)) << "run scripts/make-sample-media";
    player.show();
    player.item->open(QUrl::fromLocalFile(path).toString(), {});
    ASSERT_TRUE(waitFor([this] { return tracksOfType(*player.item, "sub").size() == 2; }));

    const QVariantList audio = tracksOfType(*player.item, QStringLiteral("audio"));
    ASSERT_EQ(audio.size(), 2);
    QStringList languages;
    QStringList titles;
    for (const QVariant &track : audio) {
        languages << track.toMap().value(QStringLiteral("lang")).toString();
        titles << track.toMap().value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(languages, (QStringList{"eng", "fra"}));
    if (GetParam().titled) {
        EXPECT_EQ(titles, (QStringList{"", "Commentary"}));
    }
    EXPECT_EQ(tracksOfType(*player.item, QStringLiteral("video")).size(), 1);
    // The engine picks the default track itself.
    EXPECT_TRUE(waitFor([this] { return player.item->audioTrack() == 1; }));

    const int second = audio.at(1).toMap().value(QStringLiteral("id")).toInt();
    player.item->setAudioTrack(second);
    EXPECT_TRUE(waitFor([&] { return player.item->audioTrack() == second; }));

    const int plainSubtitle = tracksOfType(*player.item, "sub").at(1).toMap()["id"].toInt();
    player.item->setSubtitleTrack(plainSubtitle);
    EXPECT_TRUE(waitFor([&] { return player.item->subtitleTrack() == plainSubtitle; }));

    // 0 and -1 both turn a kind of track off.
    player.item->setSubtitleTrack(-1);
    EXPECT_TRUE(waitFor([&] { return player.item->subtitleTrack() == 0; }));
    player.item->setAudioTrack(0);
    EXPECT_TRUE(waitFor([&] { return player.item->audioTrack() == 0; }));
    player.item->setAudioTrackAuto();
    EXPECT_TRUE(waitFor([&] { return player.item->audioTrack() != 0; }));
}

INSTANTIATE_TEST_SUITE_P(Containers, MpvVideoItemTracksTest,
                         ::testing::Values(TrackCase{"sample.mp4", false},
                                           TrackCase{"sample.mkv", true}),
                         [](const ::testing::TestParamInfo<TrackCase> &info) {
                             return info.param.titled ? "Matroska" : "Mp4";
                         });

TEST_F(MpvVideoItemTest, PauseHoldsThePositionAndSeekMovesIt)
{
    playSamplePast(300);
    QSignalSpy playingChanges(player.item, &MpvVideoItem::playingChanged);

    player.item->pause();
    ASSERT_TRUE(waitFor([this] { return !player.item->playing(); }));
    EXPECT_TRUE(player.item->paused());
    EXPECT_EQ(playingChanges.count(), 1);
    const qint64 held = player.item->position();
    // Half a second in which playing video moves on, then the item has heard the engine.
    QElapsedTimer sincePause;
    sincePause.start();
    ASSERT_TRUE(waitFor([&] { return sincePause.elapsed() >= 500; }));
    ASSERT_TRUE(player.roundTrip());
    EXPECT_EQ(player.item->position(), held);

    player.item->seekTo(20000);
    ASSERT_TRUE(waitFor([this] { return std::abs(player.item->position() - 20000) < 100; }))
        << "position " << player.item->position();
    EXPECT_FALSE(player.item->playing());

    player.item->play();
    ASSERT_TRUE(player.waitForPositionPast(20200));
    EXPECT_TRUE(player.item->playing());
}

TEST_F(MpvVideoItemTest, PausesWhenTheSystemSuspendsTheApplication)
{
    playSamplePast(200);
    // What the platform reports when the system suspends the application (the state
    // itself cannot be set from outside Qt).
    emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    ASSERT_TRUE(waitFor([this] { return !player.item->playing(); }));
    EXPECT_TRUE(player.item->paused());

    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Whatever the item asked of the engine on coming back has been applied by now.
    ASSERT_TRUE(player.roundTrip());
    EXPECT_TRUE(player.item->paused()) << "resumed by itself";
}

TEST_F(MpvVideoItemTest, PausesWhenItsWindowIsPutAwayButNotWhenItMerelyLosesTheFocus)
{
    playSamplePast(200);
    // Another window taking the focus (alt-tab) leaves the video playing.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(player.roundTrip());
    EXPECT_TRUE(player.item->playing());

    player.window->hide();
    ASSERT_TRUE(waitFor([this] { return !player.item->playing(); }));
    EXPECT_TRUE(player.item->paused());
    player.show();
    // Drawn again, and whatever the item asked of the engine since has been applied.
    ASSERT_TRUE(test::FrameWatch(player.window.get()).waitForNextFrame());
    ASSERT_TRUE(player.roundTrip());
    EXPECT_TRUE(player.item->paused()) << "resumed by itself";
}

TEST_F(MpvVideoItemTest, SeekMadeWhileOpeningIsAppliedOnceLoaded)
{
    player.show();
    player.item->open(sampleVideoUrl(), {});
    player.item->seekTo(30000);
    ASSERT_TRUE(player.waitForPositionPast(30000)) << "position " << player.item->position();
    EXPECT_LT(player.item->position(), 35000);
}

TEST_F(MpvVideoItemTest, ReportsSubtitleTextWithoutDrawingIt)
{
    playSamplePast(0);
    player.item->pause();
    player.item->seekTo(2000); // the first subtitle shows from 1 s to 5 s
    player.item->setSubtitleTrack(1);
    ASSERT_TRUE(waitFor([this] {
        return player.item->subtitleText() == QStringLiteral("Welcome to Kivelo.");
    })) << player.item->subtitleText().toStdString();
    const QImage withSubtitle = player.stillPicture();
    keepScreenshot(withSubtitle, "kivelo_player_subtitle_selected");

    player.item->setSubtitleTrack(0);
    ASSERT_TRUE(waitFor([this] { return player.item->subtitleText().isEmpty(); }));
    const QImage withoutSubtitle = player.stillPicture();

    // The same paused frame either way: the engine drew no subtitle into the video.
    EXPECT_LT(differingPixels(withSubtitle, withoutSubtitle), 50);
    EXPECT_GT(statsOf(withSubtitle).litPixels, 640 * 360 / 2);
}

TEST_F(MpvVideoItemTest, OpenWaitsUntilTheItemIsFirstDrawn)
{
    // Loading a file before the render context exists would leave mpv without a video
    // output: the open is held back until the window first draws the item.
    player.item->open(sampleVideoUrl(), {});
    // Anything the item sent has reached the engine by now: it holds no file.
    ASSERT_TRUE(player.roundTrip());
    EXPECT_EQ(engineInt(*player.item, "playlist-count"), std::optional<qint64>(0));
    EXPECT_EQ(player.item->duration(), 0);
    EXPECT_TRUE(player.item->tracks().isEmpty());
    EXPECT_FALSE(player.item->playing());
    EXPECT_TRUE(player.item->buffering());

    player.show();
    ASSERT_TRUE(player.waitForPositionPast(200));
    EXPECT_TRUE(player.item->playing());
    EXPECT_GT(statsOf(player.window->grabWindow()).litPixels, 640 * 360 / 2);
}

TEST_F(MpvVideoItemTest, DrawsAgainAfterTheWindowReleasedItsGraphics)
{
    // A window that lets its scene graph go when hidden frees the render context; video
    // must come back in the next one.
    player.window->setPersistentSceneGraph(false);
    player.window->setPersistentGraphics(false);
    playSamplePast(200);
    const std::weak_ptr<mpv_handle> core = player.item->controller()->handle();

    player.window->hide();
    if (!waitFor([this] { return !player.item->controller()->isRendererReady(); }, 1500))
        GTEST_SKIP() << "this render loop keeps the scene graph of a hidden window";
    EXPECT_FALSE(core.expired());

    player.show();
    ASSERT_TRUE(waitFor([this] { return player.item->controller()->isRendererReady(); }));
    player.item->play(); // hiding the window paused it
    const qint64 shownAt = player.item->position();
    ASSERT_TRUE(player.waitForPositionPast(shownAt + 300));
    const QImage frame = player.window->grabWindow();
    keepScreenshot(frame, "kivelo_player_after_release");
    EXPECT_GT(statsOf(frame).litPixels, 640 * 360 / 2);
}

TEST_F(MpvVideoItemTest, OpeningAnotherFileReplacesTheFirst)
{
    playSamplePast(200);
    QSignalSpy loaded(player.item, &MpvVideoItem::fileLoaded);
    player.item->open(sampleVideoPath(), {});
    player.item->seekTo(40000);
    ASSERT_TRUE(player.waitForPositionPast(40000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(player.item->playing());
}

TEST_F(MpvVideoItemTest, ReportsAFileThatCannotBeOpened)
{
    player.show();
    QSignalSpy failed(player.item, &MpvVideoItem::playbackFailed);

    const QString missing = QDir::temp().filePath(QStringLiteral("kivelo-no-such-video.mp4"));
    player.item->open(QUrl::fromLocalFile(missing).toString(), {});
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    EXPECT_TRUE(waitFor([this] { return !player.item->buffering(); }));
    EXPECT_FALSE(player.item->playing());

    // Engine protocols are refused before they reach mpv.
    player.item->open(QStringLiteral("av://lavfi:testsrc2"), {});
    EXPECT_EQ(failed.count(), 2);
    ASSERT_TRUE(player.roundTrip());
    EXPECT_EQ(engineInt(*player.item, "playlist-count"), std::optional<qint64>(0));
    EXPECT_EQ(player.item->duration(), 0);
    EXPECT_FALSE(player.item->buffering());
}

TEST_F(MpvVideoItemTest, SpeedAndVolumeFollowTheEngine)
{
    playSamplePast(100);
    player.item->setSpeed(1.5);
    player.item->setVolume(40);
    EXPECT_TRUE(waitFor([this] { return player.item->speed() == 1.5; }));
    EXPECT_TRUE(waitFor([this] { return player.item->volume() == 40.0; }));

    // Out of range: speed is left alone, volume clamped to the normal level.
    player.item->setSpeed(0);
    player.item->setSpeed(-2);
    player.item->setVolume(250);
    EXPECT_TRUE(waitFor([this] { return player.item->volume() == 100.0; }));
    EXPECT_EQ(player.item->speed(), 1.5);
}

// Brightness adds the same offset to red, green and blue of the picture: a mid-tone
// pixel comes out brighter by the offset on the 0..255 scale.
TEST_F(MpvVideoItemTest, BrightnessAddsAnOffsetToEveryColourOfThePicture)
{
    playSamplePast(1000);
    player.item->pause();
    ASSERT_TRUE(waitFor([this] { return player.item->paused(); }));
    const QImage before = player.stillPicture().convertToFormat(QImage::Format_RGB32);

    player.item->controller()->setBrightness(0.2);
    QImage after;
    double meanDifference = 0;
    // Mid-tone pixels only: bright ones clip at 255.
    auto measure = [&] {
        after = player.window->grabWindow().convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        int count = 0;
        for (int y = 0; y < before.height(); y += 3) {
            for (int x = 0; x < before.width(); x += 3) {
                const QRgb b = before.pixel(x, y);
                const QRgb a = after.pixel(x, y);
                const int channels[][2] = {
                    {qRed(b), qRed(a)}, {qGreen(b), qGreen(a)}, {qBlue(b), qBlue(a)}};
                for (const auto &c : channels) {
                    if (c[0] >= 40 && c[0] <= 180) {
                        sum += c[1] - c[0];
                        ++count;
                    }
                }
            }
        }
        meanDifference = count > 100 ? sum / count : -count;
        return meanDifference > 30;
    };
    ASSERT_TRUE(waitFor(measure, 5000)) << "mean difference " << meanDifference;
    keepScreenshot(after, "kivelo_player_brightness");
    EXPECT_NEAR(meanDifference, 0.2 * 255, 15);
}

TEST_F(MpvVideoItemTest, SendsTheRequestHeadersWithEveryRequest)
{
    QFile file(sampleVideoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();

    std::mutex mutex;
    std::vector<httplib::Headers> requests;
    test::LocalHttpServer server;
    server.server().Get(
        "/stream/sample.mp4", [&](const httplib::Request &request, httplib::Response &response) {
            {
                const std::lock_guard lock(mutex);
                requests.push_back(request.headers);
            }
            response.set_content(body.constData(), std::size_t(body.size()), "video/mp4");
        });
    server.start();

    const std::string userAgent =
        "Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/122.0.0.0 Mobile Safari/537.36";
    {
        PlayerWindow streaming;
        streaming.show();
        streaming.item->open(server.origin() + QStringLiteral("/stream/sample.mp4"),
                             {QStringLiteral("User-Agent: ") + QString::fromStdString(userAgent),
                              QStringLiteral("Accept: */*"),
                              QStringLiteral("Connection: keep-alive"),
                              QStringLiteral("X-Evil: a\r\nX-Injected: yes")});
        ASSERT_TRUE(streaming.waitForPositionPast(300));
        EXPECT_EQ(streaming.item->duration(), 60000);
    }

    const std::lock_guard lock(mutex);
    ASSERT_FALSE(requests.empty());
    for (const httplib::Headers &headers : requests) {
        ASSERT_EQ(headers.count("User-Agent"), 1u);
        EXPECT_EQ(headers.find("User-Agent")->second, userAgent);
        ASSERT_EQ(headers.count("Accept"), 1u);
        EXPECT_EQ(headers.find("Accept")->second, "*/*");
        ASSERT_EQ(headers.count("Connection"), 1u);
        EXPECT_EQ(headers.find("Connection")->second, "keep-alive");
        EXPECT_EQ(headers.count("X-Injected"), 0u);
        EXPECT_EQ(headers.count("X-Evil"), 0u);
    }
}

// Tearing down in the orders a screen can be closed must neither crash nor hang, and the
// mpv core must be gone afterwards (no playback left running behind the screen).
enum class Teardown { ItemFirst, WindowWithItem, ItemBeforeFirstFrame };

const char *nameOf(Teardown order)
{
    switch (order) {
    case Teardown::ItemFirst:
        return "ItemFirst";
    case Teardown::WindowWithItem:
        return "WindowWithItem";
    case Teardown::ItemBeforeFirstFrame:
        return "ItemBeforeFirstFrame";
    }
    return "Unknown";
}

void PrintTo(Teardown order, std::ostream *os)
{
    *os << nameOf(order);
}

class MpvVideoItemTeardownTest : public ::testing::TestWithParam<Teardown>
{
};

TEST_P(MpvVideoItemTeardownTest, DestroysCleanlyWhilePlaying)
{
    ASSERT_TRUE(QFileInfo::exists(sampleVideoPath()));
    PlayerWindow player;
    if (GetParam() != Teardown::ItemBeforeFirstFrame) {
        player.show();
        player.item->open(sampleVideoUrl(), {});
        ASSERT_TRUE(player.waitForPositionPast(300));
    } else {
        player.item->open(sampleVideoUrl(), {});
    }
    const std::weak_ptr<mpv_handle> core = player.item->controller()->handle();
    ASSERT_FALSE(core.expired());

    switch (GetParam()) {
    case Teardown::ItemFirst:
        delete player.item;
        EXPECT_TRUE(player.item.isNull());
        // The renderer goes on the render thread at the next frame; ask for frames.
        EXPECT_TRUE(waitFor([&] {
            player.window->update();
            return core.expired();
        })) << "the renderer still holds the core";
        player.window.reset();
        break;
    case Teardown::WindowWithItem:
        player.window.reset();
        EXPECT_TRUE(player.item.isNull());
        break;
    case Teardown::ItemBeforeFirstFrame:
        delete player.item;
        player.window.reset();
        break;
    }
    EXPECT_TRUE(core.expired());
    // Queued calls from mpv or the render thread must find nothing left to touch. Both
    // are gone (the core is terminated, the window's render thread has ended), so what
    // they posted is all in the queue now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Orders, MpvVideoItemTeardownTest,
                         ::testing::Values(Teardown::ItemFirst, Teardown::WindowWithItem,
                                           Teardown::ItemBeforeFirstFrame),
                         [](const ::testing::TestParamInfo<Teardown> &info) {
                             return std::string(nameOf(info.param));
                         });

// The share of the pixels of `area` that are the picture subtitle's magenta.
double magentaShare(const QImage &frame, const QRect &area)
{
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    int magenta = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) > 200)
                ++magenta;
        }
    }
    return double(magenta) / (area.width() * area.height());
}

TEST_F(MpvVideoItemTest, DrawsPictureSubtitlesWhichHaveNoText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = makeBitmapSubtitleSample(dir.path());
    ASSERT_FALSE(file.isEmpty());
    player.show();
    player.item->open(QUrl::fromLocalFile(file).toString(), {});
    ASSERT_TRUE(player.waitForPositionPast(500)) << "position " << player.item->position();
    player.item->pause();
    const QVariantList subtitles = tracksOfType(*player.item, QStringLiteral("sub"));
    ASSERT_EQ(subtitles.size(), 1);
    const int id = subtitles.first().toMap().value(QStringLiteral("id")).toInt();
    EXPECT_EQ(subtitles.first().toMap().value(QStringLiteral("codec")).toString(), "dvd_subtitle");

    // The bar of the subtitle, inside its 320x40 rectangle near the bottom of the picture.
    const QRect bar(170, 305, 300, 30);
    const struct
    {
        const char *what;
        int track;
        bool drawn;
    } cases[] = {
        {"the picture track, chosen by the engine", -1, true},
        {"no subtitles", 0, false},
        {"the picture track, chosen again", id, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.track >= 0) {
            player.item->setSubtitleTrack(c.track);
            ASSERT_TRUE(waitFor([&] { return player.item->subtitleTrack() == c.track; }));
            player.item->seekTo(1000 + c.track); // a fresh frame of the paused picture
        }
        QImage frame;
        EXPECT_TRUE(waitFor([&] {
            frame = player.window->grabWindow();
            return c.drawn ? magentaShare(frame, bar) > 0.9 : magentaShare(frame, bar) < 0.5;
        })) << "magenta share "
            << magentaShare(frame, bar);
        // A picture subtitle has no text for the application to draw.
        EXPECT_TRUE(player.item->subtitleText().isEmpty());
        if (c.drawn)
            keepScreenshot(frame, "kivelo_player_picture_subtitle");
    }
}

} // namespace
} // namespace kivelo
