// The encoder's files read back by an independent decoder (Qt's).
#include "render/PngWriter.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Decode(const std::vector<std::uint8_t>& png)
{
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image;
}

TEST(PngWriter, PixelsReadBackExactly)
{
    struct Size {
        int width, height;
    };
    for (const Size size : { Size { 1, 1 }, Size { 7, 3 }, Size { 489, 409 } }) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // A pattern that every filter byte and every channel sees change, alpha varying too
        // (the pictures are opaque: it must be dropped).
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width) * size.height * 4);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * size.width + x)];
                p[0] = static_cast<std::uint8_t>(x * 7 + y);
                p[1] = static_cast<std::uint8_t>(255 - x * 3);
                p[2] = static_cast<std::uint8_t>(x ^ (y * 5));
                p[3] = static_cast<std::uint8_t>(x + y);
            }
        const QImage image = Decode(EncodePng(rgba, size.width, size.height));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), size.width);
        ASSERT_EQ(image.height(), size.height);
        EXPECT_FALSE(image.hasAlphaChannel());
        int wrong = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * size.width + x)];
                if (image.pixel(x, y) != qRgb(p[0], p[1], p[2]))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngWriter, FlatPictureCompressesWell)
{
    const std::vector<std::uint8_t> white(489 * 409 * 4, 255);
    const std::vector<std::uint8_t> png = EncodePng(white, 489, 409);
    EXPECT_LT(png.size(), 2000u);
    EXPECT_EQ(Decode(png).pixel(488, 408), qRgb(255, 255, 255));
}

} // namespace
