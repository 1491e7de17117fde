#include "app/ContextCheck.h"

#include <string>

void CheckContext(const TContextFacts& facts, unsigned errorNumber)
{
    const char* failure = !facts.HasWindow   ? "ChoosPixelFormat failed"
        : !facts.SupportsOpenGL              ? "SetPixelFormat failed"
        : !facts.HasContext                  ? "wglCreateContext failed"
        : !facts.IsCurrent                   ? "wgl MakeCurrent failed"
                                             : nullptr;
    if (failure != nullptr)
        throw EContextError(failure + std::to_string(errorNumber));
}
