/*
 * Test fixture that starts a DevServer on the port its start() picks and binds an HTTP client to
 * that port. Each test gets a fresh temporary data folder, and media comes from KIVELO_MEDIA_DIR
 * or the source cache folder. A test may call startServer again with changed options; it drops the
 * old client and server before building the new ones. catalogueTitles fetches the served catalogue
 * over HTTP and returns its data array.
 */
#pragma once

#include "devserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace kivelo::devserver::test {

inline constexpr const char *kTmdbKey = KIVELO_DEVSERVER_TMDB_KEY;

/// The folder with the sample video (scripts/make-sample-media).
inline std::string mediaDir()
{
    // An empty KIVELO_MEDIA_DIR counts as unset and falls back to the source tree's cache folder.
    if (const char *env = std::getenv("KIVELO_MEDIA_DIR"); env && *env)
        return env;
    return std::string(KIVELO_SOURCE_DIR) + "/.cache/media";
}

inline std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nlohmann::json parseJson(const httplib::Result &res)
{
    // Dereferences the result without a check, so callers must already know res holds a response.
    // parse throws on a body that is not JSON.
    return nlohmann::json::parse(res->body);
}

/// A running DevServer with a fresh data folder and the sample catalogue.
class DevServerTest : public ::testing::Test
{
protected:
    void SetUp() override { startServer(makeOptions()); }

    DevServer::Options makeOptions()
    {
        DevServer::Options options;
        options.dataDir = dataDir.path().toStdString();
        options.mediaDir = mediaDir();
        options.versionAnswer = "2.0.0+7";
        return options;
    }

    void startServer(DevServer::Options options)
    {
        // The client goes first and the old server is destroyed before the new one is built, so no
        // client outlives its server.
        client.reset();
        server.reset();
        server = std::make_unique<DevServer>(std::move(options));
        port = server->start();
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }

    nlohmann::json catalogueTitles()
    {
        auto res = client->Get("/catalogue/data.json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return parseJson(res).at("data");
    }

    // Declared before server, so it is destroyed after the server and every test starts from an
    // empty data folder.
    QTemporaryDir dataDir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
};

} // namespace kivelo::devserver::test
