// The application object. Every event goes through notify, so this is the one place where an
// exception that leaves an event handler is caught and shown; the program goes on with the next event.
// Qt's own dialogs speak the desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) where Qt has
// a translation for it.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Sets up the process before the application object exists: as the companion does (SetUpProcess:
// the floating-point control word, the user's decimal separator, read once before the toolkit may
// change the process locale, and the rest), then the OpenGL surface format that every context is
// made with.
void PrepareProcess();
