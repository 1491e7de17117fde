#include "app/BuildRunner.h"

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

std::exception_ptr TBuildRunner::Run(TSurfaceModel& model, const TSurfaceTexts& texts,
    const std::function<void()>& after)
{
    running_ = true;
    cancelled_ = false;
    if (OnStarted)
        OnStarted();

    auto mailbox = std::make_shared<TProgressMailbox>();
    const std::function<void(double)> ownProgress = model.Progress;
    model.Progress = [this, mailbox, &ownProgress](double fraction) {
        if (cancelled_)
            throw EBuildCancelled();
        if (ownProgress)
            ownProgress(fraction);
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
        // The control word is the thread's own: the build computes as the whole program does.
        SetFpuControlWord(ExtendedControlWord);
        try {
            model.BuildSurface(texts);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            after();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input to other windows (a modal box of another build, say) is not expected meanwhile; the
    // callers refuse what would touch the model.
    loop.exec();
    worker.join();

    model.Progress = ownProgress;
    running_ = false;
    cancelled_ = false;
    if (OnEnded)
        OnEnded();
    return failure;
}
