// A picture drawn as tiles: one framebuffer of a tile's size draws the picture part by part, each
// part with the projection narrowed to it, and the rows are handed on from the top as soon as a strip
// of tiles is done (DrawPictureTile draws a tile). So a picture larger than any framebuffer the
// driver makes can be drawn, and the memory it takes is that of a tile and a strip, not of the
// picture. A picture that fits in one tile is drawn exactly as DrawPictureFrame draws it.
#pragma once

#include "render/PictureFrame.h"

#include <cstdint>
#include <functional>

// How large a tile and a strip may be.
struct TTileLimits {
    int Side;                 // pixels each way: what the driver's framebuffers and viewports take
    std::int64_t Pixels;      // pixels of one tile
    std::int64_t StripPixels; // pixels of one strip (a row of tiles, the picture's width)
};

// What pictures are drawn with: a tile of up to 16 million pixels (a 5200 × 3000 screen whole), at
// most 8192 each way. The driver's own limits may narrow the side further.
inline constexpr TTileLimits PictureTileLimits { 8192, std::int64_t(1) << 24, std::int64_t(1) << 24 };

// How a picture of width × height is cut: strips from the top, each of Columns() tiles from the
// left. Every tile has the largest tile's size but those of the last column and the last strip.
class TTilePlan {
public:
    TTilePlan(int width, int height, const TTileLimits& limits);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Columns() const { return columns_; }
    int Strips() const { return strips_; }
    // The largest tile's size: the framebuffer a picture is drawn in.
    int TileWidth() const { return tileWidth_; }
    int TileHeight() const { return tileHeight_; }
    TPictureTile Tile(int strip, int column) const;

    // The memory the drawing takes besides the framebuffer's own: a tile read back and, with more
    // than one column, the strip it is copied into (4 bytes a pixel each).
    std::uint64_t BufferBytes() const;
    // The framebuffer of a tile, colour and depth (4 bytes a pixel each).
    std::uint64_t FramebufferBytes() const;

private:
    int width_, height_, columns_, strips_, tileWidth_, tileHeight_;
};

// Draws the picture of `projection` tile by tile as `plan` cuts it, into the current framebuffer
// (at least plan.TileWidth() × plan.TileHeight()), reads each tile back, and hands the picture's rows
// to `row` from the top, each once, 4 bytes (RGBA) a pixel. `progress` is told the fraction of the
// tiles done after each; it may raise to stop the drawing.
void DrawPictureRows(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour, const TTilePlan& plan, const std::function<void(const std::uint8_t* rgba)>& row,
    const std::function<void(double fraction)>& progress);
