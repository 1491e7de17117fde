#include "runtime/OutputFile.h"

#include "runtime/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file of the output being written, removed if the program is interrupted or told
// to stop meanwhile; the program writes one output at a time.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;

void RemovePendingAndStop(int signal)
{
    if (pending)
        unlink(pendingPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void WatchForStop(const std::string& temporary)
{
    pending = 0;
    if (temporary.size() >= sizeof pendingPath)
        return;
    std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
    pending = 1;
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        std::signal(signal, RemovePendingAndStop);
}

} // namespace

TOutputFile::TOutputFile(std::string path) : path_(std::move(path))
{
    std::vector<char> name(path_.begin(), path_.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix); // with the terminating zero
    const int fd = mkstemp(name.data());
    if (fd < 0)
        Fail(errno);
    temporary_ = name.data();
    WatchForStop(temporary_);
    // mkstemp makes the file private; the finished file gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_)
        Fail(errno);
}

TOutputFile::~TOutputFile()
{
    pending = 0;
    if (!committed_ && !temporary_.empty()) {
        stream_.close();
        std::remove(temporary_.c_str());
    }
}

void TOutputFile::Commit()
{
    errno = 0;
    stream_.flush();
    if (!stream_)
        Fail(errno != 0 ? errno : EIO);
    stream_.close();
    if (stream_.fail())
        Fail(errno != 0 ? errno : EIO);
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    pending = 0;
    committed_ = true;
}

void TOutputFile::Fail(int error) const
{
    throw Exception("Cannot write '" + path_ + "': " + std::strerror(error));
}
