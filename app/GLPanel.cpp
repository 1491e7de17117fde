#include "app/GLPanel.h"

#include "app/ScopedFlag.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QWindow>

namespace {

TMouseButton ButtonOf(const QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton: return TMouseButton::Left;
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return TMouseButton::Other;
    }
}

} // namespace

TGLPanel::TGLPanel(QWidget* parent) : QOpenGLWidget(parent)
{
    // Without this the widget's framebuffer is invalidated before every paint, and the frame drawn
    // outside paintGL never shows.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Moves are reported with no button down too; the handler decides whether a drag is going on.
    setMouseTracking(true);
}

bool TGLPanel::PlatformHasOpenGL()
{
    static const bool has = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return has;
}

TContextFacts TGLPanel::ContextFacts() const
{
    if (host_ != nullptr)
        return { host_->window()->windowHandle() != nullptr, true, false, false };
    const QWindow* window = this->window()->windowHandle();
    return {
        window != nullptr,
        window != nullptr && window->supportsOpenGL(),
        isValid(),
        isValid() && QOpenGLContext::currentContext() == context(),
    };
}

void TGLPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(ButtonOf(event), at.x(), at.y());
}

void TGLPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const TScopedFlag scope(reportingQueued_, event->spontaneous());
    if (OnMouseMove)
        OnMouseMove(at.x(), at.y());
}

void TGLPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(ButtonOf(event), at.x(), at.y());
}

void TGLPanel::wheelEvent(QWheelEvent* event)
{
    // A notch is 15 degrees, 120 eighths; touchpads send it in parts.
    wheelEighths_ += event->angleDelta().y();
    const int notches = wheelEighths_ / 120;
    wheelEighths_ -= notches * 120;
    const TScopedFlag scope(reportingQueued_, event->spontaneous());
    if (notches != 0 && OnWheel)
        OnWheel(notches);
    event->accept();
}
