// Texts from servers, the database and the user are shown as they are: markup
// in them is neither drawn nor followed.
#include "app_harness.h"
#include "ui_world.h"

#include "models/movie.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/history_db.h"
#include "support/local_http_server.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QQmlProperty>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Text.PlainText in QML.
constexpr int kPlainText = 0;

QQuickItem *itemWithText(QQuickItem *root, const QString &objectName, const QString &text)
{
    QList<QQuickItem *> items;
    findAll(root, objectName, items);
    for (QQuickItem *item : items) {
        if (item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

class PlainTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWorld();
        // Stands for "any host": it counts what asks for its picture.
        lure.server().Get(".*", [this](const httplib::Request &, httplib::Response &res) {
            ++lureRequests;
            res.status = 404;
        });
        lure.start();
    }

    // A title or message that a text widget guessing its format would take
    // as markup: a huge picture from another host, then bold text.
    QString hostile(const QString &words) const
    {
        return QStringLiteral("<img src=\"%1/x.png\" width=3000><b>%2</b> &amp; more")
            .arg(lure.origin(), words);
    }

    // The text shows as written, on one item that keeps inside its width.
    static void expectLiteral(QQuickItem *item, const QString &text)
    {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->property("text").toString(), text);
        EXPECT_EQ(QQmlProperty::read(item, QStringLiteral("textFormat")).toInt(), kPlainText);
        EXPECT_LE(item->property("contentWidth").toReal(), item->width() + 1)
            << "the text stretches its item";
    }

    // Draws a frame, then gives a picture request time to show up.
    void expectNoRequestForThePicture(AppRun &app)
    {
        app.window()->grabWindow();
        EXPECT_FALSE(QTest::qWaitFor([this] { return lureRequests > 0; }, 1500))
            << "the markup's picture was fetched";
    }

    LocalHttpServer lure;
    std::atomic<int> lureRequests{0};
};

} // namespace

TEST_F(PlainTextTest, AServerMessageWithTagsShowsLiterally)
{
    const QString message = hostile(QStringLiteral("Wrong"));
    LocalHttpServer accounts;
    const std::string answer =
        nlohmann::json{{"success", false}, {"message", message.toStdString()}}.dump();
    accounts.server().Post(".*", [answer](const httplib::Request &, httplib::Response &res) {
        res.set_content(answer, "application/json");
    });
    accounts.start();
    Endpoints endpoints = Endpoints::forDevserver(world().origin);
    endpoints.accountApiBase = accounts.origin() + QStringLiteral("/account");
    AppContext::current().setEndpoints(endpoints);

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    app.type(QStringLiteral("identityField"), QStringLiteral("ana"));
    app.type(QStringLiteral("passwordField"), QStringLiteral("pw"));
    app.click(QStringLiteral("loginButton"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return itemWithText(app.window()->contentItem(), "noticeText", message); }, 10000));
    QQuickItem *notice = itemWithText(app.window()->contentItem(), "noticeText", message);
    expectLiteral(notice, message);
    QQuickItem *bar = app.need(QStringLiteral("noticeBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->width(), app.window()->width()) << "the notice outgrew the window";
    expectNoRequestForThePicture(app);
    saveShot(app.window(), QStringLiteral("sign_in_error_markup"));
}

TEST_F(PlainTextTest, ATitleWithTagsShowsLiterally)
{
    Movie movie;
    movie.keyId = QStringLiteral("markup-title");
    movie.name = hostile(QStringLiteral("Title"));
    movie.year = QStringLiteral("<i>2021</i>");
    movie.info = QStringLiteral("<u>Drama</u>");
    movie.movieType = QStringLiteral("<s>Film</s>");
    // The most viewed title: first in "Trending Now", and the featured
    // carousel's last slide (after the sample's nine featured names).
    movie.views = 1'000'000'000'000;
    waitTask(HistoryDb::instance().upsertMovies({movie}));
    AuthStorage::writeSession(true, {{"username", "<b>ana</b>"}});

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("hubSections")); }, 10000));
    QQuickItem *sections = app.need(QStringLiteral("hubSections"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return itemWithText(sections, "movieCardTitle", movie.name); }, 5000));
    expectLiteral(itemWithText(sections, "movieCardTitle", movie.name), movie.name);
    QQuickItem *slides = app.need(QStringLiteral("heroPages"));
    ASSERT_NE(slides, nullptr);
    slides->setProperty("currentIndex", slides->property("count").toInt() - 1);
    // Every "/" of the info becomes a separator, those of its tags included.
    const QString facts = QStringLiteral("<i>2021</i> |  | <u>Drama< | u>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemWithText(slides, "heroFacts", facts); }, 5000));
    expectLiteral(itemWithText(slides, "heroFacts", facts), facts);
    expectLiteral(itemWithText(slides, "heroTitle", movie.name.toUpper()), movie.name.toUpper());

    // The user's name from the server, in the avatar's menu.
    app.click(QStringLiteral("avatarButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("profileItem")); }, 3000));
    QQuickItem *profile = app.find(QStringLiteral("profileItem"));
    ASSERT_NE(profile, nullptr);
    QQuickItem *label = profile->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("<b>ana</b>"));
    EXPECT_EQ(QQmlProperty::read(label, QStringLiteral("textFormat")).toInt(), kPlainText);
    expectNoRequestForThePicture(app);
    saveShot(app.window(), QStringLiteral("home_markup_title"));
}
