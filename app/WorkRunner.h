// Runs the window's long work (a surface build, a saved picture) on a worker thread while the window
// keeps answering. Run returns when the work has ended, as a call on this thread would, but the
// events that come meanwhile are handled: the window repaints, the progress shows, "Cancelar" is
// heard. What the work reads or changes must not be touched from the user-interface thread until Run
// returns; callers check Running() before they do. Other formulas may be compiled and evaluated there
// meanwhile: each thread compiles with its own recognizer.
#pragma once

#include "runtime/Errors.h"
#include "surface/SurfaceModel.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>

// The work that "Cancelar" stopped. A cancelled build ends as a failed build ends, without a box.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Cancelado") {}
};

// Whether `failure` is an ECancelled.
bool IsCancel(const std::exception_ptr& failure);

class TWorkRunner {
public:
    // Called on the user-interface thread: when work starts, with what it is (for the status line);
    // with its progress (only the latest fraction, never a backlog); and when it ends.
    std::function<void(const QString& what)> OnStarted;
    std::function<void(double fraction)> OnProgress;
    std::function<void()> OnEnded;

    // What the work calls, on the worker, to tell the fraction done (0 to 1). It raises ECancelled
    // once Cancel has been asked: the work ends there, as at any other error.
    using TReport = std::function<void(double fraction)>;

    // Runs work(report) on a worker and returns the exception it raised, if any.
    std::exception_ptr Run(const QString& what, const std::function<void(const TReport& report)>& work);

    // A surface build: model.BuildSurface(texts), its progress told and its cancel heard through
    // the model's Poll, taken over for the build (its Progress is still called, on the worker, as
    // BuildSurface calls it), then
    // after(the build's failure or null), on the worker too. Returns the exception the build raised,
    // or else the one `after` raised, if any.
    std::exception_ptr RunBuild(const QString& what, TSurfaceModel& model, const TSurfaceTexts& texts,
        const std::function<void(const std::exception_ptr& built)>& after);

    // Asks the running work to stop at its next progress report; nothing when none runs.
    void Cancel() { cancelled_ = true; }
    bool Running() const { return running_; }

private:
    bool running_ = false;
    std::atomic<bool> cancelled_ { false };
    QObject receiver_; // lives on the user-interface thread: queued calls land there
};
