/*
 * Adapts the Qt-free Win32 helpers to the program's platform interfaces: screen-awake over a
 * DisplayRequest, and known folders over the shell lookup and Qt's local data location. It also
 * sets the app identity, passes on the foreground right, and reads a pipe server's process id for
 * the second launch. Refusals from Windows are logged under kivelo.windows and otherwise ignored.
 */
#include "platform/windows/windows_facilities.h"

#include "build_config.h"
#include "platform/platform.h"
#include "platform/windows/win32_display_request.h"
#include "platform/windows/win32_known_folders.h"
#include "platform/windows/win32_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QString>
#include <limits>

// Messages below warning are off by default, so the qCDebug refusals below show only when the
// category is enabled.
Q_LOGGING_CATEGORY(lcWindows, "kivelo.windows", QtWarningMsg)

namespace kivelo::windows {

namespace {

class Win32ScreenAwake final : public ScreenAwake
{
public:
    // The reason is translated once, here, so a language change later does not alter the text
    // Windows shows.
    Win32ScreenAwake()
        : m_request(
              QCoreApplication::translate("kivelo::ScreenAwake", "Playing a video").toStdWString())
    {
    }

    void enable() override
    {
        // A second enable does nothing; m_enabled already records the request, and acquire would
        // return early anyway.
        if (m_enabled)
            return;
        m_enabled = true;
        // Enabled stays true either way: it is what playback asked for, and a
        // refusal is no reason to stop playing.
        if (m_request.acquire() == win32::DisplayRequest::Mechanism::None)
            qCDebug(lcWindows) << "Windows refused to keep the display on";
    }
    void disable() override
    {
        // Releasing only when enabled makes disable harmless before any enable or after a previous
        // disable.
        if (!m_enabled)
            return;
        m_enabled = false;
        m_request.release();
    }
    bool enabled() const override { return m_enabled; }

private:
    win32::DisplayRequest m_request;
    bool m_enabled = false;
};

class Win32KnownFolders final : public KnownFolders
{
public:
    QString documents() const override { return known(win32::KnownFolder::Documents); }
    QString downloads() const override { return known(win32::KnownFolder::Downloads); }
    // The task list names files on this machine's disks, so it stays in the
    // local data folder and does not travel with a roaming profile.
    QString applicationSupport() const override
    {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (path.isEmpty())
            return {};
        // mkpath also makes missing parent folders; if it fails, the empty result tells the caller
        // there is no usable folder.
        return QDir().mkpath(path) ? QDir::cleanPath(path) : QString();
    }

private:
    static QString known(win32::KnownFolder folder)
    {
        const std::wstring path = win32::knownFolderPath(folder);
        if (path.empty())
            return {};
        // cleanPath also turns the backslashes Windows returns into forward slashes, the form Qt
        // paths use.
        return QDir::cleanPath(QString::fromStdWString(path));
    }
};

} // namespace

std::unique_ptr<ScreenAwake> makeScreenAwake()
{
    return std::make_unique<Win32ScreenAwake>();
}

std::unique_ptr<KnownFolders> makeKnownFolders()
{
    return std::make_unique<Win32KnownFolders>();
}

void setAppUserModelId()
{
    const QString id = QStringLiteral(KIVELO_WINDOWS_APP_USER_MODEL_ID);
    if (!win32::setExplicitAppUserModelId(id.toStdWString()))
        qCDebug(lcWindows) << "Windows refused the app user-model ID" << id;
}

void allowForegroundFor(qint64 processId)
{
    // The cast to a 32-bit DWORD would cut larger ids, so 4294967297 would become 1 and name
    // another process; 0 and negatives are no process ids.
    if (processId <= 0 || processId > std::numeric_limits<quint32>::max())
        return;
    if (!win32::allowSetForegroundWindow(static_cast<unsigned long>(processId)))
        qCDebug(lcWindows) << "could not let process" << processId << "come to the front";
}

qint64 localServerProcessId(qintptr socketDescriptor)
{
    // QLocalSocket reports -1 when it has no descriptor, and 0 is a null handle; neither names a
    // pipe.
    if (socketDescriptor == 0 || socketDescriptor == -1)
        return 0;
    return win32::namedPipeServerProcessId(reinterpret_cast<void *>(socketDescriptor));
}

} // namespace kivelo::windows
