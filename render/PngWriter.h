// The PNG pictures of the companion's `png` command and the window's "Guardar imagen": 8-bit RGB, no
// interlacing, zlib from the system. The alpha channel of the colour buffer is dropped; the pictures
// are opaque.
#pragma once

#include "runtime/OutputFile.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

// A PNG encoded a row at a time, from the top: it holds one filtered row and the compressed data
// (the size of the file), never the picture. The file's bytes are those of EncodePng for the same
// pixels.
class TPngRowEncoder {
public:
    // Raises EOutOfMemory, before anything is allocated, when the compressed data could not fit in
    // the memory the machine can give now at its largest (a picture that does not compress at all).
    TPngRowEncoder(int width, int height);
    ~TPngRowEncoder();
    TPngRowEncoder(const TPngRowEncoder&) = delete;
    TPngRowEncoder& operator=(const TPngRowEncoder&) = delete;

    // The next row: width pixels of 4 bytes (RGBA).
    void AddRow(const std::uint8_t* rgba);
    // The whole file, once every row has been added.
    std::vector<std::uint8_t> Finish();

private:
    // Compresses what the stream holds as input, `flush` as deflate takes it.
    void Deflate(int flush);

    int width_, height_, rows_ = 0;
    std::vector<std::uint8_t> filtered_; // one row with its filter byte
    std::vector<std::uint8_t> png_;      // the file so far: up to the IDAT chunk's data, then that data
    std::size_t dataStart_;              // where the IDAT chunk's data begins in png_
    z_stream stream_ {};
};

// `rgba` holds height rows from the top, width pixels of 4 bytes each. Returns the file's bytes. A
// picture whose compressed copy does not fit in the memory the machine can give now is refused with
// EOutOfMemory before it is allocated.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

// The picture encoded and written to `file`, which is then committed: it appears whole or not at all.
// The caller opens the file, before a long build when there is one, so that a path that takes no file
// is told at once.
void WritePngFile(TOutputFile& file, const std::vector<std::uint8_t>& rgba, int width, int height);
// An encoded file's bytes written to `file`, which is then committed.
void WritePngBytes(TOutputFile& file, const std::vector<std::uint8_t>& png);
