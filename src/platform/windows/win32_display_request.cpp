/*
 * Keeps the display on and the machine awake. acquire tries a process-wide power request first and
 * falls back to the thread's execution state. The power request's handle is made on first use and
 * kept until destruction. m_held records which mechanism is set, so release undoes exactly that
 * one.
 */
#include "platform/windows/win32_display_request.h"

#include "platform/windows/win32_defines.h"

#include <utility>
#include <windows.h>

namespace kivelo::win32 {

namespace {

// Both: a machine that sleeps takes the display with it, and a display that
// stays on over a sleeping machine shows nothing.
constexpr POWER_REQUEST_TYPE kRequestTypes[] = {PowerRequestDisplayRequired,
                                                PowerRequestSystemRequired};

} // namespace

DisplayRequest::DisplayRequest(std::wstring reason) : m_reason(std::move(reason)) {}

DisplayRequest::~DisplayRequest()
{
    release();
    // release clears the requests but keeps the handle for the next acquire; only the destructor
    // closes it.
    if (m_request)
        CloseHandle(static_cast<HANDLE>(m_request));
}

DisplayRequest::Mechanism DisplayRequest::acquire()
{
    // Already held: returning early keeps a second acquire from setting a second mechanism on top
    // of the first.
    if (m_held != Mechanism::None)
        return m_held;
    if (setPowerRequest()) {
        m_held = Mechanism::PowerRequest;
    } else if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) !=
               0) {
        m_held = Mechanism::ThreadExecutionState;
    }
    return m_held;
}

void DisplayRequest::release()
{
    switch (m_held) {
    case Mechanism::PowerRequest:
        // Both types are cleared, matching setPowerRequest, which reports success only when both
        // were set.
        for (const POWER_REQUEST_TYPE type : kRequestTypes)
            PowerClearRequest(static_cast<HANDLE>(m_request), type);
        break;
    case Mechanism::ThreadExecutionState:
        // ES_CONTINUOUS alone clears what the earlier call kept set.
        SetThreadExecutionState(ES_CONTINUOUS);
        break;
    case Mechanism::None:
        break;
    }
    m_held = Mechanism::None;
}

bool DisplayRequest::setPowerRequest()
{
    // m_requestFailed stops a refused creation from being retried on every acquire; from then on
    // each acquire goes straight to the execution-state fallback.
    if (!m_request && !m_requestFailed) {
        REASON_CONTEXT context{};
        context.Version = POWER_REQUEST_CONTEXT_VERSION;
        context.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
        // Windows copies the text when the request is made.
        context.Reason.SimpleReasonString = m_reason.data();
        const HANDLE request = PowerCreateRequest(&context);
        if (request == INVALID_HANDLE_VALUE || request == nullptr)
            m_requestFailed = true;
        else
            m_request = request;
    }
    if (!m_request)
        return false;
    bool setAll = true;
    for (const POWER_REQUEST_TYPE type : kRequestTypes)
        setAll = PowerSetRequest(static_cast<HANDLE>(m_request), type) != 0 && setAll;
    // A partial set is undone, so a half-held request never stays behind when the fallback is used
    // instead.
    if (!setAll) {
        for (const POWER_REQUEST_TYPE type : kRequestTypes)
            PowerClearRequest(static_cast<HANDLE>(m_request), type);
    }
    return setAll;
}

} // namespace kivelo::win32
