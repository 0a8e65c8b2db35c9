// Addresses leave the app through Qt's desktop services, which every desktop
// has (a program such as xdg-open does not exist on Windows), and only web and
// mail addresses leave at all.
#include "platform/gui/desktop_opener.h"

#include <QDesktopServices>
#include <QObject>
#include <QScopeGuard>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

// Stands in for the desktop: QDesktopServices hands each URL of a registered scheme to this object
// instead of to a real program, so the test sees what would leave the app without opening
// anything.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    // Called by name, since setUrlHandler is given the string "open"; the slot must keep that name
    // and stay a slot for the routing to find it.
    void open(const QUrl &url) { opened.append(url); }
};

TEST(DesktopOpener, HandsWebAndMailAddressesToTheDesktopAndNothingElse)
{
    UrlRecorder recorder;
    // The refused schemes get the recorder too, so an address that should be refused but still
    // goes out is recorded rather than really opened.
    const QStringList schemes{"http", "https", "mailto", "file", "ftp", "javascript"};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    // URL handlers are process-wide; the guard removes every one of them when the test leaves, so
    // other tests see the real desktop again.
    const auto restore = qScopeGuard([&schemes] {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    });

    const auto opener = makeDesktopOpener();
    const struct
    {
        const char *address;
        bool opened;
    } cases[] = {
        {"https://www.imdb.com/title/tt0000001/", true},
        {"http://127.0.0.1:47815/youtube/watch?v=abc", true},
        {"mailto:support@example.com?subject=Kivelo", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},
        {"https://", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        recorder.opened.clear();
        const QUrl url(QString::fromUtf8(c.address));
        EXPECT_EQ(opener->canOpen(url), c.opened);
        EXPECT_EQ(opener->open(url), c.opened);
        EXPECT_EQ(recorder.opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{});
    }
}

} // namespace

#include "desktop_opener_test.moc"
