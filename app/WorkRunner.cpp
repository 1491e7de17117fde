#include "app/WorkRunner.h"

#include "runtime/Fpu.h"

#include <QEventLoop>
#include <QMetaObject>

#include <memory>
#include <thread>

namespace {

// Progress reports from the worker, coalesced: only the latest fraction is kept, and a report is
// posted only when the one before has been taken.
struct TProgressMailbox {
    std::atomic<double> Fraction { 0 };
    std::atomic<bool> Posted { false };
};

} // namespace

bool IsCancel(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ECancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::exception_ptr TWorkRunner::Run(const QString& what, const std::function<void(const TReport& report)>& work)
{
    running_ = true;
    cancelled_ = false;
    if (OnStarted)
        OnStarted(what);

    auto mailbox = std::make_shared<TProgressMailbox>();
    const TReport report = [this, mailbox](double fraction) {
        if (cancelled_)
            throw ECancelled();
        mailbox->Fraction = fraction;
        if (!mailbox->Posted.exchange(true))
            QMetaObject::invokeMethod(&receiver_, [this, mailbox] {
                mailbox->Posted = false;
                if (running_ && OnProgress)
                    OnProgress(mailbox->Fraction);
            }, Qt::QueuedConnection);
    };

    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        // The control word is the thread's own: the work computes as the whole program does.
        SetFpuControlWord(ExtendedControlWord);
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input to other windows (a modal box of another build, say) is not expected meanwhile; the
    // callers refuse what would touch the work's state.
    loop.exec();
    worker.join();

    running_ = false;
    cancelled_ = false;
    if (OnEnded)
        OnEnded();
    return failure;
}

std::exception_ptr TWorkRunner::RunBuild(const QString& what, TSurfaceModel& model, const TSurfaceTexts& texts,
    const std::function<void(const std::exception_ptr& built)>& after)
{
    const std::function<void(double)> ownPoll = model.Poll;
    const std::exception_ptr failure = Run(what, [&](const TReport& report) {
        // Told at every row: the next 1/256 of a long build, when Progress is told, can be seconds
        // away. The model's own Progress is left as it is.
        model.Poll = report;
        std::exception_ptr built;
        try {
            model.BuildSurface(texts);
        } catch (...) {
            built = std::current_exception();
        }
        try {
            after(built);
        } catch (...) {
            if (!built)
                throw;
        }
        if (built)
            std::rethrow_exception(built);
    });
    model.Poll = ownPoll;
    return failure;
}
