#include "player/player_log.h"

namespace kivelo {
// Warnings only unless enabled with QT_LOGGING_RULES="kivelo.player.debug=true".
Q_LOGGING_CATEGORY(lcPlayer, "kivelo.player", QtWarningMsg)
} // namespace kivelo
