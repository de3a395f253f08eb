// The lens-effect preview: what the print-ready print shows through its lenses from one viewing
// position, for the document's frames. A slider moves across the viewing positions of a lens and
// names the frame seen there; "再生" sweeps back and forth until "停止". The lens settings (pitch,
// resolution, direction, phase, reverse) are editable; a change of pitch, resolution, direction
// or phase reduces the frames again behind the progress dialog, reverse only redraws.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/command_target.h"
#include "printready/interlacer.h"
#include "printready/job_file.h"

class CTavelinDoc;
class DibImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace printready {
class LensPreview;
}

// The print the preview starts from: the keys of `remembered` (the print-ready export's last
// settings) where it holds them, else the composition panel's pitch, direction and finished size
// at 720 dpi. A print without a finished size has a width of 0 dots.
printready::InterlaceSettings PreviewSettingsOf(const CTavelinDoc& doc,
                                                const printready::JobExport& remembered);

// Draws the preview scaled to fit, at the aspect of the print it stands for: each lens a crisp
// band when magnified, averaged when reduced.
class CLensPreviewPicture : public QWidget {
  public:
    explicit CLensPreviewPicture(QWidget* parent);
    void SetPicture(const QImage& picture, double widthInches, double heightInches);
    const QImage& Picture() const { return m_picture; }
    QSize sizeHint() const override { return {480, 360}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
    double m_widthInches = 1.0;
    double m_heightInches = 1.0;
};

class CLensPreviewDialog : public QDialog {
    Q_OBJECT

  public:
    // Starts from the print-ready export's remembered settings, else the panel's.
    CLensPreviewDialog(QWidget* parent, const CTavelinDoc& doc);
    // Starts from `settings` (its print size in dots with its resolution gives the size).
    CLensPreviewDialog(QWidget* parent, const CTavelinDoc& doc,
                       const printready::InterlaceSettings& settings);
    ~CLensPreviewDialog() override;

    // Reads the fields and, when the print they describe differs from the one shown, reduces the
    // frames again (behind the progress dialog). False when a field does not read, there is
    // nothing to preview, or the work failed or was cancelled; the summary line says why.
    bool Rebuild();
    // The viewing position the slider stands at, 0 <= t < 1 across a lens.
    double Position() const;
    bool IsPlaying() const { return m_timer.isActive(); }
    // The picture now shown (null before a preview was made).
    const QImage& Shown() const;

  public slots:
    void OnPlay();  // "再生" / "停止"
    void OnPositionChanged();
    void OnReverseChanged();
    void OnSettingsEdited();
    void OnTick();

  private:
    void BuildControls();
    void ShowSettings(const printready::InterlaceSettings& settings);
    void Redraw();
    void Stop();

    const CTavelinDoc& m_doc;
    double m_widthInches = 0.0;  // the print's size, kept across changes of resolution
    double m_heightInches = 0.0;
    printready::InterlaceSettings m_start;
    printready::InterlaceSettings m_shownSettings;  // the settings m_preview was made for
    std::vector<std::pair<const DibImage*, std::string>> m_shownFrames;  // and the frames
    QString m_shownSummary;  // what the summary line says of it
    std::unique_ptr<printready::LensPreview> m_preview;
    QTimer m_timer;
    int m_step = 0;  // the sweep's step and direction, in slider positions a tick
    // Set while the frames are reduced: the progress dialog takes the focus, and the edit that
    // lost it finishes again.
    bool m_building = false;

    CLensPreviewPicture* m_picture = nullptr;
    QSlider* m_position = nullptr;
    QLabel* m_frameSeen = nullptr;
    QPushButton* m_play = nullptr;
    QLineEdit* m_lensPitch = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_phase = nullptr;
    QCheckBox* m_reverse = nullptr;
    QLabel* m_summary = nullptr;
};

// "レンズ効果プレビュー(&L)..." in the ツール menu: opens the preview over the document, one window
// at a time (a second command brings the open one forward).
class CLensPreviewCommands : public CommandTable<CLensPreviewCommands> {
  public:
    // `start` gives the export settings the preview starts from (a job's, else the remembered
    // ones); without it, the remembered ones.
    CLensPreviewCommands(QWidget* owner, const CTavelinDoc* doc,
                         std::function<printready::JobExport()> start = {});
    static const std::vector<Command<CLensPreviewCommands>>& Commands();
    void OnToolsLensPreview();
    CLensPreviewDialog* OpenDialog() const { return m_dialog; }

  private:
    QWidget* m_owner;
    const CTavelinDoc* m_pDoc;
    std::function<printready::JobExport()> m_start;
    QPointer<CLensPreviewDialog> m_dialog;
};
