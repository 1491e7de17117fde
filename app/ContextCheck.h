// The four ways making the panel's OpenGL context can fail, each with its fixed message followed by
// the system's error number (errno, written as unsigned decimal digits).
#pragma once

#include "runtime/Errors.h"

// A context that could not be made on the drawing panel.
class EContextError : public Exception {
public:
    using Exception::Exception;
};

// What the window toolkit reports about the panel's context, in the order it is made.
struct TContextFacts {
    bool HasWindow;      // the panel sits in a native window: a format can be chosen for it
    bool SupportsOpenGL; // that window's surface can carry an OpenGL context
    bool HasContext;     // the context was created
    bool IsCurrent;      // and is now current on this thread
};

// Raises EContextError for the first fact that is false: "ChoosPixelFormat failed",
// "SetPixelFormat failed", "wglCreateContext failed", "wgl MakeCurrent failed", each with
// `errorNumber` appended.
void CheckContext(const TContextFacts& facts, unsigned errorNumber);
