// The 3MF writer as a module of its own, which a program loads only when it writes a 3MF file
// (ThreeMfLoader.cpp). lib3mf brings libzip and libcrypto: thousands of symbol lookups that a program
// linked with them pays at every start, most of a short command's time.
#include "mesh/ThreeMfWriter.h"

#include <ostream>

extern "C" __attribute__((visibility("default"))) void SuperficiesWrite3mf(
    std::ostream& out, const TWeldedMesh& mesh, const TMeshParts& parts, T3mfObjects objects)
{
    Write3mf(out, mesh, parts, objects);
}
