#include "cli/OutputFile.h"

#include "runtime/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TOutputFile::TOutputFile(std::string path) : path_(std::move(path))
{
    std::vector<char> name(path_.begin(), path_.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix); // with the terminating zero
    const int fd = mkstemp(name.data());
    if (fd < 0)
        Fail(errno);
    temporary_ = name.data();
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
    committed_ = true;
}

void TOutputFile::Fail(int error) const
{
    throw Exception("Cannot write '" + path_ + "': " + std::strerror(error));
}
