/*
 * Collects output in a 64 KiB buffer and hands it to the descriptor, keeping the first errno.
 * Single characters that find the buffer full and blocks too large for the room left both flush
 * through sync; after a failed write, WriteAll refuses all further data.
 */
#include "runtime/FdStream.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

TFdStreamBuf::TFdStreamBuf(int fd) : fd_(fd), buffer_(new char[BufferBytes])
{
    setp(buffer_, buffer_ + BufferBytes);
}

TFdStreamBuf::~TFdStreamBuf()
{
    // The descriptor must still be open here, and a failure goes unreported.
    sync();
    delete[] buffer_;
}

bool TFdStreamBuf::WriteAll(const char* data, std::size_t count)
{
    // After a failure nothing more is written: the output is incomplete already.
    if (error_ != 0)
        return false;
    while (count > 0) {
        // May take only part: if 60 of 100 bytes go out, the next round offers the remaining 40.
        const ssize_t written = ::write(fd_, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

int TFdStreamBuf::sync()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Resets only the pointers, so the pending bytes stay readable for WriteAll; they are dropped
    // even if it fails.
    setp(buffer_, buffer_ + BufferBytes);
    return WriteAll(buffer_, pending) ? 0 : -1;
}

TFdStreamBuf::int_type TFdStreamBuf::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize TFdStreamBuf::xsputn(const char* data, std::streamsize count)
{
    const std::size_t n = static_cast<std::size_t>(count);
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        // The cast cannot overflow, as n is at most the buffer's 65536 bytes.
        pbump(static_cast<int>(n));
        return count;
    }
    // Larger than the room left: what is buffered goes first, then the block itself.
    if (sync() != 0 || !WriteAll(data, n))
        return 0;
    return count;
}
