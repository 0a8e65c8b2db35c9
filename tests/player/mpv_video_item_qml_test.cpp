// The video item is registered in the Kivelo QML module and can be made from QML.
#include "player/mpv_video_item.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Links in the Kivelo QML plugin so that "import Kivelo" resolves, with the engine looking for the
// module under qrc:/.
Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace kivelo {
namespace {

TEST(MpvVideoItemQmlTest, IsCreatableFromTheKiveloModule)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // ready is true only when a freshly made item reports no playback, zero position and duration,
    // no tracks and empty subtitle text.
    component.setData(R"(
        import QtQuick
        import Kivelo
        MpvVideoItem {
            width: 64; height: 36
            property bool ready: !playing && position === 0 && duration === 0
                                 && tracks.length === 0 && subtitleText === ""
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_NE(qobject_cast<MpvVideoItem *>(object.get()), nullptr);
    // Reading one boolean checks every initial value at once.
    EXPECT_TRUE(object->property("ready").toBool());
}

} // namespace
} // namespace kivelo
