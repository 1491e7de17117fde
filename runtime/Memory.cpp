#include "runtime/Memory.h"

#include "runtime/Errors.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <sstream>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The answer tests fixed, or NotFixed. Atomic: a build's threads ask while a test's progress report
// on another thread may change it.
constexpr std::uint64_t NotFixed = std::numeric_limits<std::uint64_t>::max();
std::atomic<std::uint64_t> fixedForTesting { NotFixed };

// Value in bytes of a "Name:   1234 kB" line of /proc/meminfo.
std::optional<std::uint64_t> MeminfoBytes(const std::string& name)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.compare(0, name.size() + 1, name + ":") != 0)
            continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> FileNumber(const char* path)
{
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt;
}

// Pages of address space in use, from /proc/self/statm.
std::uint64_t AddressSpaceInUse()
{
    return FileNumber("/proc/self/statm").value_or(0) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The process's cgroup v2 path, from the "0::/path" line of /proc/self/cgroup.
std::string OwnControlGroup()
{
    std::ifstream cgroup("/proc/self/cgroup");
    std::string line;
    while (std::getline(cgroup, line))
        if (line.compare(0, 3, "0::") == 0)
            return line.substr(3) == "/" ? "" : line.substr(3);
    return "";
}

} // namespace

std::uint64_t AvailableMemory()
{
    if (const std::uint64_t fixed = fixedForTesting.load(); fixed != NotFixed)
        return fixed;
    constexpr std::uint64_t unknown = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t available = unknown;
    if (const auto physical = MeminfoBytes("MemAvailable"))
        available = *physical + MeminfoBytes("SwapFree").value_or(0);

    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = AddressSpaceInUse();
        available = std::min<std::uint64_t>(available, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
    }

    // The control group's limit: cgroup v2 under the process's own path ("max" when unlimited,
    // which FileNumber does not read), or cgroup v1 as the container sees it.
    const std::string group = "/sys/fs/cgroup" + OwnControlGroup();
    const std::pair<std::string, std::string> limits[] = {
        { group + "/memory.max", group + "/memory.current" },
        { "/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory/memory.usage_in_bytes" },
    };
    for (const auto& [maxPath, usedPath] : limits) {
        const auto groupMax = FileNumber(maxPath.c_str());
        const auto groupUsed = FileNumber(usedPath.c_str());
        if (groupMax && groupUsed)
            available = std::min<std::uint64_t>(available, *groupMax > *groupUsed ? *groupMax - *groupUsed : 0);
    }
    return available;
}

void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes)
{
    fixedForTesting.store(bytes ? std::min(*bytes, NotFixed - 1) : NotFixed);
}

void RequireMemory(std::uint64_t bytes)
{
    if (bytes > AvailableMemory())
        throw EOutOfMemory();
}

void KeepFreedHeapMemory()
{
    // Free space at the top of a heap is trimmed only beyond this; blocks of 32 MiB and more still
    // come from and go back to the kernel directly.
    constexpr int trimThreshold = 512 << 20;
    constexpr int mmapThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
}
