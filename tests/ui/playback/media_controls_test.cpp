// The player as the desktop's media controls see it: a D-Bus client on a private bus
// reads what the player shows and moves it (play state, seeks, speed, volume, Stop,
// Raise), against a scripted engine and, once, against the real player in the app.
#include "platform/linux/mpris_media_controls.h"
#include "platform/media_controls.h"
#include "screens/playback/player_media_session.h"
#include "screens/playback/player_screen.h"
#include "app/navigator.h"
#include "support/dbus_signal_recorder.h"
#include "support/private_dbus.h"
#include "ui/playback/scripted_engine.h"
#include "ui/ui_world.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// The names and interfaces come from MprisMediaControls itself, so the client addresses exactly
// what the player publishes.
const QString kName = QString::fromLatin1(MprisMediaControls::kServiceName);
const QString kPath = QString::fromLatin1(MprisMediaControls::kObjectPath);
const QString kRoot = QString::fromLatin1(MprisMediaControls::kRootInterface);
const QString kPlayer = QString::fromLatin1(MprisMediaControls::kPlayerInterface);
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Bus positions and lengths are in microseconds while the engine and the player count
// milliseconds, e.g. a report of 95'000 ms is read as 95'000 * kUs = 95'000'000.
constexpr qint64 kUs = 1000; // microseconds in a millisecond

/// Turns what came over the bus (a variant holding a D-Bus argument, a map or a list)
/// into plain Qt values, nested maps included.
QVariant plain(const QVariant &value)
{
    // Get answers and map entries hold their value inside a QDBusVariant; it is unwrapped and the
    // content converted again.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // An a{sv} map such as Metadata or a GetAll answer; each value is converted in turn, so
        // nested variants become plain values too.
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map;
            argument >> map;
            for (auto it = map.begin(); it != map.end(); ++it)
                *it = plain(*it);
            return map;
        }
        // Arrays are only read as string lists, which covers SupportedUriSchemes and
        // SupportedMimeTypes.
        if (argument.currentType() == QDBusArgument::ArrayType) {
            QStringList list;
            argument >> list;
            return list;
        }
    }
    // Anything else comes back as it was, e.g. the track id stays a QDBusObjectPath that the tests
    // read with value<QDBusObjectPath>().
    return value;
}

/// A client of the published player: every call goes out without blocking, and the
/// wait for its answer keeps the event loop turning, as the player lives in this
/// same thread.
class Client
{
public:
    // The connection is one of the two SetUp makes, not the player's own, so every call and signal
    // really crosses the bus.
    explicit Client(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QDBusConnection bus() const { return m_bus; }

    /// Calls `method` on the published player and waits for the answer. Everything the
    /// player sent before answering (signals) has been received when this returns.
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &arguments = {}, const QString &service = kName) const
    {
        // The path is always kPath; only the service name varies, which lets a test reach a player
        // published under an instance name.
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        // A blocking call would hold the event loop the player needs to answer; the 5 s D-Bus
        // timeout ends first, so the test.Timeout error only comes if not even an error reply
        // arrived within 6 s.
        QDBusPendingCall pending = m_bus.asyncCall(message, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
            return QDBusMessage::createError(QStringLiteral("test.Timeout"), method);
        // Signals sent before the answer reach their receivers through posted events.
        QCoreApplication::sendPostedEvents();
        return pending.reply();
    }

    QVariant get(const QString &interface, const QString &name) const
    {
        // An error reply or an empty answer gives an invalid QVariant, which equals no status
        // string, so statusIs keeps polling.
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return plain(reply.arguments().first());
    }

    QVariantMap all(const QString &interface) const
    {
        // A failed GetAll gives an empty map, so each lookup yields an invalid value and the
        // expectation fails instead of the test crashing.
        const QDBusMessage reply = call(kProperties, QStringLiteral("GetAll"), {interface});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return plain(reply.arguments().first()).toMap();
    }

    // Set's third argument has the D-Bus type v, so the value is wrapped in a QDBusVariant rather
    // than sent as a bare double.
    QDBusMessage set(const QString &interface, const QString &name, const QVariant &value) const
    {
        return call(kProperties, QStringLiteral("Set"),
                    {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }

    // Whether the bus name has an owner; tests poll this to see a player publish itself and
    // withdraw again.
    bool owned(const QString &name = kName) const
    {
        return m_bus.interface()->isServiceRegistered(name).value();
    }

private:
    QDBusConnection m_bus;
};

/// The changed values of the PropertiesChanged signals recorded for `interface`, oldest
/// first.
QList<QVariantMap> changes(const DbusSignalRecorder &recorder, const QString &interface)
{
    // PropertiesChanged carries the interface, the changed map and the invalidated names; only
    // messages with all three and a matching interface count, in the order recorded.
    QList<QVariantMap> result;
    for (const QDBusMessage &message : recorder.messages) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() == 3 && arguments.at(0).toString() == interface)
            result.append(plain(arguments.at(1)).toMap());
    }
    return result;
}

/// The last value announced for `property` of `interface`, if any was.
std::optional<QVariant> lastChange(const DbusSignalRecorder &recorder, const QString &interface,
                                   const QString &property)
{
    // Later announcements override earlier ones; nullopt means the property was never announced,
    // which tests use to prove that a call changing nothing sends nothing.
    std::optional<QVariant> last;
    for (const QVariantMap &changed : changes(recorder, interface)) {
        if (changed.contains(property))
            last = changed.value(property);
    }
    return last;
}

// Each test gets a private bus and two connections on it: one for the client and one captured by
// the MediaControls factory, so every player created during the test publishes there. The factory
// in place before is kept and put back in TearDown.
class MediaControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing below works without the private bus; the message carries its start error.
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        client = std::make_unique<Client>(bus.connect());
        ASSERT_TRUE(client->bus().isConnected());
        const QDBusConnection playerBus = bus.connect();
        previous = MediaControls::setFactory(
            [playerBus](QObject *parent) { return new MprisMediaControls(playerBus, parent); });
        // The player gets no window, only the video item under this window; Identity is expected
        // to be this title and Raise is expected to activate this window.
        window = std::make_unique<QQuickWindow>();
        window->setTitle(QStringLiteral("Ombrine Desktop"));
        window->resize(320, 240);
        video = new QQuickItem(window->contentItem());
    }

    void TearDown() override
    {
        screen.reset();
        // The withdrawn controls go once the event loop turns; before their bus does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The previous factory returns only after the deferred deletions, and the window goes
        // last, after the screen that uses its video item.
        MediaControls::setFactory(previous);
        window.reset();
    }

    /// The player on a scripted engine, in the test's window, started.
    ScriptedEngine *open(const QString &url = QStringLiteral("http://stream.test/v.mp4"),
                         const std::function<void(ScriptedEngine &)> &prepare = {})
    {
        // Each call replaces the screen, destroying any earlier one first; the title carries tags
        // so the tests can check it goes out as written.
        screen = std::make_unique<PlayerScreen>();
        screen->setTitle(QStringLiteral("Night <b>Train</b>"));
        screen->setArtworkUrl(QStringLiteral("http://art.test/t/p/w342/night.jpg"));
        screen->setStreamUrl(url);
        // The process-wide database, as in the program: it outlives whatever a closed
        // player still has under way with it.
        screen->setHistoryKey(QStringLiteral("media-controls-film"));
        screen->setVideo(video);
        // The screen owns the engine after setEngine; the raw pointer is valid only until the
        // screen is reset or replaced.
        auto engine = std::make_unique<ScriptedEngine>();
        ScriptedEngine *raw = engine.get();
        // Runs before setEngine and start, so values such as volumeValue or availableValue are set
        // before the player starts.
        if (prepare)
            prepare(*raw);
        screen->setEngine(std::move(engine));
        // Publishing follows start, possibly later; tests wait for owned() afterwards rather than
        // checking at once.
        screen->start();
        return raw;
    }

    /// Waits until the player's PlaybackStatus reads `status`.
    bool statusIs(const QString &status)
    {
        // Polls for up to 3 s; each poll is a full bus round trip through Client::call.
        return QTest::qWaitFor(
            [&] { return client->get(kPlayer, QStringLiteral("PlaybackStatus")) == status; }, 3000);
    }

    // Empty when Metadata is missing or holds no track id, since a default QDBusObjectPath has an
    // empty path.
    QString trackId()
    {
        return client->get(kPlayer, QStringLiteral("Metadata"))
            .toMap()
            .value(QStringLiteral("mpris:trackid"))
            .value<QDBusObjectPath>()
            .path();
    }

    // Declared first, so it is destroyed last, after the client, the screen and the window.
    PrivateDbus bus;
    std::unique_ptr<Client> client;
    MediaControls::Factory previous;
    std::unique_ptr<QQuickWindow> window;
    // Made once per test under the window's content item; every player the test opens shares it.
    QQuickItem *video = nullptr;
    std::unique_ptr<PlayerScreen> screen;
};

} // namespace

// A report is a jump when the position moved further than the elapsed time at the rate explains,
// with some slack; e.g. 2'400 ms in 2'000 ms at 1.0 is not, while 6'000 ms in 2'000 ms at 2.0 is.
// Rates below 1 count as 1 (900 ms in 500 ms at 0.5 passes), and small steps back or long stalls
// are not jumps.
TEST(MediaControlsRules, AJumpIsMoreThanPlaybackCouldHaveMoved)
{
    const struct
    {
        const char *what;
        qint64 from, to, elapsed;
        double rate;
        bool jump;
    } cases[] = {
        {"standing still", 60'000, 60'000, 5'000, 1.0, false},
        {"playing on", 60'000, 60'250, 250, 1.0, false},
        {"a late report", 60'000, 62'400, 2'000, 1.0, false},
        {"double speed", 60'000, 64'000, 2'000, 2.0, false},
        {"double speed, too far", 60'000, 66'000, 2'000, 2.0, true},
        {"slow speed counts as normal", 60'000, 60'900, 500, 0.5, false},
        {"a small step back", 60'000, 59'500, 0, 1.0, false},
        {"a seek back", 60'000, 50'000, 100, 1.0, true},
        {"a seek on", 60'000, 70'000, 100, 1.0, true},
        {"a resume from the start", 0, 1'200'000, 40, 1.0, true},
        {"a stall that ends", 60'000, 60'100, 30'000, 1.0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlayerMediaSession::isJump(c.from, c.to, c.elapsed, c.rate), c.jump) << c.what;
}

TEST_F(MediaControlsTest, PublishesWhatThePlayerShows)
{
    // Volume 40 on the engine's 0..100 scale is expected as 0.4 on the bus.
    ScriptedEngine *engine = open(QStringLiteral("http://stream.test/v.mp4"),
                                  [](ScriptedEngine &e) { e.volumeValue = 40; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    // 95 s into a two-hour video, reported before anything is read.
    engine->report(95'000, 2 * 60 * 60 * 1000);

    const QVariantMap root = client->all(kRoot);
    EXPECT_EQ(root.value("Identity").toString(), "Ombrine Desktop");
    // Whatever the application's desktop file name is, it must be published unchanged.
    EXPECT_EQ(root.value("DesktopEntry").toString(), QGuiApplication::desktopFileName());
    // plain has turned these string arrays into QStringList, hence the comparison of string lists.
    EXPECT_EQ(root.value("SupportedUriSchemes").toStringList(), QStringList());
    EXPECT_EQ(root.value("SupportedMimeTypes").toStringList(), QStringList());

    const QVariantMap player = client->all(kPlayer);
    EXPECT_EQ(player.value("PlaybackStatus").toString(), "Paused");
    EXPECT_EQ(player.value("Rate").toDouble(), 1.0);
    EXPECT_EQ(player.value("MinimumRate").toDouble(), 0.5);
    EXPECT_EQ(player.value("MaximumRate").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(player.value("Volume").toDouble(), 0.4);
    EXPECT_EQ(player.value("Position").toLongLong(), 95'000 * kUs);

    const QVariantMap metadata = player.value("Metadata").toMap();
    // The title goes as the plain text it is.
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Night <b>Train</b>");
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), "http://art.test/t/p/w342/night.jpg");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 2LL * 60 * 60 * 1000 * kUs);
    // Must be a real object path and not the protocol's no-track path, since SetPosition calls are
    // matched against it.
    const QString id = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_TRUE(id.startsWith('/')) << id.toStdString();
    EXPECT_NE(id, "/org/mpris/MediaPlayer2/TrackList/NoTrack");

    // What a client decides its buttons by.
    const struct
    {
        const QString &interface;
        const char *property;
        bool value;
    } flags[] = {
        {kRoot, "CanQuit", false},         {kRoot, "CanRaise", true},
        {kRoot, "HasTrackList", false},    {kPlayer, "CanGoNext", false},
        {kPlayer, "CanGoPrevious", false}, {kPlayer, "CanPlay", true},
        {kPlayer, "CanPause", true},       {kPlayer, "CanSeek", true},
        {kPlayer, "CanControl", true},
    };
    // Each flag must arrive as a D-Bus boolean; the typeId check rejects a number or string that
    // would merely convert to the right bool.
    for (const auto &f : flags) {
        const QVariant value = (f.interface == kRoot ? root : player).value(f.property);
        EXPECT_EQ(value.typeId(), QMetaType::Bool) << f.property;
        EXPECT_EQ(value.toBool(), f.value) << f.property;
    }
}

// Clients go by these declarations: x for microsecond positions, o for the track id, d for rate
// and volume, readwrite where they set values through Properties.Set. The check matches
// substrings, so attribute order counts as written.
TEST_F(MediaControlsTest, TheInterfacesAreDescribedAsClientsExpect)
{
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    const QDBusMessage reply = client->call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                            QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString xml = reply.arguments().value(0).toString();
    for (const char *part : {
             R"(<interface name="org.mpris.MediaPlayer2">)",
             R"(<interface name="org.mpris.MediaPlayer2.Player">)",
             R"(<property name="Metadata" type="a{sv}" access="read")",
             R"(<property name="Position" type="x" access="read")",
             R"(<property name="Rate" type="d" access="readwrite")",
             R"(<property name="Volume" type="d" access="readwrite")",
             R"(<signal name="Seeked">)",
             R"(<method name="SetPosition">)",
             R"(<arg name="trackId" type="o" direction="in"/>)",
             R"(<method name="Seek">)",
             R"(<arg name="offset" type="x" direction="in"/>)",
             R"(<method name="Raise")",
             R"(<method name="OpenUri">)",
         })
        EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();
}

TEST_F(MediaControlsTest, PlayPauseAndPlayMoveThePlayerAndTheStatusFollows)
{
    ScriptedEngine *engine = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    // Listens on the client's connection for the player's PropertiesChanged at kPath.
    DbusSignalRecorder changed(client->bus(), kPath, kProperties,
                               QStringLiteral("PropertiesChanged"));
    ASSERT_TRUE(changed.isListening());

    const struct
    {
        const char *method;
        bool playingBefore;
        bool playingAfter;
    } cases[] = {
        {"PlayPause", false, true}, {"PlayPause", true, false}, {"Play", false, true},
        {"Play", true, true},       {"Pause", true, false},     {"Pause", false, false},
    };
    // The cases run in order on one engine; each first sets the starting state, waits until the
    // bus shows it, then clears the recorder so only what the call caused remains.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) +
                     (c.playingBefore ? " while playing" : " while paused"));
        const QString before = c.playingBefore ? "Playing" : "Paused";
        const QString after = c.playingAfter ? "Playing" : "Paused";
        engine->setPlaying(c.playingBefore);
        // Waiting here ensures the announcement caused by setPlaying has arrived before the clear,
        // so it is not taken for the call's.
        ASSERT_TRUE(statusIs(before));
        changed.messages.clear();

        const QDBusMessage reply = client->call(kPlayer, QString::fromLatin1(c.method));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Engine and screen are both checked: the call must move the player, not only change the
        // published status.
        EXPECT_EQ(engine->playingValue, c.playingAfter);
        EXPECT_EQ(screen->playing(), c.playingAfter);
        EXPECT_EQ(client->get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), after);
        // A change is announced before the answer; no change, no announcement.
        const std::optional<QVariant> announced =
            lastChange(changed, kPlayer, QStringLiteral("PlaybackStatus"));
        // e.g. Play while playing: before and after are both "Playing", so no PlaybackStatus may
        // appear among the changes.
        if (c.playingBefore != c.playingAfter) {
            ASSERT_TRUE(announced.has_value());
            EXPECT_EQ(announced->toString(), after);
        } else {
            // The streamed text is only built when the expectation fails, which is exactly when
            // announced holds a value.
            EXPECT_FALSE(announced.has_value()) << announced->toString().toStdString();
        }
    }
}

TEST_F(MediaControlsTest, SeeksMoveThePlayerWithinTheVideo)
{
    constexpr qint64 kLength = 2 * 60 * 1000;
    ScriptedEngine *engine = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    engine->report(60'000, kLength);
    // The cases rely on the two-minute length; waiting until Metadata shows it in microseconds
    // means the player knows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client->get(kPlayer, QStringLiteral("Metadata"))
                       .toMap()
                       .value("mpris:length")
                       .toLongLong() == kLength * kUs;
        },
        3000));
    const QString id = trackId();
    ASSERT_FALSE(id.isEmpty());

    // Seek is relative to 60 s: +30 s gives 90'000, -15.5 s gives 44'500, -90 s is held at 0 and
    // +10 min at kLength, 120'000. SetPosition is absolute and only acts for the current track id
    // and a position from 0 to the length inclusive.
    const struct
    {
        const char *what;
        const char *method;
        QVariantList arguments;
        // nullopt: the request is answered but the engine is sent nowhere.
        std::optional<qint64> seek; // where the engine is sent, in ms
    } cases[] = {
        {"on by 30 s", "Seek", {qlonglong(30'000 * kUs)}, 90'000},
        {"back by 15.5 s", "Seek", {qlonglong(-15'500 * kUs)}, 44'500},
        {"back past the start", "Seek", {qlonglong(-90'000 * kUs)}, 0},
        {"on past the end", "Seek", {qlonglong(10 * 60'000 * kUs)}, kLength},
        {"to 30 s",
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(id)), qlonglong(30'000 * kUs)},
         30'000},
        {"to the very end",
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(id)), qlonglong(kLength * kUs)},
         kLength},
        {"to 30 s of another item",
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath("/org/kivelo/Kivelo/Track/Other")),
          qlonglong(30'000 * kUs)},
         std::nullopt},
        {"to before the start",
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(id)), qlonglong(-1)},
         std::nullopt},
        {"to past the end",
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(id)), qlonglong(kLength * kUs + 1)},
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every relative case counts from 60 s, so the player's known position stays at the last
        // report, not at where earlier seeks went.
        engine->seeks.clear();
        const QDBusMessage reply =
            client->call(kPlayer, QString::fromLatin1(c.method), c.arguments);
        // Refused SetPosition calls still get a normal reply, not an error.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The request is carried out before it is answered.
        if (c.seek)
            EXPECT_EQ(engine->seeks, QList<qint64>{*c.seek});
        else
            EXPECT_TRUE(engine->seeks.isEmpty());
    }
}

TEST_F(MediaControlsTest, OnlyJumpsOfThePositionAreAnnounced)
{
    ScriptedEngine *engine = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    // A ten-minute video, so the seek below is not held at the end.
    engine->report(1'000, 10 * 60'000);
    engine->setPlaying(true);
    DbusSignalRecorder seeked(client->bus(), kPath, kPlayer, QStringLiteral("Seeked"));
    ASSERT_TRUE(seeked.isListening());
    // Collects the first argument of each Seeked signal, the new position in microseconds, in the
    // order received.
    auto seekedTo = [&] {
        QList<qint64> positions;
        for (const QDBusMessage &m : seeked.messages)
            positions << m.arguments().value(0).toLongLong();
        return positions;
    };

    // Playback moving on is read, not announced.
    engine->report(1'200);
    engine->report(1'400);
    EXPECT_EQ(client->get(kPlayer, QStringLiteral("Position")).toLongLong(), 1'400 * kUs);
    EXPECT_TRUE(seekedTo().isEmpty());

    // The engine arriving where a seek sent it is.
    client->call(kPlayer, QStringLiteral("Seek"), {qlonglong(60'000 * kUs)});
    // Seek is relative to the last report: 1'400 + 60'000 = 61'400 ms.
    ASSERT_EQ(engine->seeks.value(0), 61'400);
    engine->report(61'400);
    // From 61'400 back to 30'000 with no time between is a jump, as in the "a seek back" rule
    // case, so it is announced too.
    engine->report(30'000);
    EXPECT_EQ(client->get(kPlayer, QStringLiteral("Position")).toLongLong(), 30'000 * kUs);
    EXPECT_EQ(seekedTo(), (QList<qint64>{61'400 * kUs, 30'000 * kUs}));
}

TEST_F(MediaControlsTest, SpeedAndVolumeRequestsGoThroughThePlayer)
{
    ScriptedEngine *engine = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    engine->setPlaying(true);
    DbusSignalRecorder changed(client->bus(), kPath, kProperties,
                               QStringLiteral("PropertiesChanged"));
    ASSERT_TRUE(changed.isListening());

    // The cases run in order, each starting from the previous one's state. Rate 4.0 and -1.0 are
    // refused, leaving 0.5 and no announcement; Rate 0 pauses without changing the speed. Volume
    // is 0..1 on the bus and 0..100 on the engine: 0.25 gives 25, 1.7 is held at 1.0 and -0.3 at
    // 0.
    const struct
    {
        const char *property;
        double requested;
        double speed;  // the player's speed afterwards
        double volume; // the engine's volume afterwards (0..100)
        bool playing;
        std::optional<double> announced; // the property's new value, when it changes
    } cases[] = {
        {"Rate", 1.5, 1.5, 100, true, 1.5},
        {"Rate", 0.5, 0.5, 100, true, 0.5},
        {"Rate", 4.0, 0.5, 100, true, std::nullopt}, // beyond the fastest choice
        {"Rate", -1.0, 0.5, 100, true, std::nullopt},
        {"Rate", 0.0, 0.5, 100, false, std::nullopt}, // a pause in the protocol's words
        {"Volume", 0.25, 0.5, 25, false, 0.25},
        {"Volume", 1.7, 0.5, 100, false, 1.0},
        {"Volume", -0.3, 0.5, 0, false, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.requested));
        changed.messages.clear();
        const QDBusMessage reply =
            client->set(kPlayer, QString::fromLatin1(c.property), c.requested);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(screen->speed(), c.speed);
        EXPECT_EQ(engine->volumeValue, c.volume);
        EXPECT_EQ(engine->playingValue, c.playing);
        EXPECT_DOUBLE_EQ(client->get(kPlayer, QStringLiteral("Rate")).toDouble(), c.speed);
        // The published volume is the engine's divided by 100, e.g. 25 gives 0.25.
        EXPECT_DOUBLE_EQ(client->get(kPlayer, QStringLiteral("Volume")).toDouble(),
                         c.volume / 100.0);
        const std::optional<QVariant> announced =
            lastChange(changed, kPlayer, QString::fromLatin1(c.property));
        // A request that is held at a limit but still changes the value, such as 1.7, is announced
        // with the held value, 1.0.
        ASSERT_EQ(announced.has_value(), c.announced.has_value());
        if (announced) {
            EXPECT_DOUBLE_EQ(announced->toDouble(), *c.announced);
        }
    }
    // The player's own controls are announced the same way.
    changed.messages.clear();
    // The volume stands at 0 after the last case; toggleMute is expected to announce 1.0.
    screen->chooseSpeed(2.0);
    screen->toggleMute();
    client->get(kPlayer, QStringLiteral("Rate")); // everything sent before is in
    EXPECT_EQ(lastChange(changed, kPlayer, QStringLiteral("Rate")), QVariant(2.0));
    EXPECT_EQ(lastChange(changed, kPlayer, QStringLiteral("Volume")), QVariant(1.0));
}

// Stop must close the screen, ask the navigator for one Pop, release the name and clear the
// session's controls.
TEST_F(MediaControlsTest, StopLeavesThePlayerAndTheNameGoes)
{
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    QSignalSpy closing(screen.get(), &PlayerScreen::closing);
    QSignalSpy navigated(Navigator::instance(), &Navigator::requested);
    const QDBusMessage reply = client->call(kPlayer, QStringLiteral("Stop"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // closing may come after the reply, hence the wait; the navigator request is checked once it
    // has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.size() == 1; }, 3000));
    ASSERT_EQ(navigated.size(), 1);
    EXPECT_EQ(navigated.at(0).at(0).value<Navigator::Operation>(), Navigator::Pop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !client->owned(); }, 3000));
    EXPECT_EQ(screen->mediaSession().controls(), nullptr);
    // Nothing the desktop asks reaches the closing player any more.
    EXPECT_NE(client->call(kPlayer, QStringLiteral("PlayPause")).type(),
              QDBusMessage::ReplyMessage);
}

// Both ways of closing must release the name. After each case the screen is reset and deferred
// deletions run, so the next open starts with no earlier controls left.
TEST_F(MediaControlsTest, ClosingThePlayerWithdrawsIt)
{
    const struct
    {
        const char *how;
        std::function<void(std::unique_ptr<PlayerScreen> &)> close;
    } cases[] = {
        {"the back control", [](std::unique_ptr<PlayerScreen> &s) { s->requestClose(); }},
        {"the page going away", [](std::unique_ptr<PlayerScreen> &s) { s.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
        // Takes the unique_ptr by reference, so the second case destroys the fixture's own screen.
        c.close(screen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !client->owned(); }, 3000));
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The object went with the name: a later player exports its own.
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
}

// Neither an empty stream URL nor an unavailable engine publishes anything; both are checked right
// after open, through controls() and the bus name.
TEST_F(MediaControlsTest, NothingIsPublishedWhenNothingCanPlay)
{
    const struct
    {
        const char *why;
        QString url;
        bool available;
    } cases[] = {
        {"no stream address", QString(), true},
        {"no video engine", QStringLiteral("http://stream.test/v.mp4"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // open calls prepare at once, so capturing the case by reference stays within its
        // lifetime.
        open(c.url, [&](ScriptedEngine &e) { e.availableValue = c.available; });
        EXPECT_EQ(screen->mediaSession().controls(), nullptr);
        EXPECT_FALSE(client->owned());
        screen.reset();
    }
}

// Another connection holds kName first; the player then takes kName + ".instance" + its pid, e.g.
// "<kName>.instance4242" for pid 4242. Closing must free only that instance name, while the other
// connection keeps kName.
TEST_F(MediaControlsTest, ANameAlreadyTakenGivesAnInstanceName)
{
    QDBusConnection other = bus.connect();
    ASSERT_TRUE(other.registerService(kName));
    ScriptedEngine *engine = open();
    const QString instance =
        kName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(instance); }, 3000));
    engine->setPlaying(true);
    // The last argument addresses the instance name instead of kName.
    ASSERT_EQ(client->call(kPlayer, QStringLiteral("Pause"), {}, instance).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_FALSE(engine->playingValue);
    screen->requestClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !client->owned(instance); }, 3000));
    EXPECT_TRUE(client->owned(kName));
}

TEST_F(MediaControlsTest, RaiseBringsThePlayersWindowToTheFront)
{
    window->show();
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.requestActivate();
    // Another window must hold focus first, so the activation after Raise is a change the test can
    // see.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActive() && !window->isActive(); }, 5000));

    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->owned(); }, 3000));
    ASSERT_EQ(client->call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActive(); }, 5000));
    // Quitting is not offered, and asking does nothing.
    QSignalSpy closing(screen.get(), &PlayerScreen::closing);
    // CanQuit is false; Quit still answers normally but must leave the player published and not
    // closing.
    ASSERT_EQ(client->call(kRoot, QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(client->owned());
    EXPECT_TRUE(closing.isEmpty());
}

// The real player in the application, playing the sample video.
TEST_F(MediaControlsTest, TheRealPlayerIsMovedByTheDesktopAndLeftWithStop)
{
    // The fixture's factory is already in place, so the real player publishes on the private bus
    // as well.
    resetWorld();
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    Navigator::instance()->push(
        QStringLiteral("PlayerScreen"),
        {{QStringLiteral("title"), QStringLiteral("Sample film")},
         {QStringLiteral("streamUrl"),
          world().origin + QStringLiteral("/stream/videos/sample.mp4")},
         {QStringLiteral("historyKey"), QStringLiteral("media-controls-film")},
         {QStringLiteral("artworkUrl"), world().origin + QStringLiteral("/art/sample.jpg")}});
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
    // The PlayerScreen is found as a child of the current screen item.
    auto *player = app.currentScreen()->findChild<PlayerScreen *>();
    ASSERT_NE(player, nullptr);
    // Up to 20 s for the sample to load and play past half a second.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return player->playing() && player->position() > 500; }, 20000));
    ASSERT_TRUE(client->owned());

    EXPECT_EQ(client->get(kRoot, QStringLiteral("Identity")).toString(), app.window()->title());
    EXPECT_EQ(client->get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), "Playing");
    const QVariantMap metadata = client->get(kPlayer, QStringLiteral("Metadata")).toMap();
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Sample film");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), player->duration() * kUs);
    EXPECT_GT(player->duration(), 0);

    ASSERT_EQ(client->call(kPlayer, QStringLiteral("PlayPause")).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->playing(); }, 5000));
    EXPECT_TRUE(statusIs(QStringLiteral("Paused")));
    // Polled because a position report may still land after the pause; the bus must show the
    // player's own position in microseconds, and that position must stay where it paused.
    const qint64 paused = player->position();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const qint64 read = client->get(kPlayer, QStringLiteral("Position")).toLongLong();
            return read == player->position() * kUs && player->position() == paused;
        },
        3000));

    ASSERT_EQ(client->call(kPlayer, QStringLiteral("Play")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->playing(); }, 5000));
    EXPECT_TRUE(statusIs(QStringLiteral("Playing")));

    ASSERT_EQ(client->call(kPlayer, QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    // Stop pops the player, returning to the login screen it was pushed over, and the name is
    // released.
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !client->owned(); }, 3000));
}
