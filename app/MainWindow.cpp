#include "app/MainWindow.h"

#include "app/ErrorDisplay.h"
#include "app/HelpTexts.h"
#include "app/ParamsPanel.h"
#include "app/PictureSaver.h"
#include "app/ProgramIcon.h"
#include "app/StatusLine.h"
#include "formula/Express.h"
#include "formula/FormulaHint.h"
#include "mesh/MeshExport.h"
#include "runtime/Convert.h"
#include "document/Gallery.h"
#include "document/WindowState.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

std::string FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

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
    form_->Runner.OnStarted = [this] {
        SetBuilding(true);
        status_->BuildStarted();
    };
    form_->Runner.OnProgress = [this](double fraction) { status_->BuildProgress(fraction); };
    form_->Runner.OnEnded = [this] {
        status_->BuildEnded();
        SetBuilding(false);
        if (paramsPending_)
            QTimer::singleShot(0, this, [this] { RebuildWithParams(); });
        if (closePending_)
            QTimer::singleShot(0, this, &QWidget::close);
    };
    status_->OnCancel = [this] { form_->Runner.Cancel(); };
    params_->OnChanged = [this] { ParamsChanged(); };
}

void TMainWindow::WireMenu()
{
    const TMenuActions& a = actions_;
    connect(a.SaveImage, &QAction::triggered, this, [this] { AskPicture(); });
    connect(a.ExportMesh, &QAction::triggered, this, [this] { AskMesh(); });
    connect(a.Quit, &QAction::triggered, this, &QWidget::close);
    for (int i = 0; i < a.Examples.size(); ++i)
        connect(a.Examples[i], &QAction::triggered, this, [this, i] { ShowExample(i); });
    connect(a.Fit, &QAction::triggered, this, [this] { form_->FitView(); });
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
    for (QAction* action : a.Examples)
        action->setEnabled(!building);
}

void TMainWindow::BuildEnded(const TForm1::TBuildReport& report)
{
    if (!report.Failure) {
        // A formula that builds may still mean something else than it seems to (e^x).
        const std::string note = FormulaNote(form_->edFunc->text().toStdString());
        status_->Say(BuiltText(form_->TriangleCount, report.Seconds, DecimalSeparator()) + EmptyBoxWarning(*form_)
            + (note.empty() ? QString() : QStringLiteral(" — ") + QString::fromStdString(note)));
        return;
    }
    try {
        std::rethrow_exception(report.Failure);
    } catch (const EBuildCancelled&) {
        status_->Say(QStringLiteral("Construcción cancelada: queda lo que deja una construcción fallida."));
    } catch (const EExpressError&) {
        // The build is over: reading the formula now is safe.
        const std::string hint = FormulaHint(form_->edFunc->text().toStdString(), DecimalSeparator());
        status_->Say(QStringLiteral("Fórmula no válida") + (hint.empty() ? QStringLiteral(".")
            : QStringLiteral(": ") + QString::fromStdString(hint)));
    } catch (const std::exception& error) {
        status_->Say(ErrorText(error) + EmptyBoxWarning(*form_));
    }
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
    const TWindowState state = WindowStateOf(entry.Document);
    form_->SetSurfaceTexts(state.Texts);
    for (int i = 0; i < TParamsPanel::Count; ++i) {
        const TParameterValues& p = state.Parameters[static_cast<std::size_t>(i)];
        params_->Set(i, p.Value, p.From, p.To);
    }
    form_->Params = params_->Values();
    form_->chLight->setChecked(state.LightOn);
    form_->chPolygonMode->setChecked(state.Filled);
    form_->chCubo->setChecked(state.Cubo);
    form_->chEdges->setChecked(state.Ejes);
    form_->SetView(state.AngleX, state.AngleY, state.Distance, state.ZNear, state.ZFar);
    form_->btActivaClick();
    // After the build's own line, as much of the description as the line holds (a longer text would
    // widen the window); all of it when the pointer rests on the line.
    const QString description = QString::fromStdString(entry.Document.Description);
    const QString line = status_->Said() + QStringLiteral(" — ") + QString::fromStdString(entry.Document.Title)
        + QStringLiteral(": ") + description;
    status_->Say(status_->fontMetrics().elidedText(line, Qt::ElideRight, status_->width() - 24));
    status_->setToolTip(QStringLiteral("<p>") + description.toHtmlEscaped() + QStringLiteral("</p>"));
}

void TMainWindow::SavePictureTo(const QString& path, int scale)
{
    TSceneProjection projection = form_->Projection();
    projection.Width *= scale;
    projection.Height *= scale;
    SavePicture(FilePath(path), projection, form_->Frame(), form_->SceneMesh(), form_->SceneColour());
    status_->Say(QStringLiteral("Imagen guardada en ") + path);
}

void TMainWindow::ExportMeshTo(const QString& path)
{
    const std::optional<TMeshFormat> format = MeshFormatOf(FilePath(path));
    if (!format || *format == TMeshFormat::Raw)
        throw Exception("El archivo debe acabar en .obj, .ply o .stl");
    TOutputFile file(FilePath(path));
    WriteMeshFile(&file, *format, form_->Triangles, TListAfterWelding::Kept);
    status_->Say(QStringLiteral("Malla de %1 triángulos guardada en %2").arg(form_->TriangleCount).arg(path));
}

void TMainWindow::AskPicture()
{
    if (!form_->HasContext())
        throw Exception("Sin contexto OpenGL no hay imagen que guardar");
    QFileDialog dialog(this, QStringLiteral("Guardar imagen"), QString(), QStringLiteral("Imagen PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QStringLiteral("superficie.png"));
    // The size, below the file name: the panel's or a multiple of it.
    QComboBox* size = new QComboBox(&dialog);
    size->setObjectName(QStringLiteral("cbTamano"));
    const QSize panel = form_->panelPpal->size();
    for (int scale = 1; scale <= 4; ++scale)
        size->addItem(QStringLiteral("%1 × %2%3").arg(panel.width() * scale).arg(panel.height() * scale)
                .arg(scale == 1 ? QStringLiteral(" (el panel)") : QString()), scale);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Tamaño:"), &dialog), row, 0);
        grid->addWidget(size, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SavePictureTo(dialog.selectedFiles().constFirst(), size->currentData().toInt());
}

void TMainWindow::AskMesh()
{
    const QStringList filters { QStringLiteral("Malla STL (*.stl)"), QStringLiteral("Malla OBJ (*.obj)"),
        QStringLiteral("Malla PLY (*.ply)") };
    const QStringList suffixes { QStringLiteral("stl"), QStringLiteral("obj"), QStringLiteral("ply") };
    QFileDialog dialog(this, QStringLiteral("Exportar malla"), QString(), filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(suffixes[0]);
    dialog.selectFile(QStringLiteral("superficie.stl"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixes[std::max<qsizetype>(filters.indexOf(filter), 0)]);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen file type decides the format: a name with another ending gets the type's.
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = suffixes[std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0)];
    if (!path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    ExportMeshTo(path);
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
    params_->close();
    QMainWindow::closeEvent(event);
}
