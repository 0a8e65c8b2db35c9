// The application frame shows the splash before the rest of it (the stack of
// screens, the ways back, the notice bar) has loaded. Whether the splash
// decides where to go before or after that rest is there depends on the
// machine; the decision must reach the stack either way.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "app/navigator.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace kivelo;
using namespace kivelo::test;

namespace {

/// Holds back whatever the engine makes asynchronously until released; from
/// then on makes it in short steps on the event loop, as a window does.
class HeldIncubation : public QQmlIncubationController
{
public:
    HeldIncubation()
    {
        m_steps.setInterval(0);
        QObject::connect(&m_steps, &QTimer::timeout, [this] {
            incubateFor(5);
            if (incubatingObjectCount() == 0)
                m_steps.stop();
        });
    }

    void release()
    {
        m_released = true;
        if (incubatingObjectCount() > 0)
            m_steps.start();
    }

protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (m_released && count > 0)
            m_steps.start();
    }

private:
    QTimer m_steps;
    bool m_released = false;
};

QQuickItem *stackOf(QQuickWindow *window)
{
    return findVisibleItem(window->contentItem(), QStringLiteral("screenStack"));
}

QString currentScreenName(QQuickItem *stack)
{
    auto *screen = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return screen ? screen->objectName() : QString();
}

class FrameLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override { resetWorld(); }
    void TearDown() override
    {
        if (window)
            window->close();
        engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Declared before the engine, so the engine goes first.
    HeldIncubation incubation;
    std::unique_ptr<QQmlApplicationEngine> engine = std::make_unique<QQmlApplicationEngine>();
    QPointer<QQuickWindow> window;
};

TEST_F(FrameLoadingTest, RequestsMadeBeforeTheStackHasLoadedAreCarriedOutInOrder)
{
    QSignalSpy requests(Navigator::instance(), &Navigator::requested);
    engine->setIncubationController(&incubation);
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(QUrl(QStringLiteral("qrc:/Kivelo/screens/shell/KiveloApp.qml")));
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Without a remembered session the splash sends the user to sign in; with
    // the rest of the frame held back, it decides before the stack is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 1; }, 10000));
    EXPECT_EQ(requests.at(0).at(0).value<Navigator::Operation>(), Navigator::Replace);
    EXPECT_EQ(requests.at(0).at(1).toString(),
              Navigator::screenUrl(QStringLiteral("LoginScreen")).toString());
    ASSERT_EQ(stackOf(window), nullptr) << "the rest of the frame was not held back";
    QPointer<QQuickItem> splash =
        findVisibleItem(window->contentItem(), QStringLiteral("splashScreen"));
    ASSERT_NE(splash, nullptr) << "the splash is not on the window";
    // A second request, also before the stack: it comes after the first.
    Navigator::instance()->push(QStringLiteral("RegisterScreen"));

    incubation.release();
    QQuickItem *stack = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stack = stackOf(window);
            return stack && currentScreenName(stack) == QStringLiteral("registerScreen") &&
                   !stack->property("busy").toBool();
        },
        15000))
        << "the stack shows \"" << currentScreenName(stackOf(window)).toStdString() << "\"";
    EXPECT_EQ(stack->property("depth").toInt(), 2);
    // Below it, the screen that replaced the splash; the splash itself is gone.
    QQuickItem *below = nullptr;
    QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem *, below), Q_ARG(int, 0));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->objectName(), QStringLiteral("loginScreen"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000))
        << "the replaced splash is still there";
}

} // namespace
