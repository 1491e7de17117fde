// Pixel comparisons for the drawing tests: per channel, within a tolerance.
#pragma once

#include "render/Rgb.h"

#include <gtest/gtest.h>

#include <cstdlib>

inline ::testing::AssertionResult Near(TRgb seen, TRgb expected, int tolerance = 3)
{
    if (std::abs(seen.Red - expected.Red) <= tolerance && std::abs(seen.Green - expected.Green) <= tolerance
        && std::abs(seen.Blue - expected.Blue) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saw (" << seen.Red << ", " << seen.Green << ", " << seen.Blue
                                         << "), expected (" << expected.Red << ", " << expected.Green << ", "
                                         << expected.Blue << ") within " << tolerance;
}
