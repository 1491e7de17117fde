// The program's window: the form as its client area, a menu bar above it and a status line under
// it, and the parameters panel beside it. The form keeps its layout; the window is as much taller as
// the bar and the line are high. Everything here is reached only through the menu, the keys, the
// wheel, the parameters panel and the status line; the form's own controls do only what the form
// makes them do.
#pragma once

#include "app/ExportDialog.h"
#include "app/Form1.h"
#include "app/Menu.h"
#include "app/WindowDocument.h"

#include <QMainWindow>

#include <optional>
#include <string>

class QCheckBox;
class QMimeData;
class TParamsPanel;
class TStatusLine;

class TMainWindow : public QMainWindow {
public:
    explicit TMainWindow(QWidget* parent = nullptr);

    TForm1* Form() const { return form_; }
    TStatusLine* Status() const { return status_; }
    TParamsPanel* Params() const { return params_; }
    const TMenuActions& Actions() const { return actions_; }

    // What the menu's dialogs end in, for a path already chosen. `scale` multiplies the panel's size;
    // above 1, `antialias` draws the picture so many times larger and reduces it (smooth edges).
    void SavePictureTo(const QString& path, int scale, int antialias = 1);
    // The mesh is closed, scaled and simplified as `choice` asks ("Exportar malla"'s dialog), and
    // with `clipToSphere` cut by the sphere that the view clips with, after the closing.
    void ExportMeshTo(const QString& path, const TExportChoice& choice = {}, bool clipToSphere = false);
    // Shows a gallery entry: fills the form, the parameters, the check boxes and the view from its
    // document, runs "Activa" and puts its title and description in the status line.
    void ShowExample(int index);

    // ---- The surface as a document (WindowDocument.h) ----

    // Opens a surface file: fills the form, the parameters, the check boxes and the view from it,
    // makes it the window's file and runs "Activa". A file that cannot be read raises
    // ESurfaceFileError, whose message names the file, the line and what was expected, and changes
    // nothing. Asks nothing about unsaved changes: OpenAsking does.
    void OpenFile(const QString& path);
    // The same after asking what to do with unsaved changes (the menu, the recent files, a drop, the
    // user's examples); nothing happens when the user keeps them.
    void OpenAsking(const QString& path);
    // Writes the window's document to `path` (whole or not at all) and makes it the window's file.
    void SaveTo(const QString& path);
    // Writes a copy of the window's document into the user's examples folder as `path`; the
    // window's own file stays the same.
    void SaveCopyTo(const QString& path);
    // "Nuevo": the start-up document, built.
    void NewDocument();
    const TWindowDocument& Document() const { return document_; }
    // The window shows something else than its document was when opened, saved or made.
    bool Modified() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WireMenu();
    void WireKeys();
    // The items of "Ver" that fit, turn and colour the view.
    void WireViewOptions();
    void BuildEnded(const TForm1::TBuildReport& report);
    void SetBuilding(bool building);
    // A parameter moved: build now, or once the running build is over with the latest values.
    void ParamsChanged();
    void RebuildWithParams();
    void AskPicture();
    void AskMesh();
    // The check box `box` and the menu item `action` show the same state.
    void KeepInStep(QAction* action, QCheckBox* box, void (TMainWindow::*apply)());
    void ApplyLightAndFill();
    void DrawFrame();

    void WireDocument();
    // Shows `document` from `path` (none for a document without a file) and runs "Activa".
    void ShowDocument(const QString& path, const TSurfaceDocument& document);
    // Before unsaved changes would be lost: asks, and saves when told to. False when the user keeps
    // them (Cancelar, or a save that did not happen).
    bool MaySetAside();
    bool Save();
    bool AskSaveAs();
    void AskOpen();
    void AskSaveToExamples();
    void FillRecent();
    void FillUserExamples();
    // The title and its mark of unsaved changes follow the window, once the events at hand are handled.
    void NoteChange();
    void UpdateTitle();
    // The one local file that a drag carries, if it carries exactly one.
    static std::optional<QString> DroppedFile(const QMimeData* data);

    TForm1* form_;
    TStatusLine* status_;
    TParamsPanel* params_;
    TMenuActions actions_;
    bool paramsPending_ = false;
    bool closePending_ = false;
    TWindowDocument document_;
    bool titlePending_ = false;
    QList<QAction*> userExamples_; // the user's examples at the end of "Ejemplos"
};
