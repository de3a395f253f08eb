#include "dialogs/background_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

#include "dialogs/qt_resources.h"

printready::InterlaceControl WorkProgress::Control() {
    printready::InterlaceControl control;
    control.progress = [this](std::int64_t rowsDone, std::int64_t rowsTotal) {
        total = rowsTotal;
        done = rowsDone;
    };
    control.cancel = &cancel;
    return control;
}

void RunWithProgress(QWidget* owner, const QString& label,
                     const std::function<void(WorkProgress& progress)>& work, bool cancellable) {
    WorkProgress progress;
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work(progress);
        finished = true;
        // Wakes the waiting loop at once rather than at the next tick.
        QMetaObject::invokeMethod(
            &loop, [] {}, Qt::QueuedConnection);
    });

    QProgressDialog dialog(label, cancellable ? UiText(txt::kCancelButton) : QString(), 0, 0,
                           owner);
    dialog.setObjectName(QStringLiteral("progress"));
    dialog.setWindowTitle(AppCaption());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kProgressShowDelayMs);
    if (!cancellable) {
        dialog.setCancelButton(nullptr);
    }
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { progress.cancel = true; });

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (finished) {
            return;
        }
        const std::int64_t total = progress.total;
        const std::int64_t done = progress.done;
        // The bar counts in thousandths, whatever the work's own units.
        if (total > 0) {
            dialog.setMaximum(1000);
            dialog.setValue(static_cast<int>(done * 1000 / total));
        } else if (dialog.maximum() != 0) {
            dialog.setMaximum(0);
        }
        // Under the work's label: the cancel on its way, or the file being finished once the bar
        // is full (its last bytes written and moved into place) while the work goes on.
        if (progress.cancel) {
            dialog.setLabelText(label + QStringLiteral("\n") + UiText(txt::kCancelling));
        } else if (total > 0 && done >= total) {
            dialog.setLabelText(label + QStringLiteral("\n") + UiText(txt::kFinishing));
        }
    });
    tick.start(50);
    // The dialog counts its delay from the first value it is given.
    dialog.setValue(0);
    // Until the dialog shows, the user's input waits, so that nothing changes under the work;
    // once it shows, its modality keeps the other windows still.
    while (!finished) {
        loop.processEvents(dialog.isVisible() ? QEventLoop::WaitForMoreEvents
                                              : QEventLoop::WaitForMoreEvents |
                                                    QEventLoop::ExcludeUserInputEvents);
    }
    tick.stop();
    worker.join();
}
