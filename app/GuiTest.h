// Shared by the window's tests.
#pragma once

#include "app/WindowDocument.h"

#include <QStringList>

// Every error box shown so far, as "caption: text"; tests clear it.
QStringList& ShownErrors();

// Every "save the changes?" asked so far, by the document's name; tests clear it. The answer is
// SaveAnswer(), "No guardar" unless a test sets another.
QStringList& AskedToSave();
TSaveAnswer& SaveAnswer();
