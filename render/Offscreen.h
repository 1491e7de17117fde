// A window-less OpenGL context (Mesa's OSMesa) with an RGBA colour buffer and a 24-bit depth buffer,
// for drawing the scene without a display: in tests, benchmarks and offscreen pictures.
#pragma once

#include "render/Rgb.h"

#include <cstdint>
#include <vector>

class TOffscreenContext {
public:
    // Creates the context and makes it current; raises Exception when Mesa refuses.
    TOffscreenContext(int width, int height);
    ~TOffscreenContext();
    TOffscreenContext(const TOffscreenContext&) = delete;
    TOffscreenContext& operator=(const TOffscreenContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at column x, row y counted from the top, after glFinish.
    TRgb Pixel(int x, int y) const;
    // The whole colour buffer, rows from the top, 4 bytes (RGBA) a pixel.
    std::vector<std::uint8_t> Rgba() const;

private:
    int width_, height_;
    void* context_;
    std::vector<std::uint8_t> buffer_; // rows from the bottom, as OpenGL numbers them
};
