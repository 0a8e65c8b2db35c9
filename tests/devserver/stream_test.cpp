// The stream host: byte ranges of the real sample video, HEAD, redirects, the
// player's request headers, and paths that try to leave the media folder.
#include "devserver/devserver_fixture.h"

#include <QDir>
#include <QFile>

namespace kivelo::devserver::test {
namespace {

// Fixture that reads the real sample video before the base server starts, so every test here
// compares response bodies against exact bytes of that file.
class StreamTest : public DevServerTest
{
protected:
    void SetUp() override
    {
        // The sample is read before the base SetUp. If the file is missing, the assertion returns
        // from SetUp before any server is started, and gtest then skips the test body.
        sample = readBytes(mediaDir() + "/sample.mp4");
        ASSERT_FALSE(sample.empty())
            << "no sample video in " << mediaDir() << ": run scripts/make-sample-media";
        DevServerTest::SetUp();
    }
    // Every stream path these tests ask for answers with these bytes, whatever its file name:
    // thor.mp4, kaithi.mkv and any-title-at-all.mp4 all compare against this one buffer.
    std::string sample;
};

TEST_F(StreamTest, RangesGiveExactlyTheAskedBytes)
{
    const std::size_t size = sample.size();
    struct Case
    {
        std::string range;
        std::size_t offset, length;
    };
    // Each case gives the expected first byte and count. For example, bytes=-16 is the last 16
    // bytes (offset size-16), an end beyond the file is cut at the last byte (size-5 to size+1000
    // gives 5 bytes), a suffix longer than the file gives the whole file, and 4096-4096 is one
    // byte because both ends are inclusive.
    const Case cases[] = {
        {"bytes=0-9", 0, 10},
        {"bytes=100-", 100, size - 100},
        {"bytes=-16", size - 16, 16},
        {"bytes=" + std::to_string(size - 5) + "-" + std::to_string(size + 1000), size - 5, 5},
        {"bytes=-" + std::to_string(size + 10), 0, size},
        {"bytes=4096-4096", 4096, 1},
    };
    for (const auto &c : cases) {
        auto res = client->Get("/stream/videos/thor.mp4", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, 206) << c.range;
        EXPECT_EQ(res->get_header_value("Accept-Ranges"), "bytes");
        // Both ends in Content-Range are inclusive: bytes=0-9 must come back as "bytes 0-9/size",
        // which is why the end is offset + length - 1.
        EXPECT_EQ(res->get_header_value("Content-Range"),
                  "bytes " + std::to_string(c.offset) + "-" +
                      std::to_string(c.offset + c.length - 1) + "/" + std::to_string(size))
            << c.range;
        // Comparing with == inside EXPECT_TRUE means a failure prints only the range, not the
        // video bytes of both bodies.
        EXPECT_TRUE(res->body == sample.substr(c.offset, c.length)) << c.range;
    }
}

TEST_F(StreamTest, RangesOutsideTheFileAnswer416)
{
    const std::string size = std::to_string(sample.size());
    // Four unsatisfiable ranges: a start equal to the size (one past the last byte), the same
    // start with a larger end, a zero-length suffix, and an end before its start.
    for (const std::string &range :
         std::vector<std::string>{"bytes=" + size + "-", "bytes=" + size + "-" + size + "0",
                                  std::string("bytes=-0"), std::string("bytes=9-3")}) {
        auto res = client->Get("/stream/videos/thor.mp4", {{"Range", range}});
        ASSERT_TRUE(res) << range;
        EXPECT_EQ(res->status, 416) << range;
        // A refused range must not fall back to sending the whole file.
        EXPECT_NE(res->body, sample);
    }
    // For an unsatisfiable range, Content-Range carries * in place of the byte span, followed by
    // the full file length.
    auto res = client->Get("/stream/videos/thor.mp4", {{"Range", "bytes=" + size + "-"}});
    EXPECT_EQ(res->get_header_value("Content-Range"), "bytes */" + size);
}

TEST_F(StreamTest, WholeFileAndHeadAnnounceTheLength)
{
    // HEAD must announce the full sample length and Accept-Ranges while sending no body; the title
    // in the path does not have to exist.
    auto head = client->Head("/stream/videos/any-title-at-all.mp4");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(sample.size()));
    EXPECT_EQ(head->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_TRUE(head->body.empty());

    // The player's fixed request headers are welcome.
    client->set_default_headers({{"User-Agent", "Mozilla/5.0 (Linux; Android 13) AppleWebKit/"
                                                "537.36 (KHTML, like Gecko) Chrome/122.0.0.0 "
                                                "Mobile Safari/537.36"},
                                 {"Accept", "*/*"},
                                 {"Connection", "keep-alive"}});
    // With no Range header the whole file comes back as 200, here under an .mkv name, with the
    // same sample bytes.
    auto res = client->Get("/stream/videos/kaithi.mkv");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->body == sample);
}

TEST_F(StreamTest, EveryCatalogueLinkPlaysFollowingRedirects)
{
    client->set_follow_location(true);
    // Every catalogue movielink, placed after /stream/, is fetched with redirects followed, and
    // must end in a 206 carrying the sample's first 8 bytes.
    for (const auto &title : catalogueTitles()) {
        const std::string link = title.at("movielink");
        auto res = client->Get(("/stream/" + link).c_str(), {{"Range", "bytes=0-7"}});
        ASSERT_TRUE(res) << link;
        EXPECT_EQ(res->status, 206) << link;
        EXPECT_TRUE(res->body == sample.substr(0, 8)) << link;
    }
}

TEST_F(StreamTest, RedirectKeepsTheFaultPrefix)
{
    // Redirects are not followed here, so the 302 itself is seen. Its Location drops only the go/
    // segment and keeps the /fault/slow-0 prefix.
    auto res = client->Get("/fault/slow-0/stream/go/videos/whiplash.mp4");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 302);
    EXPECT_EQ(res->get_header_value("Location"), "/fault/slow-0/stream/videos/whiplash.mp4");
}

// A media folder inside a temporary root, with a secret file next to it.
class TraversalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds root/secret.txt outside the media folder, and media/sample.mp4 plus
        // media/videos/own.mp4 inside it, each with distinct text so a body shows which file was
        // served.
        QDir root(rootDir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("media/videos")));
        write(root.filePath(QStringLiteral("secret.txt")), "top secret");
        write(root.filePath(QStringLiteral("media/sample.mp4")), "sample video bytes");
        write(root.filePath(QStringLiteral("media/videos/own.mp4")), "own video bytes");
        // link.mp4 lies inside the media folder but points at secret.txt outside it; serving it
        // would expose the secret through a path that looks harmless.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")),
                                root.filePath(QStringLiteral("media/videos/link.mp4"))));
        DevServer::Options options;
        options.dataDir = root.filePath(QStringLiteral("data")).toStdString();
        options.mediaDir = root.filePath(QStringLiteral("media")).toStdString();
        server = std::make_unique<DevServer>(options);
        // start() returns the port that the client then uses on loopback.
        client = std::make_unique<httplib::Client>("127.0.0.1", server->start());
    }

    // A failed open returns only from this helper; SetUp goes on, and the assertion failure is
    // still recorded for the test.
    static void write(const QString &path, const char *content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Declared before server and client, so it is destroyed after them: the folder outlives the
    // server that reads from it.
    QTemporaryDir rootDir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(TraversalTest, FilesInsideAreServedAndStandInsMapToTheSample)
{
    auto own = client->Get("/stream/videos/own.mp4");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->body, "own video bytes");
    // A missing name under videos/ is answered with media/sample.mp4's bytes, while a missing
    // non-video path directly under /stream/ gets 404.
    auto standIn = client->Get("/stream/videos/not-there.mp4");
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->body, "sample video bytes");
    auto missing = client->Get("/stream/not-a-video.txt");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(TraversalTest, PathsLeavingTheMediaFolderAreRefused)
{
    const std::string secret = (QDir(rootDir.path()).filePath("secret.txt")).toStdString();
    // Covers plain and nested .., percent-encoded dots and slashes in both cases, double encoding,
    // an encoded backslash, the secret's absolute path after one or two slashes, the symbolic
    // link, and .. after go/. The ./ and // forms point inside the media folder yet must still be
    // refused.
    for (const std::string &path : std::vector<std::string>{
             std::string("/stream/../secret.txt"), std::string("/stream/videos/../../secret.txt"),
             std::string("/stream/%2e%2e/secret.txt"), std::string("/stream/%2E%2E%2Fsecret.txt"),
             std::string("/stream/videos/..%2f..%2fsecret.txt"),
             std::string("/stream/%252e%252e/secret.txt"), std::string("/stream/..%5csecret.txt"),
             "/stream/" + secret, "/stream//" + secret, std::string("/stream/videos/link.mp4"),
             std::string("/stream/./sample.mp4"), std::string("/stream/videos//own.mp4"),
             std::string("/stream/go/../secret.txt")}) {
        auto res = client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        // Either refusal code is accepted, but no answer may contain the secret's text.
        EXPECT_TRUE(res->status == 400 || res->status == 404) << path << " " << res->status;
        EXPECT_EQ(res->body.find("top secret"), std::string::npos) << path;
    }
}

} // namespace
} // namespace kivelo::devserver::test
