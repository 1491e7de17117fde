// Closing a build's surface for print, as the window's export dialog and the companion's options ask:
// caps on the box's faces, or a sheet of some thickness around the surface, itself capped.
#pragma once

#include "mesh/BoxCaps.h"

#include <cstddef>
#include <optional>

class TSurfaceModel;
struct TSurfaceTexts;

struct TClosing {
    std::optional<TSolidSide> Cap; // caps over this side of F = 0
    std::optional<double> Shell;   // instead of F = 0, the sheet of this thickness around it

    bool Asked() const { return Cap || Shell; }
};

// What closing made.
struct TClosingReport {
    std::optional<std::size_t> CapTriangles; // caps appended to the list (a sheet's included)
    std::optional<double> SheetThickness;    // the list is a sheet's, of this thickness
    double Seconds = 0;
};

// Closes the surface of the model's last build, which read `texts`, as `closing` asks: with a sheet,
// `list` becomes the sheet's triangles; with caps, they are appended to it. `list` holds the build's
// triangles (or a copy of them) when caps are asked. Nothing is done when nothing is asked. Raises
// Exception for a formula with rn or rm, EOutOfMemory when the list cannot grow.
TClosingReport CloseAtTheBox(const TSurfaceModel& model, const TSurfaceTexts& texts, const TClosing& closing, TTriangles& list);
