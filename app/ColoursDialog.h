// "Colores…": the colours of the two sides of the surface, each chosen with the desktop's colour
// dialog, and a button that brings back the start-up colours (blue in front, green behind). The
// window draws with Look() once the dialog is accepted.
#pragma once

#include "render/Scene.h"

#include <QDialog>

class QPushButton;

class TColoursDialog : public QDialog {
public:
    TColoursDialog(const TSceneLook& look, QWidget* parent);

    // The look given, with the colours chosen.
    TSceneLook Look() const { return look_; }

    // What the buttons do once a colour is chosen, and "Restaurar".
    void SetFront(TSceneLook::TColour colour);
    void SetBack(TSceneLook::TColour colour);
    void Restore();

    QPushButton* FrontButton() const { return front_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* RestoreButton() const { return restore_; }

private:
    void ShowColours();

    TSceneLook look_;
    QPushButton* front_;
    QPushButton* back_;
    QPushButton* restore_;
};
