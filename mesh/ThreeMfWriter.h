// The 3MF format that slicers prefer, written with lib3mf: a zipped model in millimetres, its mesh
// as one object, or one object for each part (a piece that hangs together along edges), which a
// slicer then places and prints apart.
#pragma once

#include "mesh/MeshParts.h"
#include "mesh/WeldedMesh.h"

#include <ostream>

enum class T3mfObjects {
    One,         // the whole mesh as one object
    OnePerPart   // each part an object of its own, in the order of the parts
};

// Writes the whole 3MF file on `out`, the positions taken as millimetres (narrowed to floats, as
// the format holds them). `parts` must be the mesh's. Raises Exception when lib3mf fails.
void Write3mf(std::ostream& out, const TWeldedMesh& mesh, const TMeshParts& parts, T3mfObjects objects);
