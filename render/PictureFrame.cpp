#include "render/PictureFrame.h"

void DrawPictureFrame(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour)
{
    DrawPictureTile(projection, { 0, 0, projection.Width, projection.Height }, frame, mesh, colour);
}

void DrawPictureTile(const TSceneProjection& picture, const TPictureTile& tile, const TSceneFrame& frame,
    const TSceneMesh& mesh, TSceneColour colour)
{
    SetDepthAndShading();
    SetProjectionAndLighting(picture);
    if (tile != TPictureTile { 0, 0, picture.Width, picture.Height }) {
        // The tile's part of the picture's clip space stretched over the whole of it: x and y in
        // normalised device coordinates scale by the picture's size over the tile's and move so
        // that the tile's lower-left corner lands on (-1, -1). Applied before the projection.
        const double bottom = picture.Height - tile.Top - tile.Height; // OpenGL counts rows upward
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslated((picture.Width - 2.0 * tile.Left - tile.Width) / tile.Width,
            (picture.Height - 2.0 * bottom - tile.Height) / tile.Height, 0.0);
        glScaled(static_cast<double>(picture.Width) / tile.Width, static_cast<double>(picture.Height) / tile.Height, 1.0);
        glMultMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
    }
    glViewport(0, 0, tile.Width, tile.Height);
    DrawFrame(frame, mesh, colour);
}
