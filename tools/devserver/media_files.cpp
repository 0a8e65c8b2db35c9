/*
 * Maps the stream links that requests name to files in the media folder, and turns parsed Range
 * headers into a byte span. findMedia first screens the link text with isSafeMediaLink, then
 * checks with inside that the resolved file stays below the folder, falling back to sample.mp4 for
 * missing video links under "videos/". chooseRange and mediaContentType are pure functions of
 * their arguments.
 */
#include "media_files.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace kivelo::devserver {

namespace fs = std::filesystem;

namespace {

// Lowercases ASCII A to Z only and keeps the dot, so "Clip.MP4" gives ".mp4"; a name without an
// extension gives an empty string, which matches no entry of any list here.
std::string lowerExtension(const fs::path &path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return ext;
}

bool isVideoName(std::string_view link)
{
    static constexpr std::array kExtensions = {".mp4", ".mkv", ".webm", ".mov", ".m4v", ".avi"};
    const std::string ext = lowerExtension(fs::path(std::string(link)));
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// True when `file` (resolved) lies below `root` (resolved).
bool inside(const fs::path &root, const fs::path &file)
{
    std::error_code error;
    // canonical fails on a root that does not exist, giving false; weakly_canonical resolves the
    // existing leading part of `file`, symbolic links included, and normalises the rest as text.
    const fs::path base = fs::canonical(root, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(file, error);
    if (error)
        return false;
    auto b = base.begin();
    auto t = target.begin();
    // Every root component must match in order and the target must have at least one more, so with
    // root /m, /m/videos/a.mp4 is inside while /m itself and /mx/a are not.
    for (; b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t)
            return false;
    }
    return t != target.end();
}

bool regularFile(const fs::path &path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

bool isSafeMediaLink(std::string_view link)
{
    if (link.empty() || link.front() == '/')
        return false;
    for (unsigned char c : link) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '%' || c == ':')
            return false;
    }
    std::size_t start = 0;
    // Using <= also checks the segment after the last slash, so a trailing slash or "//" yields an
    // empty segment and is refused; "videos/a.mp4" passes, "videos/../a.mp4" does not.
    while (start <= link.size()) {
        const std::size_t end = std::min(link.find('/', start), link.size());
        const std::string_view segment = link.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

MediaLookup findMedia(const fs::path &mediaDir, std::string_view link)
{
    if (!isSafeMediaLink(link))
        return {MediaLookup::Outcome::Unsafe, {}};
    const fs::path named = mediaDir / fs::path(std::string(link));
    if (regularFile(named)) {
        // The text checks cannot see symbolic links; a file reached through a link pointing out of
        // the folder is reported as Unsafe and not served.
        if (!inside(mediaDir, named))
            return {MediaLookup::Outcome::Unsafe, {}};
        return {MediaLookup::Outcome::Found, named};
    }
    // For example "videos/show/s01e02.mp4" with no such file falls back to sample.mp4, while
    // "extras/a.mp4" or "videos/a.txt" stays Missing.
    if (link.substr(0, 7) == "videos/" && isVideoName(link)) {
        const fs::path sample = mediaDir / "sample.mp4";
        if (regularFile(sample) && inside(mediaDir, sample))
            return {MediaLookup::Outcome::Found, sample};
    }
    return {MediaLookup::Outcome::Missing, {}};
}

RangeChoice chooseRange(const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges,
                        std::uint64_t size)
{
    using Kind = RangeChoice::Kind;
    if (ranges.size() != 1)
        return {Kind::Whole, 0, size};
    const auto [first, last] = ranges.front();
    if (first < 0 && last < 0)
        return {Kind::Whole, 0, size};
    if (first < 0) {
        // The last `last` bytes.
        if (last <= 0 || size == 0)
            return {Kind::Unsatisfiable, 0, 0};
        // With size 1000, (-1, 200) gives offset 800 and length 200, while (-1, 5000) is cut to
        // the whole file, still reported as a Part.
        const auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size);
        return {Kind::Part, size - count, count};
    }
    const auto offset = static_cast<std::uint64_t>(first);
    if (offset >= size)
        return {Kind::Unsatisfiable, 0, 0};
    std::uint64_t end = size - 1;
    if (last >= 0) {
        if (static_cast<std::uint64_t>(last) < offset)
            return {Kind::Unsatisfiable, 0, 0};
        // With size 1000, (100, 2000) gives offset 100 and length 900, and (500, -1) gives offset
        // 500 and length 500; in an empty file every start is unsatisfiable.
        end = std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size - 1);
    }
    return {Kind::Part, offset, end - offset + 1};
}

std::string mediaContentType(const fs::path &file)
{
    const std::string ext = lowerExtension(file);
    if (ext == ".mp4" || ext == ".m4v")
        return "video/mp4";
    if (ext == ".mkv")
        return "video/x-matroska";
    if (ext == ".webm")
        return "video/webm";
    if (ext == ".mov")
        return "video/quicktime";
    if (ext == ".avi")
        return "video/x-msvideo";
    if (ext == ".srt")
        return "application/x-subrip";
    if (ext == ".vtt")
        return "text/vtt";
    return "application/octet-stream";
}

} // namespace kivelo::devserver
