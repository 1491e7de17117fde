// "Abiertos recientemente": the surface files last opened or saved, newest first, ten at most, kept
// with QSettings (key "archivosRecientes") so that they outlast the program.
#pragma once

#include <QStringList>

QStringList RecentFiles();
// Puts `path` (made absolute) first, once, dropping the oldest beyond ten.
void RememberRecentFile(const QString& path);
// Takes `path` out of the list (a file that no longer opens).
void ForgetRecentFile(const QString& path);

inline constexpr int MaxRecentFiles = 10;
