/*
 * Reads and writes whole files for tests: reading turns any failure into empty bytes, and writing
 * fails the running test on a failed open or a short write.
 */
#include "support/file_bytes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kivelo::test {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace kivelo::test
