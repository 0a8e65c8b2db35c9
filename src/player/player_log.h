/*
 * Declares lcPlayer, the logging category the player code writes its messages to.
 */
#pragma once

#include <QLoggingCategory>

namespace kivelo {
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
}
