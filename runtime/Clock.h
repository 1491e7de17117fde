// The time of day in UTC, which seeds the random generator of the formula engine. Tests replace the
// source to make the seed, and with it every random draw, known in advance.
#pragma once

struct TTimeOfDay {
    int Hour;
    int Minute;
    int Second;
    int Millisecond;
};

using TClockSource = TTimeOfDay (*)();

TTimeOfDay UtcTimeOfDay();

// Replaces the clock; nullptr goes back to the system clock.
void SetClockSource(TClockSource source);
