// Write3mf for the programs: the first call loads the 3MF module (ThreeMfModule.cpp) and every call
// goes through it. The module lies at SUPERFICIES_3MF_MODULE from the program's own folder, in the
// build as once installed.
#include "mesh/ThreeMfWriter.h"

#include "runtime/Module.h"

void Write3mf(std::ostream& out, const TWeldedMesh& mesh, const TMeshParts& parts, T3mfObjects objects)
{
    using TWriteEntry = void (*)(std::ostream&, const TWeldedMesh&, const TMeshParts&, T3mfObjects);
    static const auto entry
        = reinterpret_cast<TWriteEntry>(LoadModuleEntry(SUPERFICIES_3MF_MODULE, "SuperficiesWrite3mf", "3MF writer"));
    entry(out, mesh, parts, objects);
}
