// The main window: 25 controls at fixed positions, the view state, and the seven handlers. The
// surface state (bounds, grid, triangles) and the build are inherited from TSurfaceModel; the OpenGL
// work of a frame is the Qt-free unit Scene.h.
#pragma once

#include "app/BuildRunner.h"
#include "app/GLPanel.h"
#include "render/Scene.h"
#include "surface/SurfaceModel.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget, public TSurfaceModel {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Where the window opens and its size (the window around the form adds its bars to the height).
    static constexpr QPoint FormPosition { 277, 145 };
    static constexpr QSize FormSize { 734, 480 };

    // The controls, in tab order, then the labels. The names are the form's own and stay; where one
    // does not say what the control is, its comment does.
    TGLPanel* panelPpal;       // the drawing panel
    QPushButton* btActiva;
    QLineEdit* edFunc;
    QLineEdit* edDensidadX;
    QLineEdit* edDensidadY;
    QLineEdit* edDensidadZ;
    QCheckBox* chLight;        // "Con luz"
    QCheckBox* chPolygonMode;  // "Sin entramado": checked fills the triangles, unchecked outlines them
    QCheckBox* chCubo;         // "Cubo": the edges of the box
    QLineEdit* edXmin;
    QLineEdit* edXmax;
    QLineEdit* edYmin;
    QLineEdit* edYmax;
    QLineEdit* edZmin;
    QLineEdit* edZmax;
    QCheckBox* chEdges;        // "Ejes": the three axes (not the box's edges, which are chCubo)
    QLabel* Label1;            // "Densidades"
    QLabel* Label2;            // "Escribe aquí la fórmula de F(x,y,z)"
    QLabel* Label3;            // "= 0", after the formula
    QLabel* Label4;            // "< x <", between the x bounds
    QLabel* Label5;            // "< y <"
    QLabel* Label6;            // "< z <"
    QLabel* Label7;            // "X" in red: the legend of the axes' colours
    QLabel* Label8;            // "Y" in dark green
    QLabel* Label9;            // "Z" in dark blue

    // The texts of the ten edits as a build reads them, and back: one table (Form1.cpp) says which
    // edit fills which field. The formula is bytes of the engine's code page (Latin-1), a bound or a
    // density UTF-8 as typed.
    TSurfaceTexts SurfaceTexts() const;
    void SetSurfaceTexts(const TSurfaceTexts& texts);
    // The ten edits, in tab order.
    QList<QLineEdit*> SurfaceEdits() const;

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
    // Gathers the texts of the edits and rebuilds the surface, on a worker thread while the window
    // keeps answering (Runner); the panel's mesh follows the new triangle list.
    void BuildSurface();

    // ---- What the workbench around the form adds (reached only through its menu, keys and wheel) ----

    // The build of "Activa", run while events are still handled. While it runs, nothing else may
    // touch the surface state: the form's own handlers ignore the mouse and "Activa" meanwhile.
    TBuildRunner Runner;
    bool Building() const { return Runner.Running(); }

    // How the last build of "Activa" ended, told before its error (if any) goes to the error box.
    struct TBuildReport {
        std::exception_ptr Failure; // none when it succeeded
        double Seconds = 0;         // wall-clock time of the build
    };
    std::function<void(const TBuildReport&)> OnBuildEnded;

    // Steps 1 and 2 of "Activa": lighting and the polygon mode from their check boxes.
    void ApplyLightAndFill();
    // The wheel: each notch forward zooms as a right drag of one pixel down does, and draws a frame.
    void panelPpalMouseWheel(int notches);
    // "Vista inicial": the start-up angles, distance and planes; "Encajar la vista": the distance and
    // planes that show the whole box at the present angles. Both draw one frame.
    void ResetView();
    void FitView();
    // A view given whole (a document's): the angles, the eye distance and the planes, with the
    // projection set again for them. Draws nothing: the next frame shows it.
    void SetView(double angleX, double angleY, double distance, float zNear, float zFar);
    // The panel over the whole form, following its size (and the other controls hidden), or back in
    // its place. Draws one frame.
    void SetPanelFillsForm(bool fills);
    bool PanelFillsForm() const { return PanelFills; }

    // What a frame drawn now would be drawn from: the projection, the frame values, the mesh and the
    // current colour. Saved pictures draw the same frame offscreen.
    TSceneProjection Projection() const;
    TSceneFrame Frame() const;
    const TSceneMesh& SceneMesh() const { return Mesh; }
    TSceneColour SceneColour() const { return CurrentColour; }
    // The panel's context exists; without it frames show nothing.
    bool HasContext() const { return panelPpal->isValid(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    // Sets the projection again after the planes or the panel's shape changed.
    void ApplyProjection();
    // A resize that came during a build, handled once it has ended.
    void HandlePendingResize();

    TSceneMesh Mesh;            // Triangles narrowed to floats, once per build
    TSceneColour CurrentColour; // the current colour the context keeps between frames
    bool Created = false;       // FormCreate has run (on the first show)
    bool PanelFills = false;    // SetPanelFillsForm(true) is in force
    bool ResizePending = false; // a resize came during a build
    std::unique_ptr<TGLPanel> DetachedPanel; // the panel, where no OpenGL keeps it out of the form
};

// The program's one window.
extern TForm1* Form1;
