#include "runtime/OutputFile.h"

#include "runtime/Errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file of the output being written, removed if the program is interrupted or told
// to stop meanwhile; the program writes one output at a time. A signal that the program was started
// with ignored (nohup, trap '' in a script) stays ignored: whoever started it asked for that.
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
    for (int signal : { SIGINT, SIGTERM, SIGHUP }) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        std::signal(signal, RemovePendingAndStop);
    }
}

// The folder part of a path, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file at the end of the path's chain of symbolic links (which need not exist yet); the path
// itself when it is no link. 0 or the errno that ends the chain (ELOOP for a cycle).
int FollowLinks(std::string& path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return 0;
        std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        const std::string link(target.data(), static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : FolderOf(path) + link;
    }
    return ELOOP;
}

} // namespace

TOutputFile::TOutputFile(std::string path) : path_(std::move(path)), target_(path_)
{
    if (const int error = FollowLinks(target_))
        Fail(error);
    struct stat existing;
    const bool replacing = stat(target_.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        Fail(EISDIR);
    if (replacing && !S_ISREG(existing.st_mode)) {
        // A device or a pipe (/dev/stdout, a FIFO) is written into, never replaced.
        fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            Fail(errno);
        stream_ = std::make_unique<TFdStream>(fd_);
        return;
    }
    if (replacing && access(target_.c_str(), W_OK) != 0)
        Fail(errno);

    // A short name, so that any name the folder takes can be written.
    std::string name = FolderOf(target_) + ".superficies-XXXXXX";
    fd_ = mkstemp(name.data());
    if (fd_ < 0)
        Fail(errno);
    temporary_ = name;
    WatchForStop(temporary_);
    // mkstemp makes the file private: it gets the permissions of the file it replaces, or those of
    // any new file.
    mode_t mode;
    if (replacing) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd_, mode);
    stream_ = std::make_unique<TFdStream>(fd_);
}

TOutputFile::~TOutputFile()
{
    pending = 0;
    stream_.reset();
    if (fd_ >= 0)
        close(fd_);
    if (!committed_ && !temporary_.empty())
        unlink(temporary_.c_str());
}

void TOutputFile::Commit()
{
    if (const int error = stream_->Finish())
        Fail(error);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        Fail(errno);
    if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail(errno);
    pending = 0;
    committed_ = true;
}

void TOutputFile::Fail(int error) const
{
    throw ESystemError(ESystemError::WriteFile, path_, error);
}
