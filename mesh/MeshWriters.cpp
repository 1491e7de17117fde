#include "mesh/MeshWriters.h"

#include "mesh/MeshMeasures.h"
#include "runtime/Errors.h"
#include "runtime/Memory.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    throw ESystemError(ESystemError::ReadFile, path, error);
}

[[noreturn]] void NotWholeTriangles(const std::string& path, std::uint64_t bytes)
{
    throw Exception("'" + path + "' is not a raw triangle list: its " + std::to_string(bytes)
        + " bytes are not a whole number of " + std::to_string(sizeof(TTriangle)) + "-byte triangles");
}

// The size that the system reports for the file at `path`, checked before any file is read: a
// regular file must hold whole triangles. A pipe, a device or a file of /proc reports 0 or a size
// that it does not keep to; what it holds is checked as it is read.
std::uint64_t ReportedBytes(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        CannotRead(path, errno);
    if (S_ISDIR(status.st_mode))
        CannotRead(path, EISDIR);
    if (!S_ISREG(status.st_mode))
        return 0;
    const auto bytes = static_cast<std::uint64_t>(status.st_size);
    if (bytes % sizeof(TTriangle) != 0)
        NotWholeTriangles(path, bytes);
    return bytes;
}

// Appends the triangles of the file at `path`, read to its end whatever size it reported.
void AppendRaw(const std::string& path, TTriangles& triangles)
{
    struct TDescriptor {
        int Fd;
        ~TDescriptor()
        {
            if (Fd >= 0)
                close(Fd);
        }
    } const file { open(path.c_str(), O_RDONLY | O_CLOEXEC) };
    if (file.Fd < 0)
        CannotRead(path, errno);

    // A triangle may arrive in pieces: what is left over from one read waits at the front of the
    // block for the rest.
    constexpr std::size_t BlockTriangles = 4096;
    std::vector<char> block(BlockTriangles * sizeof(TTriangle));
    std::size_t held = 0;
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t count = read(file.Fd, block.data() + held, block.size() - held);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            CannotRead(path, errno);
        if (count == 0)
            break;
        held += static_cast<std::size_t>(count);
        total += static_cast<std::uint64_t>(count);
        const std::size_t whole = held / sizeof(TTriangle);
        if (whole == 0)
            continue;
        std::memcpy(triangles.Append(whole), block.data(), whole * sizeof(TTriangle));
        held -= whole * sizeof(TTriangle);
        std::memmove(block.data(), block.data() + whole * sizeof(TTriangle), held);
    }
    if (held != 0)
        NotWholeTriangles(path, total);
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
    // The sizes first, so that a file of the wrong size or a list too large for the memory is told
    // before hours of reading; their sum is checked for overflow, for files may claim any size.
    std::uint64_t reported = 0;
    for (const std::string& path : paths)
        if (__builtin_add_overflow(reported, ReportedBytes(path), &reported))
            throw EOutOfMemory();
    RequireMemory(reported);

    TTriangles triangles;
    for (const std::string& path : paths)
        AppendRaw(path, triangles);
    return triangles;
}
