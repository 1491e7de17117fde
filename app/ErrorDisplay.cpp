#include "app/ErrorDisplay.h"

#include "runtime/Errors.h"

#include <QApplication>
#include <QMessageBox>

const QString ApplicationTitle = QStringLiteral("Superficies implícitas");

namespace {

void ShowMessageBox(const QString& caption, const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

TErrorDisplay& CurrentDisplay()
{
    static TErrorDisplay display = ShowMessageBox;
    return display;
}

} // namespace

QString ErrorBoxText(const QString& message)
{
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

void SetErrorDisplay(TErrorDisplay display)
{
    CurrentDisplay() = display ? std::move(display) : TErrorDisplay(ShowMessageBox);
}

QString MessageText(const std::string& message)
{
    // Our messages are bytes in the 8-bit code page the edits are read in (they may quote a text the
    // user typed), so they are read back the same way.
    return QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
}

void ShowError(const std::exception& error)
{
    CurrentDisplay()(ApplicationTitle, ErrorBoxText(MessageText(ErrorMessage(error))));
}
