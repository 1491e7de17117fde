// The window's work runner without a window: a QCoreApplication, a model and the runner. Where each
// callback runs, what comes out of failed or cancelled work, how soon a cancel is heard, and that the
// user-interface thread may compile formulas of its own while the worker builds.
#include "app/WorkRunner.h"

#include "formula/Express.h"
#include "surface/SurfaceTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A QCoreApplication for the length of a test; the runner's event loop needs one.
class WorkRunner : public ::testing::Test {
protected:
    int argc_ = 1;
    char name_[20] = "work_runner_test";
    char* argv_[2] = { name_, nullptr };
    QCoreApplication application_ { argc_, argv_ };
};

// Layers on two threads, so that the worker's own threads compile copies of the formula too.
TSurfaceTexts SphereTexts() { return Texts("x^2+y^2+z^2-0.8", 40); }

// The same build, made directly on this thread.
std::int32_t TrianglesBuiltDirectly(const TSurfaceTexts& texts)
{
    TSurfaceModel model;
    model.Threads = 2;
    model.BuildSurface(texts);
    return model.TriangleCount;
}

TEST_F(WorkRunner, BuildsOnAWorkerAndReportsOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    TSurfaceModel model;
    model.Threads = 2;
    std::vector<std::string> events;
    std::vector<std::thread::id> reporters;
    std::thread::id progressThread, afterThread;
    model.Progress = [&](double) { progressThread = std::this_thread::get_id(); };

    TWorkRunner runner;
    runner.OnStarted = [&](const QString& what) {
        events.push_back((runner.Running() ? "started while running: " : "started: ") + what.toStdString());
    };
    runner.OnProgress = [&](double fraction) {
        reporters.push_back(std::this_thread::get_id());
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
    };
    runner.OnEnded = [&] { events.push_back(runner.Running() ? "ended while running" : "ended"); };
    const std::exception_ptr failure = runner.RunBuild(QStringLiteral("the sphere"), model, SphereTexts(),
        [&](const std::exception_ptr&) { afterThread = std::this_thread::get_id(); });

    EXPECT_FALSE(failure);
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(events, (std::vector<std::string> { "started while running: the sphere", "ended" }));
    ASSERT_FALSE(reporters.empty());
    for (const std::thread::id reporter : reporters)
        EXPECT_EQ(reporter, caller);
    // The model's own callback and `after` run on the worker; the model's callbacks are its own again.
    EXPECT_NE(progressThread, caller);
    EXPECT_EQ(afterThread, progressThread);
    EXPECT_FALSE(model.Poll);
    ASSERT_TRUE(model.Progress);
    model.Progress(0.5);
    EXPECT_EQ(progressThread, caller);

    EXPECT_GT(model.TriangleCount, 0);
    EXPECT_EQ(model.TriangleCount, TrianglesBuiltDirectly(SphereTexts()));
}

// While the worker builds, the user-interface thread compiles and evaluates formulas of its own;
// neither disturbs the other.
TEST_F(WorkRunner, TheCallingThreadMayCompileDuringABuild)
{
    TSurfaceModel model;
    model.Threads = 2;
    TWorkRunner runner;
    int compiled = 0;
    runner.OnProgress = [&](double) {
        TExpress express;
        express.SetExpression("x*y-z^2");
        EXPECT_EQ(express.Eval(1.5L, -2, 3), 1.5L * -2 - 3.0L * 3);
        EXPECT_THROW(express.SetExpression("x*(y"), EExpressError);
        ++compiled;
    };
    EXPECT_FALSE(runner.RunBuild(QStringLiteral("build"), model, SphereTexts(), [](const std::exception_ptr&) {}));
    EXPECT_GT(compiled, 0);
    EXPECT_EQ(model.TriangleCount, TrianglesBuiltDirectly(SphereTexts()));
}

TEST_F(WorkRunner, AFailedOrCancelledBuildComesBackAsItsExceptionAndAfterSeesIt)
{
    TSurfaceModel model;
    TWorkRunner runner;
    std::exception_ptr seen;
    const auto after = [&](const std::exception_ptr& built) { seen = built; };
    std::exception_ptr failure = runner.RunBuild(QStringLiteral("build"), model, Texts("x^2+", 10), after);
    EXPECT_THROW(std::rethrow_exception(failure), EExpressError);
    EXPECT_EQ(seen, failure);
    EXPECT_FALSE(IsCancel(failure));

    // "Cancelar" at the first report that reaches the window.
    runner.OnProgress = [&](double) { runner.Cancel(); };
    failure = runner.RunBuild(QStringLiteral("build"), model, Texts("x^2+y^2+z^2-0.8", 200), after);
    EXPECT_THROW(std::rethrow_exception(failure), ECancelled);
    EXPECT_TRUE(IsCancel(failure));
    EXPECT_TRUE(IsCancel(seen)) << "after is told the build was cancelled";
    EXPECT_FALSE(runner.Running());

    // The next build is not cancelled by the last one's request, and after sees no failure.
    runner.OnProgress = nullptr;
    EXPECT_FALSE(runner.RunBuild(QStringLiteral("build"), model, SphereTexts(), after));
    EXPECT_FALSE(seen);
    EXPECT_GT(model.TriangleCount, 0);

    // A failure of `after` comes back when the build itself succeeded.
    failure = runner.RunBuild(QStringLiteral("build"), model, SphereTexts(), [](const std::exception_ptr&) {
        throw EOutOfMemory();
    });
    EXPECT_THROW(std::rethrow_exception(failure), EOutOfMemory);
}

// Work other than a build (a saved picture) tells its progress through the report it is given; a
// cancel raises at its next report, and what the work holds is given back as the exception leaves it.
TEST_F(WorkRunner, OtherWorkIsCancelledAtItsNextReport)
{
    TWorkRunner runner;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<double> told;
    int reports = 0, released = 0;
    struct THeld {
        int& Released;
        ~THeld() { ++Released; }
    };
    runner.OnProgress = [&](double fraction) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        told.push_back(fraction);
        runner.Cancel();
    };
    const std::exception_ptr failure = runner.Run(QStringLiteral("work"), [&](const TWorkRunner::TReport& report) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        const THeld held { released };
        for (int step = 1; step <= 1000; ++step) {
            report(step / 1000.0);
            ++reports;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(IsCancel(failure));
    EXPECT_LT(reports, 1000) << "the work ended at a report after the cancel";
    EXPECT_EQ(released, 1);
    ASSERT_FALSE(told.empty());
    EXPECT_GT(told.front(), 0.0);

    // An error of the work comes back as it is.
    runner.OnProgress = nullptr;
    const std::exception_ptr error = runner.Run(QStringLiteral("work"), [](const TWorkRunner::TReport&) {
        throw Exception("the disk is full");
    });
    EXPECT_THROW(std::rethrow_exception(error), Exception);
    EXPECT_FALSE(IsCancel(error));
}

// A build is told its progress every few milliseconds however long it is, so that "Cancelar" ends
// it within a fraction of a second. This pins the bound of a second from the cancel to the end of
// Run for a build whose every 1/256 takes about three seconds on an idle machine (densities 2500 on
// two threads), so that a cancel heard only at the next 1/256 of the build fails it, while a loaded
// machine has all the room it needs.
TEST_F(WorkRunner, ACancelIsHeardWithinASecondHoweverLongTheBuild)
{
    TSurfaceModel model;
    model.Threads = 2;
    TWorkRunner runner;
    QElapsedTimer sinceCancel;
    runner.OnProgress = [&](double) {
        if (!sinceCancel.isValid()) {
            runner.Cancel();
            sinceCancel.start();
        }
    };
    const std::exception_ptr failure = runner.RunBuild(QStringLiteral("build"), model,
        Texts("x^2+y^2+z^2-0.8", 2500), [](const std::exception_ptr&) {});
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_TRUE(IsCancel(failure));
}

} // namespace
