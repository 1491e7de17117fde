#include "app/Menu.h"

#include "document/Gallery.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* Item(QMenu* menu, const char* text, const char* name)
{
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* Check(QMenu* menu, const char* text, const char* name)
{
    QAction* action = Item(menu, text, name);
    action->setCheckable(true);
    return action;
}

// Shown in the menu, and taken wherever the window has the focus, a box of the form included.
QAction* Keyed(QAction* action, QKeyCombination key)
{
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// The surface as a document, at the top of "Archivo". The accelerators leave "g" and "e" to
// "Guardar imagen" and "Exportar malla".
void AddDocumentItems(QMenu* file, TMenuActions& a)
{
    a.New = Item(file, "&Nuevo", "actNuevo");
    a.New->setShortcut(QKeySequence::New);
    a.Open = Item(file, "&Abrir…", "actAbrir");
    a.Open->setShortcut(QKeySequence::Open);
    a.Recent = file->addMenu(QStringLiteral("Abiertos &recientemente"));
    a.Recent->setObjectName(QStringLiteral("menuRecientes"));
    a.Save = Item(file, "Guar&dar", "actGuardar");
    a.Save->setShortcut(QKeySequence::Save);
    a.SaveAs = Item(file, "Guardar &como…", "actGuardarComo");
    a.SaveAs->setShortcut(QKeySequence::SaveAs);
    a.SaveToExamples = Item(file, "Guardar en &mis ejemplos…", "actGuardarEnEjemplos");
    file->addSeparator();
}

} // namespace

TMenuActions CreateMenu(QMenuBar* bar)
{
    TMenuActions a;
    QMenu* file = bar->addMenu(QStringLiteral("&Archivo"));
    AddDocumentItems(file, a);
    a.SaveImage = Item(file, "&Guardar imagen…", "actGuardarImagen");
    a.SaveImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    a.ExportMesh = Item(file, "&Exportar malla…", "actExportarMalla");
    file->addSeparator();
    a.Quit = Item(file, "&Salir", "actSalir");
    a.Quit->setShortcut(QKeySequence::Quit);

    QMenu* examples = bar->addMenu(QStringLiteral("&Ejemplos"));
    a.ExamplesMenu = examples;
    for (const std::string& category : GalleryCategories()) {
        QMenu* submenu = examples->addMenu(QString::fromStdString(category));
        // The description, in full, beside the item the pointer is on; the status line shows it too.
        submenu->setToolTipsVisible(true);
        for (const TGalleryEntry& entry : Gallery()) {
            if (entry.Category != category)
                continue;
            QAction* action = submenu->addAction(QString::fromStdString(entry.Document.Title));
            action->setObjectName(QStringLiteral("actEjemplo_") + QString::fromStdString(entry.Name));
            const QString description = QString::fromStdString(entry.Document.Description);
            action->setToolTip(QStringLiteral("<p>") + description.toHtmlEscaped() + QStringLiteral("</p>"));
            action->setStatusTip(description);
            a.Examples.append(action);
        }
    }

    QMenu* view = bar->addMenu(QStringLiteral("&Ver"));
    a.FitSurface = Keyed(Item(view, "Encajar la s&uperficie", "actEncajarSuperficie"), Qt::Key_F5);
    a.Fit = Keyed(Item(view, "&Encajar la caja", "actEncajar"), Qt::Key_F6);
    a.FitAfterBuild = Keyed(Check(view, "Encajar &tras cada construcción", "actEncajarSiempre"),
        Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    a.Reset = Item(view, "&Vista inicial", "actVistaInicial");
    a.Reset->setShortcut(QKeySequence(Qt::Key_Escape));
    // The standard views and the drawing options in submenus of their own, so that "Ver" stays
    // shorter than the window.
    QMenu* views = view->addMenu(QStringLiteral("Vistas &desde…"));
    a.ViewFront = Keyed(Item(views, "&Frente", "actVistaFrente"), Qt::Key_F7);
    a.ViewTop = Keyed(Item(views, "&Arriba", "actVistaArriba"), Qt::Key_F8);
    a.ViewSide = Keyed(Item(views, "&Lado", "actVistaLado"), Qt::Key_F9);
    a.ViewIsometric = Keyed(Item(views, "&Isométrica", "actVistaIsometrica"), Qt::Key_F10);
    a.ZUp = Keyed(Check(view, "&Girar con z vertical", "actZVertical"), Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    QMenu* look = view->addMenu(QStringLiteral("Aspecto de la super&ficie"));
    a.InvertFaces = Keyed(Check(look, "&Invertir caras", "actInvertirCaras"), Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    a.Colours = Keyed(Item(look, "&Colores…", "actColores"), Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    a.HeightColours = Keyed(Check(look, "Color según la &altura", "actColorAltura"), Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    a.Smooth = Keyed(Check(look, "&Suavizar bordes", "actSuavizar"), Qt::CTRL | Qt::SHIFT | Qt::Key_B);
    a.ClipSphere = Keyed(Check(look, "&Recortar con una esfera", "actRecortarEsfera"), Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    a.ClipRadius = Keyed(Item(look, "Radi&o de la esfera…", "actRadioEsfera"), Qt::CTRL | Qt::SHIFT | Qt::Key_U);
    view->addSeparator();
    a.Light = Check(view, "Con &luz", "actConLuz");
    a.Fill = Check(view, "&Sin entramado", "actSinEntramado");
    a.Cubo = Check(view, "&Cubo", "actCubo");
    a.Ejes = Check(view, "E&jes", "actEjes");
    view->addSeparator();
    a.FullPanel = Check(view, "&Panel a toda la ventana", "actPanelEntero");
    a.Params = Item(view, "Pa&rámetros a–f…", "actParametros");

    QMenu* help = bar->addMenu(QStringLiteral("A&yuda"));
    a.Language = Item(help, "El &lenguaje de las fórmulas", "actLenguaje");
    a.About = Item(help, "&Acerca de", "actAcercaDe");
    return a;
}

QList<QAction*> ViewOptionActions(const TMenuActions& a)
{
    return { a.FitSurface, a.Fit, a.FitAfterBuild, a.ViewFront, a.ViewTop, a.ViewSide, a.ViewIsometric, a.ZUp,
        a.InvertFaces, a.Colours, a.HeightColours, a.Smooth, a.ClipSphere, a.ClipRadius };
}
