#include "runtime/Clock.h"

#include <ctime>

namespace {

TTimeOfDay SystemTimeOfDay()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long secondsOfDay = static_cast<long long>(now.tv_sec) % 86400;
    return TTimeOfDay { static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
        static_cast<int>(secondsOfDay % 60), static_cast<int>(now.tv_nsec / 1000000) };
}

TClockSource clockSource = nullptr;

} // namespace

TTimeOfDay UtcTimeOfDay() { return clockSource != nullptr ? clockSource() : SystemTimeOfDay(); }

void SetClockSource(TClockSource source) { clockSource = source; }
