// A sheet of even thickness around F = 0, ready to print: the solid of the points nearer to the
// surface than half the thickness, on the build's lattice, closed at the box.
//
// The distance to F = 0 is estimated as |F| / |∇F|, F's first-order distance, which unlike |F|
// does not grow with the scale of F or with its slope: F = z and F = 10·z give the same sheet, and a
// sphere written as x²+y²+z²-r² gets a wall of nearly the same thickness inside and out. The
// gradient is the engine's own numerical one (TExpress::Gradient), the one that gives the surface's
// normals.
//
// Why a grid of its own: the build's machinery samples a compiled formula, and |F| / |∇F| is no
// formula of the language (it has no derivative). So the sheet samples its field itself, at the
// corner coordinates of the build's cells (CornerCoordinates.h), each distinct point once, and cuts
// the cells with the build's own extraction (TSurfaceModel::PolygonizeCell), so its triangles
// follow the same tables, interpolation and winding. The caps then take the same field at the same
// coordinates, which gives the same values bit for bit.
#pragma once

#include "mesh/BoxCaps.h"

#include <cstddef>

class TExpress;

// The sheet's field, below 0 inside the sheet: min(|F| / |∇F|, far) - thickness / 2, where `far`
// (half the thickness and a cell's diagonal) stands for every distance the grid cannot tell from a
// larger one. It keeps the crossings of an edge out of the reach of a huge or infinite estimate (a
// vanishing gradient); a point where F and its gradient are both 0 lies on the surface, and an
// estimate that is not a number counts as far. A formula with rn or rm is refused as FormulaField
// refuses it.
TCornerField SheetField(TExpress& express, double thickness, double cellDiagonal);

struct TSheet {
    TTriangles Triangles; // the sheet's surface, then its caps
    std::size_t Caps = 0;
};

// The sheet of `thickness` (in the formula's units, above 0) around F = 0 of `express` over the
// lattice's layers, closed at the box. The normal at a vertex is the unit gradient of F, turned
// where F < 0 so that it points away from the surface, as the distance grows. Raises EOutOfMemory
// when the list cannot grow.
TSheet BuildSheet(const TBuildLattice& lattice, TExpress& express, double thickness);
