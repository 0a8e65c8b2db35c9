#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivelo::devserver {

/// A stream link may only name a file below the media folder: relative, no
/// "." or ".." segments, no empty segments, no backslashes, control
/// characters or percent signs (left over from double encoding).
bool isSafeMediaLink(std::string_view link);

struct MediaLookup
{
    enum class Outcome { Found, Unsafe, Missing };
    Outcome outcome = Outcome::Missing;
    std::filesystem::path file;
};

/// The file served for a stream link: the file of that name in `mediaDir` when
/// there is one, otherwise, for a video link under "videos/", the sample video
/// "sample.mp4", so every title of the catalogue plays. Whatever is chosen
/// must lie inside `mediaDir` once links are resolved.
MediaLookup findMedia(const std::filesystem::path &mediaDir, std::string_view link);

/// The part of a file of `size` bytes that a Range header asks for.
struct RangeChoice
{
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

/// `ranges` as the HTTP library parses "bytes=" ranges: (first, last) with -1
/// for an open end, (-1, n) for the last n bytes. No range: the whole file.
/// Several ranges: the whole file too (a server may ignore Range). A range
/// starting at or past the end, or an empty suffix: unsatisfiable. A last
/// byte past the end is cut to the end.
RangeChoice chooseRange(const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges,
                        std::uint64_t size);

/// The Content-Type of a file by its extension.
std::string mediaContentType(const std::filesystem::path &file);

} // namespace kivelo::devserver
