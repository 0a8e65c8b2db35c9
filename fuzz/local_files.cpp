// The files the program wrote earlier and reads back at start: the task list
// (downloads.json), the window's placement (window.conf) and the remembered
// session (the stored user).
//
// Input: one byte picks the file; for the window, one more picks the screens
// and one the smallest window size; the rest is the file's content (for the
// session, the stored text: UTF-8, or UTF-16 when the picking byte is odd).
// Promises checked:
// - the task list loads without throwing, whatever the file holds; every
//   task's progress is within 0..100; saving the list and loading it again
//   gives the same tasks;
// - a placement read back has a valid size no larger than 100,000 pixels a
//   side, and the window placed from it has enough of its top on a screen to
//   be grabbed, and fits the screen it opens on;
// - the stored user reads as an object or as nothing, never throws, and a
//   user stored again reads back the same.

#include "support/fuzz_input.h"

#include "platform/gui/window_placement.h"
#include "platform/platform.h"
#include "services/auth_storage.h"
#include "services/download_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <qcoro/qcorotask.h>

using namespace kivelo;

namespace {

QTemporaryDir *scratch = nullptr;

void writeFile(const QString &path, std::string_view content)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path);
    FUZZ_CHECK(file.write(content.data(), qint64(content.size())) == qint64(content.size()));
}

void taskList(std::string_view content)
{
    const QString folder = scratch->filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/downloads.json.bad"));
    writeFile(folder + QStringLiteral("/downloads.json"), content);

    DownloadStore store;
    QCoro::waitFor(store.init(folder));
    const DownloadTaskList tasks = store.tasks();
    for (const DownloadTaskInfo &task : tasks)
        FUZZ_CHECK(task.progress >= 0 && task.progress <= 100);
    QCoro::waitFor(store.save());
    QCoro::waitFor(store._load());
    FUZZ_CHECK(
        store.tasks() == tasks,
        QStringLiteral("%1 tasks, %2 read back").arg(tasks.size()).arg(store.tasks().size()));
}

/// Screens as desktops have them: one, two side by side with the second to
/// the left and lower, and three of different sizes far from the origin.
QList<ScreenArea> screensFor(std::uint8_t pick, int *primary)
{
    static const QList<QList<ScreenArea>> layouts = {
        {{QStringLiteral("HDMI-1"), QRect(0, 0, 1920, 1040)}},
        {{QStringLiteral("DP-1"), QRect(0, 0, 2560, 1400)},
         {QStringLiteral("DP-2"), QRect(-1280, 200, 1280, 1024)}},
        {{QStringLiteral("eDP-1"), QRect(-3000, -2000, 1366, 740)},
         {QStringLiteral("DP-3"), QRect(40000, 30000, 3840, 2110)},
         {QStringLiteral(""), QRect(5000, 0, 800, 600)}},
    };
    const QList<ScreenArea> &screens = layouts[pick % layouts.size()];
    *primary = (pick / 3) % screens.size();
    return screens;
}

bool grabbable(const QRect &window, const QList<ScreenArea> &screens)
{
    const QRect top(window.topLeft(), QSize(window.width(), std::min(window.height(), 32)));
    return std::any_of(screens.cbegin(), screens.cend(), [&](const ScreenArea &screen) {
        const QRect shared = top.intersected(screen.available);
        return shared.width() >= std::min(64, window.width()) &&
               shared.height() >= std::min(32, window.height());
    });
}

void windowPlacement(fuzz::Input &input)
{
    int primary = 0;
    const QList<ScreenArea> screens = screensFor(input.byte(), &primary);
    const std::uint8_t minimum = input.byte();
    const QSize minimumSize((minimum & 0x0f) * 300, (minimum >> 4) * 200);

    // A file of its own each time: the settings layer keeps files it has read.
    static int serial = 0;
    const QString path = scratch->filePath(QStringLiteral("window-%1.conf").arg(++serial));
    writeFile(path, input.rest());
    const std::optional<WindowPlacement> saved = WindowPlacementStore(path).load();
    QFile::remove(path);
    if (!saved)
        return;
    const QRect geometry = saved->geometry;
    FUZZ_CHECK(geometry.isValid() && geometry.width() <= 100'000 && geometry.height() <= 100'000);

    const QRect placed = placeWindow(*saved, screens, primary, minimumSize);
    const QString where = QStringLiteral("%1,%2 %3x%4 from %5,%6 %7x%8")
                              .arg(placed.x())
                              .arg(placed.y())
                              .arg(placed.width())
                              .arg(placed.height())
                              .arg(geometry.x())
                              .arg(geometry.y())
                              .arg(geometry.width())
                              .arg(geometry.height());
    FUZZ_CHECK(placed.isValid(), where);
    FUZZ_CHECK(grabbable(placed, screens), where);
    FUZZ_CHECK(std::any_of(screens.cbegin(), screens.cend(),
                           [&](const ScreenArea &screen) {
                               return placed.width() <= screen.available.width() &&
                                      placed.height() <= screen.available.height();
                           }),
               where);
}

void storedSession(std::string_view content, bool utf16)
{
    auto &preferences = PreferencesStore::current();
    preferences.setString(QString::fromLatin1(AuthStorage::kUserKey), fuzz::textOf(content, utf16));
    const std::optional<nlohmann::json> user = AuthStorage::readUser();
    if (!user)
        return;
    FUZZ_CHECK(user->is_object());
    AuthStorage::writeSession(true, *user);
    FUZZ_CHECK(AuthStorage::readLoggedIn());
    const std::optional<nlohmann::json> again = AuthStorage::readUser();
    FUZZ_CHECK(again && *again == *user);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The task list is read and written on a thread of the store's own and
    // awaited through an event loop.
    new QCoreApplication(*argc, *argv);
    // In the temporary folder (scripts/fuzz points TMPDIR into its build
    // folder), removed when the run ends normally.
    scratch = new QTemporaryDir();
    if (!scratch->isValid())
        std::abort();
    std::atexit([] { delete scratch; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t pick = input.byte();
    switch (pick % 3) {
    case 0:
        taskList(input.rest());
        break;
    case 1:
        windowPlacement(input);
        break;
    default:
        storedSession(input.rest(), pick & 0x80);
        break;
    }
    return 0;
}
