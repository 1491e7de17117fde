#include "app/ErrorDisplay.h"

#include "runtime/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringDecoder>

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
    // A message may quote what the user typed: a number's text as typed (UTF-8), or a formula in
    // the engine's 8-bit code page. Text that is not valid UTF-8 is that code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
    return utf8.hasError() ? QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size())) : text;
}

void ShowError(const std::exception& error)
{
    CurrentDisplay()(ApplicationTitle, ErrorBoxText(MessageText(ErrorMessage(error))));
}
