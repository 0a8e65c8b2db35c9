#pragma once
// Keeping the display on while a video plays, in plain Win32 (no Qt).

#include <string>

namespace kivelo::win32 {

/// Asks Windows to keep the display on and the machine awake until released.
///
/// The first choice is a power request (PowerCreateRequest/PowerSetRequest):
/// it carries a reason that `powercfg /requests` shows, and it belongs to the
/// process, not to a thread. When Windows refuses one, the thread's execution
/// state (SetThreadExecutionState) is set instead; that belongs to the calling
/// thread, so acquire and release must then be called on the same thread (the
/// GUI thread, where playback starts and stops).
class DisplayRequest
{
public:
    enum class Mechanism {
        None,                 ///< nothing held (released, or Windows refused both)
        PowerRequest,         ///< a power request is set
        ThreadExecutionState, ///< the thread's execution state is set
    };

    /// `reason` is what Windows shows as the cause of the request.
    explicit DisplayRequest(std::wstring reason);
    ~DisplayRequest();
    DisplayRequest(const DisplayRequest &) = delete;
    DisplayRequest &operator=(const DisplayRequest &) = delete;

    /// Holds the display on; calling it again while held does nothing more.
    /// Returns what holds it now: None when Windows refused both ways.
    Mechanism acquire();
    /// Lets the display sleep again; does nothing when nothing is held.
    void release();
    Mechanism held() const { return m_held; }

private:
    bool setPowerRequest();

    std::wstring m_reason;
    /// The power request's handle, made on first use and kept until the end
    /// (a HANDLE; void * keeps windows.h out of this header).
    void *m_request = nullptr;
    bool m_requestFailed = false;
    Mechanism m_held = Mechanism::None;
};

} // namespace kivelo::win32
