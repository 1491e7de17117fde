#include "app/MeshExport.h"

#include "cli/OutputFile.h"
#include "mesh/WeldedMesh.h"

void ExportMesh(const std::string& path, TMeshFormat format, const TTriangles& triangles)
{
    TOutputFile file(path);
    const TWeldedMesh mesh = WeldTriangles(triangles.data(), triangles.size());
    switch (format) {
    case TMeshFormat::Obj: WriteObj(file.Stream(), mesh); break;
    case TMeshFormat::Ply: WritePly(file.Stream(), mesh); break;
    case TMeshFormat::Stl: WriteStl(file.Stream(), mesh); break;
    case TMeshFormat::Raw: WriteRaw(file.Stream(), triangles); break;
    }
    file.Commit();
}
