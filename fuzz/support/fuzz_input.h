#pragma once
// Shared by the fuzz targets: reading a fuzz input in parts, turning bytes
// into text, and stopping on a broken promise so that libFuzzer keeps the
// input that broke it.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kivelo::fuzz {

/// A fuzz input read front to back: a few leading bytes steer the target (which
/// reader, which content type, where to cut), the rest is what the reader gets.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_bytes(reinterpret_cast<const char *>(data), size)
    {
    }

    /// The next byte; 0 once the input is used up.
    std::uint8_t byte()
    {
        if (m_bytes.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(m_bytes.front());
        m_bytes.remove_prefix(1);
        return b;
    }

    /// Up to the next `separator` (which is consumed), or all that is left.
    std::string_view until(char separator)
    {
        const std::size_t at = m_bytes.find(separator);
        const std::string_view part = m_bytes.substr(0, at);
        m_bytes.remove_prefix(at == std::string_view::npos ? m_bytes.size() : at + 1);
        return part;
    }

    /// Everything that is left.
    std::string_view rest()
    {
        const std::string_view all = m_bytes;
        m_bytes = {};
        return all;
    }

private:
    std::string_view m_bytes;
};

inline QByteArray bytesOf(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

/// Bytes as text: UTF-8 with bad sequences replaced, or with `utf16` every two
/// bytes one UTF-16 unit, so that lone surrogates arrive too.
inline QString textOf(std::string_view bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[std::size_t(2 * i)]);
        const auto hi = static_cast<unsigned char>(bytes[std::size_t(2 * i + 1)]);
        text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    return text;
}

[[noreturn]] inline void broken(const char *promise, const char *file, int line,
                                const QString &detail)
{
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, promise);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

} // namespace kivelo::fuzz

/// Stops the run (libFuzzer keeps the input as a crash) when a promise of the
/// code under test does not hold; an optional QString says more.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::kivelo::fuzz::broken(#condition, __FILE__, __LINE__, QString(__VA_ARGS__));          \
    } while (false)
