// The mesh file formats of the `mesh` command. Each writer puts the whole file on `out` and reports
// a failed write through the stream's state. The raw format is read back too (`convert` joins the
// parts of a build).
//   OBJ  text: the welded vertices ("v"), their unit normals ("vn"), faces "f a//a b//b c//c"
//   PLY  binary little-endian: vertices as doubles with their normals, faces as lists of int
//   STL  binary: an 80-byte header, the count, then per face its normal and corners as floats
//   RAW  the triangle list as it is in memory: 18 little-endian doubles a triangle, nothing else
#pragma once

#include "mesh/WeldedMesh.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class TMeshFormat { Obj, Ply, Stl, Raw };

// The format named by the file's extension (any case); none for another extension.
std::optional<TMeshFormat> MeshFormatOf(const std::string& path);

void WriteObj(std::ostream& out, const TWeldedMesh& mesh);
void WritePly(std::ostream& out, const TWeldedMesh& mesh);
void WriteStl(std::ostream& out, const TWeldedMesh& mesh);
void WriteRaw(std::ostream& out, const TTriangles& triangles);

// The triangles of the raw files at `paths`, joined in the order given. Each file is read to its
// end, whatever size it reports (a pipe, a file of /proc), and must hold a whole number of
// triangles; the sizes that the files report are checked before any is read. Raises ESystemError
// "Cannot read '<path>': <the system's reason>" for a file that cannot be read, Exception "'<path>'
// is not a raw triangle list: ..." for one that is not whole triangles, and EOutOfMemory when the
// joined list, or the sizes the files report, cannot be held.
TTriangles ReadRaw(const std::vector<std::string>& paths);
