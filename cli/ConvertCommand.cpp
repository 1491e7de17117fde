#include "cli/Commands.h"

#include "cli/MeshOutput.h"

#include <string>
#include <vector>

namespace {

constexpr const char* Help =
    "usage: superficies-cli convert PART.raw... -o FILE [--json]\n"
    "Joins raw triangle lists, as `mesh -o FILE.raw` writes them (18 little-endian doubles a\n"
    "triangle), in the order given, and writes them as `mesh -o` writes a build: welded, each\n"
    "closed part facing outward. With the parts of a build made by `mesh --layers` for\n"
    "consecutive ranges, the file is the one the whole build would give (parts made with --cap or\n"
    "--shell carry their caps, so the joined mesh is closed). Prints the measures as `mesh` does.\n"
    "\n"
    "  -o FILE              the mesh to write: .obj, .ply, .stl, .3mf, or .raw (the joined list)\n"
    "  --json               print the measures as one JSON object\n";
constexpr const char* HelpExit =
    "\n"
    "Exit status: 0 done, 1 bad input (a file that cannot be read or is not a raw list, with the\n"
    "reason on standard error, no file written), 2 bad command line.\n";

} // namespace

int ConvertCommand(TArguments& arguments, std::ostream& out)
{
    std::vector<std::string> inputs;
    TMeshOutput output;
    const bool read = ReadWords(arguments, out, std::string(Help) + TMeshOutput::Help + HelpExit, nullptr, [&](const std::string& word) {
        if (output.Take(word, arguments))
            return true;
        if (TArguments::IsOption(word))
            return false;
        inputs.push_back(word);
        return true;
    });
    if (!read)
        return 0;
    if (inputs.empty())
        throw EUsage("convert needs one raw file or more");
    if (!output.HasPath())
        throw EUsage("convert needs -o FILE");

    output.Open();
    TTriangles triangles = ReadRaw(inputs);
    output.Finish(triangles, {}, out);
    return 0;
}
