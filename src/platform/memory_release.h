#pragma once

namespace kivelo {

/// Hands the memory the program has freed back to the system. The C library
/// keeps freed blocks for reuse, spread over one pool per thread that
/// allocated them; after a large one-off job (reading and storing a whole
/// catalogue, some hundred megabytes freed on three threads) most of it would
/// otherwise stay with the process for its whole life. It walks the pools, so
/// it is called off the user-interface thread, once the job is over.
void releaseFreedMemory();

/// Bounds the number of those per-thread pools (the C library's default grows
/// with the number of threads up to eight per core), so that memory freed on
/// one thread is reused by the next job on another instead of being held
/// twice. Called once at start, before any other thread exists.
void limitMemoryPools();

} // namespace kivelo
