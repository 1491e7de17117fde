// The examples build on a desktop of either decimal separator, and give the same surface on both.
#include "surface/Gallery.h"

#include "runtime/Convert.h"
#include "runtime/Fpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The triangle list of an entry, built as a user of that separator would type it.
std::string BuildBytes(const TGalleryEntry& entry, char separator)
{
    TDecimalSeparatorScope scope(separator);
    TSurfaceModel model;
    model.BuildSurface(GalleryTexts(entry));
    return std::string(reinterpret_cast<const char*>(model.Triangles.data()), model.Triangles.size() * sizeof(TTriangle));
}

TEST(Gallery, EveryEntryBuildsAlikeWithADecimalPointAndADecimalComma)
{
    SetFpuControlWord(ExtendedControlWord);
    std::set<std::string> names;
    for (const TGalleryEntry& entry : Gallery()) {
        SCOPED_TRACE(entry.Name);
        EXPECT_TRUE(names.insert(entry.Name).second) << "names are unique";
        EXPECT_EQ(FindGalleryEntry(entry.Name), &entry);
        const std::string point = BuildBytes(entry, '.');
        EXPECT_GT(point.size(), 1000 * sizeof(TTriangle));
        EXPECT_TRUE(BuildBytes(entry, ',') == point) << "the comma desktop builds another surface";
    }
    EXPECT_EQ(FindGalleryEntry("no such surface"), nullptr);
}

TEST(Gallery, TextsFollowTheSeparatorInForce)
{
    const TGalleryEntry& torus = *FindGalleryEntry("torus");
    {
        TDecimalSeparatorScope scope(',');
        const TSurfaceTexts texts = GalleryTexts(torus);
        EXPECT_EQ(texts.XMin, "-1,3");
        EXPECT_EQ(texts.Func, "(x^2+y^2+z^2+0,48)^2-2,56*(x^2+y^2)");
        EXPECT_EQ(texts.DensidadZ, "32");
    }
    TDecimalSeparatorScope scope('.');
    EXPECT_EQ(GalleryTexts(torus).Func, torus.Func);
}

} // namespace
