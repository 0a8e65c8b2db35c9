#pragma once

namespace kivelo {

/// Hands the memory the allocator holds free back to the system. After a
/// large piece of work on worker threads (the first fill of the catalogue
/// reads and stores a hundred thousand titles) the C library keeps the freed
/// pages in each thread's pool, so the idle process would stay well above
/// what it uses. Walks the whole heap: call it off the UI thread.
void releaseFreedMemory();

} // namespace kivelo
