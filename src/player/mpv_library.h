#pragma once
// libmpv is opened at run time, the first time a player needs it, instead of being linked:
// loading and relocating it and the media libraries behind it would otherwise delay every
// start, although most starts never play a video.

#include <mpv/client.h>
#include <mpv/render.h>

#include <QString>

#include <memory>
#include <vector>

namespace kivelo {

// Every libmpv function the player calls, by its name without the "mpv_" prefix. One list
// declares the table and resolves it, so a member always holds the symbol of its own name.
#define KIVELO_MPV_FUNCTIONS(X)                                                                    \
    X(client_api_version)                                                                          \
    X(error_string)                                                                                \
    X(create)                                                                                      \
    X(initialize)                                                                                  \
    X(terminate_destroy)                                                                           \
    X(set_option_string)                                                                           \
    X(set_property_string)                                                                         \
    X(set_property_async)                                                                          \
    X(command_async)                                                                               \
    X(observe_property)                                                                            \
    X(request_log_messages)                                                                        \
    X(wait_event)                                                                                  \
    X(set_wakeup_callback)                                                                         \
    X(render_context_create)                                                                       \
    X(render_context_set_update_callback)                                                          \
    X(render_context_render)                                                                       \
    X(render_context_free)

/// The libmpv functions, resolved from the loaded library. Every member is set.
struct MpvApi
{
#define KIVELO_MPV_DECLARE(name) decltype(&::mpv_##name) name = nullptr;
    KIVELO_MPV_FUNCTIONS(KIVELO_MPV_DECLARE)
#undef KIVELO_MPV_DECLARE
};

/// The libmpv functions, loading the library on the first call (from any thread; later
/// calls answer the same table). Null when the library or one of its functions is missing,
/// or its major API version is not the one the player was built for: a warning says so
/// once, and no player can start.
const MpvApi *mpvApi();

/// Whether mpvApi() has loaded the library in this process.
bool mpvLibraryLoaded();

/// A library name as QLibrary takes it: without prefix and suffix, and a version that
/// Unix appends to the file name (libmpv.so.2); -1 for none.
struct MpvLibraryName
{
    QString name;
    int version = -1;
};

/// The names tried in turn: Linux's libmpv.so.2, an unversioned "mpv", then Windows' DLLs.
std::vector<MpvLibraryName> mpvLibraryCandidates();

/// Opens the first of `candidates` that loads and resolves the whole table from it. The
/// library stays loaded for the life of the process. Null, with `error` saying why, when
/// none loads or the one that loads lacks a function or has another major API version.
/// For mpvApi() and the tests; the player goes through mpvApi().
std::unique_ptr<MpvApi> loadMpvApi(const std::vector<MpvLibraryName> &candidates,
                                   QString *error = nullptr);

/// For tests: the next mpvApi() loads from `candidates` instead of the usual names, as at
/// the start of a process; an empty list goes back to the usual names. Tables loaded
/// before stay valid. Only while no player exists: a player's calls go to whatever
/// mpvApi() answers.
void setMpvLibraryCandidatesForTests(std::vector<MpvLibraryName> candidates);

} // namespace kivelo
