// What the window holds after it opens and before the first "Activa": the texts its controls are
// given, the view values and the switches as the check boxes start. The window starts from them, and
// the companion takes them as its defaults, so that a command without options builds and pictures
// what the window shows after one "Activa".
#pragma once

#include <GL/gl.h>

namespace Startup {

inline constexpr const char* Func = "x^2+y^2+z^2-1";
inline constexpr const char* Min = "-1";    // edXmin, edYmin, edZmin
inline constexpr const char* Max = "1";     // edXmax, edYmax, edZmax
inline constexpr const char* Density = "50"; // edDensidadX, edDensidadY, edDensidadZ

// The projection is set once, from these, when the window is created.
inline constexpr float FrustumMin = -1.0f, FrustumMax = 1.0f;
inline constexpr float ZNear = 3.0f, ZFar = 50.0f;

inline constexpr double AngleX = 0.0, AngleY = 0.0;
inline constexpr double Distance = ZNear + 1.0;

// The drawing panel, in pixels.
inline constexpr int PanelWidth = 489, PanelHeight = 409;

// "Con luz" and "Sin entramado" start checked, "Cubo" and "Ejes" not.
inline constexpr bool LightOn = true;
inline constexpr GLenum PolygonMode = GL_FILL;
inline constexpr bool Cubo = false, Ejes = false;

} // namespace Startup
