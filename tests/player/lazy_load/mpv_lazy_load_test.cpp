// libmpv stays out of the process until the first video item is made: the Kivelo module
// with every type registered, and even a component holding a video item not yet made,
// must not load it. Runs in a binary of its own, since any test that made an item before
// would have loaded it.
#include "player/mpv_controller.h"
#include "player/mpv_library.h"
#include "player/mpv_video_item.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace kivelo {
namespace {

// Whether a libmpv file is mapped into this process, whoever loaded it.
bool libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libmpv.so");
}

TEST(MpvLazyLoadTest, LibmpvLoadsWithTheFirstVideoItem)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc/self/maps to read the loaded libraries from";
    EXPECT_FALSE(libmpvMapped()) << "libmpv is loaded at start";

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kivelo
        Item {
            property Component player: Component {
                MpvVideoItem { width: 64; height: 36 }
            }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> holder(component.create());
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    EXPECT_FALSE(libmpvMapped()) << "the Kivelo module loads libmpv";
    EXPECT_FALSE(mpvLibraryLoaded());

    auto *player = holder->property("player").value<QQmlComponent *>();
    ASSERT_NE(player, nullptr);
    std::unique_ptr<QObject> object(player->create());
    ASSERT_TRUE(object) << player->errorString().toStdString();
    auto *item = qobject_cast<MpvVideoItem *>(object.get());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(libmpvMapped());
    EXPECT_TRUE(mpvLibraryLoaded());
    EXPECT_NE(item->controller()->handle(), nullptr) << "no mpv core behind the first item";
}

} // namespace
} // namespace kivelo
