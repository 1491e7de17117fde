// Arithmetic on points and vectors of three doubles, in double precision.
#pragma once

#include "surface/Datos.h"

#include <cmath>

inline TPoint3 Minus(const TPoint3& a, const TPoint3& b) { return { a[0] - b[0], a[1] - b[1], a[2] - b[2] }; }

inline TPoint3 Cross(const TPoint3& a, const TPoint3& b)
{
    return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}

inline double Dot(const TPoint3& a, const TPoint3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline double Length(const TPoint3& a) { return std::sqrt(Dot(a, a)); }
