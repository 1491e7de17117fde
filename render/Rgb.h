// A pixel's colour, each channel 0 to 255.
#pragma once

struct TRgb {
    int Red, Green, Blue;
};
