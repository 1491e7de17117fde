// An output stream on a file descriptor that keeps the first error the system reported, so that a
// full disk is told as "No space left on device" and not as whatever errno holds by the time a
// stream library gets round to asking.
#pragma once

#include <ostream>
#include <streambuf>

class TFdStreamBuf : public std::streambuf {
public:
    explicit TFdStreamBuf(int fd);
    ~TFdStreamBuf() override;
    TFdStreamBuf(const TFdStreamBuf&) = delete;
    TFdStreamBuf& operator=(const TFdStreamBuf&) = delete;

    // The errno of the first write that failed; 0 while every write succeeded.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool WriteAll(const char* data, std::size_t count);

    static constexpr std::size_t BufferBytes = 1 << 16;
    int fd_;
    int error_ = 0;
    char* buffer_;
};

// The stream over a TFdStreamBuf. The descriptor stays the caller's.
class TFdStream : public std::ostream {
public:
    explicit TFdStream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

    // Writes out what is buffered; the errno of the first failed write, or 0.
    int Finish()
    {
        flush();
        return buffer_.Error();
    }

private:
    TFdStreamBuf buffer_;
};
