// Flat caps that close a surface where the box of its build cuts it open.
//
// The caps cover exactly the part of each face of the box on the solid's side of F = 0. They are
// made from what the extraction itself uses: the corner coordinates of the build's cells
// (CornerCoordinates.h), F at those corners, the diagonal with which the tetrahedra split each face
// of a cell, and the crossing points of InterpolateVertex, called with the same arguments in the same
// order as the tetrahedron that owns the face. So the edge where a cap meets the surface has the
// surface's own vertices, bit for bit, and welding closes the mesh exactly where the surface is closed.
#pragma once

#include "mesh/BuildLattice.h"
#include "surface/Datos.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class TExpress;
class TSurfaceModel;
struct TSurfaceTexts;

// Which side of F = 0 is the solid. The extraction counts a corner as below when its value is not at
// least 0 (so NaN is below and 0 is not); the other side is everything else.
enum class TSolidSide {
    Below, // F < 0, the usual way of writing a solid (x^2+y^2+z^2-1)
    Above  // F >= 0, for a formula written the other way round (1-x^2-y^2-z^2)
};

// F at a corner of a cell, as the build samples it: evaluated at the corner's double coordinates and
// rounded to double.
using TCornerField = std::function<double(double x, double y, double z)>;

// Appends to `list` the caps of the surface field = 0 on the faces of the lattice's box that its
// layers reach, and returns how many triangles they are. A cap faces the way the surface does, away
// from the solid for TSolidSide::Below and into it for Above: its winding is turned over by bounds
// typed in reverse as the surface's is, and its normals, the face's own, point the same way as the
// surface's gradient normals. Surface and caps together are thus one consistently wound mesh, which
// the export turns outward when it encloses a negative volume. Raises EOutOfMemory when the list
// cannot grow.
std::size_t AppendBoxCaps(const TBuildLattice& lattice, const TCornerField& field, TSolidSide solid, TTriangles& list);

// F of the model's formula as its build samples it, through `express`, a component compiled with
// the model's parameters and the build's formula. A formula with rn or rm draws a new value at every
// evaluation, so no cap can meet its surface: Exception, with a message that says so.
TCornerField FormulaField(TExpress& express);

// The caps of the model's last build, which read `texts`, appended to `list`.
std::size_t AppendBuildCaps(const TSurfaceModel& model, const TSurfaceTexts& texts, TSolidSide solid, TTriangles& list);
