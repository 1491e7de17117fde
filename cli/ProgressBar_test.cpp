// The bar on a clock the test turns: silent during the delay, then one line redrawn in place.
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressBar, SilentForAQuickTask)
{
    double now = 0;
    std::ostringstream out;
    TProgressBar bar(out, 1.0, [&] { return now; });
    for (double f = 0; f <= 1.0; f += 0.1) {
        now += 0.05;
        bar.Update(f);
    }
    bar.Finish();
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, DrawsAfterTheDelayOnOneLineAndBlanksItAtTheEnd)
{
    double now = 100;
    std::ostringstream out;
    TProgressBar bar(out, 1.0, [&] { return now; });
    bar.Update(0.1);
    EXPECT_EQ(out.str(), "");
    now += 1.5;
    bar.Update(0.25);
    const std::string quarter = "\r[" + std::string(10, '#') + std::string(30, ' ') + "]  25%";
    EXPECT_EQ(out.str(), quarter);
    bar.Update(0.251); // the same percentage: nothing new
    EXPECT_EQ(out.str(), quarter);
    bar.Update(1.0);
    EXPECT_EQ(out.str(), quarter + "\r[" + std::string(40, '#') + "] 100%");
    out.str("");
    bar.Finish();
    EXPECT_EQ(out.str(), "\r" + std::string(48, ' ') + "\r");
    EXPECT_EQ(out.str().find('\n'), std::string::npos);
}

} // namespace
