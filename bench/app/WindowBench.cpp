// The window's targets, in the real window on an X server (run-benchmarks.sh starts a virtual one):
//   - a change of a parameter at densities 50 rebuilds and draws in at most 50 ms;
//   - during a long build the event loop never waits more than 100 ms (the counter max_wait_ms).
#include "app/Application.h"
#include "app/ErrorDisplay.h"
#include "app/MainWindow.h"
#include "app/ParamsPanel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TMainWindow> ShownWindow()
{
    auto window = std::make_unique<TMainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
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
    auto window = ShownWindow();
    if (!window) {
        state.SkipWithError("the window was not exposed");
        return;
    }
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
    auto window = ShownWindow();
    if (!window) {
        state.SkipWithError("the window was not exposed");
        return;
    }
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
