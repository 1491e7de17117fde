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
    QAction* FitSurface;  // Ver: the view's items each have a key that no box of the form types
    QAction* Fit;         // the box
    QAction* FitAfterBuild; // checkable, off at start
    QAction* Reset;
    QAction* ViewFront;   // the standard views
    QAction* ViewTop;
    QAction* ViewSide;
    QAction* ViewIsometric;
    QAction* ZUp;         // checkable, off at start
    QAction* InvertFaces; // checkable, off at start
    QAction* Colours;     // the dialog of the sides' colours
    QAction* HeightColours; // checkable, off at start
    QAction* Smooth;      // checkable, off at start: multisampling in the panel
    QAction* ClipSphere;  // checkable, off at start
    QAction* ClipRadius;  // the sphere's radius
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

// The items of "Ver" that the view options add, with their keys.
QList<QAction*> ViewOptionActions(const TMenuActions& actions);
