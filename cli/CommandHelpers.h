// What more than one command does the same way.
#pragma once

#include "surface/SurfaceModel.h"

#include <string>

// BuildSurface with a progress bar on standard error when that is a terminal.
void BuildShowingProgress(TSurfaceModel& model, const TSurfaceTexts& texts);

// Raises the usage error for a word that is neither an option of the command nor expected there.
[[noreturn]] void Unexpected(const std::string& word);
