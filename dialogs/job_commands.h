// Jobs in the main window: "ジョブを保存..." writes the composition (its frames in order, the
// panel's settings and the print-ready export's settings) to a `.tavelin` file and
// "ジョブを開く..." brings one back, naming the frames that moved or fail to load and keeping the
// rest. The main window asks before it closes on a composition that changed since the job was last
// saved or opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/command_target.h"
#include "dialogs/document_work.h"
#include "printready/job_file.h"

class CTavelinDoc;
class QString;
class QWidget;

// The job the document holds now, with the print-ready export's settings.
printready::Job JobOfDocument(const CTavelinDoc& doc, const printready::JobExport& exportSettings);

// Empties the document and loads the job into it: the frames already read (one entry a frame, in
// the job's order; dlg::LoadImagesInBackground reads them) and the panel's settings. Returns the
// frames that did not load.
std::vector<std::string> LoadJobIntoDocument(const printready::Job& job,
                                             const std::vector<dlg::LoadedImage>& images,
                                             CTavelinDoc& doc);

// Whether `path` names a job by its extension (".tavelin" in any case), as the command line and
// a drop on the window tell a job from an image file.
bool IsJobFileName(const QString& path);

class CJobCommands : public CommandTable<CJobCommands> {
  public:
    // `owner` parents the dialogs; `shown` runs once an opened job is in the document (the panel
    // shows it). Both outlive this object.
    CJobCommands(QWidget* owner, CTavelinDoc* doc, std::function<void()> shown);

    static const std::vector<Command<CJobCommands>>& Commands();
    void OnFileOpenJob();
    void OnFileSaveJob();
    // "印刷用に書き出し": the export dialog, started from the job's export settings, then those
    // remembered from the last run, then the panel's; what it holds when it closes goes back
    // into the job and is remembered for the next run.
    void OnFileExportPrintReady();
    bool HasFrames() const;

    // Opens the job at `path` in place of the composition; false (after saying why) when the
    // file cannot be read as a job.
    bool OpenJob(const std::string& path);
    // Asks for a file and saves the job there; false when cancelled or not written.
    bool SaveJobAs();
    // Whether the composition holds frames and differs from the job last saved or opened.
    bool IsJobModified() const;
    // Before the window closes, File New empties the composition or another job replaces it:
    // when the job changed, asks whether to save it (Save, Discard or Cancel). False when the
    // composition must stay: cancelled, or a save was asked for and did not happen.
    bool CanClose();
    // A job dropped on the window: opened in place of the composition once CanClose allows.
    void OpenDroppedJob(const std::string& path);

    const std::string& JobPath() const { return m_path; }
    const printready::JobExport& ExportSettings() const { return m_export; }
    // The settings the export starts from: the job's, and the remembered ones for the keys the
    // job leaves out.
    printready::JobExport ExportStart() const;

  private:
    QWidget* m_owner;
    CTavelinDoc* m_pDoc;
    std::function<void()> m_shown;
    std::string m_path;
    printready::JobExport m_export;
    printready::Job m_saved;  // the job as last saved or opened
};
