// Pictures drawn in tiles, on Mesa's offscreen context with no display: how a picture is cut, and a
// picture drawn tile by tile against the same picture drawn whole.
#include "render/Offscreen.h"
#include "render/PictureTiles.h"
#include "render/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TilePlan, CutsThePictureIntoTilesThatCoverItOnceWithinTheLimits)
{
    struct Case {
        int width, height;
        TTileLimits limits;
        int columns, strips, tileWidth, tileHeight;
    };
    const std::int64_t M = std::int64_t(1) << 20;
    const Case cases[] = {
        // The panel, and the largest screen's panel four times over, with the pictures' limits.
        { 489, 409, PictureTileLimits, 1, 1, 489, 409 },
        { 5200, 3000, PictureTileLimits, 1, 1, 5200, 3000 },
        { 20800, 12000, PictureTileLimits, 3, 15, 6934, 806 },
        // A strip as wide as the picture, as high as the tile's pixels allow.
        { 12000, 7792, PictureTileLimits, 2, 6, 6000, 1398 },
        { 8192, 8192, PictureTileLimits, 1, 4, 8192, 2048 },
        // The side alone, and the tile's pixels before the strip's.
        { 300, 250, { 128, M, M }, 3, 2, 100, 128 },
        { 300, 250, { 128, 100 * 40, M }, 3, 7, 100, 40 },
        // A row a strip at the least.
        { 1000, 10, { 1000, 10, 10 }, 1, 10, 1000, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const TTilePlan plan(c.width, c.height, c.limits);
        EXPECT_EQ(plan.Columns(), c.columns);
        EXPECT_EQ(plan.Strips(), c.strips);
        EXPECT_EQ(plan.TileWidth(), c.tileWidth);
        EXPECT_EQ(plan.TileHeight(), c.tileHeight);
        // Every pixel in exactly one tile, and every tile within the limits.
        std::vector<int> rowCover(c.height, 0), columnCover(c.width, 0);
        std::int64_t area = 0;
        for (int s = 0; s < plan.Strips(); ++s)
            for (int k = 0; k < plan.Columns(); ++k) {
                const TPictureTile tile = plan.Tile(s, k);
                ASSERT_GT(tile.Width, 0);
                ASSERT_GT(tile.Height, 0);
                EXPECT_LE(tile.Width, plan.TileWidth());
                EXPECT_LE(tile.Height, plan.TileHeight());
                EXPECT_LE(std::max(tile.Width, tile.Height), c.limits.Side);
                EXPECT_LE(std::int64_t(tile.Width) * tile.Height, std::max<std::int64_t>(c.limits.Pixels, tile.Width));
                area += std::int64_t(tile.Width) * tile.Height;
                if (k == 0)
                    for (int y = tile.Top; y < tile.Top + tile.Height; ++y)
                        ++rowCover[y];
                if (s == 0)
                    for (int x = tile.Left; x < tile.Left + tile.Width; ++x)
                        ++columnCover[x];
            }
        EXPECT_EQ(area, std::int64_t(c.width) * c.height);
        EXPECT_TRUE(std::all_of(rowCover.begin(), rowCover.end(), [](int n) { return n == 1; }));
        EXPECT_TRUE(std::all_of(columnCover.begin(), columnCover.end(), [](int n) { return n == 1; }));
    }
}

// The picture drawn whole on one context, rows from the top.
std::vector<std::uint8_t> Whole(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh)
{
    TOffscreenContext gl(projection.Width, projection.Height);
    DrawPictureFrame(projection, frame, mesh, TSceneColour());
    return gl.Rgba();
}

// The same picture drawn tile by tile on a context of one tile's size, gathered from its rows.
std::vector<std::uint8_t> Tiled(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    const TTileLimits& limits, int& rows, std::vector<double>& told)
{
    const TTilePlan plan(projection.Width, projection.Height, limits);
    TOffscreenContext gl(plan.TileWidth(), plan.TileHeight());
    std::vector<std::uint8_t> picture;
    const std::size_t stride = std::size_t(projection.Width) * 4;
    DrawPictureRows(projection, frame, mesh, TSceneColour(), plan,
        [&](const std::uint8_t* rgba) {
            picture.insert(picture.end(), rgba, rgba + stride);
            ++rows;
        },
        [&](double fraction) { told.push_back(fraction); });
    return picture;
}

// Drawn in tiles, the picture is the picture drawn whole but for the rounding of the narrowed
// projection. Measured on Mesa's software rasteriser: 2 of 117,592 drawn pixels differ for the lit
// sphere, 9 of 75,771 with the box and axes, none for the outlines; each such pixel on the edge of a
// triangle or a line, taking the colour the whole picture has one pixel away. The test allows one
// pixel in a thousand, each within one pixel of its colour. The tiles are small and many (every
// tile edge crosses the scene), so that every kind of edge is cut.
TEST(PictureTiles, ATiledPictureIsThePictureDrawnWhole)
{
    const TSceneMesh sphere = NarrowTriangles(AsTriangles(SphereTriangles(1.0, 40, 60)));
    const TSceneMesh torus = NarrowTriangles(AsTriangles(SphereTriangles(0.5, 24, 36, true, 0.3, 0.2, 0.1)));
    struct Case {
        const char* what;
        TSceneFrame frame;
        const TSceneMesh& mesh;
    };
    const Case cases[] = {
        { "the lit sphere", { -1, 1, -1, 1, -1, 1, 3, 0, 0, 4, true, GL_FILL, false, false }, sphere },
        { "turned, with the box and the axes", { -1, 1, -1, 1, -1, 1, 3, 30, -50, 5, true, GL_FILL, true, true }, sphere },
        { "outlines, unlit, back faces", { -1, 1, -1, 1, -1, 1, 3, -20, 15, 4.5, false, GL_LINE, true, false }, torus },
    };
    const TSceneProjection projection { -1, 1, -1, 1, 3, 50, 600, 500 };
    const TTileLimits limits { 128, 128 * 96, 600 * 96 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> whole = Whole(projection, c.frame, c.mesh);
        int rows = 0;
        std::vector<double> told;
        const std::vector<std::uint8_t> tiled = Tiled(projection, c.frame, c.mesh, limits, rows, told);
        ASSERT_EQ(rows, projection.Height);
        ASSERT_EQ(tiled.size(), whole.size());
        // 5 columns by 6 strips, told after each.
        ASSERT_EQ(told.size(), 30u);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(told.back(), 1.0);

        const auto at = [&](const std::vector<std::uint8_t>& p, int x, int y) {
            const std::uint8_t* q = &p[(std::size_t(y) * projection.Width + x) * 4];
            return std::array<int, 3> { q[0], q[1], q[2] };
        };
        int different = 0, drawn = 0, farther = 0;
        for (int y = 0; y < projection.Height; ++y)
            for (int x = 0; x < projection.Width; ++x) {
                const auto w = at(whole, x, y), t = at(tiled, x, y);
                drawn += w != std::array<int, 3> { 255, 255, 255 };
                if (w == t)
                    continue;
                ++different;
                // The colour is found within one pixel in the whole picture.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= projection.Width || ny >= projection.Height)
                            continue;
                        const auto n = at(whole, nx, ny);
                        near |= std::abs(n[0] - t[0]) <= 1 && std::abs(n[1] - t[1]) <= 1 && std::abs(n[2] - t[2]) <= 1;
                    }
                farther += !near;
            }
        EXPECT_GT(drawn, 10000);
        EXPECT_LE(different, drawn / 1000);
        EXPECT_EQ(farther, 0);
    }
}

// A picture that fits in one tile is drawn exactly as DrawPictureFrame draws it.
TEST(PictureTiles, APictureOfOneTileIsThePictureDrawnWhole)
{
    const TSceneMesh sphere = NarrowTriangles(AsTriangles(SphereTriangles(1.0, 40, 60)));
    const TSceneProjection projection { -1, 1, -1, 1, 3, 50, 489, 409 };
    const TSceneFrame frame { -1, 1, -1, 1, -1, 1, 3, 25, -40, 6, false, GL_FILL, true, true };
    int rows = 0;
    std::vector<double> told;
    EXPECT_EQ(Tiled(projection, frame, sphere, PictureTileLimits, rows, told), Whole(projection, frame, sphere));
    EXPECT_EQ(told, std::vector<double> { 1.0 });
}

} // namespace
