// The menu bar above the form: "Archivo", "Ejemplos", "Ver", "Ayuda". It only makes the actions;
// the main window wires them to what they do.
#pragma once

#include <QList>

class QAction;
class QMenuBar;

struct TMenuActions {
    QAction* SaveImage;   // Archivo
    QAction* ExportMesh;
    QAction* Quit;
    QList<QAction*> Examples; // Ejemplos: the gallery's titles, in its order, in a submenu per category
    QAction* Fit;         // Ver
    QAction* Reset;
    QAction* Light;       // checkable, in step with their check boxes
    QAction* Fill;
    QAction* Cubo;
    QAction* Ejes;
    QAction* FullPanel;   // checkable, off at start
    QAction* Params;
    QAction* Language;    // Ayuda
    QAction* About;
};

TMenuActions CreateMenu(QMenuBar* bar);
