#include "app/ErrorDisplay.h"

#include "runtime/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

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

// The system's reason in Spanish, for the reasons a file or a thread commonly fails with; the
// system's own words, with the error's number, for any other.
QString ReasonText(int error)
{
    switch (error) {
    case EFBIG: return QStringLiteral("el archivo es demasiado grande");
    case ENOSPC: return QStringLiteral("no queda espacio en el dispositivo");
    case EDQUOT: return QStringLiteral("se ha agotado la cuota de disco");
    case EACCES: return QStringLiteral("permiso denegado");
    case EPERM: return QStringLiteral("operación no permitida");
    case ENOENT: return QStringLiteral("no existe el archivo o la carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EROFS: return QStringLiteral("el sistema de archivos es de solo lectura");
    case ELOOP: return QStringLiteral("demasiados enlaces simbólicos encadenados");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case ETXTBSY: return QStringLiteral("el archivo está en uso");
    case EIO: return QStringLiteral("error de entrada o salida");
    case EAGAIN: return QStringLiteral("el sistema no tiene recursos para ello ahora");
    case ENOMEM: return QStringLiteral("no hay memoria suficiente");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    default: break;
    }
    return QStringLiteral("error %1 del sistema (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString SystemErrorText(const ESystemError& error)
{
    const QString path = QStringLiteral("«") + MessageText(error.Path()) + QStringLiteral("»");
    const QString reason = ReasonText(error.Error());
    switch (error.Request()) {
    case ESystemError::ReadFile: return QStringLiteral("No se puede leer ") + path + QStringLiteral(": ") + reason;
    case ESystemError::WriteFile: return QStringLiteral("No se puede escribir ") + path + QStringLiteral(": ") + reason;
    case ESystemError::StartThread: break;
    }
    return QStringLiteral("No se puede iniciar un hilo de la construcción: ") + reason;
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

QString ErrorText(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const ESystemError*>(&error))
        return SystemErrorText(*system);
    return MessageText(ErrorMessage(error));
}

void ShowError(const std::exception& error)
{
    CurrentDisplay()(ApplicationTitle, ErrorBoxText(ErrorText(error)));
}
