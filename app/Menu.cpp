/*
 * Builds the whole menu bar in one pass and returns pointers to its actions, connecting none of
 * them. Item and Check make the fixed entries; the example entries are made in place, since their
 * titles and names come from the gallery. The bar owns the menus and through them the actions, so
 * the returned pointers last no longer than the bar.
 */
#include "app/Menu.h"

#include "document/Gallery.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// `text` is read as UTF-8, for the accents and the ellipsis, but `name` as Latin-1, so names must
// stay plain ASCII.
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

} // namespace

TMenuActions CreateMenu(QMenuBar* bar)
{
    // The pointers start uninitialised: a field added to TMenuActions must be assigned here before
    // the return.
    TMenuActions a;
    QMenu* file = bar->addMenu(QStringLiteral("&Archivo"));
    a.SaveImage = Item(file, "&Guardar imagen…", "actGuardarImagen");
    a.SaveImage->setShortcut(QKeySequence::Save);
    a.ExportMesh = Item(file, "&Exportar malla…", "actExportarMalla");
    file->addSeparator();
    a.Quit = Item(file, "&Salir", "actSalir");
    a.Quit->setShortcut(QKeySequence::Quit);

    QMenu* examples = bar->addMenu(QStringLiteral("&Ejemplos"));
    for (const std::string& category : GalleryCategories()) {
        QMenu* submenu = examples->addMenu(QString::fromStdString(category));
        // The description, in full, beside the item the pointer is on; the status line shows it too.
        submenu->setToolTipsVisible(true);
        // The gallery is scanned once per category, so Examples fills category by category, and an
        // entry whose category GalleryCategories does not list gets no action.
        for (const TGalleryEntry& entry : Gallery()) {
            if (entry.Category != category)
                continue;
            QAction* action = submenu->addAction(QString::fromStdString(entry.Document.Title));
            action->setObjectName(QStringLiteral("actEjemplo_") + QString::fromStdString(entry.Name));
            const QString description = QString::fromStdString(entry.Document.Description);
            // The paragraph tag makes Qt treat the tip as rich text, which wraps long
            // descriptions. The text must then be escaped, or a less-than sign in it could be read
            // as a tag; the status tip takes it plain.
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
