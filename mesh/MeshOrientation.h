// Closed parts turned to face outward, for the mesh files that other programs and printers read.
//
// The extraction winds its triangles and points its normals the way F grows. That is outward for
// x^2+y^2+z^2-1 but inward for 1-x^2-y^2-z^2, and bounds typed in reverse mirror the winding (not
// the normals): a printer's slicer would take such a solid for a hole.
#pragma once

#include "mesh/MeshParts.h"
#include "mesh/WeldedMesh.h"

#include <cstddef>

// Turns every closed part outward: its faces are flipped when it encloses a negative volume, and
// its vertex normals negated when they point against its faces. Open parts stay as built. A vertex
// that parts turned differently share is split, so that each keeps the normal it needs. Returns the
// number of parts changed; `parts` must be the mesh's, and stays valid.
std::size_t OrientClosedPartsOutward(TWeldedMesh& mesh, TMeshParts& parts);
