// The encoder's files read back by an independent decoder (Qt's).
#include "render/PngWriter.h"
#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>
#include <string>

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

// Fed a row at a time, deflate makes the stream that one call of zlib's compress2 makes of all the
// filtered rows: the files are the same bytes as those of an encoder that holds the whole picture.
TEST(PngWriter, RowByRowTheDataIsThatOfOneCompressionOfAllRows)
{
    const int width = 300, height = 200;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[4 * (std::size_t(y) * width + x)];
            // Flat areas, gradients and a noisy band, as a frame has them.
            p[0] = static_cast<std::uint8_t>(y < 60 ? 255 : x / 2);
            p[1] = static_cast<std::uint8_t>(y < 120 ? 255 - y : (x * 7919 + y * 104729) >> 3);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = 255;
        }
    // The rows filtered with "Sub", written here from the format's definition.
    std::vector<std::uint8_t> filtered;
    for (int y = 0; y < height; ++y) {
        filtered.push_back(1);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* row = &rgba[4 * std::size_t(y) * width];
                filtered.push_back(static_cast<std::uint8_t>(row[4 * x + c] - (x > 0 ? row[4 * (x - 1) + c] : 0)));
            }
    }
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> once(size);
    ASSERT_EQ(compress2(once.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), 6), Z_OK);
    once.resize(size);

    TPngRowEncoder encoder(width, height);
    for (int y = 0; y < height; ++y)
        encoder.AddRow(&rgba[4 * std::size_t(y) * width]);
    const std::vector<std::uint8_t> png = encoder.Finish();
    // Signature (8) and IHDR (25), then the IDAT chunk: its length, type and data.
    ASSERT_GT(png.size(), 41u + once.size());
    const std::uint32_t length = std::uint32_t(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36];
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    ASSERT_EQ(length, once.size());
    EXPECT_TRUE(std::equal(once.begin(), once.end(), png.begin() + 41));
    EXPECT_EQ(png, EncodePng(rgba, width, height));
    EXPECT_EQ(Decode(png).pixel(299, 199), qRgb(rgba.end()[-4], rgba.end()[-3], rgba.end()[-2]));
}

class PngWriterMemory : public ::testing::Test {
protected:
    ~PngWriterMemory() override { SetAvailableMemoryForTesting(std::nullopt); }
};

// The encoder's compressed copy takes at most about 3 bytes a pixel: 30 KB for 100 × 100.
TEST_F(PngWriterMemory, APictureBeyondTheMachinesMemoryIsRefused)
{
    const std::vector<std::uint8_t> grey(100 * 100 * 4, 128);
    struct Case {
        std::uint64_t available;
        bool refused;
    };
    for (const Case c : { Case { 0, true }, Case { 16 << 10, true }, Case { 4 << 20, false } }) {
        SCOPED_TRACE(c.available);
        SetAvailableMemoryForTesting(c.available);
        if (c.refused) {
            EXPECT_THROW(EncodePng(grey, 100, 100), EOutOfMemory);
        } else {
            const std::vector<std::uint8_t> png = EncodePng(grey, 100, 100);
            SetAvailableMemoryForTesting(std::nullopt);
            EXPECT_EQ(Decode(png).pixel(99, 99), qRgb(128, 128, 128));
        }
    }
}

} // namespace
