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
    "\n"
    "Exit status: 0 done, 1 bad input (the window's message on standard error, no file written),\n"
    "2 bad command line.\n";

} // namespace

int MeshCommand(TArguments& arguments, std::ostream& out)
{
    TSurfaceOptions surface;
    std::optional<std::string> output;
    bool json = false;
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
    WarnAboutTexts(texts);
    BuildShowingProgress(model, texts);

    const auto start = std::chrono::steady_clock::now();
    const TPreparedMesh mesh = PrepareMesh(model.Triangles);
    TSummary summary;
    summary.Triangles = model.Triangles.size();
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
