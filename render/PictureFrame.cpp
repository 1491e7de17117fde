#include "render/PictureFrame.h"

void DrawPictureFrame(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour)
{
    SceneFirstGroup();
    SceneSecondGroup(projection);
    glViewport(0, 0, projection.Width, projection.Height);
    DrawFrame(frame, mesh, colour);
}
