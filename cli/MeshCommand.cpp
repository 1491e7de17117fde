#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/Summary.h"
#include "mesh/MeshExport.h"
#include "runtime/OutputFile.h"

#include <chrono>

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
    "                       each closed part facing outward; .raw (the triangle list as built, in\n"
    "                       memory order: 18 little-endian doubles a triangle: vertices 0, 1, 2,\n"
    "                       then normals 0, 1, 2)\n"
    "  --json               print the measures as one JSON object\n"
    "  --layers FIRST:LAST  build only the layers of cells FIRST to LAST along x, counted from 0,\n"
    "                       both included (a LAST past the grid stops at its last layer; a FIRST\n"
    "                       past it is bad input). The .raw files of consecutive ranges, joined\n"
    "                       in order, are the whole build's byte for byte, and\n"
    "                       `superficies-cli convert` writes them as one mesh\n"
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
    std::optional<std::string> output;
    bool json = false;
    std::optional<TSurfaceModel::TLayerRange> layers;
    while (!arguments.Done()) {
        const std::string& word = arguments.Next();
        if (TArguments::IsHelp(word)) {
            out << HelpIntro << TSurfaceOptions::Help << HelpOptions;
            return 0;
        }
        if (surface.Take(word, arguments))
            continue;
        if (word == "-o")
            output = arguments.Value(word);
        else if (word == "--json")
            json = true;
        else if (word == "--layers")
            layers = LayerRange(arguments.Value(word));
        else
            Unexpected(word);
    }
    std::optional<TMeshFormat> format;
    if (output) {
        format = MeshFormatOf(*output);
        if (!format)
            throw EUsage("'" + *output + "' does not end in .obj, .ply, .stl or .raw");
    }

    // The output is opened first, so that a folder that takes no file is told before a long build.
    std::optional<TOutputFile> file;
    if (output)
        file.emplace(*output);

    const TSurfaceTexts texts = surface.Texts();
    TSurfaceModel model;
    model.Params = surface.ParamValues();
    model.Threads = surface.Threads();
    model.Layers = layers;
    WarnAboutTexts(texts);
    BuildShowingProgress(model, texts);

    const auto start = std::chrono::steady_clock::now();
    TSummary summary;
    summary.Triangles = model.Triangles.size();
    // Only the raw file reads the list again: otherwise it goes back once welded, and the parts and
    // the orientation of a huge mesh find its memory free.
    const TPreparedMesh mesh = PrepareMesh(model.Triangles, [&] {
        if (format != TMeshFormat::Raw)
            model.Triangles.Clear();
    });
    summary.Mesh = mesh.Stats;
    summary.DegenerateDropped = mesh.Mesh.DegenerateDropped;
    summary.NonFiniteDropped = mesh.Mesh.NonFiniteDropped;
    summary.TurnedParts = mesh.TurnedParts;
    summary.RawOutput = format == TMeshFormat::Raw;
    summary.Times = model.LastBuildTimes;
    if (file) {
        WriteMesh(file->Stream(), *format, mesh, model.Triangles);
        file->Commit();
    }
    summary.WriteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << (json ? SummaryJson(summary) : SummaryText(summary));
    return 0;
}
