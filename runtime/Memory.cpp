#include "runtime/Memory.h"

#include "runtime/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The answer tests fixed, or NotFixed. Atomic: a build's threads ask while a test's progress report
// on another thread may change it.
constexpr std::uint64_t NotFixed = std::numeric_limits<std::uint64_t>::max();
std::atomic<std::uint64_t> fixedForTesting { NotFixed };

// The first bytes of a small file (as the kernel's files under /proc and /sys are), or nothing.
// Plain reads: the check runs before every large allocation, on several threads at once.
std::optional<std::string> ReadSmallFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[4096];
    ssize_t length;
    do
        length = read(fd, buffer, sizeof buffer - 1);
    while (length < 0 && errno == EINTR);
    close(fd);
    if (length < 0)
        return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The number at the start of a file, or nothing ("max" of an unlimited group is none).
std::optional<std::uint64_t> FileNumber(const std::string& path)
{
    const std::optional<std::string> text = ReadSmallFile(path.c_str());
    if (!text || text->empty() || text->front() < '0' || text->front() > '9')
        return std::nullopt;
    return std::strtoull(text->c_str(), nullptr, 10);
}

// Value in bytes of the "Name:   1234 kB" line of /proc/meminfo's text.
std::optional<std::uint64_t> MeminfoBytes(const std::string& meminfo, const char* name)
{
    const std::string key = std::string("\n") + name + ":";
    const std::size_t at = ("\n" + meminfo).find(key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtoull(meminfo.c_str() + at + key.size() - 1, nullptr, 10) * 1024;
}

// Pages of address space in use, from /proc/self/statm.
std::uint64_t AddressSpaceInUse()
{
    return FileNumber("/proc/self/statm").value_or(0) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The process's cgroup v2 path, from the "0::/path" line of /proc/self/cgroup.
std::string OwnControlGroup()
{
    const std::string text = ReadSmallFile("/proc/self/cgroup").value_or("");
    const std::size_t at = ("\n" + text).find("\n0::");
    if (at == std::string::npos)
        return "";
    const std::size_t end = text.find('\n', at);
    const std::string path = text.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
    return path == "/" ? "" : path;
}

// The files that give the control group's limit and use: cgroup v2 under the process's own path,
// or cgroup v1 as a container sees it; none when neither holds a limit. Looked up once: a process
// stays in its group.
const std::optional<std::pair<std::string, std::string>>& ControlGroupFiles()
{
    static const std::optional<std::pair<std::string, std::string>> files = [] {
        const std::string group = "/sys/fs/cgroup" + OwnControlGroup();
        const std::pair<std::string, std::string> candidates[] = {
            { group + "/memory.max", group + "/memory.current" },
            { "/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory/memory.usage_in_bytes" },
        };
        for (const auto& candidate : candidates)
            if (FileNumber(candidate.first) && FileNumber(candidate.second))
                return std::optional(candidate);
        return std::optional<std::pair<std::string, std::string>>();
    }();
    return files;
}

} // namespace

std::uint64_t AvailableMemory()
{
    if (const std::uint64_t fixed = fixedForTesting.load(); fixed != NotFixed)
        return fixed;
    constexpr std::uint64_t unknown = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t available = unknown;
    const std::string meminfo = ReadSmallFile("/proc/meminfo").value_or("");
    if (const auto physical = MeminfoBytes(meminfo, "MemAvailable"))
        available = *physical + MeminfoBytes(meminfo, "SwapFree").value_or(0);

    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = AddressSpaceInUse();
        available = std::min<std::uint64_t>(available, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
    }

    if (const auto& files = ControlGroupFiles()) {
        const auto groupMax = FileNumber(files->first);
        const auto groupUsed = FileNumber(files->second);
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
