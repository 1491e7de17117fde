#include "surface/SweepRunner.h"

#include "runtime/Errors.h"
#include "runtime/Fpu.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <xmmintrin.h>

namespace {

// How often the calling thread tells the progress while the sweeps run.
constexpr std::chrono::milliseconds ReportInterval { 10 };

// When sweep 0 is done the others are mostly at their last layers. The calling thread looks for
// their end this long before it sleeps: on a busy or virtual machine a sleeping thread can take
// milliseconds to be woken, longer than a small build's last layers.
constexpr std::chrono::microseconds WatchBeforeSleeping { 2000 };

// The x87 and SSE control words: extended precision and masked exceptions are per thread, and the
// sweeps must compute exactly as the calling thread does. Linux starts a thread with its creator's
// words, but nothing in the language promises it.
struct TFloatingPointModes {
    std::uint16_t X87 = FpuControlWord();
    unsigned Sse = _mm_getcsr();

    void Apply() const
    {
        SetFpuControlWord(X87);
        _mm_setcsr(Sse);
    }
};

// Starts a thread; a failure is told as one of the system's, with its reason.
template <typename TBody>
void StartThread(std::vector<std::thread>& threads, TBody body)
{
    try {
        threads.emplace_back(std::move(body));
    } catch (const std::system_error& error) {
        throw ESystemError(ESystemError::StartThread, "", error.code().value());
    }
}

} // namespace

void RunSweeps(std::size_t count, const TSweepWork& work, TSweepControl& control, const std::function<void()>& report)
{
    const TFloatingPointModes modes;
    std::vector<std::exception_ptr> failures(count);
    std::mutex mutex;
    std::condition_variable finishing;
    std::atomic<std::size_t> finished = 1; // sweep 0, once this thread is back from it
    std::vector<std::thread> threads;
    threads.reserve(count);
    const std::function<void()> silent;

    std::exception_ptr abandoned;
    try {
        for (std::size_t sweep = 1; sweep < count; ++sweep)
            StartThread(threads, [&, sweep] {
                modes.Apply();
                try {
                    work(sweep, silent);
                } catch (...) {
                    failures[sweep] = std::current_exception();
                    control.Stop.store(true);
                }
                const std::lock_guard lock(mutex);
                ++finished;
                finishing.notify_one();
            });
        try {
            work(0, report);
        } catch (...) {
            failures[0] = std::current_exception();
            control.Stop.store(true);
        }
        const auto watchUntil = std::chrono::steady_clock::now() + WatchBeforeSleeping;
        while (finished.load() != count && std::chrono::steady_clock::now() < watchUntil)
            _mm_pause();
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (finishing.wait_for(lock, ReportInterval, [&] { return finished == count; }))
                    break;
            }
            // Once a sweep has failed or the report has raised, the build is over: only the
            // threads are waited for.
            if (!control.Stop.load())
                report();
        }
    } catch (...) {
        // The report raised, or a thread could not be started.
        abandoned = std::current_exception();
        control.Stop.store(true);
    }
    for (std::thread& thread : threads)
        thread.join();
    if (abandoned)
        std::rethrow_exception(abandoned);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
