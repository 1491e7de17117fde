// The companion's commands. Each reads its own words of the command line and returns the exit
// status: 0 done. Usage errors leave as EUsage (status 2), input errors as the exceptions of the
// layers below (status 1, their message shown); main turns both into the status.
#pragma once

#include "cli/Arguments.h"

#include <ostream>

int MeshCommand(TArguments& arguments, std::ostream& out);
int EvalCommand(TArguments& arguments, std::ostream& out);
int PngCommand(TArguments& arguments, std::ostream& out);
int GalleryCommand(TArguments& arguments, std::ostream& out);
int ConvertCommand(TArguments& arguments, std::ostream& out);
int SaveCommand(TArguments& arguments, std::ostream& out);
