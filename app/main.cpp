// superficies: the viewer of implicit surfaces. One window; `superficies FILE` opens a surface file
// in it.
#include "app/Application.h"
#include "app/MainWindow.h"

#include <QTimer>

int main(int argc, char** argv)
{
    PrepareProcess();
    TApplication application(argc, argv);
    TMainWindow window;
    Form1 = window.Form();
    window.show();
    // Opened from the event loop, as "Abrir…" opens it: a file that does not read shows its error
    // box, and the window stays as it starts.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        QTimer::singleShot(0, &window, [&window, path = arguments.at(1)] { window.OpenFile(path); });
    return application.exec();
}
