// For tests: an extended value's ten bytes in hexadecimal, sign and exponent first, so that values
// compare and print bit for bit (zeros of either sign and NaN payloads included).
#pragma once

#include "formula/CompiledFormula.h"

#include <cstring>
#include <string>

inline std::string ExtendedBits(long double value)
{
    unsigned char bytes[ExtendedBytes];
    std::memcpy(bytes, &value, ExtendedBytes);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = ExtendedBytes - 1; i >= 0; --i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}
