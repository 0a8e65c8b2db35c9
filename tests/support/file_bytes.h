#pragma once

#include <QByteArray>
#include <QString>

namespace kivelo::test {

/// The whole content of the file at `path`; empty when it cannot be read.
QByteArray readAll(const QString &path);

/// Replaces the content of the file at `path` with `bytes`; fails the running
/// test when it cannot (call it through ASSERT_NO_FATAL_FAILURE to stop there).
void writeAll(const QString &path, const QByteArray &bytes);

} // namespace kivelo::test
