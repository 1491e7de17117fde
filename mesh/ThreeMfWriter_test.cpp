// 3MF files read back with lib3mf's reader: millimetres, one object or one per part, and the
// triangles and vertices the export reports, at the scale asked.
#include "mesh/BoxCaps.h"
#include "mesh/MeshExport.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"
#include "surface/SurfaceTesting.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct TRead3mf {
    DWORD Unit = 99;
    std::size_t Objects = 0, Triangles = 0, Vertices = 0;
    TPoint3 Min { INFINITY, INFINITY, INFINITY }, Max { -INFINITY, -INFINITY, -INFINITY };
};

TRead3mf Read3mf(const std::string& path)
{
    TRead3mf read;
    NMR::PLib3MFModel* model = nullptr;
    EXPECT_EQ(NMR::lib3mf_createmodel(&model), LIB3MF_OK);
    NMR::PLib3MFModelReader* reader = nullptr;
    EXPECT_EQ(NMR::lib3mf_model_queryreader(model, "3mf", &reader), LIB3MF_OK);
    EXPECT_EQ(NMR::lib3mf_reader_readfromfileutf8(reader, path.c_str()), LIB3MF_OK);
    NMR::lib3mf_model_getunit(model, &read.Unit);
    NMR::PLib3MFModelResourceIterator* objects = nullptr;
    EXPECT_EQ(NMR::lib3mf_model_getmeshobjects(model, &objects), LIB3MF_OK);
    BOOL more = false;
    while (NMR::lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more) {
        NMR::PLib3MFModelResource* object = nullptr;
        NMR::lib3mf_resourceiterator_getcurrent(objects, &object);
        DWORD vertices = 0, triangles = 0;
        NMR::lib3mf_meshobject_getvertexcount(object, &vertices);
        NMR::lib3mf_meshobject_gettrianglecount(object, &triangles);
        std::vector<NMR::MODELMESHVERTEX> positions(vertices);
        NMR::lib3mf_meshobject_getvertices(object, positions.data(), vertices, nullptr);
        for (const NMR::MODELMESHVERTEX& v : positions)
            for (int d = 0; d < 3; ++d) {
                read.Min[d] = std::min<double>(read.Min[d], v.m_fPosition[d]);
                read.Max[d] = std::max<double>(read.Max[d], v.m_fPosition[d]);
            }
        ++read.Objects;
        read.Triangles += triangles;
        read.Vertices += vertices;
        NMR::lib3mf_release(object);
    }
    NMR::lib3mf_release(objects);
    NMR::lib3mf_release(reader);
    NMR::lib3mf_release(model);
    return read;
}

class ThreeMf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }
    ThreeMf()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "three-mf-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~ThreeMf() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// Two balls side by side, the right one cut by the box and capped: two closed parts.
TTriangles TwoBalls()
{
    const TSurfaceTexts texts = Texts("min((x+1)^2+y^2+z^2-0.5,(x-1.8)^2+y^2+z^2-0.5)", 30, { "-2", "2", "-1", "1", "-1", "1" });
    TSurfaceModel model;
    model.BuildSurface(texts);
    AppendBuildCaps(model, texts, TSolidSide::Below, model.Triangles);
    return std::move(model.Triangles);
}

TEST_F(ThreeMf, FilesReadBackInMillimetresWithTheirObjectsAndCounts)
{
    struct Row {
        const char* name;
        TPrintOptions print;
        std::size_t objects;
        double length; // along x, of the two balls as cut by the box
    };
    // The left ball reaches x = -1 - √0.5, the box ends at x = 2; y and z span ±√0.5.
    const double r = std::sqrt(0.5);
    TPrintOptions perPart;
    perPart.Objects = T3mfObjects::OnePerPart;
    perPart.MillimetresPerUnit = 10;
    TPrintOptions sized;
    sized.LargestSide = 60;
    const Row rows[] = {
        { "one object", {}, 1, 3 + r },
        { "one per part, 10 mm a unit", perPart, 2, 10 * (3 + r) },
        { "60 mm long", sized, 1, 60 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = (folder / "balls.3mf").string();
        TTriangles triangles = TwoBalls();
        TMeshFigures figures;
        {
            TOutputFile file(path);
            figures = WriteMeshFile(&file, TMeshFormat::ThreeMf, triangles, TListAfterWelding::GivenBack, row.print);
        }
        EXPECT_EQ(figures.Stats.Parts, 2u);
        EXPECT_EQ(figures.Stats.ClosedParts, 2u);
        EXPECT_EQ(figures.Objects, row.objects);
        const TRead3mf read = Read3mf(path);
        EXPECT_EQ(read.Unit, static_cast<DWORD>(NMR::MODELUNIT_MILLIMETER));
        EXPECT_EQ(read.Objects, row.objects);
        EXPECT_EQ(read.Triangles, figures.Stats.Triangles);
        EXPECT_EQ(read.Vertices, figures.Stats.Vertices);
        const double scale = row.length / (3 + r);
        EXPECT_NEAR(read.Max[0] - read.Min[0], row.length, row.print.LargestSide ? 1e-5 * row.length : 0.01 * row.length);
        // The box's face x = 2, a cap: exactly where the scale puts it when the scale is given.
        EXPECT_NEAR(read.Max[0], 2 * scale, (row.print.LargestSide ? 0.01 : 1e-6) * scale);
        EXPECT_NEAR(read.Max[1], r * scale, 0.01 * scale);
        EXPECT_NEAR(figures.Stats.Max[0] - figures.Stats.Min[0], read.Max[0] - read.Min[0], 1e-5 * row.length);
    }
}

} // namespace
