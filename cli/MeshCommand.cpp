#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/MeshOutput.h"
#include "mesh/Closing.h"

namespace {

constexpr const char* HelpIntro =
    "usage: superficies-cli mesh [options] [-o FILE] [--json]\n"
    "Builds the surface F = 0 as the window's \"Activa\" does and prints its measures: triangles,\n"
    "distinct vertices, area, parts and boundary edges, the enclosed volume of a closed mesh,\n"
    "bounding box and the time of each phase.\n"
    "\n";
constexpr const char* HelpOptions =
    "  -o FILE              write the mesh; the extension names the format:\n"
    "                       .obj (welded vertices with normals), .ply (binary), .stl (binary),\n"
    "                       .3mf (millimetres), each closed part facing outward; .raw (the\n"
    "                       triangle list as built, in memory order: 18 little-endian doubles a\n"
    "                       triangle: vertices 0, 1, 2, then normals 0, 1, 2; caps follow it)\n"
    "  --json               print the measures as one JSON object\n"
    "  --layers FIRST:LAST  build only the layers of cells FIRST to LAST along x, counted from 0,\n"
    "                       both included (a LAST past the grid stops at its last layer; a FIRST\n"
    "                       past it is bad input). The .raw files of consecutive ranges, joined\n"
    "                       in order, are the whole build's byte for byte, and\n"
    "                       `superficies-cli convert` writes them as one mesh; with --cap or\n"
    "                       --shell each range is closed where it reaches the box\n";
constexpr const char* HelpExit =
    "\n"
    "Exit status: 0 done, 1 bad input (the window's message on standard error, no file written),\n"
    "2 bad command line.\n";

// FIRST:LAST, two whole numbers with FIRST at most LAST.
TSurfaceModel::TLayerRange LayerRange(const std::string& text)
{
    const std::size_t colon = text.find(':');
    const std::optional<std::int32_t> first = WholeNumber(text.substr(0, colon));
    const std::optional<std::int32_t> last = colon == std::string::npos ? std::nullopt : WholeNumber(text.substr(colon + 1));
    if (!first || !last || *first > *last)
        throw EUsage("--layers wants FIRST:LAST, whole numbers with FIRST at most LAST, not '" + text + "'");
    return { *first, *last };
}

} // namespace

int MeshCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface;
    TMeshOutput output;
    TClosing closing;
    std::optional<TSurfaceModel::TLayerRange> layers;
    const bool read = ReadWords(arguments, out,
        std::string(HelpIntro) + TSurfaceOptions::Help + HelpOptions + ClosingHelp + TMeshOutput::Help + HelpExit, &surface,
        [&](const std::string& word) {
            if (output.Take(word, arguments) || TakeClosing(word, arguments, closing))
                return true;
            if (word != "--layers")
                return false;
            layers = LayerRange(arguments.Value(word));
            return true;
        });
    if (!read)
        return 0;

    output.Open();
    TSurfaceModel model;
    model.Layers = layers;
    BuildFromOptions(model, surface);
    const TClosingReport closed = CloseAtTheBox(model, surface.Texts(), closing, model.Triangles);
    output.Finish(model.Triangles, model.LastBuildTimes, out, closed);
    return 0;
}
