#include "render/PictureTiles.h"

#include "runtime/Memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int CeilDiv(std::int64_t a, std::int64_t b) { return static_cast<int>((a + b - 1) / b); }

} // namespace

TTilePlan::TTilePlan(int width, int height, const TTileLimits& limits)
    : width_(width), height_(height)
{
    // The fewest columns the side allows, of equal widths; then strips as high as the tile's and the
    // strip's pixels allow.
    columns_ = CeilDiv(width, limits.Side);
    tileWidth_ = CeilDiv(width, columns_);
    const std::int64_t rows = std::min(limits.Pixels / tileWidth_, limits.StripPixels / width);
    tileHeight_ = static_cast<int>(std::clamp<std::int64_t>(rows, 1, std::min(height, limits.Side)));
    strips_ = CeilDiv(height, tileHeight_);
}

TPictureTile TTilePlan::Tile(int strip, int column) const
{
    const int left = column * tileWidth_, top = strip * tileHeight_;
    return { left, top, std::min(tileWidth_, width_ - left), std::min(tileHeight_, height_ - top) };
}

std::uint64_t TTilePlan::BufferBytes() const
{
    const std::uint64_t tile = std::uint64_t(tileWidth_) * tileHeight_ * 4;
    return tile + (columns_ > 1 ? std::uint64_t(width_) * tileHeight_ * 4 : 0);
}

std::uint64_t TTilePlan::FramebufferBytes() const { return std::uint64_t(tileWidth_) * tileHeight_ * (4 + 4); }

void DrawPictureRows(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour, const TTilePlan& plan, const std::function<void(const std::uint8_t* rgba)>& row,
    const std::function<void(double fraction)>& progress)
{
    RequireMemory(plan.BufferBytes());
    // A tile as OpenGL reads it back, rows from the bottom; and with more than one column, the strip
    // the tiles of a row are gathered in, rows from the top.
    std::vector<std::uint8_t> tilePixels(std::size_t(plan.TileWidth()) * plan.TileHeight() * 4);
    std::vector<std::uint8_t> strip(plan.Columns() > 1 ? std::size_t(plan.Width()) * plan.TileHeight() * 4 : 0);
    const std::size_t stripStride = std::size_t(plan.Width()) * 4;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int tiles = plan.Strips() * plan.Columns();
    int done = 0;
    for (int s = 0; s < plan.Strips(); ++s) {
        int height = 0;
        for (int c = 0; c < plan.Columns(); ++c) {
            const TPictureTile tile = plan.Tile(s, c);
            height = tile.Height;
            DrawPictureTile(projection, tile, frame, mesh, colour);
            glReadPixels(0, 0, tile.Width, tile.Height, GL_RGBA, GL_UNSIGNED_BYTE, tilePixels.data());
            const std::size_t tileStride = std::size_t(tile.Width) * 4;
            if (plan.Columns() == 1) {
                for (int y = tile.Height - 1; y >= 0; --y)
                    row(tilePixels.data() + y * tileStride);
            } else {
                for (int y = 0; y < tile.Height; ++y)
                    std::memcpy(strip.data() + y * stripStride + std::size_t(tile.Left) * 4,
                        tilePixels.data() + (tile.Height - 1 - y) * tileStride, tileStride);
            }
            progress(static_cast<double>(++done) / tiles);
        }
        if (plan.Columns() > 1)
            for (int y = 0; y < height; ++y)
                row(strip.data() + y * stripStride);
    }
}
