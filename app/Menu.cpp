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
    a.Fit = Item(view, "&Encajar la vista", "actEncajar");
    a.Reset = Item(view, "&Vista inicial", "actVistaInicial");
    a.Reset->setShortcut(QKeySequence(Qt::Key_Escape));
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
