#include "runtime/Errors.h"

#include <new>

std::string ErrorMessage(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return EOutOfMemory().Message();
    return error.what();
}
