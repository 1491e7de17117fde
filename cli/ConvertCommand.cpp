#include "cli/Commands.h"

#include "cli/CommandHelpers.h"
#include "cli/Summary.h"
#include "mesh/MeshExport.h"
#include "runtime/Errors.h"
#include "runtime/OutputFile.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A raw file holds the list as it is in memory, which is its little-endian form only here.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr const char* Help =
    "usage: superficies-cli convert PART.raw... -o FILE [--json]\n"
    "Joins raw triangle lists, as `mesh -o FILE.raw` writes them (18 little-endian doubles a\n"
    "triangle), in the order given, and writes them as `mesh -o` writes a build: welded, each\n"
    "closed part facing outward. With the parts of a build made by `mesh --layers` for\n"
    "consecutive ranges, the file is the one the whole build would give. Prints the measures as\n"
    "`mesh` does.\n"
    "\n"
    "  -o FILE              the mesh to write: .obj, .ply, .stl, or .raw (the joined list)\n"
    "  --json               print the measures as one JSON object\n"
    "\n"
    "Exit status: 0 done, 1 bad input (a file that cannot be read or is not a raw list, with the\n"
    "reason on standard error, no file written), 2 bad command line.\n";

[[noreturn]] void CannotRead(const std::string& path, int error)
{
    throw Exception("Cannot read '" + path + "': " + std::strerror(error));
}

// The triangles a raw file holds; its size must be a whole number of them.
std::size_t RawTriangles(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error)
        CannotRead(path, error.value());
    if (bytes % sizeof(TTriangle) != 0)
        throw Exception("'" + path + "' is not a raw triangle list: its " + std::to_string(bytes)
            + " bytes are not a whole number of " + std::to_string(sizeof(TTriangle)) + "-byte triangles");
    return static_cast<std::size_t>(bytes / sizeof(TTriangle));
}

void ReadRaw(const std::string& path, TTriangle* into, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        CannotRead(path, errno);
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count * sizeof(TTriangle)));
    if (static_cast<std::size_t>(in.gcount()) != count * sizeof(TTriangle))
        throw Exception("Cannot read '" + path + "': it ended early");
}

} // namespace

int ConvertCommand(TArguments& arguments, std::ostream& out)
{
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    bool json = false;
    while (!arguments.Done()) {
        const std::string& word = arguments.Next();
        if (TArguments::IsHelp(word)) {
            out << Help;
            return 0;
        }
        if (word == "-o")
            output = arguments.Value(word);
        else if (word == "--json")
            json = true;
        else if (TArguments::IsOption(word))
            Unexpected(word);
        else
            inputs.push_back(word);
    }
    if (inputs.empty())
        throw EUsage("convert needs one raw file or more");
    if (!output)
        throw EUsage("convert needs -o FILE");
    const std::optional<TMeshFormat> format = MeshFormatOf(*output);
    if (!format)
        throw EUsage("'" + *output + "' does not end in .obj, .ply, .stl or .raw");

    TOutputFile file(*output);
    // Every size is checked before anything is read.
    std::vector<std::size_t> counts;
    std::size_t total = 0;
    for (const std::string& input : inputs) {
        counts.push_back(RawTriangles(input));
        total += counts.back();
    }
    TTriangles triangles;
    if (total > 0) {
        TTriangle* next = triangles.Append(total);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            ReadRaw(inputs[i], next, counts[i]);
            next += counts[i];
        }
    }

    const auto start = std::chrono::steady_clock::now();
    TSummary summary;
    summary.Triangles = triangles.size();
    const TPreparedMesh mesh = PrepareMesh(triangles, [&] {
        if (format != TMeshFormat::Raw)
            triangles.Clear();
    });
    summary.Mesh = mesh.Stats;
    summary.DegenerateDropped = mesh.Mesh.DegenerateDropped;
    summary.NonFiniteDropped = mesh.Mesh.NonFiniteDropped;
    summary.TurnedParts = mesh.TurnedParts;
    summary.RawOutput = format == TMeshFormat::Raw;
    WriteMesh(file.Stream(), *format, mesh, triangles);
    file.Commit();
    summary.WriteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << (json ? SummaryJson(summary) : SummaryText(summary));
    return 0;
}
