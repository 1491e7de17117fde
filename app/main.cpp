// superficies: the viewer of implicit surfaces. One window; no options, no files.
#include "app/Application.h"
#include "app/Form1.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
