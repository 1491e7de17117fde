// The program's window: the form as its client area, a menu bar above it and a status line under
// it, and the parameters panel beside it. The form keeps its layout; the window is as much taller as
// the bar and the line are high. Everything here is reached only through the menu, the keys, the
// wheel, the parameters panel and the status line; the form's own controls do only what the form
// makes them do.
#pragma once

#include "app/Form1.h"
#include "app/Menu.h"

#include <QMainWindow>

#include <string>

class QCheckBox;
class TParamsPanel;
class TStatusLine;

class TMainWindow : public QMainWindow {
public:
    explicit TMainWindow(QWidget* parent = nullptr);

    TForm1* Form() const { return form_; }
    TStatusLine* Status() const { return status_; }
    TParamsPanel* Params() const { return params_; }
    const TMenuActions& Actions() const { return actions_; }

    // What the menu's dialogs end in, for a path already chosen. `scale` multiplies the panel's size.
    void SavePictureTo(const QString& path, int scale);
    void ExportMeshTo(const QString& path);
    // Shows a gallery entry: fills the form, the parameters, the check boxes and the view from its
    // document, runs "Activa" and puts its title and description in the status line.
    void ShowExample(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WireMenu();
    void WireKeys();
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

    TForm1* form_;
    TStatusLine* status_;
    TParamsPanel* params_;
    TMenuActions actions_;
    bool paramsPending_ = false;
    bool closePending_ = false;
};
