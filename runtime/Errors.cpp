/*
 * Builds the text a user reads, either from a failed system request and its errno or from whatever
 * exception was caught.
 */
#include "runtime/Errors.h"

#include <cstring>
#include <new>

namespace {

std::string SystemErrorMessage(ESystemError::TRequest request, const std::string& path, int error)
{
    const std::string reason = std::strerror(error);
    switch (request) {
    case ESystemError::ReadFile: return "Cannot read '" + path + "': " + reason;
    case ESystemError::WriteFile: return "Cannot write '" + path + "': " + reason;
    case ESystemError::StartThread: break;
    }
    return "Cannot start a build thread: " + reason;
}

} // namespace

// The base is initialised first, so the message is built from `path` before the move into path_
// empties it.
ESystemError::ESystemError(TRequest request, std::string path, int error)
    : Exception(SystemErrorMessage(request, path, error)), request_(request), path_(std::move(path)), error_(error)
{
}

std::string ErrorMessage(const std::exception& error)
{
    // Gives a failed standard allocation the same wording as EOutOfMemory.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return EOutOfMemory().Message();
    return error.what();
}
