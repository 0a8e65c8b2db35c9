// What assistive technology finds: every visible text and control by name.
#include "app_harness.h"
#include "ui_world.h"

#include "services/auth_storage.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

struct Node
{
    QAccessible::Role role;
    QString name;
    QString description;
};

void walk(QAccessibleInterface *node, QList<Node> &out, int depth = 0)
{
    if (!node || !node->isValid() || depth > 80)
        return;
    if (node->state().invisible)
        return;
    out.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description)});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), out, depth + 1);
}

QList<Node> accessibleTree(QQuickWindow *window)
{
    QList<Node> nodes;
    walk(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

bool has(const QList<Node> &nodes, QAccessible::Role role, const QString &name)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const Node &n) { return n.role == role && n.name == name; });
}

std::string dump(const QList<Node> &nodes)
{
    std::string text;
    for (const Node &n : nodes)
        text += QStringLiteral("  role %1 name \"%2\" description \"%3\"\n")
                    .arg(int(n.role))
                    .arg(n.name, n.description)
                    .toStdString();
    return text;
}

class AccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override { resetWorld(); }
};

} // namespace

TEST_F(AccessibilityTest, TheSignInScreenIsNamedThroughout)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    const QList<Node> nodes = accessibleTree(app.window());

    for (const char *text : {"Welcome back",
                             "Your private cinema awaits with fresh arrivals, favorites, and "
                             "continuing stories.",
                             "Sign in", "Continue your cinema journey."})
        EXPECT_TRUE(has(nodes, QAccessible::StaticText, QString::fromUtf8(text))) << text << "\n"
                                                                                  << dump(nodes);
    for (const char *hint : {"Email or username", "Password"}) {
        const auto field = std::find_if(nodes.begin(), nodes.end(), [&](const Node &n) {
            return n.role == QAccessible::EditableText && n.description == QLatin1String(hint);
        });
        EXPECT_NE(field, nodes.end()) << hint << "\n" << dump(nodes);
    }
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
    AuthStorage::writeSession(true, QJsonObject{{"username", "ana"}});
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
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
