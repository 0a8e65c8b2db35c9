#include "platform/volume_case.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace kivelo {

bool folderIsCaseSensitive(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return false;
#else
    // The name's fixed part is in lower case, so its upper-case form differs
    // whatever random letters follow it.
    QTemporaryFile probe(folder + QStringLiteral("/.kivelo-case-probe-XXXXXX"));
    if (!probe.open())
        return false;
    const QFileInfo made(probe.fileName());
    const QString other = made.absolutePath() + QLatin1Char('/') + made.fileName().toUpper();
    return !QFileInfo::exists(other);
#endif
}

} // namespace kivelo
