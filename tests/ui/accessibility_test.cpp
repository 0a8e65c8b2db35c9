// What assistive technology finds: every visible text and control by name.
#include "app_harness.h"
#include "ui_world.h"

#include "models/text_form.h"
#include "app/notices.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "support/ui/accessible_tree.h"
#include "support/wait_task.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

using Node = AccessibleNode;

// True when at least one node matches both the role and the exact name.
bool has(const QList<Node> &nodes, QAccessible::Role role, const QString &name)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const Node &n) { return n.role == role && n.name == name; });
}

// Every field is named by its hint, a masked one included, and keeps the
// kind a screen reader needs to stop echoing keys.
void expectFieldsNamed(const QList<Node> &nodes, const QStringList &hints,
                       const QStringList &masked)
{
    // The field is found by its name, and its description must equal that same hint. The password
    // flag must be set exactly when the hint is listed in masked.
    for (const QString &hint : hints) {
        const auto field = std::find_if(nodes.begin(), nodes.end(), [&](const Node &n) {
            return n.role == QAccessible::EditableText && n.name == hint;
        });
        // An ASSERT inside a helper returns only from the helper, so the test itself goes on with
        // its remaining checks.
        ASSERT_NE(field, nodes.end()) << "no field named " << hint.toStdString() << "\n"
                                      << dump(nodes);
        EXPECT_EQ(field->description, hint);
        EXPECT_EQ(field->password, masked.contains(hint)) << hint.toStdString();
    }
    // A second pass requires a name on every editable field, including fields not listed in hints.
    for (const Node &n : nodes) {
        if (n.role == QAccessible::EditableText) {
            EXPECT_FALSE(n.name.isEmpty()) << "a field without a name\n" << dump(nodes);
        }
    }
}

// What assistive technology is told: the name of each alert at the moment it
// is shown.
QStringList *g_alertsShown = nullptr;

// Installed as Qt's accessibility update handler, so it receives each event. It records only the
// ObjectShow of an AlertMessage, and only while a recorder exists.
void recordAlerts(QAccessibleEvent *event)
{
    if (!g_alertsShown || event->type() != QAccessible::ObjectShow)
        return;
    if (QAccessibleInterface *iface = event->accessibleInterface();
        iface && iface->role() == QAccessible::AlertMessage)
        g_alertsShown->append(iface->text(QAccessible::Name));
}

class AlertRecorder
{
public:
    // installUpdateHandler returns the handler it replaces, and the destructor puts that one back.
    // Keep one recorder at a time, since all of them share the single global list pointer.
    AlertRecorder() : m_previous(QAccessible::installUpdateHandler(recordAlerts))
    {
        g_alertsShown = &shown;
    }
    ~AlertRecorder()
    {
        QAccessible::installUpdateHandler(m_previous);
        g_alertsShown = nullptr;
    }
    QStringList shown;

private:
    QAccessible::UpdateHandler m_previous;
};

class AccessibilityTest : public ::testing::Test
{
protected:
    // Each test starts from a reset world; TearDown switches the bridge off again so the next test
    // begins without it.
    void SetUp() override { resetWorld(); }
    void TearDown() override { QAccessible::setActive(false); }
};

} // namespace

TEST_F(AccessibilityTest, TheSignInScreenIsNamedThroughout)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // The bridge is switched on before the tree is read, because masked fields only expose their
    // names while assistive technology is active.
    ASSERT_NO_FATAL_FAILURE(screenReaderListens());
    const QList<Node> nodes = accessibleTree(app.window());

    for (const char *text : {"Welcome back",
                             "Your private cinema awaits with fresh arrivals, favorites, and "
                             "continuing stories.",
                             "Sign in", "Continue your cinema journey."})
        EXPECT_TRUE(has(nodes, QAccessible::StaticText, QString::fromUtf8(text))) << text << "\n"
                                                                                  << dump(nodes);
    expectFieldsNamed(nodes, {"Email or username", "Password"}, {"Password"});
    EXPECT_TRUE(has(nodes, QAccessible::CheckBox, QStringLiteral("Remember me"))) << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Button, QStringLiteral("Login"))) << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Button, QStringLiteral("Create new account")))
        << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Graphic, QStringLiteral("Kivelo"))) << dump(nodes);
    // Every control has a name.
    for (const Node &n : nodes) {
        if (n.role == QAccessible::Button || n.role == QAccessible::CheckBox ||
            n.role == QAccessible::EditableText || n.role == QAccessible::PageTab) {
            EXPECT_FALSE(n.name.isEmpty()) << "a control without a name\n" << dump(nodes);
        }
    }
}

TEST_F(AccessibilityTest, TheHomeShellIsNamedThroughout)
{
    // A stored session for ana makes the app open on the home screen instead of sign-in.
    AuthStorage::writeSession(true, {{"username", "ana"}});
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    ASSERT_NO_FATAL_FAILURE(screenReaderListens());
    const QList<Node> nodes = accessibleTree(app.window());

    for (const char *tab :
         {"Home", "Movies", "TV Shows", "Random", "Genres", "Favorites", "Updates"})
        EXPECT_TRUE(has(nodes, QAccessible::PageTab, QString::fromUtf8(tab))) << tab << "\n"
                                                                              << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Button, QStringLiteral("Downloads"))) << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Button, QStringLiteral("Search"))) << dump(nodes);
    // The avatar carries the user's name; it opens the account menu.
    EXPECT_TRUE(has(nodes, QAccessible::Button, QStringLiteral("ana"))) << dump(nodes);
    EXPECT_TRUE(has(nodes, QAccessible::Graphic, QStringLiteral("Kivelo"))) << dump(nodes);
    for (const Node &n : nodes) {
        if (n.role == QAccessible::Button || n.role == QAccessible::PageTab) {
            EXPECT_FALSE(n.name.isEmpty()) << "a control without a name\n" << dump(nodes);
        }
    }
}

TEST_F(AccessibilityTest, TheSignUpScreensFieldsAreNamed)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    app.click(QStringLiteral("createAccountButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("registerScreen")));
    ASSERT_NO_FATAL_FAILURE(screenReaderListens());
    expectFieldsNamed(accessibleTree(app.window()),
                      {"Username", "Email", "Password", "First name", "Last name"}, {"Password"});
}

// A failed sign-in is announced: the notice is an alert named by its text
// while it shows, every notice is shown to assistive technology as such, and
// the alert leaves the tree when the notice goes.
TEST_F(AccessibilityTest, AFailedSignInIsAnnouncedAsAnAlert)
{
    // What the server says to someone it does not know, asked directly.
    const QString nobody = QStringLiteral("nobody-known");
    AuthService service(Endpoints::forDevserver(world().origin));
    // The expected text is the message the server itself gives for an unknown user, asked for
    // directly rather than written into the test.
    const QString expected =
        textForm(waitTask(service.login(nobody, QStringLiteral("wrong"))).at("message"));
    ASSERT_FALSE(expected.isEmpty());

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    ASSERT_NO_FATAL_FAILURE(screenReaderListens());
    // The recorder is installed before the click, so the ObjectShow event of the alert is not
    // missed.
    AlertRecorder alerts;
    EXPECT_FALSE(has(accessibleTree(app.window()), QAccessible::AlertMessage, expected));
    app.type(QStringLiteral("identityField"), nobody);
    app.type(QStringLiteral("passwordField"), QStringLiteral("wrong"));
    app.click(QStringLiteral("loginButton"));
    // Up to ten seconds are allowed for the round trip to the server before the alert must appear
    // in the tree.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return has(accessibleTree(app.window()), QAccessible::AlertMessage, expected); },
        10000))
        << dump(accessibleTree(app.window()));
    // Besides sitting in the tree, the alert must also have been announced through an ObjectShow
    // event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.shown.contains(expected); }, 3000))
        << alerts.shown.join(" | ").toStdString();

    // A second notice replaces the first while it shows, and is announced too.
    Notices::instance()->show(QStringLiteral("Something else"));
    // The new notice must appear while the first one's alert is already gone from the tree.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<Node> nodes = accessibleTree(app.window());
            return has(nodes, QAccessible::AlertMessage, QStringLiteral("Something else")) &&
                   !has(nodes, QAccessible::AlertMessage, expected);
        },
        3000))
        << dump(accessibleTree(app.window()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return alerts.shown.contains(QStringLiteral("Something else")); }, 3000))
        << alerts.shown.join(" | ").toStdString();

    Notices::instance()->dismiss();
    // After dismiss, no AlertMessage node of any name may remain in the tree.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<Node> nodes = accessibleTree(app.window());
            return std::none_of(nodes.begin(), nodes.end(),
                                [](const Node &n) { return n.role == QAccessible::AlertMessage; });
        },
        3000))
        << dump(accessibleTree(app.window()));
}
