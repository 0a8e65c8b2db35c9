#pragma once

// Tests of files the program may not write: a read-only folder, a read-only
// file. Tests often run as root, whom permissions do not stop; while a
// FileAccessAsOwner lives, the calling thread (and every thread it starts)
// is held to the permission bits like any other user.

#include <QFile>
#include <QString>

namespace kivelo::test {

class FileAccessAsOwner
{
public:
    FileAccessAsOwner();
    /// Gives the calling thread its powers back (threads it started keep theirs).
    ~FileAccessAsOwner();
    FileAccessAsOwner(const FileAccessAsOwner &) = delete;
    FileAccessAsOwner &operator=(const FileAccessAsOwner &) = delete;

    /// False when the powers could not be given up (a test then cannot see
    /// a refusal and should skip).
    bool held() const { return m_held; }

private:
    bool m_held = false;
    bool m_dropped = false;
    unsigned m_saved = 0;
};

/// Makes `path` (file or folder) read-only for everyone until destroyed,
/// then gives back the permissions it had.
class ReadOnlyFor
{
public:
    explicit ReadOnlyFor(QString path);
    ~ReadOnlyFor();
    ReadOnlyFor(const ReadOnlyFor &) = delete;
    ReadOnlyFor &operator=(const ReadOnlyFor &) = delete;

private:
    QString m_path;
    QFile::Permissions m_saved;
};

} // namespace kivelo::test
