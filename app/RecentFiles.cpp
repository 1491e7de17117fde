/*
 * Each change reads the whole stored list, edits that copy and writes it back, so no list is held
 * in memory between calls.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("archivosRecientes");

void Keep(const QStringList& files) { QSettings().setValue(Key, files); }

} // namespace

QStringList RecentFiles() { return QSettings().value(Key).toStringList(); }

void RememberRecentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removing before prepending keeps a path single: remembering b in [a, b, c] gives [b, a, c].
    files.removeAll(absolute);
    files.prepend(absolute);
    Keep(files.mid(0, MaxRecentFiles));
}

void ForgetRecentFile(const QString& path)
{
    QStringList files = RecentFiles();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    Keep(files);
}
