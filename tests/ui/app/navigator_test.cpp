// Screen names become the module's QML files, and nothing else does.
#include "app/navigator.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivelo;

// screenUrl maps a name to a QML file under the module's resource root, in that screen's folder
// (HomeScreen goes to shell). The second loop checks that a lowercase first letter, file names,
// relative paths, URLs, spaces, a bare "Screen" and the app's root file all give an empty URL.
TEST(NavigatorTest, OnlyScreenNamesBecomeScreenAddresses)
{
    EXPECT_EQ(Navigator::screenUrl(QStringLiteral("HomeScreen")),
              QUrl(QStringLiteral("qrc:/Kivelo/screens/shell/HomeScreen.qml")));
    // Every screen that is opened by name finds its file in the module.
    for (const char *name : {"SplashScreen", "HomeScreen", "LoginScreen", "RegisterScreen",
                             "CategoryScreen", "SearchScreen", "DetailScreen",
                             "TrailerPlayerScreen", "PlayerScreen", "DownloadScreen"}) {
        const QUrl url = Navigator::screenUrl(QString::fromUtf8(name));
        ASSERT_FALSE(url.isEmpty()) << name;
        // url.path() begins with "/", so putting ":" in front gives the resource path that QFile
        // can check.
        EXPECT_TRUE(QFile::exists(QLatin1Char(':') + url.path())) << name;
    }
    for (const char *name : {"", "Screen", "homeScreen", "HomeScreen.qml", "../HomeScreen",
                             "http://example.com/EvilScreen", "Home Screen", "KiveloApp"})
        EXPECT_TRUE(Navigator::screenUrl(QString::fromUtf8(name)).isEmpty()) << name;
}

TEST(NavigatorTest, ARequestForSomethingElseIsDropped)
{
    QSignalSpy spy(Navigator::instance(), &Navigator::requested);
    // A path is not a screen name, so this push emits nothing. Only the replace reaches the spy,
    // with the operation, the file URL and the properties as its three arguments.
    Navigator::instance()->push(QStringLiteral("../../etc/passwd"));
    Navigator::instance()->replace(QStringLiteral("LoginScreen"), {{"a", 1}});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Navigator::Operation>(), Navigator::Replace);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("qrc:/Kivelo/screens/account/LoginScreen.qml"));
    EXPECT_EQ(spy.at(0).at(2).toMap().value("a"), QVariant(1));
}
