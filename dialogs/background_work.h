// Long work off the window's thread: the work runs on a worker thread while a modal progress
// dialog shows how far it has come and offers to cancel it. The window keeps repainting, and
// the dialog's modality keeps the user from changing the document underneath the work.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

#include "printready/interlacer.h"

class QWidget;

// How far the work has come, written by the worker and read by the dialog.
struct WorkProgress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};  // 0: not known; the dialog shows a busy bar
    std::atomic<bool> cancel{false};     // set by the dialog's cancel button

    // The print-ready engine's progress and cancel, reported into this.
    printready::InterlaceControl Control();
};

// Quick work shows no dialog: it appears only once the work has run this long.
constexpr int kProgressShowDelayMs = 400;

// Runs `work` on a worker thread and returns once it has returned. Meanwhile a modal progress
// dialog (object name "progress") with `label` above its bar and a cancel button shows
// `progress`; events keep being processed. `cancellable` false hides the cancel button, for work
// that cannot stop half way. The work must not touch widgets.
void RunWithProgress(QWidget* owner, const QString& label,
                     const std::function<void(WorkProgress& progress)>& work,
                     bool cancellable = true);
