// Screen names become the module's QML files, and nothing else does.
#include "screens/navigator.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivelo;

// Only a capitalised name ending in "Screen" maps to qrc:/Kivelo/screens/<name>.qml; a bare
// "Screen", a lowercase start, a file suffix, a path, a URL, a space, or a name without the suffix
// all give an empty URL.
TEST(NavigatorTest, OnlyScreenNamesBecomeScreenAddresses)
{
    EXPECT_EQ(Navigator::screenUrl(QStringLiteral("HomeScreen")),
              QUrl(QStringLiteral("qrc:/Kivelo/screens/HomeScreen.qml")));
    for (const char *name : {"", "Screen", "homeScreen", "HomeScreen.qml", "../HomeScreen",
                             "http://example.com/EvilScreen", "Home Screen", "KiveloApp"})
        EXPECT_TRUE(Navigator::screenUrl(QString::fromUtf8(name)).isEmpty()) << name;
}

// The push of a non-screen name emits nothing, so the spy sees only the replace, carrying its
// operation, resolved URL and property map.
TEST(NavigatorTest, ARequestForSomethingElseIsDropped)
{
    QSignalSpy spy(Navigator::instance(), &Navigator::requested);
    Navigator::instance()->push(QStringLiteral("../../etc/passwd"));
    Navigator::instance()->replace(QStringLiteral("LoginScreen"), {{"a", 1}});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Navigator::Operation>(), Navigator::Replace);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("qrc:/Kivelo/screens/LoginScreen.qml"));
    EXPECT_EQ(spy.at(0).at(2).toMap().value("a"), QVariant(1));
}
