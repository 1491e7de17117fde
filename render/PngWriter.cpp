#include "render/PngWriter.h"

#include "runtime/Errors.h"
#include "runtime/Memory.h"

#include <cstring>
#include <string>

namespace {

// The level of every picture: the files stay the same bytes from one version to the next.
constexpr int CompressionLevel = 6;

// How much the compressed data grows at a time.
constexpr std::size_t OutputStep = std::size_t(1) << 16;

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutBigEndianAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The end of a chunk whose length, type and data are the last bytes of `out` from `start` (its
// length field): the length written there, and the CRC of type and data appended.
void EndChunk(std::vector<std::uint8_t>& out, std::size_t start)
{
    PutBigEndianAt(out, start, static_cast<std::uint32_t>(out.size() - start - 8));
    const uLong crc = crc32_z(0L, out.data() + start + 4, out.size() - start - 4);
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The start of a chunk: a length to be filled in by EndChunk, and the type. Returns where it starts.
std::size_t BeginChunk(std::vector<std::uint8_t>& out, const char type[5])
{
    const std::size_t start = out.size();
    PutBigEndian(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

} // namespace

TPngRowEncoder::TPngRowEncoder(int width, int height)
    : width_(width), height_(height), filtered_(static_cast<std::size_t>(width) * 3 + 1)
{
    // The compressed rows at their largest, and what deflate holds besides.
    const std::uint64_t rows = static_cast<std::uint64_t>(filtered_.size()) * static_cast<std::uint64_t>(height);
    RequireMemory(compressBound(static_cast<uLong>(rows)));

    png_ = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    const std::size_t header = BeginChunk(png_, "IHDR");
    PutBigEndian(png_, static_cast<std::uint32_t>(width));
    PutBigEndian(png_, static_cast<std::uint32_t>(height));
    png_.insert(png_.end(), { 8, 2, 0, 0, 0 }); // 8 bits a channel, RGB, deflate, filters, no interlace
    EndChunk(png_, header);
    BeginChunk(png_, "IDAT");
    dataStart_ = png_.size();
    if (deflateInit(&stream_, CompressionLevel) != Z_OK)
        throw EOutOfMemory();
}

TPngRowEncoder::~TPngRowEncoder()
{
    deflateEnd(&stream_);
}

void TPngRowEncoder::AddRow(const std::uint8_t* rgba)
{
    // Every row starts with its filter type. "Sub" (1) stores each byte as the difference to the
    // same channel of the pixel on its left, which turns the flat and smoothly shaded areas of a
    // frame into runs of small numbers that deflate well.
    std::uint8_t* out = filtered_.data();
    *out++ = 1;
    for (int x = 0; x < width_; ++x)
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t left = x > 0 ? rgba[4 * (x - 1) + c] : 0;
            *out++ = static_cast<std::uint8_t>(rgba[4 * x + c] - left);
        }
    stream_.next_in = filtered_.data();
    stream_.avail_in = static_cast<uInt>(filtered_.size());
    Deflate(Z_NO_FLUSH);
    ++rows_;
}

void TPngRowEncoder::Deflate(int flush)
{
    // Fed a row at a time or all at once, deflate makes the same stream: the file is the same bytes.
    for (;;) {
        const std::size_t used = png_.size();
        png_.resize(used + OutputStep);
        stream_.next_out = png_.data() + used;
        stream_.avail_out = static_cast<uInt>(OutputStep);
        const int status = deflate(&stream_, flush);
        const bool full = stream_.avail_out == 0;
        png_.resize(png_.size() - stream_.avail_out);
        if (status == Z_STREAM_END)
            return;
        if (status != Z_OK && status != Z_BUF_ERROR)
            throw Exception("The picture could not be compressed");
        // Without Z_FINISH, done once the input is taken and the output has room to spare.
        if (flush == Z_NO_FLUSH && !full && stream_.avail_in == 0)
            return;
    }
}

std::vector<std::uint8_t> TPngRowEncoder::Finish()
{
    if (rows_ != height_)
        throw Exception("The picture has " + std::to_string(rows_) + " of its " + std::to_string(height_) + " rows");
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    Deflate(Z_FINISH);
    EndChunk(png_, dataStart_ - 8);
    EndChunk(png_, BeginChunk(png_, "IEND"));
    return std::move(png_);
}

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    TPngRowEncoder encoder(width, height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        encoder.AddRow(rgba.data() + y * stride);
    return encoder.Finish();
}

void WritePngFile(TOutputFile& file, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    WritePngBytes(file, EncodePng(rgba, width, height));
}

void WritePngBytes(TOutputFile& file, const std::vector<std::uint8_t>& png)
{
    file.Stream().write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.Commit();
}
