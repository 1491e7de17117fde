// Joining the triangle lists of the blocks of a build into one, in order.
#pragma once

#include "surface/Datos.h"

// Appends the triangles of `part` to `list` and leaves `part` empty. When `list` is empty it takes
// over `part`'s memory; otherwise the triangles are copied a few megabytes at a time from the end
// backwards and `part` gives back each piece copied, so that the two together never hold much more
// than the joined list. Raises EOutOfMemory, with both lists unchanged, when `list` cannot grow.
void MoveToEnd(TTriangles& list, TTriangles& part);
