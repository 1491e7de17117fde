// A progress bar on one terminal line, shown only once a task has taken longer than a delay, so that
// quick builds print nothing. Whether to have a bar at all (standard error a terminal) is the
// caller's choice.
#pragma once

#include <functional>
#include <ostream>

class TProgressBar {
public:
    using TClock = std::function<double()>; // seconds from any fixed start

    TProgressBar(std::ostream& out, double delaySeconds = 1.0, TClock clock = {});

    // The fraction done, 0 to 1. Draws the bar when the delay has passed and the shown percentage
    // changes.
    void Update(double fraction);
    // Blanks the line if a bar was drawn, so the next output starts on a clean line.
    void Finish();

    static constexpr int Width = 40;

private:
    std::ostream& out_;
    double delay_;
    TClock clock_;
    double start_;
    int shownPercent_ = -1;
};
