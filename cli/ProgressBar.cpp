#include "cli/ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TProgressBar::TProgressBar(std::ostream& out, double delaySeconds, TClock clock)
    : out_(out), delay_(delaySeconds), clock_(clock ? std::move(clock) : TClock(SteadySeconds)), start_(clock_())
{
}

void TProgressBar::Update(double fraction)
{
    if (clock_() - start_ < delay_)
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int percent = static_cast<int>(fraction * 100);
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    const int filled = static_cast<int>(fraction * Width);
    std::string line = "\r[" + std::string(filled, '#') + std::string(Width - filled, ' ') + "] ";
    const std::string number = std::to_string(percent);
    line += std::string(3 - number.size(), ' ') + number + "%";
    out_ << line << std::flush;
}

void TProgressBar::Finish()
{
    if (shownPercent_ < 0)
        return;
    out_ << '\r' << std::string(Width + 8, ' ') << '\r' << std::flush;
    shownPercent_ = -1;
}
