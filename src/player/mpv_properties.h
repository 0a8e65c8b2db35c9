#pragma once
// Names of the mpv options, properties and commands the player uses, in one place so a
// rename in a later libmpv shows up as one edit.

namespace kivelo::mpv {

// Options set before mpv_initialize(): the engine must not read the user's mpv
// configuration, run scripts, bind keys, draw its own controls or open a window.
namespace option {
inline constexpr char config[] = "config";
inline constexpr char loadScripts[] = "load-scripts";
inline constexpr char ytdl[] = "ytdl";
inline constexpr char vo[] = "vo";
inline constexpr char inputDefaultBindings[] = "input-default-bindings";
inline constexpr char inputVoKeyboard[] = "input-vo-keyboard";
inline constexpr char osc[] = "osc";
inline constexpr char terminal[] = "terminal";
inline constexpr char hwdec[] = "hwdec";
inline constexpr char gpuHwdecInterop[] = "gpu-hwdec-interop";
inline constexpr char idle[] = "idle";
inline constexpr char keepOpen[] = "keep-open";
inline constexpr char osdLevel[] = "osd-level";
inline constexpr char subVisibility[] = "sub-visibility";
inline constexpr char secondarySubVisibility[] = "secondary-sub-visibility";
inline constexpr char httpHeaderFields[] = "http-header-fields";
inline constexpr char audioFallbackToNull[] = "audio-fallback-to-null";
inline constexpr char gpuDumbMode[] = "gpu-dumb-mode";
} // namespace option

// Observed properties (cached by the controller) and the ones it writes.
namespace property {
inline constexpr char pause[] = "pause";
inline constexpr char timePos[] = "time-pos";
inline constexpr char duration[] = "duration";
inline constexpr char volume[] = "volume";
inline constexpr char mute[] = "mute";
inline constexpr char speed[] = "speed";
inline constexpr char pausedForCache[] = "paused-for-cache";
inline constexpr char cacheBufferingState[] = "cache-buffering-state";
inline constexpr char trackList[] = "track-list";
inline constexpr char eofReached[] = "eof-reached";
inline constexpr char idleActive[] = "idle-active";
inline constexpr char subText[] = "sub-text";
inline constexpr char aid[] = "aid";
inline constexpr char sid[] = "sid";
inline constexpr char vid[] = "vid";
// The track choices as set ("auto", "no" or an id); "aid"/"sid" report only the result.
inline constexpr char aidChoice[] = "options/aid";
inline constexpr char sidChoice[] = "options/sid";
inline constexpr char brightness[] = "brightness";
} // namespace property

// Keys of one entry of "track-list".
namespace track {
inline constexpr char id[] = "id";
inline constexpr char type[] = "type";
inline constexpr char title[] = "title";
inline constexpr char lang[] = "lang";
inline constexpr char selected[] = "selected";
inline constexpr char codec[] = "codec";
} // namespace track

namespace command {
inline constexpr char loadfile[] = "loadfile";
inline constexpr char seek[] = "seek";
inline constexpr char stop[] = "stop";
} // namespace command

// Values of options, properties and command arguments.
namespace value {
inline constexpr char yes[] = "yes";
inline constexpr char no[] = "no";
inline constexpr char autoChoice[] = "auto";
inline constexpr char libmpv[] = "libmpv";
inline constexpr char replace[] = "replace";
// Precise seeks, so a resume lands on the stored position rather than a keyframe.
inline constexpr char absoluteExact[] = "absolute+exact";
} // namespace value

} // namespace kivelo::mpv
