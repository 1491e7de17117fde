// superficies: the viewer of implicit surfaces. One window; `superficies FILE` opens a surface file
// in it.
#include "app/Application.h"
#include "app/MainWindow.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage =
    "usage: superficies [FILE]\n"
    "Opens the viewer of implicit surfaces; with FILE, a surface file (.superficie) in it.\n"
    "Qt's own options (-platform, -style, ...) are taken as well. The companion for the\n"
    "command line is superficies-cli.\n";

} // namespace

int main(int argc, char** argv)
{
    // Before anything needs a display, so that help comes on any terminal.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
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
