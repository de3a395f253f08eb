/*
 * Runs the document's long operations (composition steps, loading sources, saving one image)
 * through RunWithProgress. Each operation catches every exception inside the worker, so a failure
 * comes back as a result rather than escaping.
 */
#include "dialogs/document_work.h"

#include "dialogs/background_work.h"
#include "dialogs/qt_resources.h"
#include "image/image_formats.h"

namespace dlg {

CTavelinDoc::StepRunner ComposeStepsInBackground(QWidget* owner) {
    // The returned runner captures `owner` by value and runs each step it is given once, under the
    // composing message.
    return [owner](const std::function<void()>& step) {
        RunWithProgress(
            owner, UiText(txt::kComposingProgress),
            [&step](WorkProgress&) {
                try {
                    step();
                } catch (...) {
                    // Nothing may escape the worker: the step's results stay unset, which the
                    // document takes as a failure.
                }
            },
            false);
    };
}

std::vector<LoadedImage> LoadImagesInBackground(QWidget* owner,
                                                const std::vector<std::string>& paths) {
    // There is one entry per path, in order. Entries reached after a cancel keep tried false, so
    // the caller can tell skipped files from ones that failed.
    std::vector<LoadedImage> images(paths.size());
    RunWithProgress(owner, UiText(txt::kOpeningProgress), [&](WorkProgress& progress) {
        progress.total = static_cast<std::int64_t>(paths.size());
        // Cancel is checked only between files; a file already being loaded finishes first.
        for (std::size_t k = 0; k < paths.size() && !progress.cancel; ++k) {
            images[k].tried = true;
            try {
                images[k].loaded = CTavelinDoc::LoadSourceSlot(paths[k], images[k].slot);
            } catch (...) {
                // The slot is released so that a partly filled one is not kept.
                images[k].slot.Release();  // a file that runs out of memory cannot be loaded
            }
            progress.done = static_cast<std::int64_t>(k) + 1;
        }
    });
    return images;
}

SaveOutcome SaveImageInBackground(QWidget* owner, const CTavelinDoc& doc, int index,
                                  const std::string& path, int format) {
    bool saved = false;
    bool cancelled = false;
    RunWithProgress(
        owner, UiText(txt::kSavingProgress),
        [&](WorkProgress& progress) {
            try {
                saved = doc.SaveImage(index, path, format, &progress.cancel);
            } catch (...) {
                saved = false;
            }
            // A cancel counts only when the save also failed; a save that finished despite a
            // cancel request counts as saved.
            cancelled = !saved && progress.cancel;
        },
        ImageWriterCancels(ImageFormatOfSaveFilter(format)));
    return saved ? SaveOutcome::kSaved : cancelled ? SaveOutcome::kCancelled : SaveOutcome::kFailed;
}

}  // namespace dlg
