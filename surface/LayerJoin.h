// The join of a build by layers: the pieces of its sweeps become the build's one triangle list, in
// the order of the cells, the list that the grid paths make, byte for byte. surface/README.md draws
// it.
//
// Range after range, the upward piece comes, then the downward one, each as it is: the downward
// sweep took the range's layers from the last one back and put each run in front of the ones before.
//
// What the join keeps after a failure or a cancel is a beginning of the whole build's list: the
// ranges before the first unfinished one (a range is finished when each of its sweeps is), then
// what that range's upward sweep made from its first layer on, and nothing after it. The downward
// piece of that range and every later range are dropped, finished or not: they belong after a gap.
#pragma once

#include "surface/Datos.h"
#include "surface/LayerSweep.h"

#include <cstddef>

// Appends the pieces of the ranges' sweeps to `list`, as above, once every sweep has ended. The
// first piece with triangles becomes the list, mapping and all, when it is an upward one; the pieces
// after it move their pages in (AppendMoving), into address space made once for them all. Every
// piece joined is left empty.
//
// Raises EOutOfMemory when the list would pass MostBuildTriangles or the kernel refuses to move
// pages; the list then holds the pieces joined before, still a beginning of the build's list.
void JoinRanges(TLayerRanges& ranges, TTriangles& list);

// The moves of the join, one piece at a time.

// Address space for `count` triangles in all, joined from pieces by AppendMoving, so that those
// joins need not grow the list: once pages are moved in, growing it means copying it. `front` is the
// most room any downward piece holds before its triangles. No memory is asked for: the pieces bring
// their own.
void ReserveForPieces(TTriangles& list, std::size_t count, std::size_t front = 0);

// Appends the triangles of `piece` to `list` and leaves the piece empty. Its pages are moved, not
// copied: the triangles only shift by less than a huge page (and a downward piece's room before
// them) onto the end of the list, within pages mostly held already. Raises EOutOfMemory, with both
// lists as they were, when the kernel refuses.
void AppendMoving(TTriangles& list, TTriangles& piece);
void AppendMoving(TTriangles& list, TBackwardPiece& piece);

// The move of one mapping whose `count` triangles from byte `first` on go to the end of `list`; the
// mapping is left empty.
void AppendPages(TTriangles& list, TMappedBlock& block, std::size_t first, std::size_t count);
