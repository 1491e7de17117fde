// The program's icon, the picture of superficies.svg (the desktop entry's icon): a lit blue sphere
// on a white rounded square. Drawn rather than loaded, so no image plug-in is needed.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
