// What more than one command does the same way.
#pragma once

#include "surface/SurfaceModel.h"

#include <string>

// BuildSurface with a progress bar on standard error when that is a terminal.
void BuildShowingProgress(TSurfaceModel& model, const TSurfaceTexts& texts);

// Warnings on standard error for texts that build something else than they say, though the window
// reads them the same way: a formula longer than 255 characters (only the first 255 are compiled),
// and a bound beyond the single-precision range of the box (the box is then empty).
void WarnAboutTexts(const TSurfaceTexts& texts);
void WarnIfFormulaIsCut(const std::string& formula);

// Whether the path ends in `extension` (".png"), in any case.
bool HasExtension(const std::string& path, const std::string& extension);

// Raises the usage error for a word that is neither an option of the command nor expected there.
[[noreturn]] void Unexpected(const std::string& word);
