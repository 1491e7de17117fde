// Parts and their orientation on small meshes whose answer is known: tetrahedra, closed or not,
// inside out or not, touching at a corner or apart.
#include "mesh/MeshMeasures.h"
#include "mesh/MeshOrientation.h"
#include "mesh/MeshParts.h"
#include "mesh/MeshTesting.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A tetrahedron with corners `base` + (0,0,0), (1,0,0), (0,1,0), (0,0,1): faces counter-clockwise
// seen from outside, each corner's normal pointing away from the centre (or towards it).
void AddTetrahedron(TWeldedMesh& mesh, const TPoint3& base, bool insideOut, bool normalsInward,
    std::uint32_t sharedCorner = NoVertex)
{
    const TPoint3 corners[4] = { base, { base[0] + 1, base[1], base[2] }, { base[0], base[1] + 1, base[2] },
        { base[0], base[1], base[2] + 1 } };
    const TPoint3 centre { base[0] + 0.25, base[1] + 0.25, base[2] + 0.25 };
    std::uint32_t id[4];
    for (int c = 0; c < 4; ++c) {
        if (c == 0 && sharedCorner != NoVertex) {
            id[0] = sharedCorner;
            continue;
        }
        id[c] = static_cast<std::uint32_t>(mesh.Positions.size());
        mesh.Positions.push_back(corners[c]);
        const TPoint3 out = Minus(corners[c], centre);
        const double sign = normalsInward ? -1 : 1;
        mesh.Normals.push_back({ sign * out[0] / Length(out), sign * out[1] / Length(out), sign * out[2] / Length(out) });
    }
    const TFace faces[4] = { { id[0], id[2], id[1] }, { id[0], id[1], id[3] }, { id[0], id[3], id[2] }, { id[1], id[2], id[3] } };
    for (TFace face : faces) {
        if (insideOut)
            std::swap(face[1], face[2]);
        mesh.Faces.push_back(face);
    }
}

// Every face of the mesh turns counter-clockwise seen from outside its own tetrahedron, and every
// normal points out of the tetrahedron of the faces that use it.
void ExpectOutward(const TWeldedMesh& mesh)
{
    for (std::size_t f = 0; f < mesh.Faces.size(); ++f) {
        const TFace& face = mesh.Faces[f];
        const TPoint3 base = mesh.Positions[mesh.Faces[f - f % 4][0]];
        const TPoint3 centre { base[0] + 0.25, base[1] + 0.25, base[2] + 0.25 };
        const TPoint3 area = Cross(Minus(mesh.Positions[face[1]], mesh.Positions[face[0]]),
            Minus(mesh.Positions[face[2]], mesh.Positions[face[0]]));
        EXPECT_GT(Dot(area, Minus(mesh.Positions[face[0]], centre)), 0) << "face " << f;
        for (std::uint32_t v : face)
            EXPECT_GT(Dot(mesh.Normals[v], Minus(mesh.Positions[v], centre)), 0) << "face " << f << " vertex " << v;
    }
}

TEST(MeshOrientation, ClosedPartsAreTurnedOutwardAndOnlyThey)
{
    const struct {
        const char* name;
        bool insideOut, normalsInward;
        std::size_t turned;
    } rows[] = {
        { "outward already", false, false, 0 },
        { "inside out", true, true, 1 },
        { "faces inside out, normals outward", true, false, 1 },
        { "faces outward, normals inward", false, true, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TWeldedMesh mesh;
        AddTetrahedron(mesh, { 0, 0, 0 }, row.insideOut, row.normalsInward);
        TMeshParts parts = FindParts(mesh);
        ASSERT_EQ(parts.Parts.size(), 1u);
        EXPECT_TRUE(parts.Parts[0].Closed());
        EXPECT_NEAR(parts.Parts[0].Volume, row.insideOut ? -1.0 / 6 : 1.0 / 6, 1e-15);
        EXPECT_EQ(OrientClosedPartsOutward(mesh, parts), row.turned);
        ExpectOutward(mesh);
        EXPECT_TRUE(ClosedAndConsistent(mesh.Faces));
        EXPECT_NEAR(MeasureMesh(mesh, parts).Volume, 1.0 / 6, 1e-15);
        EXPECT_EQ(mesh.Positions.size(), 4u);
    }

    // Without one face the tetrahedron is open and stays as it was built, however it faces.
    TWeldedMesh open;
    AddTetrahedron(open, { 0, 0, 0 }, true, true);
    open.Faces.pop_back();
    const TWeldedMesh built = open;
    TMeshParts parts = FindParts(open);
    EXPECT_FALSE(parts.Parts[0].Closed());
    EXPECT_EQ(parts.BoundaryEdges(), 3u);
    EXPECT_EQ(OrientClosedPartsOutward(open, parts), 0u);
    EXPECT_EQ(open.Faces, built.Faces);
    EXPECT_EQ(open.Normals, built.Normals);
    const TMeshStats stats = MeasureMesh(open);
    EXPECT_FALSE(stats.Closed());
    EXPECT_EQ(stats.BoundaryEdges, 3u);
}

// Two tetrahedra touching at one corner are two parts (they share no edge). When one must turn its
// normals and the other not, the shared corner is split, each copy with the normal of its part.
TEST(MeshOrientation, PartsTouchingAtACornerAreTurnedApart)
{
    TWeldedMesh mesh;
    AddTetrahedron(mesh, { 0, 0, 0 }, false, false);
    // The second one's base corner is the first one's corner (1, 0, 0).
    AddTetrahedron(mesh, { 1, 0, 0 }, true, true, 1);
    ASSERT_EQ(mesh.Positions.size(), 7u);
    TMeshParts parts = FindParts(mesh);
    ASSERT_EQ(parts.Parts.size(), 2u);
    EXPECT_EQ(parts.ClosedParts(), 2u);
    EXPECT_EQ(parts.PartOfFace[0], 0u);
    EXPECT_EQ(parts.PartOfFace[4], 1u);
    EXPECT_EQ(OrientClosedPartsOutward(mesh, parts), 1u);
    EXPECT_EQ(mesh.Positions.size(), 8u) << "the shared corner is split";
    ExpectOutward(mesh);
    EXPECT_NEAR(MeasureMesh(mesh, parts).Volume, 2.0 / 6, 1e-15);
}

TEST(MeshParts, AnEmptyMeshHasNoParts)
{
    const TMeshParts parts = FindParts(TWeldedMesh {});
    EXPECT_TRUE(parts.Parts.empty());
    EXPECT_TRUE(MeasureMesh(TWeldedMesh {}).Closed());
}

} // namespace
