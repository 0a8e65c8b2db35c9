// The do-nothing facilities a build or a desktop without an implementation
// gets: each does nothing harmful, reads back what it was asked, and names
// itself in the log once however often it is made and used.
#include "platform/desktop_notifications.h"
#include "platform/fallback_facilities.h"
#include "platform/media_controls.h"
#include "platform/screen_awake.h"
#include "support/wait_task.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace kivelo;
using kivelo::test::waitTask;

namespace {

// The lines of the fallback's log category written while it is alive.
class FallbackLog
{
public:
    // Clears the shared record, then installs the handler, keeping the previous one so it can be
    // restored.
    FallbackLog()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&FallbackLog::record);
    }
    // Puts the previous handler back, so log lines after this scope are no longer captured.
    ~FallbackLog() { qInstallMessageHandler(m_previous); }
    FallbackLog(const FallbackLog &) = delete;
    FallbackLog &operator=(const FallbackLog &) = delete;

    // A function-local static, because the installed handler is a plain function with no object to
    // hold lines.
    static QStringList &lines()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Only lines in the fallback's category are kept. Any others are dropped and not passed to
        // the previous handler.
        if (context.category && QByteArrayView(context.category) == "kivelo.platform.fallback")
            lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

struct FallbackCase
{
    const char *facility;
    // Makes the fallback twice and uses each several times, checking that
    // it does nothing harmful.
    std::function<void()> makeAndUse;
};

class FallbackFacilities : public ::testing::TestWithParam<FallbackCase>
{
protected:
    // Clears the remembered notes before and after each case, so the one-line expectation holds
    // for every case in any order.
    void SetUp() override { fallback::forgetNotes(); }
    void TearDown() override { fallback::forgetNotes(); }
};

const FallbackCase kCases[] = {
    {"keeping the display awake",
     [] {
         // Made twice and used three times each, yet the test expects a single log line.
         for (int made = 0; made < 2; ++made) {
             const auto awake = fallback::makeScreenAwake(QStringLiteral("for the test"));
             EXPECT_FALSE(awake->enabled());
             for (int used = 0; used < 3; ++used) {
                 awake->enable();
                 EXPECT_TRUE(awake->enabled());
                 awake->disable();
                 EXPECT_FALSE(awake->enabled());
             }
         }
     }},
    {"desktop notifications",
     [] {
         for (int made = 0; made < 2; ++made) {
             const std::shared_ptr<DesktopNotifications> notifications =
                 fallback::makeNotifications(QStringLiteral("for the test"));
             waitTask(notifications->initialize());
             for (int used = 0; used < 3; ++used) {
                 EXPECT_NO_THROW(waitTask(notifications->show(used, QStringLiteral("Dune"),
                                                              QStringLiteral("Just Added"))));
                 EXPECT_NO_THROW(waitTask(notifications->remove(used)));
             }
         }
     }},
    {"media controls",
     [] {
         QObject owner;
         for (int made = 0; made < 2; ++made) {
             MediaControls *controls =
                 fallback::makeMediaControls(&owner, QStringLiteral("for the test"));
             // The owner is the parent, so the owner's destruction deletes both controls made in
             // this loop.
             EXPECT_EQ(controls->parent(), &owner);
             for (int used = 0; used < 3; ++used) {
                 EXPECT_FALSE(controls->setActive(true)) << "there is nowhere to publish";
                 controls->setPlaybackStatus(used % 2 ? MediaPlaybackStatus::Playing
                                                      : MediaPlaybackStatus::Paused);
                 controls->jumpTo(used * 1000);
             }
             EXPECT_FALSE(controls->active());
         }
     }},
};

TEST_P(FallbackFacilities, DoNothingAndSaySoOnce)
{
    const FallbackCase &c = GetParam();
    QStringList lines;
    {
        const FallbackLog log;
        c.makeAndUse();
        // The lines are copied while the log is still installed, before its destructor restores
        // the old handler.
        lines = FallbackLog::lines();
    }
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String(c.facility))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String("for the test")))
        << "the line says why: " << lines.first().toStdString();
}

// All three cases run with no clearing between them. One line each, in kCases order, shows that
// each facility is noted separately rather than once for all.
TEST(FallbackFacilitiesNotes, EachFacilityIsNamedOnItsOwn)
{
    fallback::forgetNotes();
    QStringList lines;
    {
        const FallbackLog log;
        for (const FallbackCase &c : kCases)
            c.makeAndUse();
        lines = FallbackLog::lines();
    }
    fallback::forgetNotes();
    ASSERT_EQ(lines.size(), std::size(kCases)) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains(QLatin1String(kCases[i].facility))) << lines[i].toStdString();
}

// Instances are named by index because the facility strings contain spaces, which test names
// cannot hold.
INSTANTIATE_TEST_SUITE_P(Each, FallbackFacilities, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FallbackCase> &info) {
                             return std::to_string(info.index);
                         });

} // namespace
