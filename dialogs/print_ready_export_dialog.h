// The print-ready export: a dialog with every setting of the command line's interlace (printer
// resolution, measured lens pitch, direction, finished size, order, phase, mirror, sampling,
// margin with marks, bleed, a test crop, the output file) that shows live what the output will
// be, writes it from the document's frames on a worker thread behind a progress dialog that can
// cancel, prints it at true size, and reads and writes lens profiles. The frames are those the
// composition panel loaded; frames of different sizes are laid on white at the top left of the
// largest, as the composite is.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "printready/export_plan.h"
#include "printready/job_file.h"

class CTavelinDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSettings;

// The export's settings as the dialog's fields hold them, read and checked. `failingId` names the
// first field that does not read (0: all do) and `problem` says why, as the user is told.
struct ExportForm {
    // Without the frames; the output's format is its extension's (or the job's), else TIFF.
    printready::ExportRequest request;
    printready::JobExport saved;  // the same as a job and the remembered settings keep it
    std::string output;
    // The format the output's extension names, else the job's; none when neither names one.
    std::optional<printready::OutputFormat> format;
    int failingId = 0;
    const char* problem = nullptr;
};

// The settings remembered between runs (QSettings, group "export"): the lens keys (key "profile",
// a lens profile's text; the lens-effect preview starts from it too) and the output file; the
// TIFF compression and the JPEG quality, which a job does not keep, the dialog remembers itself.
// The finished size is not remembered: it follows the frames of each composition.
printready::JobExport RememberedExport(QSettings& settings);
void RememberExport(QSettings& settings, const printready::JobExport& saved);
// Takes into `into` every setting it leaves out that `from` holds.
void FillMissingExport(printready::JobExport& into, const printready::JobExport& from);

class CPrintReadyExportDialog : public QDialog {
    Q_OBJECT

  public:
    // Starts from `start`: the keys it holds, the others from the document's panel settings.
    CPrintReadyExportDialog(QWidget* owner, CTavelinDoc* doc, const printready::JobExport& start);
    ~CPrintReadyExportDialog() override;

    // The fields as they read now; a field that does not read leaves its key out of `saved`.
    ExportForm ReadForm() const;

    // "書き出し": checks the settings, asks before replacing a file, writes the file behind the
    // progress dialog and tells how it ended. True when the file was written.
    bool RunExport();
    // Prints the print-ready image at true size on `printer`, page by page from the engine's
    // rows behind the progress dialog; false after telling why not, or when cancelled.
    bool PrintTo(QPrinter& printer);
    // The printer "印刷..." asks for: the system's, or this one (tests give a PDF printer).
    void SetPrinter(QPrinter* printer) { m_givenPrinter = printer; }
    // The job the composition was opened from or saved as, which no export may replace.
    void SetJobPath(const std::string& path) { m_jobPath = path; }

    // Esc and the close box end the dialog as "閉じる" does; the compression and quality are
    // remembered.
    void done(int result) override;

  public slots:
    void OnExport();
    void OnPrint();
    // "レンズ効果プレビュー...": what the print of these settings shows through its lenses.
    void OnPreview();
    void OnBrowse();
    void OnLoadProfile();
    void OnSaveProfile();
    void UpdateReadout();

  private:
    void BuildControls();
    void ShowExport(const printready::JobExport& start);
    void ShowLens(const printready::LensProfile& lens);
    // Plans the export of the form over the document's frames; false after telling why not.
    bool Plan(const ExportForm& form, printready::ExportPlan& plan);
    void Refuse(int failingId, const QString& text);
    // Whether the output's folder takes the file: refuses one larger than its free space, and
    // asks before one that may not fit (compressed) or is above 4 GB. False when not to export.
    bool MayTakeSpace(const std::string& output, const printready::OutputSpec& spec);

    CTavelinDoc* m_pDoc;
    QPrinter* m_givenPrinter = nullptr;
    std::string m_jobPath;
    QComboBox* m_dpi = nullptr;
    QLineEdit* m_lpi = nullptr;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_width = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QCheckBox* m_reverse = nullptr;
    QLineEdit* m_phase = nullptr;
    QCheckBox* m_mirror = nullptr;
    QComboBox* m_sampling = nullptr;
    QLineEdit* m_margin = nullptr;
    QComboBox* m_marginUnit = nullptr;
    QLineEdit* m_bleed = nullptr;
    QComboBox* m_bleedUnit = nullptr;
    QCheckBox* m_crop = nullptr;
    QLineEdit* m_cropFields[4] = {};
    QComboBox* m_cropUnit = nullptr;
    QLineEdit* m_output = nullptr;
    QComboBox* m_compression = nullptr;
    QLineEdit* m_quality = nullptr;
    std::optional<printready::OutputFormat> m_jobFormat;  // a job's format key, kept
    QLabel* m_readout = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_sizeNote = nullptr;
};
