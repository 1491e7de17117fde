// The main window: 25 controls at fixed positions, the view state, and the seven handlers. The
// surface state (bounds, grid, triangles) and the build are inherited from TSurfaceModel; the OpenGL
// work of a frame is the Qt-free unit Scene.h.
#pragma once

#include "app/GLPanel.h"
#include "render/Scene.h"
#include "surface/SurfaceModel.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget, public TSurfaceModel {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in tab order, then the labels.
    TGLPanel* panelPpal;
    QPushButton* btActiva;
    QLineEdit* edFunc;
    QLineEdit* edDensidadX;
    QLineEdit* edDensidadY;
    QLineEdit* edDensidadZ;
    QCheckBox* chLight;
    QCheckBox* chPolygonMode;
    QCheckBox* chCubo;
    QLineEdit* edXmin;
    QLineEdit* edXmax;
    QLineEdit* edYmin;
    QLineEdit* edYmax;
    QLineEdit* edZmin;
    QLineEdit* edZmax;
    QCheckBox* chEdges;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;

    // The view state (the surface state is TSurfaceModel's). The context lives in panelPpal.
    std::uint32_t GLError = 0;
    bool GLReady = false;
    std::int32_t LastWidth = 0;
    std::int32_t LastHeight = 0;
    float ZNear = 0;
    float ZFar = 0;
    double AngleY = 0;
    double AngleX = 0;
    std::int32_t DragX = 0;
    std::int32_t DragY = 0;
    std::int32_t ZoomY = 0;
    std::int32_t DragMode = 0; // 0 no drag, 1 turning (left button), 2 zooming (right button)
    double Distance = 0;
    GLenum PolygonMode = 0;
    bool LightOn = false;

    // The handlers.
    void FormCreate();
    void FormResize();
    void FormDestroy();
    void btActivaClick();
    void panelPpalMouseDown(TMouseButton Button, int X, int Y);
    void panelPpalMouseMove(int X, int Y);
    void panelPpalMouseUp(TMouseButton Button, int X, int Y);

    // Draws one frame from the fields and the check boxes and shows it.
    void DrawScene();
    // Gathers the texts of the edits and rebuilds the surface.
    void BuildSurface();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    TSceneFrame Frame() const;
    // Narrows Triangles into Mesh, after every build, whether it succeeded or not.
    void UpdateMesh();

    TSceneMesh Mesh;            // Triangles narrowed to floats, once per build
    TSceneColour CurrentColour; // the current colour the context keeps between frames
    bool Created = false;       // FormCreate has run (on the first show)
};

// The program's one window.
extern TForm1* Form1;
