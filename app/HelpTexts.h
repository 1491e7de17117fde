// The texts of the "Ayuda" menu.
#pragma once

#include <QString>

// The formula language in brief, as rich text; numbers written with `separator`.
QString FormulaLanguageText(char separator);
QString AboutText();
