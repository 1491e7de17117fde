/*
 * Writes the mesh through a TOutputFile and commits last, so a throw earlier skips the commit.
 */
#include "app/MeshExport.h"

#include "mesh/MeshExport.h"
#include "runtime/OutputFile.h"

void ExportMesh(const std::string& path, TMeshFormat format, const TTriangles& triangles)
{
    TOutputFile file(path);
    WriteMesh(file.Stream(), format, PrepareMesh(triangles), triangles);
    file.Commit();
}
