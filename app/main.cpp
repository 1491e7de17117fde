// superficies: the viewer of implicit surfaces. One window; no options.
#include "app/Application.h"
#include "app/MainWindow.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    TApplication application(argc, argv);
    TMainWindow window;
    Form1 = window.Form();
    window.show();
    return application.exec();
}
