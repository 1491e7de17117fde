// How errors that leave an event handler reach the user: a message box with the error icon, the
// application's title as caption and the message with a full stop where it lacks one. Tests put a
// recorder in place of the box so that no modal dialog blocks them.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

// The application's title: the caption of the main window and of every error box.
extern const QString ApplicationTitle;

// The text of an error box: the message, with "." appended unless it already ends with one.
QString ErrorBoxText(const QString& message);

// Shows an error box; the default is a modal QMessageBox::critical.
using TErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

// Replaces the display; an empty function puts the message box back.
void SetErrorDisplay(TErrorDisplay display);

// A message's bytes as text: UTF-8 where they are valid UTF-8, else the 8-bit code page (Latin-1).
QString MessageText(const std::string& message);

// The error's message as the window says it: an error of the system that the layers below raise in
// English (ESystemError: a file that cannot be read or written, a build thread that cannot start)
// in Spanish, with the path it names; every other message as ErrorMessage gives it (ours, or "Out
// of memory" for std::bad_alloc), the form's own fixed texts among them.
QString ErrorText(const std::exception& error);

// Shows the error's text (ErrorText).
void ShowError(const std::exception& error);
