// Shared by the window's tests.
#pragma once

#include <QStringList>

// Every error box shown so far, as "caption: text"; tests clear it.
QStringList& ShownErrors();
