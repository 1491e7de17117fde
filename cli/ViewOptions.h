// The options of the view and of the switches, which `png` draws with and `save` writes: each given
// one replaces the value of the surface file (--file), or the window's start-up value without one.
#pragma once

#include "cli/Arguments.h"
#include "document/SurfaceDocument.h"

#include <optional>
#include <string>

class TViewOptions {
public:
    // Takes `option` and its values if it is one of these; false otherwise.
    bool Take(const std::string& option, TArguments& arguments);

    // `base` with the options given put over it; the numbers are read as the window reads its boxes,
    // in the user's notation (EConvertError otherwise).
    TDocumentView View(TDocumentView base) const;
    TDocumentSwitches Switches(TDocumentSwitches base) const;

    static constexpr const char* Help =
        "  --angle-x DEG        turn about the x axis (default 0)\n"
        "  --angle-y DEG        turn about the y axis (default 0)\n"
        "  --distance D         eye distance (default 4)\n"
        "  --planes NEAR FAR    the near and far clipping planes (default 3 50)\n"
        "  --no-light           unlit, as with \"Con luz\" unchecked\n"
        "  --wire               triangle outlines, as with \"Sin entramado\" unchecked\n"
        "  --box                the edges of the box (\"Cubo\")\n"
        "  --axes               the coordinate axes (\"Ejes\")\n";

private:
    std::optional<std::string> angleX_, angleY_, distance_, near_, far_;
    bool noLight_ = false, wire_ = false, box_ = false, axes_ = false;
};
