#include "mesh/MeshWriters.h"

#include "mesh/MeshMeasures.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

static_assert(std::endian::native == std::endian::little,
    "the binary formats are written straight from memory and raw lists read straight into it, which must be little-endian");

namespace {

// Shortest text that reads back as the same double.
void AppendNumber(std::string& text, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

// Bytes on their way to the stream, a block at a time, so that a large mesh is never held twice.
class TSink {
public:
    explicit TSink(std::ostream& out) : out_(out) {}
    ~TSink() { Flush(); }

    template <typename T>
    void Put(T value)
    {
        std::memcpy(buffer_ + used_, &value, sizeof value);
        used_ += sizeof value;
    }
    void Put(const std::string& text)
    {
        for (char c : text) {
            Put(c);
            Check();
        }
    }
    // Call after each record (at most Spare bytes): writes the block out once it is full.
    void Check()
    {
        if (used_ >= Block)
            Flush();
    }
    void Flush()
    {
        out_.write(buffer_, static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t Block = 1 << 16, Spare = 256;
    std::ostream& out_;
    char buffer_[Block + Spare];
    std::size_t used_ = 0;
};

[[noreturn]] void CannotRead(const std::string& path, int error)
{
    throw Exception("Cannot read '" + path + "': " + std::strerror(error));
}

// The triangles a raw file holds; its size must be a whole number of them.
std::size_t RawTriangleCount(const std::string& path)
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

// The first into.size() triangles of the raw file at `path`.
void ReadRawInto(const std::string& path, std::span<TTriangle> into)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        CannotRead(path, errno);
    in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size_bytes()));
    if (static_cast<std::size_t>(in.gcount()) != into.size_bytes())
        throw Exception("Cannot read '" + path + "': it ended early");
}

} // namespace

std::optional<TMeshFormat> MeshFormatOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "obj")
        return TMeshFormat::Obj;
    if (extension == "ply")
        return TMeshFormat::Ply;
    if (extension == "stl")
        return TMeshFormat::Stl;
    if (extension == "raw")
        return TMeshFormat::Raw;
    if (extension == "3mf")
        return TMeshFormat::ThreeMf;
    return std::nullopt;
}

void WriteObj(std::ostream& out, const TWeldedMesh& mesh)
{
    std::string text = "# superficies-cli\n";
    const auto flush = [&] {
        if (text.size() >= (1 << 16)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    };
    const auto line = [&](const char* keyword, const TPoint3& p) {
        text += keyword;
        for (double c : p) {
            text += ' ';
            AppendNumber(text, c);
        }
        text += '\n';
        flush();
    };
    for (const TPoint3& p : mesh.Positions)
        line("v", p);
    for (const TPoint3& n : mesh.Normals)
        line("vn", n);
    // OBJ counts from 1; a vertex and its normal share their number.
    char buffer[16];
    for (const auto& face : mesh.Faces) {
        text += 'f';
        for (std::uint32_t v : face) {
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, v + 1).ptr;
            text += ' ';
            text.append(buffer, end);
            text += "//";
            text.append(buffer, end);
        }
        text += '\n';
        flush();
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WritePly(std::ostream& out, const TWeldedMesh& mesh)
{
    const std::string header = "ply\n"
                               "format binary_little_endian 1.0\n"
                               "comment superficies-cli\n"
                               "element vertex "
        + std::to_string(mesh.Positions.size())
        + "\n"
          "property double x\nproperty double y\nproperty double z\n"
          "property double nx\nproperty double ny\nproperty double nz\n"
          "element face "
        + std::to_string(mesh.Faces.size())
        + "\n"
          "property list uchar int vertex_indices\n"
          "end_header\n";
    TSink sink(out);
    sink.Put(header);
    for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
        for (double c : mesh.Positions[v])
            sink.Put(c);
        for (double c : mesh.Normals[v])
            sink.Put(c);
        sink.Check();
    }
    for (const auto& face : mesh.Faces) {
        sink.Put(static_cast<std::uint8_t>(3));
        for (std::uint32_t v : face)
            sink.Put(static_cast<std::int32_t>(v));
        sink.Check();
    }
}

void WriteStl(std::ostream& out, const TWeldedMesh& mesh)
{
    // The header must not begin with "solid", which would announce the text format.
    char header[80] = {};
    std::strncpy(header, "binary STL written by superficies-cli", sizeof header);
    TSink sink(out);
    for (char c : header)
        sink.Put(c);
    sink.Put(static_cast<std::uint32_t>(mesh.Faces.size()));
    const auto narrowed = [](const TPoint3& p) {
        return TPoint3 { static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]) };
    };
    for (const auto& face : mesh.Faces) {
        // The normal of the corners as the file holds them, in floats: for a sliver the rounding
        // can turn the face, and a reader checks the normal against the corners it reads.
        const TPoint3 corners[3] = { narrowed(mesh.Positions[face[0]]), narrowed(mesh.Positions[face[1]]),
            narrowed(mesh.Positions[face[2]]) };
        for (double c : FaceNormal(corners[0], corners[1], corners[2]))
            sink.Put(static_cast<float>(c));
        for (const TPoint3& corner : corners)
            for (double c : corner)
                sink.Put(static_cast<float>(c));
        sink.Put(static_cast<std::uint16_t>(0));
        sink.Check();
    }
}

void WriteRaw(std::ostream& out, const TTriangles& triangles)
{
    if (triangles.empty())
        return;
    out.write(reinterpret_cast<const char*>(triangles.data()),
        static_cast<std::streamsize>(triangles.size() * sizeof(TTriangle)));
}

TTriangles ReadRaw(const std::vector<std::string>& paths)
{
    std::vector<std::size_t> counts;
    std::size_t total = 0;
    for (const std::string& path : paths) {
        counts.push_back(RawTriangleCount(path));
        total += counts.back();
    }
    TTriangles triangles;
    if (total > 0) {
        TTriangle* next = triangles.Append(total);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ReadRawInto(paths[i], { next, counts[i] });
            next += counts[i];
        }
    }
    return triangles;
}
