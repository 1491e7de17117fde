// The errors this program raises on purpose. Every one carries the message that the user sees;
// whoever shows errors (the window, the command-line tool) reads it through ErrorMessage.
#pragma once

#include <exception>
#include <string>
#include <utility>

// Base of the hierarchy: an error with a message and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that does not read as a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A dynamic array sized with a negative length.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// A request for more memory than the machine can give.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// A request to the system that failed: reading or writing a file, or starting a thread of a build.
// The message is "Cannot read '<path>': <the system's reason>", "Cannot write '<path>': <reason>" or
// "Cannot start a build thread: <reason>", the reason as strerror gives it; the parts stay apart
// as well, so that the window can say the same in its own language.
class ESystemError : public Exception {
public:
    enum TRequest { ReadFile, WriteFile, StartThread };

    // `path` is the file as the user named it; empty for a thread.
    ESystemError(TRequest request, std::string path, int error);

    TRequest Request() const noexcept { return request_; }
    const std::string& Path() const noexcept { return path_; }
    // The errno that the system gave.
    int Error() const noexcept { return error_; }

private:
    TRequest request_;
    std::string path_;
    int error_;
};

// The text to show for any error that reaches the user: our own message, "Out of memory" for an
// allocation that failed in the standard library, and the library's text for anything else.
std::string ErrorMessage(const std::exception& error);
