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
