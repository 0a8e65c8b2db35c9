#pragma once

#include "ui/ui_world.h"

#include "screens/downloads/download_screen.h"
#include "services/auth_storage.h"
#include "services/download_service.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kivelo::test {

/// A fresh world with a remembered session, so the frame starts on the home shell, and a
/// download service of the test's own for the downloads screen.
class RememberedSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWorld();
        AuthStorage::writeSession(true, {{"username", "ana"}});
        ASSERT_TRUE(folders.isValid());
        downloads = std::make_unique<DownloadService>(DownloadServiceOptions{
            .supportFolder = folders.filePath(QStringLiteral("support")),
            .downloadsFolder = folders.filePath(QStringLiteral("Downloads"))});
        DownloadScreen::setDefaultService(downloads.get());
    }
    void TearDown() override { DownloadScreen::setDefaultService(nullptr); }

    QTemporaryDir folders;
    std::unique_ptr<DownloadService> downloads;
};

} // namespace kivelo::test
