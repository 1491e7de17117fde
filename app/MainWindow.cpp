#include "app/MainWindow.h"

#include "app/ColoursDialog.h"
#include "app/ErrorDisplay.h"
#include "app/HelpTexts.h"
#include "app/ParamsPanel.h"
#include "app/PictureSaver.h"
#include "app/ProgramIcon.h"
#include "app/RecentFiles.h"
#include "app/StatusLine.h"
#include "formula/Express.h"
#include "formula/FormulaHint.h"
#include "mesh/Closing.h"
#include "mesh/MeshExport.h"
#include "render/SphereClip.h"
#include "runtime/Convert.h"
#include "document/Gallery.h"
#include "document/UserExamples.h"
#include "document/WindowState.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

std::string FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A save dialog, Qt's own like the window's other dialogs, for the file types `filters` names with
// the endings `suffixes`: it offers "superficie" with the first type's ending, and a name typed
// without an ending gets the ending of the type chosen.
void PrepareTypedSaveDialog(QFileDialog& dialog, const QStringList& filters, const QStringList& suffixes)
{
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(suffixes[0]);
    dialog.selectFile(QStringLiteral("superficie.") + suffixes[0]);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, suffixes](const QString& filter) {
        dialog.setDefaultSuffix(suffixes[std::max<qsizetype>(filters.indexOf(filter), 0)]);
    });
}

// The warning for a box without volume, or nothing.
QString EmptyBoxWarning(const TSurfaceModel& model)
{
    const struct { float Min, Max; const char* Axis; } axes[] = {
        { model.XMin, model.XMax, "x" }, { model.YMin, model.YMax, "y" }, { model.ZMin, model.ZMax, "z" },
    };
    for (const auto& axis : axes)
        if (!(axis.Min != axis.Max)) // equal, or not a number
            return QStringLiteral(" — Aviso: la caja está vacía, los límites de %1 son iguales.").arg(QLatin1String(axis.Axis));
    return {};
}

// What the status line says of a surface whose build did not end, and why such a surface is neither
// exported nor saved as a picture.
const QString IncompleteSurfaceNote = QStringLiteral("La superficie queda incompleta: no se exporta ni se guarda como imagen.");
constexpr const char* IncompleteSurfaceRefusal
    = "La superficie está incompleta: la última construcción no terminó. Pulsa «Activa» para construirla entera";

} // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(ApplicationTitle);
    setWindowIcon(ProgramIcon());

    form_ = new TForm1(this);
    setCentralWidget(form_);
    actions_ = CreateMenu(menuBar());
    status_ = new TStatusLine(this);
    setStatusBar(status_);
    params_ = new TParamsPanel(this);

    // The line keeps one height whether or not the progress shows, so the form never moves or
    // changes size during a build.
    status_->Progress()->show();
    status_->CancelButton()->show();
    status_->setFixedHeight(status_->sizeHint().height());
    status_->Progress()->hide();
    status_->CancelButton()->hide();

    move(TForm1::FormPosition);
    resize(TForm1::FormSize.width(), TForm1::FormSize.height() + menuBar()->sizeHint().height() + status_->height());

    WireMenu();
    WireKeys();
    form_->OnBuildEnded = [this](const TForm1::TBuildReport& report) { BuildEnded(report); };
    form_->Runner.OnStarted = [this](const QString& what) {
        SetBuilding(true);
        status_->WorkStarted(what);
    };
    form_->Runner.OnProgress = [this](double fraction) { status_->WorkProgress(fraction); };
    form_->Runner.OnEnded = [this] {
        status_->WorkEnded();
        SetBuilding(false);
        if (paramsPending_)
            QTimer::singleShot(0, this, [this] { RebuildWithParams(); });
        if (closePending_)
            QTimer::singleShot(0, this, &QWidget::close);
    };
    status_->OnCancel = [this] { form_->Runner.Cancel(); };
    params_->OnChanged = [this] { ParamsChanged(); };
    WireDocument();
}

void TMainWindow::WireMenu()
{
    const TMenuActions& a = actions_;
    connect(a.SaveImage, &QAction::triggered, this, [this] { AskPicture(); });
    connect(a.ExportMesh, &QAction::triggered, this, [this] { AskMesh(); });
    connect(a.Quit, &QAction::triggered, this, &QWidget::close);
    for (int i = 0; i < a.Examples.size(); ++i)
        connect(a.Examples[i], &QAction::triggered, this, [this, i] {
            if (MaySetAside())
                ShowExample(i);
        });
    connect(a.Fit, &QAction::triggered, this, [this] { form_->FitView(); });
    WireViewOptions();
    connect(a.Reset, &QAction::triggered, this, [this] { form_->ResetView(); });
    KeepInStep(a.Light, form_->chLight, &TMainWindow::ApplyLightAndFill);
    KeepInStep(a.Fill, form_->chPolygonMode, &TMainWindow::ApplyLightAndFill);
    KeepInStep(a.Cubo, form_->chCubo, &TMainWindow::DrawFrame);
    KeepInStep(a.Ejes, form_->chEdges, &TMainWindow::DrawFrame);
    connect(a.FullPanel, &QAction::toggled, this, [this](bool on) { form_->SetPanelFillsForm(on); });
    connect(a.Params, &QAction::triggered, this, [this] {
        // Beside the window, where it hides nothing of the form.
        if (!params_->isVisible())
            params_->move(frameGeometry().topRight() + QPoint(8, 0));
        params_->show();
        params_->raise();
    });
    connect(a.Language, &QAction::triggered, this, [this] {
        QMessageBox::information(this, QStringLiteral("El lenguaje de las fórmulas"), FormulaLanguageText(DecimalSeparator()));
    });
    connect(a.About, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("Acerca de Superficies implícitas"), AboutText());
    });
}

void TMainWindow::WireViewOptions()
{
    const TMenuActions& a = actions_;
    connect(a.FitSurface, &QAction::triggered, this, [this] { form_->FitSurface(); });
    const std::pair<QAction*, TStandardView> views[] = { { a.ViewFront, TStandardView::Front },
        { a.ViewTop, TStandardView::Top }, { a.ViewSide, TStandardView::Side },
        { a.ViewIsometric, TStandardView::Isometric } };
    for (const auto& [action, view] : views)
        connect(action, &QAction::triggered, this, [this, view] { form_->ShowStandardView(view); });
    connect(a.ZUp, &QAction::toggled, this, [this](bool on) { form_->SetZUp(on); });
    connect(a.Smooth, &QAction::toggled, this, [this](bool on) { form_->SetSmooth(on); });
    connect(a.ClipSphere, &QAction::toggled, this, [this](bool on) { form_->SetClipSphere(on); });
    connect(a.ClipRadius, &QAction::triggered, this, [this] {
        // 0 stands for the largest sphere that fits the box.
        bool ok = false;
        const double radius = QInputDialog::getDouble(this, QStringLiteral("Radio de la esfera"),
            QStringLiteral("Radio alrededor del centro de la caja (0: la mayor que cabe en ella):"),
            form_->ClipRadius().value_or(0), 0, 1e6, 4, &ok);
        if (ok)
            form_->SetClipRadius(radius > 0 ? std::optional<double>(radius) : std::nullopt);
    });
    connect(a.InvertFaces, &QAction::toggled, this, [this](bool on) {
        TSceneLook look = form_->Look();
        look.InvertFaces = on;
        form_->SetLook(look);
    });
    connect(a.HeightColours, &QAction::toggled, this, [this](bool on) {
        TSceneLook look = form_->Look();
        look.ColourByHeight = on;
        form_->SetLook(look);
    });
    connect(a.Colours, &QAction::triggered, this, [this] {
        TColoursDialog dialog(form_->Look(), this);
        if (dialog.exec() == QDialog::Accepted)
            form_->SetLook(dialog.Look());
    });
}

void TMainWindow::WireKeys()
{
    // Enter in any edit is "Activa".
    for (QLineEdit* edit : form_->SurfaceEdits())
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (!form_->Building())
                form_->btActivaClick();
        });
}

void TMainWindow::KeepInStep(QAction* action, QCheckBox* box, void (TMainWindow::*apply)())
{
    action->setChecked(box->isChecked());
    // The box changes the item's mark only; the box itself takes effect where the form reads it (the
    // next "Activa" or frame).
    connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
    // The item sets the box and takes effect at once.
    connect(action, &QAction::triggered, this, [this, box, apply](bool checked) {
        box->setChecked(checked);
        (this->*apply)();
    });
}

void TMainWindow::ApplyLightAndFill()
{
    form_->ApplyLightAndFill();
    form_->DrawScene();
}

void TMainWindow::DrawFrame() { form_->DrawScene(); }

void TMainWindow::SetBuilding(bool building)
{
    // What would read or change the surface state waits for the build; the rest stays open.
    const TMenuActions& a = actions_;
    for (QAction* action : { a.SaveImage, a.ExportMesh, a.Fit, a.Reset, a.Light, a.Fill, a.Cubo, a.Ejes, a.FullPanel })
        action->setEnabled(!building);
    for (QAction* action : ViewOptionActions(a))
        action->setEnabled(!building);
    for (QAction* action : a.Examples)
        action->setEnabled(!building);
    for (QAction* action : userExamples_)
        action->setEnabled(!building);
    for (QAction* action : { a.New, a.Open, a.Recent->menuAction() })
        action->setEnabled(!building);
}

void TMainWindow::BuildEnded(const TForm1::TBuildReport& report)
{
    if (!report.Failure) {
        // The frame that "Activa" draws next shows the fitted view.
        if (actions_.FitAfterBuild->isChecked())
            form_->FitSurface(false);
        // A formula that builds may still mean something else than it seems to (e^x).
        const std::string note = FormulaNote(form_->edFunc->text().toStdString());
        status_->Say(BuiltText(form_->TriangleCount, report.Seconds, DecimalSeparator()) + EmptyBoxWarning(*form_)
            + (note.empty() ? QString() : QStringLiteral(" — ") + QString::fromStdString(note)));
        return;
    }
    try {
        std::rethrow_exception(report.Failure);
    } catch (const ECancelled&) {
        // Nothing of it is kept or drawn.
        status_->Say(QStringLiteral("Construcción cancelada. ") + IncompleteSurfaceNote);
        return;
    } catch (const EExpressError&) {
        // The build is over: reading the formula now is safe.
        const std::string hint = FormulaHint(form_->edFunc->text().toStdString(), DecimalSeparator());
        status_->Say(QStringLiteral("Fórmula no válida") + (hint.empty() ? QStringLiteral(".")
            : QStringLiteral(": ") + QString::fromStdString(hint)));
    } catch (const std::exception& error) {
        status_->Say(ErrorText(error) + EmptyBoxWarning(*form_));
    }
    // A build that failed part way keeps the triangles it made.
    if (form_->SurfaceIncomplete)
        status_->Say(status_->Said() + QStringLiteral(" — ") + IncompleteSurfaceNote);
}

void TMainWindow::ParamsChanged()
{
    if (form_->Building()) {
        // Only the latest values matter: one build waits for them, however often they change.
        paramsPending_ = true;
        return;
    }
    RebuildWithParams();
}

void TMainWindow::RebuildWithParams()
{
    paramsPending_ = false;
    if (form_->Building())
        return;
    form_->Params = params_->Values();
    form_->btActivaClick();
}

void TMainWindow::ShowExample(int index)
{
    if (form_->Building())
        return;
    const TGalleryEntry& entry = Gallery()[index];
    // A document without a file, like a template: "Guardar" asks where.
    ShowDocument(QString(), entry.Document);
    // After the build's own line, as much of the description as the line holds (a longer text would
    // widen the window); all of it when the pointer rests on the line.
    const QString description = QString::fromStdString(entry.Document.Description);
    const QString line = status_->Said() + QStringLiteral(" — ") + QString::fromStdString(entry.Document.Title)
        + QStringLiteral(": ") + description;
    status_->Say(status_->fontMetrics().elidedText(line, Qt::ElideRight, status_->width() - 24));
    status_->setToolTip(QStringLiteral("<p>") + description.toHtmlEscaped() + QStringLiteral("</p>"));
}

void TMainWindow::SavePictureTo(const QString& path, int scale, int antialias)
{
    if (form_->SurfaceIncomplete)
        throw Exception(IncompleteSurfaceRefusal);
    const std::optional<TPictureFormat> format = PictureFormatOf(FilePath(path));
    if (!format)
        throw Exception(NoPictureFormatMessage(FilePath(path)));
    TSceneProjection projection = form_->Projection();
    projection.Width *= scale;
    projection.Height *= scale;
    if (const auto refusal = RefusePicture(projection.Width * antialias, projection.Height * antialias, *format))
        throw Exception(refusal->Message);
    // Opened first: a path that takes no file is told before the drawing.
    TOutputFile file(FilePath(path));
    const TPictureSaver saver;
    const TSceneFrame frame = form_->Frame();
    const TSceneColour colour = form_->SceneColour();
    // Drawn and written on a worker, as a build runs, with the same progress and "Cancelar"; the mesh
    // stays as it is meanwhile, since nothing that changes it may run.
    const std::exception_ptr failure = form_->Runner.Run(QStringLiteral("Guardando la imagen…"),
        [&](const TWorkRunner::TReport& report) {
            saver.Save(file, *format, projection, frame, form_->SceneMesh(), colour, report, PictureTileLimits, antialias);
        });
    if (IsCancel(failure)) {
        status_->Say(QStringLiteral("Imagen cancelada: no se ha escrito ningún archivo."));
        return;
    }
    if (failure)
        std::rethrow_exception(failure);
    status_->Say(QStringLiteral("Imagen guardada en ") + path);
}

void TMainWindow::ExportMeshTo(const QString& path, const TExportChoice& choice, bool clipToSphere)
{
    if (form_->SurfaceIncomplete)
        throw Exception(IncompleteSurfaceRefusal);
    const std::optional<TMeshFormat> format = MeshFormatOf(FilePath(path));
    if (!format || *format == TMeshFormat::Raw)
        throw Exception("El archivo debe acabar en .stl, .3mf, .obj o .ply");
    TOutputFile file(FilePath(path));
    TTriangles closed;
    if (choice.Closing.Asked()) {
        if (!form_->BuiltTexts)
            throw Exception("No hay superficie construida que cerrar");
        // The caps go on a copy: the window keeps drawing the surface as built.
        if (choice.Closing.Cap && !form_->Triangles.empty())
            std::copy(form_->Triangles.begin(), form_->Triangles.end(), closed.Append(form_->Triangles.size()));
        CloseAtTheBox(*form_, *form_->BuiltTexts, choice.Closing, closed);
    }
    TTriangles& list = choice.Closing.Asked() ? closed : form_->Triangles;
    // The cut goes on a copy too.
    TTriangles clipped;
    if (clipToSphere)
        ClipToSphere(std::span<const TTriangle>(list.begin(), list.end()), form_->ClipSphere(), clipped);
    const TMeshFigures figures
        = WriteMeshFile(&file, *format, clipToSphere ? clipped : list, TListAfterWelding::Kept, choice.Print);
    status_->Say(QStringLiteral("Malla de %1 triángulos guardada en %2: %3")
                     .arg(figures.Stats.Triangles)
                     .arg(path, MeshFiguresText(figures)));
}

void TMainWindow::AskPicture()
{
    if (!form_->HasContext())
        throw Exception("Sin contexto OpenGL no hay imagen que guardar");
    const QStringList filters { QStringLiteral("Imagen PNG (*.png)"), QStringLiteral("Imagen JPEG (*.jpg *.jpeg)") };
    const QStringList suffixes { QStringLiteral("png"), QStringLiteral("jpg") };
    QFileDialog dialog(this, QStringLiteral("Guardar imagen"));
    PrepareTypedSaveDialog(dialog, filters, suffixes);
    // The size, below the file name: the panel's or a multiple of it. A size that cannot be made now
    // in the chosen format is shown with the reason and cannot be chosen.
    QComboBox* size = new QComboBox(&dialog);
    size->setObjectName(QStringLiteral("cbTamano"));
    const QSize panel = form_->panelPpal->size();
    for (int scale = 1; scale <= 4; ++scale)
        size->addItem(QString(), scale);
    const auto offerSizes = [size, panel](TPictureFormat format) {
        auto* items = qobject_cast<QStandardItemModel*>(size->model());
        for (int i = 0; i < size->count(); ++i) {
            const int width = panel.width() * (i + 1), height = panel.height() * (i + 1);
            const auto refusal = RefusePicture(width, height, format);
            QString text = QStringLiteral("%1 × %2").arg(width).arg(height);
            if (i == 0)
                text += QStringLiteral(" (el panel)");
            if (refusal)
                text += QStringLiteral(" — ") + QString::fromStdString(refusal->Why);
            size->setItemText(i, text);
            items->item(i)->setEnabled(!refusal);
            items->item(i)->setToolTip(refusal ? QString::fromStdString(refusal->Message) : QString());
        }
        if (!items->item(size->currentIndex())->isEnabled())
            size->setCurrentIndex(0);
    };
    offerSizes(TPictureFormat::Png);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        offerSizes(filters.indexOf(filter) == 1 ? TPictureFormat::Jpeg : TPictureFormat::Png);
    });
    // The smoothing: drawn 2, 3 or 4 times larger and reduced.
    QComboBox* smooth = new QComboBox(&dialog);
    smooth->setObjectName(QStringLiteral("cbSuavizado"));
    smooth->addItem(QStringLiteral("Sin suavizar (el píxel del panel)"), 1);
    for (int n = 2; n <= 4; ++n)
        smooth->addItem(QStringLiteral("Suavizado %1 × %1").arg(n), n);
    // With the panel smoothed, the picture is too unless another choice is made.
    if (form_->Smooth())
        smooth->setCurrentIndex(smooth->count() - 1);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Tamaño:"), &dialog), row, 0);
        grid->addWidget(size, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Bordes:"), &dialog), row + 1, 0);
        grid->addWidget(smooth, row + 1, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The name's extension decides the format (one the window does not write is refused with the
    // list of those it does); a name without one got the chosen type's.
    SavePictureTo(dialog.selectedFiles().constFirst(), size->currentData().toInt(), smooth->currentData().toInt());
}

void TMainWindow::AskMesh()
{
    const QStringList filters { QStringLiteral("Malla STL (*.stl)"), QStringLiteral("Malla OBJ (*.obj)"),
        QStringLiteral("Malla PLY (*.ply)"), QStringLiteral("Malla 3MF (*.3mf)") };
    const QStringList suffixes { QStringLiteral("stl"), QStringLiteral("obj"), QStringLiteral("ply"), QStringLiteral("3mf") };
    QFileDialog dialog(this, QStringLiteral("Exportar malla"));
    PrepareTypedSaveDialog(dialog, filters, suffixes);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen file type decides the format: a name with another ending gets the type's.
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = suffixes[std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0)];
    if (!path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    // The options, with what the surface is as built.
    const TMeshFigures built = WriteMeshFile(nullptr, TMeshFormat::Stl, form_->Triangles, TListAfterWelding::Kept);
    TExportDialog options(built, suffix == QLatin1String("stl") || suffix == QLatin1String("3mf"), suffix == QLatin1String("3mf"), this);
    if (options.exec() != QDialog::Accepted)
        return;
    const bool clip = form_->ClipsToSphere()
        && QMessageBox::question(this, QStringLiteral("Exportar malla"),
               QStringLiteral("La vista recorta la superficie con una esfera. ¿Exportar solo lo que queda dentro de ella?"))
            == QMessageBox::Yes;
    ExportMeshTo(path, options.Choice(), clip);
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    if (form_->Building()) {
        // The window goes once the build has stopped.
        closePending_ = true;
        form_->Runner.Cancel();
        event->ignore();
        return;
    }
    if (!MaySetAside()) {
        // The user keeps the changes: the window stays, and no close waits for a build any more.
        closePending_ = false;
        event->ignore();
        return;
    }
    params_->close();
    QMainWindow::closeEvent(event);
}

// ---- The surface as a document ----

namespace {

const QString SurfaceFilter = QStringLiteral("Superficies (*.superficie)");
const QString SurfaceSuffix = QStringLiteral("superficie");

// The user's own examples: "ejemplos" in the program's data folder ($XDG_DATA_HOME/superficies on
// Linux).
QString UserExamplesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ejemplos");
}

// A file dialog for surface files, Qt's own like the window's other dialogs.
void PrepareSurfaceDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode)
{
    dialog.setAcceptMode(mode);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(SurfaceSuffix);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
}

// A file's name fit for a menu item: "&" shows as itself.
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

void TMainWindow::WireDocument()
{
    const TMenuActions& a = actions_;
    connect(a.New, &QAction::triggered, this, [this] {
        if (MaySetAside())
            NewDocument();
    });
    connect(a.Open, &QAction::triggered, this, [this] { AskOpen(); });
    connect(a.Save, &QAction::triggered, this, [this] { Save(); });
    connect(a.SaveAs, &QAction::triggered, this, [this] { AskSaveAs(); });
    connect(a.SaveToExamples, &QAction::triggered, this, [this] { AskSaveToExamples(); });
    // Both lists are read again whenever their menu opens: another window of the program, or the
    // user in a file manager, may have changed them meanwhile.
    connect(a.Recent, &QMenu::aboutToShow, this, [this] { FillRecent(); });
    connect(a.ExamplesMenu, &QMenu::aboutToShow, this, [this] { FillUserExamples(); });
    FillRecent();
    FillUserExamples();

    // What may change the document: the texts, the check boxes, the parameters and their ranges, and
    // the view (a drag or the wheel on the panel, "Encajar la caja", "Vista inicial").
    for (QLineEdit* edit : form_->SurfaceEdits()) {
        connect(edit, &QLineEdit::textChanged, this, [this] { NoteChange(); });
        // A file dropped on a box opens, as anywhere on the window, instead of typing its address.
        edit->installEventFilter(this);
    }
    for (QCheckBox* box : { form_->chLight, form_->chPolygonMode, form_->chCubo, form_->chEdges })
        connect(box, &QCheckBox::toggled, this, [this] { NoteChange(); });
    for (int i = 0; i < TParamsPanel::Count; ++i)
        for (QDoubleSpinBox* box : { params_->Value(i), params_->Low(i), params_->High(i) })
            connect(box, &QDoubleSpinBox::valueChanged, this, [this] { NoteChange(); });
    for (QAction* action : { a.Fit, a.Reset })
        connect(action, &QAction::triggered, this, [this] { NoteChange(); });
    form_->panelPpal->installEventFilter(this);
    setAcceptDrops(true);
}

void TMainWindow::ShowDocument(const QString& path, const TSurfaceDocument& document)
{
    const TWindowState state = WindowStateOf(document);
    ApplyWindowState(*form_, *params_, state);
    document_.Shown(path, document, GatherWindowState(*form_, *params_));
    if (!path.isEmpty())
        RememberRecentFile(path);
    UpdateTitle();
    // Last: a formula kept as typed that does not compile shows its error box, and the document is
    // open all the same, to be mended.
    form_->btActivaClick();
    // A file without a view of its own is shown fitted to its surface: that view is the document's,
    // not a change to it.
    if (state.FitSurface && !form_->Building() && form_->TriangleCount > 0 && !form_->SurfaceIncomplete) {
        form_->FitSurface();
        document_.Shown(path, document, GatherWindowState(*form_, *params_));
        UpdateTitle();
    }
}

void TMainWindow::OpenFile(const QString& path)
{
    if (form_->Building())
        return;
    // Read whole before anything changes: a file that does not read leaves the window as it was.
    const TSurfaceDocument document = LoadSurfaceFile(FilePath(path));
    ShowDocument(QFileInfo(path).absoluteFilePath(), document);
}

void TMainWindow::OpenAsking(const QString& path)
{
    if (!form_->Building() && MaySetAside())
        OpenFile(path);
}

void TMainWindow::NewDocument()
{
    if (form_->Building())
        return;
    // The start-up document, built at once: like any document the window opens, it shows the
    // surface its texts describe, never the texts of one surface over the picture of another.
    ShowDocument(QString(), TSurfaceDocument());
}

void TMainWindow::SaveTo(const QString& path)
{
    const TWindowState state = GatherWindowState(*form_, *params_);
    const TSurfaceDocument document = DocumentOf(state, document_.Base());
    SaveSurfaceFile(document, FilePath(path));
    document_.Shown(QFileInfo(path).absoluteFilePath(), document, state);
    RememberRecentFile(path);
    UpdateTitle();
    status_->Say(QStringLiteral("Superficie guardada en ") + path);
}

void TMainWindow::SaveCopyTo(const QString& path)
{
    const TSurfaceDocument document = DocumentOf(GatherWindowState(*form_, *params_), document_.Base());
    SaveSurfaceFile(document, FilePath(path));
    FillUserExamples();
    status_->Say(QStringLiteral("Superficie guardada en mis ejemplos: ") + path);
}

bool TMainWindow::Modified() const { return document_.Modified(GatherWindowState(*form_, *params_)); }

bool TMainWindow::MaySetAside()
{
    if (!Modified())
        return true;
    switch (AskToSave(this, document_.Name())) {
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::Save:
        break;
    }
    // A save that fails keeps the changes: its error is shown here, since what asked (closing the
    // window, say) would otherwise go on as if it had been saved.
    try {
        return Save();
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
}

bool TMainWindow::Save()
{
    if (document_.Path().isEmpty())
        return AskSaveAs();
    SaveTo(document_.Path());
    return true;
}

bool TMainWindow::AskSaveAs()
{
    QFileDialog dialog(this, QStringLiteral("Guardar como"), QString(), SurfaceFilter);
    PrepareSurfaceDialog(dialog, QFileDialog::AcceptSave);
    dialog.selectFile(document_.Path().isEmpty() ? QStringLiteral("superficie.superficie") : document_.Path());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    SaveTo(dialog.selectedFiles().constFirst());
    return true;
}

void TMainWindow::AskOpen()
{
    if (!MaySetAside())
        return;
    QFileDialog dialog(this, QStringLiteral("Abrir"), QFileInfo(document_.Path()).path(), SurfaceFilter);
    PrepareSurfaceDialog(dialog, QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenFile(dialog.selectedFiles().constFirst());
}

void TMainWindow::AskSaveToExamples()
{
    const QString folder = UserExamplesFolder();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("No se puede crear la carpeta de mis ejemplos, '%1'").arg(folder).toStdString());
    const QString title = QString::fromStdString(document_.Base().Title);
    const QString name = !title.isEmpty() ? title
        : !document_.Path().isEmpty()     ? QFileInfo(document_.Path()).completeBaseName()
                                          : QStringLiteral("superficie");
    QFileDialog dialog(this, QStringLiteral("Guardar en mis ejemplos"), folder, SurfaceFilter);
    PrepareSurfaceDialog(dialog, QFileDialog::AcceptSave);
    dialog.selectFile(QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".superficie"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveCopyTo(dialog.selectedFiles().constFirst());
}

void TMainWindow::FillRecent()
{
    QMenu* menu = actions_.Recent;
    menu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(MenuText(QFileInfo(file).fileName())));
        action->setObjectName(QStringLiteral("actReciente%1").arg(i + 1));
        action->setData(file);
        action->setStatusTip(file);
        connect(action, &QAction::triggered, this, [this, file] {
            try {
                OpenAsking(file);
            } catch (const ESurfaceFileError&) {
                // Gone (moved, deleted): out of the list. A file that is there but damaged stays, to
                // be mended.
                if (!QFileInfo::exists(file))
                    ForgetRecentFile(file);
                throw;
            }
        });
    }
    if (files.isEmpty())
        menu->addAction(QStringLiteral("Ninguno"))->setEnabled(false);
}

void TMainWindow::FillUserExamples()
{
    for (QAction* action : std::as_const(userExamples_)) {
        actions_.ExamplesMenu->removeAction(action);
        action->deleteLater();
    }
    userExamples_.clear();
    const std::vector<TUserExample> examples = UserExamples(FilePath(UserExamplesFolder()));
    if (examples.empty())
        return;
    userExamples_.append(actions_.ExamplesMenu->addSeparator());
    for (const TUserExample& example : examples) {
        const QString path = QFile::decodeName(example.Path.string().c_str());
        QAction* action = actions_.ExamplesMenu->addAction(MenuText(QString::fromStdString(example.Title)));
        action->setObjectName(QStringLiteral("actMiEjemplo"));
        action->setStatusTip(path);
        action->setEnabled(!form_->Building());
        connect(action, &QAction::triggered, this, [this, path] { OpenAsking(path); });
        userExamples_.append(action);
    }
}

void TMainWindow::NoteChange()
{
    if (titlePending_)
        return;
    titlePending_ = true;
    QTimer::singleShot(0, this, [this] {
        titlePending_ = false;
        UpdateTitle();
    });
}

void TMainWindow::UpdateTitle() { setWindowTitle(document_.Title(Modified())); }

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The start-up document, as the form shows it once set up (the form sets itself up when first
    // shown, before this).
    if (!document_.HasState())
        document_.Shown(QString(), TSurfaceDocument(), GatherWindowState(*form_, *params_));
}

std::optional<QString> TMainWindow::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return std::nullopt;
    return data->urls().constFirst().toLocalFile();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!form_->Building() && DroppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = DroppedFile(event->mimeData());
    if (!path || form_->Building())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: a question or an error box must not hold up the program the
    // file came from.
    QTimer::singleShot(0, this, [this, file = *path] { OpenAsking(file); });
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (watched == form_->panelPpal)
            NoteChange();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (watched != form_->panelPpal && DroppedFile(static_cast<QDropEvent*>(event)->mimeData())) {
            if (event->type() == QEvent::Drop)
                dropEvent(static_cast<QDropEvent*>(event));
            else if (!form_->Building())
                static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
