#pragma once

namespace kivelo {

/// Hands memory the program has freed back to the system where the C
/// library keeps it for reuse instead. Worth calling once after a burst of
/// many mid-sized blocks made and freed across threads (the first fill of a
/// large catalogue); it takes a few milliseconds, so not on the
/// user-interface thread. Does nothing where the C library returns such
/// memory by itself.
void returnFreedMemory();

} // namespace kivelo
