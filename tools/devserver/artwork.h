#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace kivelo::devserver {

/// Draws the stand-in artwork: a PNG with a colour gradient chosen by the
/// label and the label written on it, cached on disk so each picture is drawn
/// once.
class ArtworkRenderer
{
public:
    /// `cacheDir` is created when the first picture is stored; empty: no disk cache.
    explicit ArtworkRenderer(std::string cacheDir);

    /// Pixel size of a TMDB size class: "w185" 185x278, "w342" 342x513 (poster),
    /// "w780" 780x439 (backdrop); nothing for any other class.
    static std::optional<std::pair<int, int>> sizeOf(const std::string &sizeClass);

    /// The PNG bytes of the picture for `artworkPath` labelled `label`, or nothing
    /// for an unknown size class.
    std::optional<std::string> png(const std::string &sizeClass, const std::string &artworkPath,
                                   const std::string &label);

private:
    std::string render(int width, int height, const std::string &label) const;

    std::string m_cacheDir;
    // Font rendering is kept to one thread at a time: the server answers on
    // many threads and the font engine is not safe to share between them.
    std::mutex m_paintMutex;
};

} // namespace kivelo::devserver
