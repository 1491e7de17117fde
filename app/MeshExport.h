// "Exportar malla": the triangle list of the last build written as the companion writes its meshes
// (PrepareMesh and WriteMesh of mesh/: welded, closed parts turned outward), to a file that appears
// whole or not at all.
#pragma once

#include "mesh/MeshWriters.h"
#include "surface/Datos.h"

#include <string>

void ExportMesh(const std::string& path, TMeshFormat format, const TTriangles& triangles);
