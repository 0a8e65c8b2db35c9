#include "support/file_access.h"

#include <QFileInfo>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kivelo::test {

namespace {

#ifdef __linux__
// The powers that let root past permission bits.
constexpr unsigned overrideBits =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Raw system calls: they act on the calling thread only, which is what
    // is wanted (glibc has no wrapper without libcap).
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
#endif

} // namespace

FileAccessAsOwner::FileAccessAsOwner()
{
#ifdef __linux__
    if (geteuid() != 0) {
        m_held = true;
        return;
    }
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false))
        return;
    m_saved = data[0].effective & overrideBits;
    data[0].effective &= ~overrideBits;
    if (!capabilities(data, true))
        return;
    m_dropped = true;
    m_held = true;
#endif
}

FileAccessAsOwner::~FileAccessAsOwner()
{
#ifdef __linux__
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    if (capabilities(data, false)) {
        data[0].effective |= m_saved;
        capabilities(data, true);
    }
#endif
}

ReadOnlyFor::ReadOnlyFor(QString path)
    : m_path(std::move(path)), m_saved(QFileInfo(m_path).permissions())
{
    QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // A folder stays open for looking up its files.
    if (QFileInfo(m_path).isDir())
        readable |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(m_path, readable);
}

ReadOnlyFor::~ReadOnlyFor()
{
    QFile::setPermissions(m_path, m_saved);
}

} // namespace kivelo::test
