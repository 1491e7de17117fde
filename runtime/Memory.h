// How much memory the machine can give this process now, so that a request far too large can be
// refused with "Out of memory" before it is made, instead of being granted lazily and ending in the
// kernel's out-of-memory killer.
#pragma once

#include <cstdint>
#include <optional>

// The smallest of: memory available plus free swap, the room left under the address-space limit,
// and the room left in the process's control group.
std::uint64_t AvailableMemory();

// Tests fix the answer; nothing restores the machine's own.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// Raises EOutOfMemory when `bytes` exceeds AvailableMemory().
void RequireMemory(std::uint64_t bytes);

// Keeps memory freed on the heap for the next allocation instead of handing it back to the kernel
// at once. The software rasteriser frees and takes again megabytes in every frame, and a page taken
// fresh from the kernel costs tens of microseconds on a virtual machine: handed back each time, the
// faults alone can triple the time of a frame. Called once at start, before the heap grows.
void KeepFreedHeapMemory();
