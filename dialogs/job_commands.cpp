/*
 * Backs the job commands for one document. JobOfDocument snapshots the frames, the panel settings
 * and the export settings into a Job. CJobCommands keeps m_saved, the job as last saved or opened,
 * and compares against it to tell whether the composition changed. Opening goes through CanClose,
 * a background image read, LoadJobIntoDocument and a background composition, while saving writes
 * the snapshot and makes it the new m_saved. m_export carries the export settings between the
 * export dialog and the job file, and the settings remembered in QSettings fill whatever the job
 * leaves out.
 */
#include "dialogs/job_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include "dialogs/dialog_support.h"
#include "dialogs/document_work.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/qt_resources.h"
#include "dialogs/ui_services.h"
#include "document/device_context.h"
#include "document/tavelin_doc.h"

namespace {

bool SameExport(const printready::JobExport& a, const printready::JobExport& b) {
    // Lens profiles are compared by the key text they format to, so two profiles that write the
    // same keys count as equal.
    return printready::FormatProfileKeys(a.lens) == printready::FormatProfileKeys(b.lens) &&
           a.width == b.width && a.height == b.height && a.output == b.output &&
           a.format == b.format;
}

bool SameJob(const printready::Job& a, const printready::Job& b) {
    // Frames are compared as paths in order, so reordering the same files counts as a change.
    return a.frames == b.frames && a.panel == b.panel &&
           SameExport(a.exportSettings, b.exportSettings);
}

}  // namespace

printready::Job JobOfDocument(const CTavelinDoc& doc, const printready::JobExport& exportSettings) {
    printready::Job job;
    for (const ImageSlot& slot : doc.m_sources) {
        job.frames.push_back(slot.path);
    }
    const CompositionSettings& s = doc.m_settings;
    // The fields follow JobPanel's member order: pitch, pixels per lens, direction, finished
    // width, width unit, finished height, height unit. LoadJobIntoDocument reads them back in the
    // same order.
    job.panel = {s.lensPitch, s.pixelsPerLens,  s.lensDirection, s.finishedWidth,
                 s.widthUnit, s.finishedHeight, s.heightUnit};
    job.exportSettings = exportSettings;
    return job;
}

std::vector<std::string> LoadJobIntoDocument(const printready::Job& job,
                                             const std::vector<dlg::LoadedImage>& images,
                                             CTavelinDoc& doc) {
    doc.DeleteContents();
    std::vector<std::string> failed;
    // Frames and images are matched by index. An entry missing from images (for example, one past
    // a cancelled read) or one that did not load adds its path to failed, and the loaded frames
    // keep their job order.
    for (std::size_t k = 0; k < job.frames.size(); ++k) {
        if (k < images.size() && images[k].loaded) {
            doc.AdoptSourceImage(images[k].slot);
        } else {
            failed.push_back(job.frames[k]);
        }
    }
    CompositionSettings& s = doc.m_settings;
    const printready::JobPanel& panel = job.panel;
    s.lensPitch = panel.pitch;
    s.pixelsPerLens = panel.pixelsPerLens;
    s.lensDirection = panel.direction;
    s.finishedWidth = panel.finishedWidth;
    s.widthUnit = panel.widthUnit;
    s.finishedHeight = panel.finishedHeight;
    s.heightUnit = panel.heightUnit;
    // A job written by hand may leave the finished size out: it follows from the frames then,
    // as when they are opened in the panel.
    if (s.finishedWidth == 0.0 && s.finishedHeight == 0.0 && !doc.m_sources.empty()) {
        doc.DeriveFinishedSize();
    }
    return failed;
}

CJobCommands::CJobCommands(QWidget* owner, CTavelinDoc* doc, std::function<void()> shown)
    : m_owner(owner), m_pDoc(doc), m_shown(std::move(shown)) {
    // Whatever the document holds at construction counts as the saved job.
    m_saved = JobOfDocument(*m_pDoc, m_export);
}

const std::vector<Command<CJobCommands>>& CJobCommands::Commands() {
    static const std::vector<Command<CJobCommands>> table = {
        {ID_FILE_OPEN_JOB, &CJobCommands::OnFileOpenJob},
        {ID_FILE_SAVE_JOB, &CJobCommands::OnFileSaveJob},
        {ID_FILE_EXPORT_PRINT_READY, &CJobCommands::OnFileExportPrintReady,
         &CJobCommands::HasFrames},
    };
    return table;
}

void CJobCommands::OnFileOpenJob() {
    // The composition it replaces is offered for saving first, as at the close.
    if (!CanClose()) {
        return;
    }
    const UiServices::FileDialogResult chosen =
        Ui().GetOpenFileNames(m_owner, UiText(txt::kJobFilter));
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return;
    }
    // Only the first chosen file is opened.
    OpenJob(PathBytes(chosen.paths.first()));
}

void CJobCommands::OnFileSaveJob() {
    SaveJobAs();
}

bool CJobCommands::HasFrames() const {
    return !m_pDoc->m_sources.empty();
}

printready::JobExport CJobCommands::ExportStart() const {
    QSettings settings;
    printready::JobExport start = m_export;
    FillMissingExport(start, RememberedExport(settings));
    return start;
}

void CJobCommands::OnFileExportPrintReady() {
    // The panel's button reaches here whether or not the menu item is enabled.
    if (!HasFrames()) {
        Ui().MessageBox(m_owner, UiText(txt::kExportNoFrames), AppCaption(),
                        UiServices::Icon::Warning);
        return;
    }
    CPrintReadyExportDialog dialog(m_owner, m_pDoc, ExportStart());
    dialog.SetJobPath(m_path);
    // The form is read before and after exec, so leaving it unchanged is recognised whichever
    // button closes the dialog.
    const printready::JobExport shown = dialog.ReadForm().saved;
    dialog.exec();
    const printready::JobExport left = dialog.ReadForm().saved;
    // Opening the dialog and closing it unchanged leaves the job as it was.
    if (!SameExport(left, shown)) {
        m_export = left;
    }
    QSettings settings;
    // The closing state is remembered even when it matches what was shown.
    RememberExport(settings, left);
}

bool CJobCommands::OpenJob(const std::string& path) {
    printready::Job job;
    std::string error;
    // A job that cannot be read returns here, before the document is touched.
    if (!printready::LoadJob(path, job, error)) {
        Ui().MessageBox(m_owner, UiText(txt::kJobCannotOpen) + PathText(error), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    const std::vector<std::string> failed =
        LoadJobIntoDocument(job, dlg::LoadImagesInBackground(m_owner, job.frames), *m_pDoc);
    // Composition runs only when at least one frame loaded. It runs under a wait cursor, with each
    // step on a worker thread.
    if (!m_pDoc->m_sources.empty()) {
        dlg::ComposeUnderWaitCursor(Ui(), m_owner, [this] {
            BackgroundOnlyDC dc;
            return m_pDoc->ComposeFinishedImage(dc, dlg::ComposeStepsInBackground(m_owner));
        });
    }
    m_export = job.exportSettings;
    m_path = path;
    // What is in the document now is the job as opened: closing without a change asks nothing,
    // and the file keeps the frames that did not load until the job is saved again.
    m_saved = JobOfDocument(*m_pDoc, m_export);
    if (m_shown) {
        // The panel is told about the job before the views update, so it shows the new settings
        // when they repaint.
        m_shown();
    }
    m_pDoc->UpdateAllViews();
    if (!failed.empty()) {
        QString list;
        for (const std::string& frame : failed) {
            // Each frame that did not load goes on its own line after the warning text.
            list += "\n" + PathText(frame);
        }
        Ui().MessageBox(m_owner, UiText(txt::kJobFramesMissing) + list, AppCaption(),
                        UiServices::Icon::Warning);
    }
    return true;
}

bool CJobCommands::SaveJobAs() {
    const UiServices::FileDialogResult chosen =
        Ui().GetSaveFileName(m_owner, PathText(m_path), UiText(txt::kJobFilter), 1);
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return false;
    }
    QString path = chosen.paths.first();
    // Only with filter 1 chosen and no suffix typed is the extension added, so "plan" becomes
    // "plan.tavelin". MayReplace then asks about the final name.
    if (chosen.filterIndex == 1 && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".tavelin");
    }
    if (!dlg::MayReplace(m_owner, path)) {
        return false;
    }
    const printready::Job job = JobOfDocument(*m_pDoc, m_export);
    std::string error;
    if (!printready::SaveJob(PathBytes(path), job, error)) {
        Ui().MessageBox(m_owner, UiText(txt::kJobCannotSave) + PathText(error), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    // The path and the saved job change only after a successful write, so a failed save leaves the
    // job counted as modified.
    m_path = PathBytes(path);
    m_saved = job;
    return true;
}

bool CJobCommands::IsJobModified() const {
    // An empty composition holds nothing worth a job (File New leaves one).
    return !m_pDoc->m_sources.empty() && !SameJob(JobOfDocument(*m_pDoc, m_export), m_saved);
}

bool CJobCommands::CanClose() {
    if (!IsJobModified()) {
        return true;
    }
    switch (Ui().AskToSave(m_owner, UiText(txt::kJobSaveQuestion), AppCaption())) {
        case UiServices::Button::Save:
            // A Save whose file dialog is cancelled or whose write fails returns false, so the
            // composition stays.
            return SaveJobAs();
        case UiServices::Button::Discard:
            return true;
        default:
            return false;  // Cancel, Esc or the close box: the composition stays
    }
}

void CJobCommands::OpenDroppedJob(const std::string& path) {
    if (CanClose()) {
        OpenJob(path);
    }
}

bool IsJobFileName(const QString& path) {
    // The test is case-insensitive, so "a.TAVELIN" also counts as a job.
    return path.endsWith(QStringLiteral(".tavelin"), Qt::CaseInsensitive);
}
