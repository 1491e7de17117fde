// What more than one command does the same way.
#pragma once

#include "cli/Arguments.h"
#include "surface/SurfaceModel.h"

#include <string>

// Builds the surface that the options describe, as the window's "Activa" builds it: with the options'
// parameters and threads, warnings for texts that build something else than they say, and a progress
// bar on standard error when that is a terminal. Other settings of `model` (a range of layers) stay.
void BuildFromOptions(TSurfaceModel& model, const TSurfaceOptions& surface);
// The same with the parameters given instead of the options' (a frame of a sweep).
void BuildFromOptions(TSurfaceModel& model, const TSurfaceOptions& surface, const std::array<long double, 6>& params);

// Warnings on standard error for texts that build something else than they say, though the window
// reads them the same way: a formula longer than 255 characters (only the first 255 are compiled),
// and a bound beyond the single-precision range of the box (the box is then empty).
void WarnAboutTexts(const TSurfaceTexts& texts);
void WarnIfFormulaIsCut(const std::string& formula);

// Whether the path ends in `extension` (".png"), in any case.
bool HasExtension(const std::string& path, const std::string& extension);
