#include "render/Scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Light 0 and the front's highlight. Only the front has a specular colour: highlights show on the
// front (blue at start-up) side alone. The colours of the sides are TSceneLook's.
constexpr GLfloat LightAmbient[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
constexpr GLfloat LightDiffuse[4] = { 0.75f, 0.75f, 0.75f, 1.0f };
constexpr GLfloat LightSpecular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr GLfloat FrontSpecular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr GLfloat FrontShininess = 25.0f;

// One side's material of colour c: a quarter of it ambient and three quarters diffuse, with the
// front's highlight when it is the lit front; the other side keeps OpenGL's initial specular and
// shininess.
void SetSideMaterial(GLenum side, TSceneLook::TColour c, bool highlight)
{
    const GLfloat ambient[4] = { c.Red * 0.25f, c.Green * 0.25f, c.Blue * 0.25f, 1.0f };
    const GLfloat diffuse[4] = { c.Red * 0.75f, c.Green * 0.75f, c.Blue * 0.75f, 1.0f };
    // OpenGL's initial material: no highlight.
    constexpr GLfloat NoSpecular[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    glMaterialfv(side, GL_AMBIENT, ambient);
    glMaterialfv(side, GL_DIFFUSE, diffuse);
    glMaterialfv(side, GL_SPECULAR, highlight ? FrontSpecular : NoSpecular);
    glMaterialf(side, GL_SHININESS, highlight ? FrontShininess : 0.0f);
}

void SetMaterials(const TSceneLook& look)
{
    // Inverted, the back gets what the front has, highlight included, and the other way round.
    SetSideMaterial(look.InvertFaces ? GL_BACK : GL_FRONT, look.Front, true);
    SetSideMaterial(look.InvertFaces ? GL_FRONT : GL_BACK, look.Back, false);
}

void SetColour(TSceneColour& colour, float red, float green, float blue)
{
    glColor3f(red, green, blue);
    colour = { red, green, blue };
}

} // namespace

void SetDepthAndShading()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void SceneProjection(const TSceneProjection& projection)
{
    const double aspect = projection.Height > 0
        ? static_cast<double>(projection.Width) / projection.Height
        : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(projection.XMin * aspect, projection.XMax * aspect, projection.YMin, projection.YMax,
        projection.ZNear, projection.ZFar);
    glMatrixMode(GL_MODELVIEW);
}

void SetProjectionAndLighting(const TSceneProjection& projection)
{
    SceneProjection(projection);
    glClearDepth(1.0);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glEnable(GL_LIGHT0);

    SetMaterials(TSceneLook());
}

void DrawFrame(const TSceneFrame& frame, const TSceneMesh& mesh, TSceneColour& colour)
{
    // The context already holds both; setting them again makes the frame depend on its arguments
    // alone, so a fresh context draws the same picture.
    glColor3f(colour.Red, colour.Green, colour.Blue);
    glPolygonMode(GL_FRONT_AND_BACK, frame.PolygonMode);

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.LightOn)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);

    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, static_cast<GLfloat>(-frame.Distance));
    glRotatef(static_cast<GLfloat>(frame.AngleX), 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<GLfloat>(frame.AngleY), 0.0f, 1.0f, 0.0f);
    if (frame.AngleZ != 0)
        glRotatef(static_cast<GLfloat>(frame.AngleZ), 0.0f, 0.0f, 1.0f);
    SetMaterials(frame.Look);

    if (frame.Cubo)
        DrawCube(frame, colour);
    if (frame.Ejes)
        DrawAxes(frame, colour);
    if (!frame.Look.ColourByHeight) {
        DrawTrianglesArrays(mesh);
        return;
    }
    std::vector<float> colours(mesh.Vertices.size());
    const float low = std::min(frame.ZMin, frame.ZMax), high = std::max(frame.ZMin, frame.ZMax);
    for (std::size_t i = 0; i + 2 < mesh.Vertices.size(); i += 3) {
        const TSceneLook::TColour c = HeightColour(high > low ? (mesh.Vertices[i + 2] - low) / (high - low) : 0.5f);
        colours[i] = c.Red;
        colours[i + 1] = c.Green;
        colours[i + 2] = c.Blue;
    }
    DrawTrianglesArrays(mesh, colours.data());
}

TSceneLook::TColour HeightColour(float t)
{
    constexpr TSceneLook::TColour Stops[] = {
        { 0, 0, 1 }, { 0, 1, 1 }, { 0, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 },
    };
    constexpr int Last = static_cast<int>(std::size(Stops)) - 1;
    const float at = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f) * Last;
    const int i = std::min(static_cast<int>(at), Last - 1);
    const float f = at - static_cast<float>(i);
    const TSceneLook::TColour &a = Stops[i], &b = Stops[i + 1];
    return { a.Red + (b.Red - a.Red) * f, a.Green + (b.Green - a.Green) * f, a.Blue + (b.Blue - a.Blue) * f };
}

void DrawAxes(const TSceneFrame& frame, TSceneColour& colour)
{
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    SetColour(colour, 1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(frame.XMax + 50.0f, 0.0f, 0.0f);
    SetColour(colour, 0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, frame.YMax + 50.0f, 0.0f);
    SetColour(colour, 0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, frame.ZNear + 50.0f);
    glEnd();
    glPopAttrib(); // the current colour is not a lighting attribute: it stays blue
}

void DrawCube(const TSceneFrame& frame, TSceneColour& colour)
{
    const float x0 = frame.XMin, x1 = frame.XMax;
    const float y0 = frame.YMin, y1 = frame.YMax;
    const float z0 = frame.ZMin, z1 = frame.ZMax;
    // The twelve edges in the order they are drawn: the square at z1 (1-4), then the square at z0
    // and the four edges joining the two squares, as numbered.
    const float edges[12][2][3] = {
        { { x0, y0, z1 }, { x1, y0, z1 } }, // 1
        { { x1, y0, z1 }, { x1, y1, z1 } }, // 2
        { { x1, y1, z1 }, { x0, y1, z1 } }, // 3
        { { x0, y1, z1 }, { x0, y0, z1 } }, // 4
        { { x0, y0, z1 }, { x0, y0, z0 } }, // 5
        { { x0, y0, z0 }, { x1, y0, z0 } }, // 6
        { { x1, y0, z0 }, { x1, y0, z1 } }, // 7
        { { x1, y0, z0 }, { x1, y1, z0 } }, // 8
        { { x1, y1, z0 }, { x0, y1, z0 } }, // 9
        { { x0, y1, z0 }, { x0, y1, z1 } }, // 10
        { { x0, y1, z0 }, { x0, y0, z0 } }, // 11
        { { x1, y1, z0 }, { x1, y1, z1 } }, // 12
    };
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    SetColour(colour, 0.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3fv(edge[0]);
        glVertex3fv(edge[1]);
    }
    glEnd();
    glPopAttrib();
}

void DrawTrianglesArrays(const TSceneMesh& mesh, const float* colours)
{
    if (mesh.TriangleCount() == 0)
        return;
    if (colours != nullptr) {
        // The colour array sets the current colour and, through the colour material, the materials.
        glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
    // Only the two arrays this draw needs are switched on, and the client state is left as found.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (colours != nullptr) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, colours);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.Vertices.data());
    glNormalPointer(GL_FLOAT, 0, mesh.Normals.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.Indices.size()), GL_UNSIGNED_INT, mesh.Indices.data());
    glPopClientAttrib();
    if (colours != nullptr)
        glPopAttrib();
}

void DrawTrianglesImmediate(const TSceneMesh& mesh)
{
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        glBegin(GL_TRIANGLES);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t corner = mesh.Indices[3 * t + c];
            glNormal3fv(&mesh.Normals[3 * corner]);
            glVertex3fv(&mesh.Vertices[3 * corner]);
        }
        glEnd();
    }
}
