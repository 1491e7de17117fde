#include "render/ViewFit.h"

#include "render/Offscreen.h"
#include "render/Scene.h"
#include "render/StartupView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double TanY = 1.0 / 3.0;          // the start-up frustum: half-height 1 at the near plane 3
constexpr double TanX = TanY * 489.0 / 409.0; // on the panel's proportions

// FitView trusts ToEye to place the corners where a frame draws them: ToEye against the modelview
// matrix that DrawFrame leaves in a context, for turns about either axis and both together, whole
// turns, and eye distances on either side of the origin.
TEST(ToEye, PlacesPointsWhereDrawFramesModelviewMatrixPutsThem)
{
    TOffscreenContext gl(Startup::PanelWidth, Startup::PanelHeight);
    SetDepthAndShading();
    SetProjectionAndLighting({ Startup::FrustumMin, Startup::FrustumMax, Startup::FrustumMin, Startup::FrustumMax,
        Startup::ZNear, Startup::ZFar, Startup::PanelWidth, Startup::PanelHeight });
    struct Case { double angleX, angleY, distance, angleZ = 0; };
    const Case cases[] = {
        { 0, 0, 4 }, { 30, 0, 4 }, { 0, 45, 4 }, { 30, 45, 6.5 }, { -60, 200, 2.25 }, { 90, -90, -3 }, { 725, -390, 10 },
        { 0, 0, 4, 30 }, { -90, 0, 5, -135 }, { -54.7, 20, 3, 400 },
    };
    const double points[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { -1.5, 2, 0.75 } };
    const TSceneMesh none;
    for (const Case& c : cases) {
        SCOPED_TRACE("angles " + std::to_string(c.angleX) + ", " + std::to_string(c.angleY) + ", distance "
            + std::to_string(c.distance) + ", about z " + std::to_string(c.angleZ));
        TSceneFrame frame { -1, 1, -1, 1, -1, 1, Startup::ZNear, c.angleX, c.angleY, c.distance, true, GL_FILL, true,
            true, c.angleZ };
        TSceneColour colour;
        DrawFrame(frame, none, colour);
        GLdouble m[16]; // column by column
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (const auto& p : points) {
            SCOPED_TRACE("point " + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]));
            double eye[3];
            for (int row = 0; row < 3; ++row)
                eye[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
            const TEyePoint seen = ToEye(p[0], p[1], p[2], { c.angleX, c.angleY, c.angleZ }, c.distance);
            // OpenGL turns and moves in single precision.
            EXPECT_NEAR(seen.X, eye[0], 1e-5);
            EXPECT_NEAR(seen.Y, eye[1], 1e-5);
            EXPECT_NEAR(seen.Depth, -eye[2], 1e-5);
        }
    }
}

TEST(FitView, EveryCornerLiesBetweenThePlanesAndInsideTheFieldOfView)
{
    struct Case { const char* what; TViewBox box; double angleX, angleY; };
    const Case cases[] = {
        { "the box ±3 head-on", { -3, 3, -3, 3, -3, 3 }, 0, 0 },
        { "the start-up box, turned", { -1, 1, -1, 1, -1, 1 }, 30, 45 },
        { "a box away from the origin", { 0, 2, 1, 4, -5, -1 }, -60, 200 },
        { "a long flat box", { -10, 10, -0.1f, 0.1f, -1, 1 }, 10, -20 },
        { "bounds in reverse order", { 2, -2, 1, -1, 3, -3 }, 90, 0 },
        { "a single point", { 1, 1, 1, 1, 1, 1 }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto planes = FitView(c.box, { c.angleX, c.angleY }, TanX, TanY);
        ASSERT_TRUE(planes.has_value());
        EXPECT_GT(planes->ZNear, 0.0f);
        EXPECT_LT(planes->ZNear, planes->ZFar);
        double widest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? c.box.XMax : c.box.XMin, y = corner & 2 ? c.box.YMax : c.box.YMin,
                        z = corner & 4 ? c.box.ZMax : c.box.ZMin;
            const TEyePoint p = ToEye(x, y, z, { c.angleX, c.angleY }, planes->Distance);
            SCOPED_TRACE("corner " + std::to_string(corner));
            EXPECT_GT(p.Depth, planes->ZNear);
            EXPECT_LT(p.Depth, planes->ZFar);
            EXPECT_LE(std::abs(p.X), TanX * p.Depth * (1 + 1e-9));
            EXPECT_LE(std::abs(p.Y), TanY * p.Depth * (1 + 1e-9));
            widest = std::max({ widest, std::abs(p.X) / (TanX * p.Depth), std::abs(p.Y) / (TanY * p.Depth) });
        }
        // It fills the view: some corner reaches 95 % of it (a point has no extent to fill it with).
        if (c.box.XMin != c.box.XMax) {
            EXPECT_NEAR(widest, 0.95, 1e-9);
        }
    }
}

TEST(FitView, TheBoxThreeHeadOnIsSeenFromTheDistanceItsFrontFaceNeeds)
{
    // The front face z = 3 must fit 3 units up and down at 95 % of the half-height: 3 / (0.95 / 3) in
    // front of it.
    const auto planes = FitView({ -3, 3, -3, 3, -3, 3 }, {}, TanX, TanY);
    ASSERT_TRUE(planes.has_value());
    EXPECT_NEAR(planes->Distance, 3 + 9 / 0.95, 1e-9);
    EXPECT_NEAR(planes->ZNear, 0.9 * 9 / 0.95, 1e-5);
}

TEST(FitView, NoFitForABoxThatIsNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(FitView({ nan, 1, -1, 1, -1, 1 }, {}, TanX, TanY).has_value());
    EXPECT_FALSE(FitView({ -1, 1, -1, inf, -1, 1 }, {}, TanX, TanY).has_value());
}

// The standard views against the directions they are named for: the eye's side of the scene (the
// point nearest the eye), the screen's right and its up, as unit vectors of the world.
TEST(StandardViewAngles, LookFromTheirSideWithTheirRightAndUp)
{
    const double r = 1 / std::sqrt(2.0), s = 1 / std::sqrt(3.0), t = 1 / std::sqrt(6.0);
    struct Case {
        const char* what;
        TStandardView view;
        double eye[3], right[3], up[3];
    };
    const Case cases[] = {
        { "front: from -y, x right, z up", TStandardView::Front, { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
        { "top: from +z, x right, y up", TStandardView::Top, { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 0 } },
        { "side: from +x, y right, z up", TStandardView::Side, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
        { "isometric: from (1,1,1), z up", TStandardView::Isometric, { s, s, s }, { -r, r, 0 }, { -t, -t, 2 * t } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TViewAngles angles = StandardViewAngles(c.view);
        const auto eye = [&](const double (&v)[3]) { return ToEye(v[0], v[1], v[2], angles, 0.0); };
        // Moving towards the eye brings a point nearer; to the right and up moves it on the screen.
        EXPECT_NEAR(eye(c.eye).Depth, -1, 1e-9);
        EXPECT_NEAR(eye(c.right).X, 1, 1e-9);
        EXPECT_NEAR(eye(c.up).Y, 1, 1e-9);
    }
}

TEST(BoundsOf, SpansTheCornersOfTheMeshAndIsNoneWithoutTriangles)
{
    EXPECT_FALSE(BoundsOf(TSceneMesh()).has_value());
    TSceneMesh mesh;
    mesh.Vertices = { -1, 2, 0.5f, 3, -4, 0.25f, 0, 0, -7 };
    mesh.Normals = { 0, 0, 1, 0, 0, 1, 0, 0, 1 };
    mesh.Indices = { 0, 1, 2 };
    const auto box = BoundsOf(mesh);
    ASSERT_TRUE(box.has_value());
    const float expected[6] = { -1, 3, -4, 2, -7, 0.5f };
    const float seen[6] = { box->XMin, box->XMax, box->YMin, box->YMax, box->ZMin, box->ZMax };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(seen[i], expected[i]) << i;
}

} // namespace
