// Helpers shared by the surface tests: the texts of a build, and the start-up values of the window.
#pragma once

#include "surface/SurfaceModel.h"

#include <string>

struct TBox {
    std::string XMin = "-1", XMax = "1", YMin = "-1", YMax = "1", ZMin = "-1", ZMax = "1";
};

inline TSurfaceTexts Texts(std::string formula, int density, const TBox& box = {})
{
    const std::string d = std::to_string(density);
    return TSurfaceTexts { box.XMin, box.XMax, box.YMin, box.YMax, box.ZMin, box.ZMax, d, d, d, std::move(formula) };
}

// The window's texts after start-up: the unit sphere, bounds -1 and 1, densities 50.
inline TSurfaceTexts StartUpTexts() { return Texts("x^2+y^2+z^2-1", 50); }
