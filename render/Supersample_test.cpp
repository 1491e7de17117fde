// The reduction of a picture drawn larger: means in linear light, exact for blocks of one colour,
// untouched at factor 1, the same row by row as whole; and on a drawn sphere, a silhouette that
// shades off instead of stepping.
#include "render/Supersample.h"

#include "render/Picture.h"
#include "surface/SurfaceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::vector<std::uint8_t> Pixels(int count, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(count) * 4, 255);
    for (std::size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return p;
}

// The sRGB byte of a light, by the standard's own formula.
int SrgbByte(double light)
{
    const double c = light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255));
}

TEST(ReducePicture, TakesTheMeanOfEachBlockInLinearLight)
{
    struct Case {
        const char* what;
        int factor;
        std::vector<std::uint8_t> block; // factor × factor pixels, rows from the top
        int expected[3];
    };
    const std::vector<std::uint8_t> white = Pixels(1, 255, 255, 255), black = Pixels(1, 0, 0, 0);
    auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Case cases[] = {
        { "one colour stays itself", 3, Pixels(9, 17, 128, 250), { 17, 128, 250 } },
        { "half white, half black: half the light", 2, join({ white, black, black, white }),
            { SrgbByte(0.5), SrgbByte(0.5), SrgbByte(0.5) } },
        { "a quarter white", 2, join({ white, black, black, black }), { SrgbByte(0.25), SrgbByte(0.25), SrgbByte(0.25) } },
        { "one pixel, factor 1", 1, Pixels(1, 3, 4, 5), { 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> reduced = ReducePicture(c.block, 1, 1, c.factor);
        ASSERT_EQ(reduced.size(), 4u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(reduced[i], c.expected[i]) << i;
        EXPECT_EQ(reduced[3], 255);
    }
}

// Row by row (as the tiles of a saved picture come) gives what the whole picture gives, for a
// picture of several blocks each way.
TEST(TRowReducer, RowByRowIsThePictureReducedWhole)
{
    const int width = 5, height = 3, factor = 3;
    std::vector<std::uint8_t> large;
    for (int i = 0; i < width * height * factor * factor; ++i)
        large.insert(large.end(), { std::uint8_t(i * 7), std::uint8_t(i * 13 + 5), std::uint8_t(255 - i), 255 });
    const std::vector<std::uint8_t> whole = ReducePicture(large, width, height, factor);
    std::vector<std::uint8_t> rows;
    int count = 0;
    TRowReducer reducer(width, factor, [&](const std::uint8_t* row) {
        rows.insert(rows.end(), row, row + width * 4);
        ++count;
    });
    for (int y = 0; y < height * factor; ++y)
        reducer.AddRow(large.data() + std::size_t(y) * width * factor * 4);
    EXPECT_EQ(count, height);
    EXPECT_EQ(rows, whole);
    // The second pixel of the first row is the mean of its own block, not its neighbour's.
    double light = 0;
    for (int y = 0; y < factor; ++y)
        for (int x = factor; x < 2 * factor; ++x) {
            const double c = large[4 * (std::size_t(y) * width * factor + x)] / 255.0;
            light += c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
    EXPECT_NEAR(whole[4], SrgbByte(light / (factor * factor)), 1);
}

// Pixels along the silhouette of a drawn sphere that are neither the background nor the surface:
// the first drawn pixel of each row, counted when it is closer to white than to the surface.
int SoftEdges(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    int soft = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[4 * (std::size_t(y) * width + x)];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                continue;
            soft += p[0] > 80; // the blue surface has little red; a blend with white has much
            break;
        }
    return soft;
}

TEST(RenderPicture, SupersamplingShadesTheSilhouetteOffAndOneIsThePlainPicture)
{
    TSurfaceModel model;
    model.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", "20", "20", "20", "x^2+y^2+z^2-0.81" });
    const int width = 200, height = 160;
    TPictureView view { width, height, 0, 0, 4, true, GL_FILL, false, false };
    const std::vector<std::uint8_t> plain = RenderPicture(model, view);
    view.Antialias = 1;
    EXPECT_EQ(RenderPicture(model, view), plain);
    view.Antialias = 4;
    const std::vector<std::uint8_t> smooth = RenderPicture(model, view);
    ASSERT_EQ(smooth.size(), plain.size());
    // The sphere spans about 90 rows; stepped, hardly a row starts with a blend.
    EXPECT_LT(SoftEdges(plain, width, height), 10);
    EXPECT_GT(SoftEdges(smooth, width, height), 50);
}

} // namespace
