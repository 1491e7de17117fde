// The menu bar above the form: "Archivo", "Ejemplos", "Ver", "Ayuda". It only makes the actions;
// the main window wires them to what they do.
#pragma once

#include <QList>

class QAction;
class QMenu;
class QMenuBar;

struct TMenuActions {
    QAction* New;         // Archivo: the surface as a document
    QAction* Open;
    QAction* Save;
    QAction* SaveAs;
    QMenu* Recent;        // "Abiertos recientemente", filled by the window each time it opens
    QAction* SaveToExamples;
    QAction* SaveImage;
    QAction* ExportMesh;
    QAction* Quit;
    QList<QAction*> Examples; // Ejemplos: the gallery's titles, in its order, in a submenu per category
    QMenu* ExamplesMenu;  // the gallery's submenus, then the user's own examples, which the window adds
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
