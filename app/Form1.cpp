#include "app/Form1.h"

#include "app/ErrorDisplay.h"
#include "formula/Parsglb.h"
#include "render/StartupView.h"
#include "render/ViewFit.h"
#include "surface/StartupTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <GL/glu.h>

#include <cerrno>
#include <malloc.h>
#include <chrono>
#include <string>

TForm1* Form1 = nullptr;

namespace {

// How an edit's text and the bytes of its field of TSurfaceTexts turn into each other.
enum class TTextBytes {
    CodePage, // the formula as the engine reads it: bytes of the 8-bit code page
    Typed,    // a bound or a density as typed, in UTF-8: a number is plain ASCII, the same in any
              // encoding; what is not a number is rejected either way, and the message quotes it as
              // the user typed it (the error display reads it back so), not with '?' for every
              // character the code page lacks
};

// The controls as the form lays them out: position and size in pixels, the text the form gives them
// (FormCreate replaces some), and for check boxes the checked state. An edit's row also names the
// field of TSurfaceTexts that it fills.
struct TEditRow {
    QLineEdit* TForm1::*Edit; std::string TSurfaceTexts::*Field; TTextBytes Bytes;
    const char* Name; int Left, Top, Width, Height; const char* Text;
};
struct TCheckRow { QCheckBox* TForm1::*Check; const char* Name; int Left, Top, Width, Height; const char* Caption; bool Checked; };
struct TLabelRow { QLabel* TForm1::*Label; const char* Name; int Left, Top, Width, Height; const char* Caption; QColor Colour; };

using enum TTextBytes;
const TEditRow Edits[] = {
    { &TForm1::edFunc, &TSurfaceTexts::Func, CodePage, "edFunc", 504, 223, 153, 21, Startup::Func },
    { &TForm1::edDensidadX, &TSurfaceTexts::DensidadX, Typed, "edDensidadX", 512, 159, 41, 21, "" },
    { &TForm1::edDensidadY, &TSurfaceTexts::DensidadY, Typed, "edDensidadY", 560, 159, 41, 21, "" },
    { &TForm1::edDensidadZ, &TSurfaceTexts::DensidadZ, Typed, "edDensidadZ", 616, 159, 41, 21, "" },
    { &TForm1::edXmin, &TSurfaceTexts::XMin, Typed, "edXmin", 505, 251, 33, 21, "   -1" },
    { &TForm1::edXmax, &TSurfaceTexts::XMax, Typed, "edXmax", 601, 251, 33, 21, "   1" },
    { &TForm1::edYmin, &TSurfaceTexts::YMin, Typed, "edYmin", 505, 275, 33, 21, "   -1" },
    { &TForm1::edYmax, &TSurfaceTexts::YMax, Typed, "edYmax", 601, 274, 33, 21, "   1" },
    { &TForm1::edZmin, &TSurfaceTexts::ZMin, Typed, "edZmin", 505, 299, 33, 21, "   -1" },
    { &TForm1::edZmax, &TSurfaceTexts::ZMax, Typed, "edZmax", 601, 299, 33, 21, "   1" },
};

const TCheckRow Checks[] = {
    { &TForm1::chLight, "chLight", 517, 48, 97, 17, "Con luz", Startup::LightOn },
    { &TForm1::chPolygonMode, "chPolygonMode", 517, 80, 97, 17, "Sin entramado", Startup::PolygonMode == GL_FILL },
    { &TForm1::chCubo, "chCubo", 517, 112, 97, 17, "Cubo", Startup::Cubo },
    { &TForm1::chEdges, "chEdges", 504, 331, 49, 25, "Ejes", Startup::Ejes },
};

const QColor Black(0, 0, 0);
const TLabelRow Labels[] = {
    { &TForm1::Label1, "Label1", 517, 135, 56, 13, "Densidades", Black },
    { &TForm1::Label2, "Label2", 504, 199, 159, 13, "Escribe aquí la fórmula de F(x,y,z)", Black },
    { &TForm1::Label3, "Label3", 664, 223, 18, 13, "= 0 ", Black },
    { &TForm1::Label4, "Label4", 553, 251, 26, 13, "< x < ", Black },
    { &TForm1::Label5, "Label5", 553, 275, 23, 13, "< y <", Black },
    { &TForm1::Label6, "Label6", 553, 299, 26, 13, "< z < ", Black },
    // the legend of the axis colours
    { &TForm1::Label7, "Label7", 576, 336, 17, 13, "X", QColor(255, 0, 0) },
    { &TForm1::Label8, "Label8", 603, 336, 22, 13, "Y", QColor(0, 128, 0) },
    { &TForm1::Label9, "Label9", 635, 336, 17, 13, "Z", QColor(0, 0, 128) },
};

// The drawing panel's place on the form, when it does not fill the form.
constexpr QRect PanelPlace(8, 8, Startup::PanelWidth, Startup::PanelHeight);

std::string ReadText(const QLineEdit* edit, TTextBytes bytes)
{
    return bytes == CodePage ? edit->text().toLatin1().toStdString() : edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text, TTextBytes bytes)
{
    const auto size = static_cast<qsizetype>(text.size());
    edit->setText(bytes == CodePage ? QString::fromLatin1(text.data(), size) : QString::fromUtf8(text.data(), size));
}

// The arrow turns into a busy pointer for as long as the object lives.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);
    move(FormPosition);
    resize(FormSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    // The form's positions and sizes fit an 8-point sans serif 11 pixels high; the condensed DejaVu at
    // 10 pixels is the nearest we ship that fits every caption in its box.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    setFont(font);
    CreateControls();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::CreateControls()
{
    if (TGLPanel::PlatformHasOpenGL()) {
        panelPpal = new TGLPanel(this);
    } else {
        // No context can be made: the panel stays out of the window (see PlatformHasOpenGL), and a
        // blank area takes its place. Its context set-up fails as it would inside.
        panelPpal = new TGLPanel(nullptr);
        DetachedPanel.reset(panelPpal);
        panelPpal->SetOutOfWindow(this);
        QWidget* blank = new QWidget(this);
        blank->setGeometry(PanelPlace);
    }
    panelPpal->setObjectName(QStringLiteral("panelPpal"));
    panelPpal->setGeometry(PanelPlace);
    // While a build runs the surface state is the worker's: presses, moves and the wheel are ignored
    // until it ends (a release still ends a drag).
    panelPpal->OnMouseDown = [this](TMouseButton button, int x, int y) {
        if (!Building())
            panelPpalMouseDown(button, x, y);
    };
    panelPpal->OnMouseMove = [this](int x, int y) {
        if (!Building())
            panelPpalMouseMove(x, y);
    };
    panelPpal->OnMouseUp = [this](TMouseButton button, int x, int y) { panelPpalMouseUp(button, x, y); };
    panelPpal->OnWheel = [this](int notches) {
        if (!Building())
            panelPpalMouseWheel(notches);
    };

    btActiva = new QPushButton(QStringLiteral("Activa"), this);
    btActiva->setObjectName(QStringLiteral("btActiva"));
    btActiva->setGeometry(512, 384, 75, 25);
    connect(btActiva, &QPushButton::clicked, this, [this] {
        if (!Building())
            btActivaClick();
    });

    for (const TEditRow& row : Edits) {
        QLineEdit* edit = new QLineEdit(QString::fromUtf8(row.Text), this);
        edit->setGeometry(row.Left, row.Top, row.Width, row.Height);
        edit->setObjectName(QLatin1String(row.Name));
        this->*row.Edit = edit;
    }
    // The engine reads at most this many characters: what the edit shows is what is compiled.
    edFunc->setMaxLength(static_cast<int>(LongestFormulaText));
    for (const TCheckRow& row : Checks) {
        QCheckBox* check = new QCheckBox(QString::fromUtf8(row.Caption), this);
        check->setGeometry(row.Left, row.Top, row.Width, row.Height);
        check->setChecked(row.Checked);
        check->setObjectName(QLatin1String(row.Name));
        this->*row.Check = check;
    }
    for (const TLabelRow& row : Labels) {
        QLabel* label = new QLabel(QString::fromUtf8(row.Caption), this);
        label->setGeometry(row.Left, row.Top, row.Width, row.Height);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, row.Colour);
        label->setPalette(palette);
        label->setObjectName(QLatin1String(row.Name));
        // A caption a few pixels wider than its box (our font is not the one the form's sizes fit)
        // loses its blank side bearings rather than the edge of a glyph.
        if (label->fontMetrics().horizontalAdvance(label->text()) > row.Width)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        this->*row.Label = label;
    }

    QWidget* const tabOrder[] = { panelPpal, btActiva, edFunc, edDensidadX, edDensidadY, edDensidadZ, chLight,
        chPolygonMode, chCubo, edXmin, edXmax, edYmin, edYmax, edZmin, edZmax, chEdges };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

TSurfaceTexts TForm1::SurfaceTexts() const
{
    TSurfaceTexts texts;
    for (const TEditRow& row : Edits)
        texts.*row.Field = ReadText(this->*row.Edit, row.Bytes);
    return texts;
}

void TForm1::SetSurfaceTexts(const TSurfaceTexts& texts)
{
    for (const TEditRow& row : Edits)
        SetText(this->*row.Edit, texts.*row.Field, row.Bytes);
}

QList<QLineEdit*> TForm1::SurfaceEdits() const
{
    QList<QLineEdit*> edits;
    for (const TEditRow& row : Edits)
        edits.append(this->*row.Edit);
    return edits;
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel's context exists once the window is shown, so this is where the form is set up. Its
    // errors leave through the application's notify, which shows them; the window stays.
    if (!Created) {
        Created = true;
        FormCreate();
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Building()) {
        // The surface state is the worker's until the build ends: the resize is handled then, as a
        // busy window handles it.
        if (!ResizePending) {
            ResizePending = true;
            QTimer::singleShot(0, this, [this] { HandlePendingResize(); });
        }
        return;
    }
    if (PanelFills)
        SetPanelFillsForm(true); // the panel follows the form and draws
    else
        FormResize();
}

void TForm1::HandlePendingResize()
{
    if (Building()) {
        QTimer::singleShot(50, this, [this] { HandlePendingResize(); });
        return;
    }
    ResizePending = false;
    if (PanelFills)
        SetPanelFillsForm(true);
    else
        FormResize();
}

void TForm1::FormCreate()
{
    GLReady = false;

    // The system's error number tells what went wrong in making the context, if anything did.
    errno = 0;
    panelPpal->makeCurrent();
    CheckContext(panelPpal->ContextFacts(), static_cast<unsigned>(errno));

    SetDepthAndShading();

    // The bounds and the densities take their start-up texts (the formula has its own from the
    // form), and the bounds are read from the edits as a build reads them.
    const TSurfaceTexts startup = StartupTexts();
    for (const TEditRow& row : Edits)
        if (row.Field != &TSurfaceTexts::Func)
            SetText(this->*row.Edit, startup.*row.Field, row.Bytes);
    ReadBounds(SurfaceTexts());

    ZNear = Startup::ZNear;
    ZFar = Startup::ZFar;
    Distance = Startup::Distance;

    SetProjectionAndLighting({ XMin, XMax, YMin, YMax, ZNear, ZFar, panelPpal->width(), panelPpal->height() });
    PolygonMode = GL_FILL;

    GLReady = true;
}

void TForm1::FormResize()
{
    if (!GLReady)
        return;
    panelPpal->makeCurrent();
    const int width = panelPpal->width(), height = panelPpal->height();
    const qreal ratio = panelPpal->devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(width * ratio), static_cast<GLsizei>(height * ratio));
    GLError = glGetError();
    if (GLError != GL_NO_ERROR)
        throw Exception(std::string("Form resize ") + reinterpret_cast<const char*>(gluErrorString(GLError)));
    if (width <= LastWidth || height <= LastHeight)
        DrawScene();
    LastWidth = width;
    LastHeight = height;
}

void TForm1::FormDestroy()
{
    GLReady = false;
    // The context itself goes with the panel.
    panelPpal->doneCurrent();
}

void TForm1::btActivaClick()
{
    ApplyLightAndFill();
    {
        TBusyCursor busy;
        try {
            BuildSurface();
        } catch (const EBuildCancelled&) {
            // Asked for: it ends as a failed build ends, without a box.
            return;
        }
    }
    DrawScene();
}

void TForm1::ApplyLightAndFill()
{
    LightOn = chLight->isChecked();
    PolygonMode = chPolygonMode->isChecked() ? GL_FILL : GL_LINE;
    if (panelPpal->isValid()) {
        panelPpal->makeCurrent();
        glPolygonMode(GL_FRONT_AND_BACK, PolygonMode);
    }
}

void TForm1::BuildSurface()
{
    const TSurfaceTexts texts = SurfaceTexts();
    // The old mesh goes first, so that a list too large to narrow leaves none rather than a stale
    // one, and two meshes never coexist.
    Mesh = TSceneMesh();
    TSceneMesh narrowed;
    const auto start = std::chrono::steady_clock::now();
    // A failed build may have emptied the list too: the mesh follows the list either way.
    const std::exception_ptr failure = Runner.Run(*this, texts, [&] {
        try {
            narrowed = NarrowTriangles(Triangles);
        } catch (...) {
            // A list that cannot be drawn would only hold memory, gigabytes of it: it goes too.
            TriangleCount = 0;
            Triangles.Clear();
            malloc_trim(0);
            throw;
        }
        // The build's and the narrowing's temporary blocks under the heap's trim threshold would
        // stay with the idle window until the next build; they go back now, once per build.
        malloc_trim(0);
    });
    Mesh = std::move(narrowed);
    if (OnBuildEnded)
        OnBuildEnded({ failure, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() });
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::panelPpalMouseDown(TMouseButton Button, int X, int Y)
{
    if (Button == TMouseButton::Left) {
        DragMode = 1;
        DragX = X;
        DragY = Y;
    } else if (Button == TMouseButton::Right) {
        DragMode = 2;
        ZoomY = Y;
    }
}

void TForm1::panelPpalMouseMove(int X, int Y)
{
    if (DragMode == 1) {
        // In extended precision, rounded once when stored, as the whole program computes.
        AngleX = static_cast<double>(AngleX + static_cast<long double>(Y - DragY) / 2.0L);
        AngleY = static_cast<double>(AngleY + static_cast<long double>(X - DragX) / 2.0L);
        DragX = X;
        DragY = Y;
        DrawScene();
    } else if (DragMode == 2) {
        Distance = static_cast<double>(Distance - static_cast<long double>(Y - ZoomY) / 3.0L);
        ZoomY = Y;
        DrawScene();
    }
}

void TForm1::panelPpalMouseUp(TMouseButton, int, int)
{
    DragMode = 0;
}

void TForm1::panelPpalMouseWheel(int notches)
{
    Distance = static_cast<double>(Distance - static_cast<long double>(notches) / 3.0L);
    DrawScene();
}

TSceneProjection TForm1::Projection() const
{
    // The field of view stays that of the start-up frustum whatever the near plane: the frustum's
    // sides scale with it (by exactly 1 at start-up).
    const float scale = ZNear / Startup::ZNear;
    return { Startup::FrustumMin * scale, Startup::FrustumMax * scale, Startup::FrustumMin * scale,
        Startup::FrustumMax * scale, ZNear, ZFar, panelPpal->width(), panelPpal->height() };
}

void TForm1::ApplyProjection()
{
    if (!panelPpal->isValid())
        return;
    panelPpal->makeCurrent();
    SceneProjection(Projection());
}

void TForm1::ResetView()
{
    AngleX = Startup::AngleX;
    AngleY = Startup::AngleY;
    ZNear = Startup::ZNear;
    ZFar = Startup::ZFar;
    Distance = Startup::Distance;
    ApplyProjection();
    DrawScene();
}

void TForm1::SetView(double angleX, double angleY, double distance, float zNear, float zFar)
{
    AngleX = angleX;
    AngleY = angleY;
    Distance = distance;
    ZNear = zNear;
    ZFar = zFar;
    ApplyProjection();
}

void TForm1::FitView()
{
    const TSceneProjection projection = Projection();
    const double tanY = Startup::FrustumMax / Startup::ZNear;
    const double tanX = tanY * projection.Width / std::max(projection.Height, 1);
    const auto planes = ::FitView({ XMin, XMax, YMin, YMax, ZMin, ZMax }, AngleX, AngleY, tanX, tanY);
    if (!planes)
        return;
    Distance = planes->Distance;
    ZNear = planes->ZNear;
    ZFar = planes->ZFar;
    ApplyProjection();
    DrawScene();
}

void TForm1::SetPanelFillsForm(bool fills)
{
    PanelFills = fills;
    // The other controls would only sit under the panel, reachable by the keyboard alone.
    for (QObject* child : children())
        if (QWidget* widget = qobject_cast<QWidget*>(child); widget != nullptr && widget != panelPpal)
            widget->setVisible(!fills);
    panelPpal->setGeometry(fills ? rect() : PanelPlace);
    if (!GLReady)
        return;
    // The panel's shape changed: its viewport and the proportions of the projection follow.
    ApplyProjection();
    panelPpal->makeCurrent();
    const qreal ratio = panelPpal->devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(panelPpal->width() * ratio), static_cast<GLsizei>(panelPpal->height() * ratio));
    DrawScene();
}

TSceneFrame TForm1::Frame() const
{
    return { XMin, XMax, YMin, YMax, ZMin, ZMax, ZNear, AngleX, AngleY, Distance, LightOn, PolygonMode,
        chCubo->isChecked(), chEdges->isChecked() };
}

void TForm1::DrawScene()
{
    // Without a context (its set-up failed) a frame draws nothing.
    if (!panelPpal->isValid())
        return;
    panelPpal->makeCurrent();
    DrawFrame(Frame(), Mesh, CurrentColour);
    panelPpal->update();
}
