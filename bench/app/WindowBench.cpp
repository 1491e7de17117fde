// The window's targets, in the real window on an X server (run-benchmarks.sh starts a virtual one):
//   - a change of a parameter at densities 50 rebuilds and draws in at most 50 ms;
//   - during a long build the event loop never waits more than 100 ms (the counter max_wait_ms);
//   - on a panel over a 3000 × 1950 window with 2.5 million triangles, a hundred fast notches of the
//     wheel draw a frame or two, not a hundred, and "Guardar imagen" at four times the panel keeps
//     the event loop answering and the memory far below the picture's size;
//   - "Cancelar", and closing the window, end a build within 100 ms.
#include "app/Application.h"
#include "app/ErrorDisplay.h"
#include "app/MainWindow.h"
#include "app/ParamsPanel.h"

#include <benchmark/benchmark.h>

#include "app/StatusLine.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The window, shown; none, with the benchmark skipped, when it is not exposed.
std::unique_ptr<TMainWindow> ShownWindow(benchmark::State& state)
{
    auto window = std::make_unique<TMainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        state.SkipWithError("the window was not exposed");
        return nullptr;
    }
    return window;
}

void SetDensities(TForm1* form, const char* density)
{
    for (QLineEdit* e : { form->edDensidadX, form->edDensidadY, form->edDensidadZ })
        e->setText(QLatin1String(density));
}

// From the slider's move to the frame finished on the panel: the build of x^2+y^2+z^2-a at
// densities 50, narrowing, drawing and glFinish.
void BM_ParameterChangeRebuildsAndDraws(benchmark::State& state)
{
    auto window = ShownWindow(state);
    if (!window)
        return;
    TForm1* form = window->Form();
    form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-a"));
    SetDensities(form, "50");
    form->btActivaClick();
    QSlider* slider = window->Params()->Slider(0);
    int step = 400;
    for (auto _ : state) {
        step = step == 400 ? 600 : 400;
        slider->setValue(step);
        form->panelPpal->makeCurrent();
        glFinish();
    }
    state.counters["triangles"] = form->TriangleCount;
}
BENCHMARK(BM_ParameterChangeRebuildsAndDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest wait of the event loop, as a timer firing every 5 ms sees it, while the start-up
// sphere is built at densities 200 (with its narrowing and frame, most of a second).
void BM_EventLoopWaitDuringABuild(benchmark::State& state)
{
    auto window = ShownWindow(state);
    if (!window)
        return;
    TForm1* form = window->Form();
    SetDensities(form, "200");
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (last >= 0 && form->Building())
                longest = std::max(longest, static_cast<double>(now - last));
            last = now;
        });
        clock.start();
        ticker.start(5);
        form->btActivaClick();
        ticker.stop();
    }
    state.counters["max_wait_ms"] = longest;
}
BENCHMARK(BM_EventLoopWaitDuringABuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A panel over a window of 3000 × 1950, as on a projector, showing the start-up sphere at densities
// 300: 2.5 million triangles.
std::unique_ptr<TMainWindow> ProjectorWindow(benchmark::State& state)
{
    auto window = ShownWindow(state);
    if (!window)
        return nullptr;
    window->Actions().FullPanel->trigger();
    window->resize(3000, 1950);
    TForm1* form = window->Form();
    if (!QTest::qWaitFor([&] { return form->panelPpal->width() >= 2990; }, 5000)) {
        state.SkipWithError("the panel did not take the window's size");
        return nullptr;
    }
    SetDensities(form, "300");
    form->btActivaClick();
    QTest::qWait(200);
    return window;
}

// The process's peak resident memory, in bytes, and its reset (Linux: clear_refs 5).
std::uint64_t PeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) << 10;
    return 0;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A hundred notches of the wheel turned faster than frames are drawn: xdotool hands the X server all
// of them while the window is busy. From the first notch until the view of the last is drawn.
void BM_WheelBurstOnAProjector(benchmark::State& state)
{
    auto window = ProjectorWindow(state);
    if (!window)
        return;
    TForm1* form = window->Form();
    const QPoint at = form->panelPpal->mapToGlobal(QPoint(700, 500));
    for (auto _ : state) {
        const double target = form->Distance - 100 / 3.0;
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(at.x()),
            QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("100"),
            QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("4") });
        if (!QTest::qWaitFor([&] { return std::abs(form->Distance - target) < 1e-9; }, 120000)) {
            state.SkipWithError("the notches did not all come");
            return;
        }
        QCoreApplication::processEvents(); // a frame still to be drawn is drawn
        form->panelPpal->makeCurrent();
        glFinish();
        state.SetIterationTime(clock.elapsed() / 1000.0);
        // Back where it was, for the next round.
        form->Distance += 100 / 3.0;
    }
    state.counters["triangles"] = form->TriangleCount;
}
BENCHMARK(BM_WheelBurstOnAProjector)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// "Guardar imagen" at four times the projector's panel, about 12000 × 7800: the whole save, the
// longest wait of the event loop meanwhile (max_wait_ms), and how far the process's peak memory rose
// above what it held before (peak_growth_mb).
void BM_SavePictureFourTimesAProjector(benchmark::State& state)
{
    auto window = ProjectorWindow(state);
    if (!window)
        return;
    const QString path = QDir::temp().filePath(QStringLiteral("superficies-bench-picture.png"));
    double longest = 0, growth = 0;
    for (auto _ : state) {
        const std::uint64_t before = PeakResident();
        ResetPeakResident();
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (last >= 0)
                longest = std::max(longest, static_cast<double>(now - last));
            last = now;
        });
        clock.start();
        ticker.start(5);
        window->SavePictureTo(path, 4);
        ticker.stop();
        // The first tick comes once the event loop runs: a save that never lets it run waits all along.
        if (last < 0)
            longest = std::max(longest, static_cast<double>(clock.elapsed()));
        growth = std::max(growth, (static_cast<double>(PeakResident()) - static_cast<double>(before)) / (1 << 20));
    }
    QFile::remove(path);
    state.counters["max_wait_ms"] = longest;
    state.counters["peak_growth_mb"] = growth;
    state.counters["pixels"] = 16.0 * window->Form()->panelPpal->width() * window->Form()->panelPpal->height();
}
BENCHMARK(BM_SavePictureFourTimesAProjector)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// From "Cancelar", or from closing the window, once 60% of a build at densities 400 is done (some
// 2.5 million triangles made), to the end of the build.
void CancelOrClose(benchmark::State& state, bool close)
{
    for (auto _ : state) {
        auto window = ShownWindow(state);
        if (!window)
            return;
        TForm1* form = window->Form();
        SetDensities(form, "400");
        QElapsedTimer sinceAsked;
        const auto told = form->Runner.OnProgress;
        form->Runner.OnProgress = [&](double fraction) {
            told(fraction);
            if (fraction < 0.6 || sinceAsked.isValid())
                return;
            sinceAsked.start();
            if (close)
                window->close();
            else
                window->Status()->CancelButton()->click();
        };
        form->btActivaClick();
        if (close && !QTest::qWaitFor([&] { return !window->isVisible(); }, 60000)) {
            state.SkipWithError("the window did not close");
            return;
        }
        state.SetIterationTime(sinceAsked.isValid() ? sinceAsked.elapsed() / 1000.0 : 0);
    }
}
void BM_CancelABuildAt400(benchmark::State& state) { CancelOrClose(state, false); }
void BM_CloseDuringABuildAt400(benchmark::State& state) { CancelOrClose(state, true); }
BENCHMARK(BM_CancelABuildAt400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CloseDuringABuildAt400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    PrepareProcess();
    TApplication application(argc, argv);
    SetErrorDisplay([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
