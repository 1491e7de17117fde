// The look of a frame: the sides' colours, inverted faces and the colour by height are drawing
// options only, checked on pictures of built surfaces.
#include "render/Picture.h"
#include "render/TestPixels.h"
#include "surface/SurfaceModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int Width = 160, Height = 120;

TSurfaceModel Built(const char* formula)
{
    TSurfaceModel model;
    model.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", "16", "16", "16", formula });
    return model;
}

TRgb At(const std::vector<std::uint8_t>& rgba, int x, int y)
{
    const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * Width + x)];
    return { p[0], p[1], p[2] };
}

TPictureView View(TSceneLook look = {}, double angleX = 0)
{
    TPictureView view { Width, Height, angleX, 0, 4, true, GL_FILL, false, false };
    view.Look = look;
    return view;
}

// Negating F turns every triangle over: its front becomes the side its back was. Inverting the
// faces draws F as -F is drawn, without touching the triangles; both from outside and, cut open by
// the near plane, from inside.
TEST(SceneLook, InvertedFacesDrawFAsMinusFIsDrawn)
{
    for (const double distance : { 4.0, 3.8 }) {
        SCOPED_TRACE("distance " + std::to_string(distance));
        TSceneLook inverted;
        inverted.InvertFaces = true;
        TPictureView view = View(inverted, 30);
        view.Distance = distance;
        const TSurfaceModel f = Built("x^2+y^2+z^2-0.81");
        const auto triangles = f.Triangles.size();
        const std::vector<std::uint8_t> seen = RenderPicture(f, view);
        EXPECT_EQ(f.Triangles.size(), triangles);
        view.Look = {};
        const std::vector<std::uint8_t> expected = RenderPicture(Built("-(x^2+y^2+z^2-0.81)"), view);
        const std::vector<std::uint8_t> plain = RenderPicture(f, view);
        int differ = 0, swapped = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                differ += !Near(At(seen, x, y), At(expected, x, y), 2);
                swapped += !Near(At(seen, x, y), At(plain, x, y), 2);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(swapped, 1000); // and the picture did change
    }
}

// The two colours chosen: the outside shows the front's (lit, so a shade of it), the inside, seen
// through the near plane, the back's.
TEST(SceneLook, TheSidesTakeTheirChosenColours)
{
    TSceneLook look;
    look.Front = { 1, 0, 0 };
    look.Back = { 1, 1, 0 };
    const TSurfaceModel sphere = Built("x^2+y^2+z^2-0.81");
    TPictureView view = View(look);
    const TRgb outside = At(RenderPicture(sphere, view), Width / 2 + 20, Height / 2 + 10);
    EXPECT_GT(outside.Red, 60);
    EXPECT_LT(outside.Green, outside.Red / 4);
    EXPECT_LT(outside.Blue, outside.Red / 4);
    view.Distance = 3.5; // the near plane at 3 cuts the sphere: its inside shows in the middle
    const TRgb inside = At(RenderPicture(sphere, view), Width / 2, Height / 2);
    EXPECT_GT(inside.Red, 60);
    EXPECT_NEAR(inside.Green, inside.Red, 2);
    EXPECT_LT(inside.Blue, 10);
}

// Seen from the front (z up the picture), a sphere coloured by height runs from blue at the bottom
// through green at the middle to red at the top, the same lit or unlit; and the colour does not
// follow the side.
TEST(SceneLook, ColourByHeightRunsFromBlueAtTheBottomToRedAtTheTop)
{
    TSceneLook look;
    look.ColourByHeight = true;
    const TSurfaceModel sphere = Built("x^2+y^2+z^2-0.81");
    for (const bool light : { true, false }) {
        SCOPED_TRACE(light ? "lit" : "unlit");
        TPictureView view = View(look, -90);
        view.LightOn = light;
        const std::vector<std::uint8_t> rgba = RenderPicture(sphere, view);
        // The sphere spans about 0.9 / 4 * 3 of the half-height: rows 23 to 97. The middle is probed
        // aside from the highlight at the centre.
        const TRgb top = At(rgba, Width / 2, 30), middle = At(rgba, Width / 2 + 25, Height / 2),
                   bottom = At(rgba, Width / 2, 90);
        EXPECT_GT(top.Red, 2 * top.Blue);
        EXPECT_GT(middle.Green, 2 * middle.Red);
        EXPECT_GT(middle.Green, 2 * middle.Blue);
        EXPECT_GT(bottom.Blue, 2 * bottom.Red);
    }
}

TEST(HeightColour, PassesThroughItsFiveColoursAndHoldsTheEnds)
{
    struct Case { float t; TSceneLook::TColour expected; };
    const Case cases[] = {
        { -1, { 0, 0, 1 } }, { 0, { 0, 0, 1 } }, { 0.25f, { 0, 1, 1 } }, { 0.5f, { 0, 1, 0 } },
        { 0.625f, { 0.5f, 1, 0 } }, { 0.75f, { 1, 1, 0 } }, { 1, { 1, 0, 0 } }, { 3, { 1, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const TSceneLook::TColour seen = HeightColour(c.t);
        EXPECT_NEAR(seen.Red, c.expected.Red, 1e-6);
        EXPECT_NEAR(seen.Green, c.expected.Green, 1e-6);
        EXPECT_NEAR(seen.Blue, c.expected.Blue, 1e-6);
    }
}

} // namespace
