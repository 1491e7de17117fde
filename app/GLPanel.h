// The drawing panel: an OpenGL widget that reports mouse presses, moves and releases in its own pixel
// coordinates and draws nothing by itself. Frames are drawn by its owner (make the context current,
// draw, update()); a paint request only shows the last frame again.
#pragma once

#include "app/ContextCheck.h"

#include <QOpenGLWidget>

#include <functional>

enum class TMouseButton { Left, Right, Middle, Other };

class TGLPanel : public QOpenGLWidget {
public:
    explicit TGLPanel(QWidget* parent);

    // The mouse as the panel's handlers receive it: the button, and x and y in pixels from the panel's
    // top-left corner, y growing downwards.
    std::function<void(TMouseButton button, int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, int x, int y)> OnMouseUp;
    // The wheel, in whole notches (forward positive); part turns are added up until they make one.
    std::function<void(int notches)> OnWheel;

    // Whether the platform can make an OpenGL context at all (it cannot under, for instance,
    // QT_XCB_GL_INTEGRATION=none). Where it cannot, the panel must stay out of the window: an OpenGL
    // widget makes the toolkit compose the whole window with OpenGL, which then fails when the
    // window is exposed.
    static bool PlatformHasOpenGL();
    // Marks a panel kept out of the window for that reason: it reports its context as not created.
    void SetOutOfWindow(QWidget* host) { host_ = host; }

    // The state of the panel's context after makeCurrent(), for CheckContext.
    TContextFacts ContextFacts() const;

    // While OnMouseMove or OnWheel runs: whether its event came from the window system's queue, where
    // more may wait behind it, rather than sent by code that expects it handled when the call returns.
    bool ReportingQueuedEvent() const { return reportingQueued_; }

protected:
    void paintGL() override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* host_ = nullptr; // the form, when the panel stays out of it
    int wheelEighths_ = 0;    // a part turn of the wheel not yet reported
    bool reportingQueued_ = false;
};
