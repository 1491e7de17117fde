// A PNG encoder for the pictures of the `png` command: 8-bit RGB, no interlacing, zlib from the
// system. The alpha channel of the colour buffer is dropped; the pictures are opaque.
#pragma once

#include <cstdint>
#include <vector>

// `rgba` holds height rows from the top, width pixels of 4 bytes each. Returns the file's bytes.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height);
