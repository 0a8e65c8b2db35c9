/*
 * Checks the platform layer: which addresses ExternalOpener will hand to the system, and how the
 * facilities made by registerPlatformFacilities behave, namely version text, preferences, the
 * documents and downloads folders. The fixture switches QStandardPaths to test mode and registers
 * before each TEST_F, so every test starts from freshly registered facilities that read and write
 * only test locations. The last test probes whether a folder tells letter case apart, and checks
 * that the probe leaves the folder empty.
 */
#include "platform/platform.h"
#include "platform/volume_case.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivelo;

// The rows show the scheme is matched regardless of case. A mailto with no address and an https
// with no host are refused, as is any other scheme or a bare path.
TEST(ExternalOpener, OnlyWebAndMailAddressesAreHandedToTheSystem)
{
    const struct
    {
        const char *address;
        bool allowed;
    } cases[] = {
        {"https://example.com/support/", true},
        {"http://127.0.0.1:47815/youtube/watch?v=abc", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com", true},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {"https://", false},
        {"ftp://example.com/file", false},
    };
    // Streaming the address into the failure names the row that failed.
    for (const auto &c : cases)
        EXPECT_EQ(ExternalOpener::isAllowedScheme(QUrl(QString::fromUtf8(c.address))), c.allowed)
            << c.address;
}

class PlatformRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test mode is switched on before registering, so QStandardPaths answers with test
        // locations during registration and throughout the test.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(registerPlatformFacilities().isEmpty());
    }
    // Switched off again so later tests in the same process see the normal locations.
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
};

TEST_F(PlatformRegistration, VersionTextJoinsVersionAndBuildNumber)
{
    const auto &info = AppVersionInfo::current();
    EXPECT_FALSE(info.version().isEmpty());
    // For example, version "1.2.0" with build "57" must read "1.2.0+57".
    EXPECT_EQ(info.versionText(), info.version() + "+" + info.buildNumber());
}

TEST_F(PlatformRegistration, PreferencesSurviveANewStoreAndRemoveForgets)
{
    auto &prefs = PreferencesStore::current();
    // Removing both keys first keeps the test independent of whatever an earlier run left in the
    // test location.
    prefs.remove("test_flag");
    prefs.remove("test_text");
    // A missing key reads as an empty optional, not as false.
    EXPECT_FALSE(prefs.boolValue("test_flag").has_value());

    prefs.setBool("test_flag", true);
    prefs.setString("test_text", "{\"username\":\"ana\"}");

    // A fresh store reads what the first one wrote (as after a restart).
    ASSERT_TRUE(registerPlatformFacilities().isEmpty());
    auto &again = PreferencesStore::current();
    EXPECT_EQ(again.boolValue("test_flag"), std::optional<bool>(true));
    EXPECT_EQ(again.stringValue("test_text"), std::optional<QString>("{\"username\":\"ana\"}"));

    again.remove("test_flag");
    again.remove("test_text");
    EXPECT_FALSE(again.boolValue("test_flag").has_value());
    EXPECT_FALSE(again.stringValue("test_text").has_value());
}

TEST_F(PlatformRegistration, DocumentsFolderExistsOnceAsked)
{
    const QString documents = KnownFolders::current().documents();
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_TRUE(QDir(documents).exists());
}

TEST_F(PlatformRegistration, DownloadsFolderOfAFreshAccountIsMadeOnceAsked)
{
    // A new user: the downloads folder is defined but not yet on disk.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray realHome = qgetenv("HOME");
    // HOME points at the empty temporary folder so Qt's download location falls inside it. The
    // guard restores HOME and calls KnownFolders::set(nullptr), so what was worked out for this
    // fake home does not carry over to later tests.
    qputenv("HOME", home.path().toUtf8());
    const auto restore = qScopeGuard([&] {
        KnownFolders::set(nullptr);
        qputenv("HOME", realHome);
    });
    const QString expected = home.path() + QStringLiteral("/Downloads");
    // These two asserts fix the premise that the folder is defined but absent, so the isDir check
    // below can only pass if downloads() created it.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), expected);
    ASSERT_FALSE(QFileInfo::exists(expected));

    EXPECT_EQ(KnownFolders::current().downloads(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Asked again, the same folder.
    EXPECT_EQ(KnownFolders::current().downloads(), expected);
}

TEST(VolumeCase, ProbeOfAFolder)
{
    // On Linux the temporary folder is expected to be case sensitive, on Windows not; other
    // systems check only the steps after the conditional block.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
#if defined(Q_OS_LINUX)
    // A normal Linux folder tells "It" from "IT".
    EXPECT_TRUE(folderIsCaseSensitive(dir.path()));
#elif defined(Q_OS_WIN)
    EXPECT_FALSE(folderIsCaseSensitive(dir.path()));
#endif
    // The probe leaves nothing behind.
    EXPECT_TRUE(
        QDir(dir.path())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // A folder that cannot be asked is taken for one that ignores case.
    EXPECT_FALSE(folderIsCaseSensitive(dir.path() + QStringLiteral("/missing")));
    QFile plain(dir.path() + QStringLiteral("/a-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path naming a plain file, not a folder, also gives false.
    EXPECT_FALSE(folderIsCaseSensitive(plain.fileName()));
}
