// The document's long work (opening frames, composing the finished image, saving an image) run
// off the window's thread behind a progress dialog, so that the window keeps repainting. The
// order of the work and its results are those of the document's own calls; only the waiting
// changes.
#pragma once

#include <string>
#include <vector>

#include "document/tavelin_doc.h"
#include "image/image_slot.h"

class QWidget;
class UiServices;

namespace dlg {

// A step runner for CTavelinDoc::ComposeFinishedImage: each step runs on a worker thread behind
// the progress dialog "仕上がりイメージを合成しています...". A step that throws has failed: the
// document sees its results unset.
CTavelinDoc::StepRunner ComposeStepsInBackground(QWidget* owner);

// Loads the files in order on a worker thread, with the files done as the dialog's progress.
// Cancel stops before the next file: the files not tried are left out (tried false).
struct LoadedImage {
    bool tried = false;
    bool loaded = false;
    ImageSlot slot;
};
std::vector<LoadedImage> LoadImagesInBackground(QWidget* owner,
                                                const std::vector<std::string>& paths);

// CTavelinDoc::SaveImage on a worker thread behind the dialog "保存しています...", which offers
// Cancel where the format's writer can stop half way (PNG, the slow one): a cancelled save leaves
// nothing behind and keeps the file that was there.
enum class SaveOutcome { kSaved, kFailed, kCancelled };
SaveOutcome SaveImageInBackground(QWidget* owner, const CTavelinDoc& doc, int index,
                                  const std::string& path, int format);

}  // namespace dlg
