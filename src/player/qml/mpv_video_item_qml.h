#pragma once
// Makes the player library's video item available in QML as Kivelo.MpvVideoItem. The
// item lives in a plain library; this foreign declaration registers it in the QML module.

#include "player/mpv_video_item.h"

#include <QtQml/qqmlregistration.h>

namespace kivelo {

struct MpvVideoItemForeign
{
    Q_GADGET
    QML_FOREIGN(kivelo::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

} // namespace kivelo
