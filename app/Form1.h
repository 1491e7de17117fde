// The main window: 25 controls at fixed positions, the view state, and the seven handlers. The
// surface state (bounds, grid, triangles) and the build are inherited from TSurfaceModel; the OpenGL
// work of a frame is the Qt-free unit Scene.h.
#pragma once

#include "app/GLPanel.h"
#include "app/WorkRunner.h"
#include "render/Scene.h"
#include "render/SphereClip.h"
#include "render/ViewFit.h"
#include "surface/SurfaceModel.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QOpenGLFramebufferObject;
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

    // Draws one frame from the fields and the check boxes and shows it. Asked for while an event
    // from the window system's queue is handled (a move, a notch of the wheel, a resize), the frame
    // is drawn once the events queued behind that one are handled too: a pile of them draws one
    // frame, of the last view, and an event that comes alone still draws its one frame.
    void DrawScene();
    // The frames drawn on the panel so far.
    std::uint64_t FramesDrawn() const { return FrameCount; }
    // Gathers the texts of the edits and rebuilds the surface, on a worker thread while the window
    // keeps answering (Runner); the panel's mesh follows the new triangle list.
    void BuildSurface();

    // ---- What the workbench around the form adds (reached only through its menu, keys and wheel) ----

    // The build of "Activa", and the window's other long work (a saved picture), run while events
    // are still handled. While either runs, nothing else may touch the surface state: the form's own
    // handlers ignore the mouse and "Activa" meanwhile.
    TWorkRunner Runner;
    bool Building() const { return Runner.Running(); }

    // The last build did not end: it was cancelled (and what it had made is gone) or it failed with
    // part of its triangles made. Such a surface is not exported or saved as a picture.
    bool SurfaceIncomplete = false;
    // The texts the last build read, if any: caps and sheets for an export are made on its lattice.
    std::optional<TSurfaceTexts> BuiltTexts;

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
    // "Vista inicial": the start-up angles, distance and planes; "Encajar la caja": the distance and
    // planes that show the whole box at the present angles. Both draw one frame.
    void ResetView();
    void FitView();
    // "Encajar la superficie": as FitView, for the bounds of the triangles drawn (the box when there
    // are none). Draws one frame when `draw`.
    void FitSurface(bool draw = true);
    // A standard view (ViewFit.h): its angles, with the surface fitted. Draws one frame.
    void ShowStandardView(TStandardView view);
    // "Girar con z vertical": a sideways left drag turns about the world's z axis (AngleZ) and an
    // upward one tilts about the screen's horizontal axis (AngleX), held in [-180, 0] so that z never
    // points down the screen. Turned on, the view is stood up so: the turn about y goes and the tilt
    // is held in range. Off, the drag turns as the form's own drag does.
    void SetZUp(bool on);
    bool ZUp() const { return ZUpOn; }
    double AngleZ = 0; // degrees about z, turned before the other two (0 unless a view or z-up set it)
    // The colours of the sides, inverted faces and the colour by height: drawing options only, the
    // triangles stay as built. Draws one frame.
    void SetLook(const TSceneLook& look);
    const TSceneLook& Look() const { return SceneLook; }
    // "Recortar con una esfera": frames (and the pictures saved) show the triangles cut by the
    // sphere ClipSphere(); the triangle list stays as built. Draws one frame.
    void SetClipSphere(bool on);
    bool ClipsToSphere() const { return ClipOn; }
    // The radius of the sphere; none for the largest that fits the box. Draws one frame.
    void SetClipRadius(std::optional<double> radius);
    std::optional<double> ClipRadius() const { return ClipRadiusGiven; }
    // Around the centre of the box of the last build.
    TClipSphere ClipSphere() const;
    // "Suavizar bordes": frames are drawn into a multisampled framebuffer of the panel's size and
    // copied to the panel resolved. Off, they are drawn into the panel's own. Draws one frame.
    void SetSmooth(bool on);
    bool Smooth() const { return SmoothOn; }
    // A view given whole (a document's): the angles (about z too, 0 unless given), the eye distance
    // and the planes, with the projection set again for them. Draws nothing: the next frame shows it.
    void SetView(double angleX, double angleY, double distance, float zNear, float zFar, double angleZ = 0);
    // The panel over the whole form, following its size (and the other controls hidden), or back in
    // its place. Draws one frame.
    void SetPanelFillsForm(bool fills);
    bool PanelFillsForm() const { return PanelFills; }

    // What a frame drawn now would be drawn from: the projection, the frame values, the mesh and the
    // current colour. Saved pictures draw the same frame offscreen.
    TSceneProjection Projection() const;
    TSceneFrame Frame() const;
    const TSceneMesh& SceneMesh() const { return ClipOn ? ClippedMesh : Mesh; }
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
    // The handling of a resize: FormResize, or the panel following the form.
    void HandleResize();
    // Runs `handle` with the frames it asks for merged when `merge` (see DrawScene).
    void HandleMerged(bool merge, const std::function<void()>& handle);
    // Draws the frame that merged requests left, once no build or other work holds the state.
    void DrawPendingFrame();

    // ClippedMesh follows the triangles, the box and the sphere.
    void ClipMesh();
    // The frame of DrawScene, multisampled (SetSmooth).
    void DrawSmoothFrame();
    // Fits the planes to `box` at the present angles; false for a box that is not finite.
    bool FitTo(const TViewBox& box);

    TSceneMesh Mesh;            // Triangles narrowed to floats, once per build
    TSceneLook SceneLook;       // the drawing options of the sides' colours
    bool ZUpOn = false;
    bool SmoothOn = false;
    bool ClipOn = false;
    std::optional<double> ClipRadiusGiven;
    TSceneMesh ClippedMesh; // while ClipOn: the triangles cut by the sphere, narrowed
    std::unique_ptr<QOpenGLFramebufferObject> Multisampled; // while SmoothOn, at the panel's size
    TSceneColour CurrentColour; // the current colour the context keeps between frames
    bool Created = false;       // FormCreate has run (on the first show)
    bool PanelFills = false;    // SetPanelFillsForm(true) is in force
    bool ResizePending = false; // a resize came during a build
    bool MergeFrames = false;   // frames asked for now wait for the queued events (HandleMerged)
    bool FramePending = false;  // a merged frame is still to be drawn
    std::uint64_t FrameCount = 0;
    std::unique_ptr<TGLPanel> DetachedPanel; // the panel, where no OpenGL keeps it out of the form
};

// The program's one window.
extern TForm1* Form1;
