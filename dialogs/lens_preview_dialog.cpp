/*
 * Shows a preview of how the document's frames look through the lens and lets the user sweep the
 * viewing position across a lens. PreviewSettingsOf turns the remembered export settings and the
 * panel's settings into InterlaceSettings, and the dialog puts them into its fields. Rebuild reads
 * the fields back and builds a printready::LensPreview from the frames behind a progress dialog.
 * It keeps the preview together with the settings and frames it was made from, so an edit that
 * does not change the reduced frames reuses it. Redraw renders the preview at the slider's
 * position into CLensPreviewPicture, a timer moves the slider while playing, and
 * CLensPreviewCommands keeps one dialog and raises it when the command comes again.
 */
#include "dialogs/lens_preview_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "base/units.h"
#include "dialogs/background_work.h"
#include "dialogs/dialog_support.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/qt_resources.h"
#include "document/tavelin_doc.h"
#include "printready/dib_frame_source.h"
#include "printready/lens_preview.h"
#include "printready/lens_profile.h"
#include "printready/print_size.h"
#include "printready/size_checks.h"

namespace {

// The resolution, per axis, used when the remembered lens profile names none.
constexpr int kDefaultDpi = 720;
constexpr int kPositions = 1000;  // the slider's last position; t = (position + 1/2) / 1001
constexpr int kTickMs = 25;
constexpr int kSweepStep = 8;  // slider positions a tick: a sweep across the lens in about 3 s

// The largest frame's size, or 0 x 0 without frames.
QSize LargestFrame(const CTavelinDoc& doc) {
    // expandedTo takes the maximum on each axis separately. Example: frames of 100 x 200 and 300 x
    // 150 give 300 x 200, a size that matches neither frame.
    QSize largest(0, 0);
    for (const ImageSlot& slot : doc.m_sources) {
        if (slot.image != nullptr) {
            largest = largest.expandedTo(QSize(slot.image->Width(), slot.image->Height()));
        }
    }
    return largest;
}

// The frames as the document holds them now, with their files: whether a preview was made from
// them (a block freed and another loaded at its place would still differ in its file).
std::vector<std::pair<const DibImage*, std::string>> FramesOf(const CTavelinDoc& doc) {
    // Rebuild compares these pairs as a whole vector, so the order, the image pointers and the
    // paths must all match for a preview to be reused. Slots without an image are left out.
    std::vector<std::pair<const DibImage*, std::string>> frames;
    for (const ImageSlot& slot : doc.m_sources) {
        if (slot.image != nullptr) {
            frames.emplace_back(slot.image, slot.path);
        }
    }
    return frames;
}

bool FramesDifferInSize(const CTavelinDoc& doc) {
    const QSize largest = LargestFrame(doc);
    for (const ImageSlot& slot : doc.m_sources) {
        // Each frame is compared against the per-axis maximum, so any frame smaller on either axis
        // counts as differing.
        if (slot.image != nullptr && QSize(slot.image->Width(), slot.image->Height()) != largest) {
            return true;
        }
    }
    return false;
}

QString NumberText(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// Whether the reduced frames made for `a` serve `b` as well: all but reverse, mirror and
// sampling, which only choose what a position shows (or nothing, seen from the viewing side).
bool SameReduction(const printready::InterlaceSettings& a, const printready::InterlaceSettings& b) {
    return a.lpi == b.lpi && a.dpiX == b.dpiX && a.dpiY == b.dpiY && a.direction == b.direction &&
           a.phase == b.phase && a.printWidth == b.printWidth && a.printHeight == b.printHeight;
}

}  // namespace

printready::InterlaceSettings PreviewSettingsOf(const CTavelinDoc& doc,
                                                const printready::JobExport& remembered) {
    const printready::LensProfile& lens = remembered.lens;
    const CompositionSettings& panel = doc.m_settings;
    printready::InterlaceSettings s;
    // Each key the remembered profile leaves unset falls back as follows: pitch to the panel's
    // pitch, resolution to kDefaultDpi, phase to 0, reverse and mirror to off, sampling to
    // nearest.
    s.lpi = lens.lpi.value_or(panel.lensPitch);
    s.dpiX = lens.dpiX.value_or(kDefaultDpi);
    s.dpiY = lens.dpiY.value_or(kDefaultDpi);
    // Any panel direction other than horizontal, including none, becomes vertical.
    s.direction = lens.direction.value_or(panel.lensDirection == kLensHorizontal ? kLensHorizontal
                                                                                 : kLensVertical);
    s.phase = lens.phase.value_or(0.0);
    s.reverse = lens.reverse.value_or(false);
    s.mirror = lens.mirror.value_or(false);
    s.sampling = lens.sampling.value_or(printready::Sampling::kNearest);

    std::optional<double> width;
    std::optional<double> height;
    // As in StartingSizeOf, the export's sides win, and the panel's size is used only when the
    // export names neither. Unlike StartingSizeOf, both panel sides are taken, each converted to
    // inches.
    if (remembered.width || remembered.height) {
        if (remembered.width && remembered.width->Inches() > 0.0) {
            width = remembered.width->Inches();
        }
        if (remembered.height && remembered.height->Inches() > 0.0) {
            height = remembered.height->Inches();
        }
    } else {
        if (panel.finishedWidth > 0.0 && IsLengthUnit(panel.widthUnit)) {
            width = panel.finishedWidth * InchesPerUnit(panel.widthUnit);
        }
        if (panel.finishedHeight > 0.0 && IsLengthUnit(panel.heightUnit)) {
            height = panel.finishedHeight * InchesPerUnit(panel.heightUnit);
        }
    }
    const QSize frames = LargestFrame(doc);
    // With frames, the dots come from ComputePrintSize over the largest frame and the chosen
    // resolution. Without frames, only a size given on both sides becomes dots. Otherwise
    // printWidth and printHeight keep the values InterlaceSettings starts with.
    if ((width || height) && !frames.isEmpty()) {
        const printready::PrintSize size = printready::ComputePrintSize(
            width, height, frames.width(), frames.height(), s.dpiX, s.dpiY);
        s.printWidth = size.width;
        s.printHeight = size.height;
    } else if (width && height) {
        s.printWidth = printready::DotsOf(*width, s.dpiX);
        s.printHeight = printready::DotsOf(*height, s.dpiY);
    }
    return s;
}

CLensPreviewPicture::CLensPreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(dlg::kPreviewPicture));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 120);
}

void CLensPreviewPicture::SetPicture(const QImage& picture, double widthInches,
                                     double heightInches) {
    m_picture = picture;
    m_widthInches = widthInches;
    m_heightInches = heightInches;
    update();
}

void CLensPreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // Until a picture and a positive print size arrive, the widget shows only the mid-tone fill.
    if (m_picture.isNull() || m_widthInches <= 0.0 || m_heightInches <= 0.0) {
        return;
    }
    // The largest rectangle of the print's aspect that fits.
    const double aspect = m_widthInches / m_heightInches;
    int w = width();
    // Example: in a 400 x 300 widget, a 10 x 5 inch print (aspect 2) gets h = 200, which fits, so
    // 400 x 200 is centred with 50 pixels above and below. With an aspect of 0.5, h would be 800,
    // so h becomes 300 and w becomes 150.
    int h = static_cast<int>(w / aspect + 0.5);
    if (h > height()) {
        h = height();
        w = static_cast<int>(h * aspect + 0.5);
    }
    // Extreme aspects can round one side to 0, and the maximum keeps both sides at least 1 pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Each axis on its own: magnified, every lens stays a crisp band; reduced, neighbouring
    // lenses are averaged rather than dropped, so that no moire appears.
    const auto mode = [](int to, int from) {
        return to < from ? Qt::SmoothTransformation : Qt::FastTransformation;
    };
    // The width is scaled first at the source height, then the height, so each axis gets its own
    // transformation mode.
    const QImage across =
        m_picture.scaled(w, m_picture.height(), Qt::IgnoreAspectRatio, mode(w, m_picture.width()));
    const QImage shown = across.scaled(w, h, Qt::IgnoreAspectRatio, mode(h, m_picture.height()));
    painter.drawImage(QPoint((width() - w) / 2, (height() - h) / 2), shown);
}

CLensPreviewDialog::CLensPreviewDialog(QWidget* parent, const CTavelinDoc& doc)
    : CLensPreviewDialog(parent, doc, [&doc] {
          QSettings settings;
          return PreviewSettingsOf(doc, RememberedExport(settings));
      }()) {}

CLensPreviewDialog::CLensPreviewDialog(QWidget* parent, const CTavelinDoc& doc,
                                       const printready::InterlaceSettings& settings)
    : QDialog(parent), m_doc(doc), m_start(settings) {
    setObjectName(QString::number(dlg::kLensPreviewDialog));
    setWindowTitle(UiText(txt::kPreviewTitle));
    if (settings.dpiX > 0 && settings.dpiY > 0 && settings.printWidth > 0 &&
        settings.printHeight > 0) {
        // The print's size in inches is fixed here from the starting dots. Rebuild turns it back
        // into dots at whatever resolution is typed later, so changing the resolution keeps the
        // print's physical size.
        m_widthInches = static_cast<double>(settings.printWidth) / settings.dpiX;
        m_heightInches = static_cast<double>(settings.printHeight) / settings.dpiY;
    }
    BuildControls();
    ShowSettings(settings);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CLensPreviewDialog::OnTick);
    // The first preview is made once the window is up, so that its progress has a window to
    // stand over.
    QTimer::singleShot(0, this, [this] { Rebuild(); });
}

CLensPreviewDialog::~CLensPreviewDialog() {
    // Stopping the timer first means no OnTick runs while the dialog is being torn down.
    m_timer.stop();
    dlg::DisconnectChildren(this);
}

void CLensPreviewDialog::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_picture = new CLensPreviewPicture(this);
    layout->addWidget(m_picture, 1);

    auto* positionRow = new QHBoxLayout();
    auto* positionLabel = new QLabel(UiText(txt::kPreviewPositionLabel), this);
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setObjectName(QString::number(dlg::kPreviewPosition));
    m_position->setRange(0, kPositions);
    m_position->setValue(kPositions / 2);
    positionLabel->setBuddy(m_position);
    m_frameSeen = new QLabel(this);
    m_frameSeen->setObjectName(QString::number(dlg::kPreviewFrameSeen));
    // The label reserves the width of its text with two three-digit numbers, so the row does not
    // shift as the numbers change.
    m_frameSeen->setMinimumWidth(m_frameSeen->fontMetrics().horizontalAdvance(
        UiText(txt::kPreviewFrameSeen).arg(888).arg(888)));
    m_play = new QPushButton(UiText(txt::kPreviewPlayButton), this);
    m_play->setObjectName(QString::number(dlg::kPreviewPlay));
    positionRow->addWidget(positionLabel);
    positionRow->addWidget(m_position, 1);
    positionRow->addWidget(m_frameSeen);
    positionRow->addWidget(m_play);
    layout->addLayout(positionRow);

    auto* fields = new QGridLayout();
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(UiText(text), this);
        l->setBuddy(buddy);
        return l;
    };
    m_lensPitch = new QLineEdit(this);
    m_lensPitch->setObjectName(QString::number(dlg::kPreviewLensPitch));
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(QString::number(dlg::kPreviewResolution));
    m_resolution->setEditable(true);
    m_resolution->setInsertPolicy(QComboBox::NoInsert);
    m_resolution->setCompleter(nullptr);  // "1440 x 720" must not turn into a listed value
    m_resolution->addItems(dlg::ListedResolutions());
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QString::number(dlg::kPreviewDirection));
    m_direction->addItems({UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)});
    m_phase = new QLineEdit(this);
    m_phase->setObjectName(QString::number(dlg::kPreviewPhase));
    m_reverse = new QCheckBox(UiText(txt::kPreviewReverseCheck), this);
    m_reverse->setObjectName(QString::number(dlg::kPreviewReverse));
    fields->addWidget(label(txt::kPreviewLensPitchLabel, m_lensPitch), 0, 0);
    fields->addWidget(m_lensPitch, 0, 1);
    fields->addWidget(new QLabel(UiText(txt::kLpi), this), 0, 2);
    fields->addWidget(label(txt::kPreviewResolutionLabel, m_resolution), 0, 3);
    fields->addWidget(m_resolution, 0, 4);
    fields->addWidget(new QLabel(UiText(txt::kPreviewDpi), this), 0, 5);
    fields->addWidget(label(txt::kPreviewDirectionLabel, m_direction), 1, 0);
    fields->addWidget(m_direction, 1, 1);
    fields->addWidget(label(txt::kPreviewPhaseLabel, m_phase), 1, 3);
    fields->addWidget(m_phase, 1, 4);
    fields->addWidget(m_reverse, 2, 1);
    layout->addLayout(fields);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QString::number(dlg::kPreviewSummary));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto* buttons = new QHBoxLayout();
    auto* close = new QPushButton(UiText(txt::kPreviewCloseButton), this);
    close->setObjectName(QString::number(dlg::kPreviewClose));
    // Neither button auto-defaults, so pressing Enter in a field is not meant to close the dialog
    // or start playing.
    close->setAutoDefault(false);
    m_play->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_position, &QSlider::valueChanged, this, &CLensPreviewDialog::OnPositionChanged);
    connect(m_play, &QPushButton::clicked, this, &CLensPreviewDialog::OnPlay);
    connect(m_reverse, &QCheckBox::toggled, this, &CLensPreviewDialog::OnReverseChanged);
    connect(m_lensPitch, &QLineEdit::editingFinished, this, &CLensPreviewDialog::OnSettingsEdited);
    connect(m_phase, &QLineEdit::editingFinished, this, &CLensPreviewDialog::OnSettingsEdited);
    // Typing a resolution and picking one from the list both reach Rebuild.
    connect(m_resolution->lineEdit(), &QLineEdit::editingFinished, this,
            &CLensPreviewDialog::OnSettingsEdited);
    connect(m_resolution, &QComboBox::activated, this, &CLensPreviewDialog::OnSettingsEdited);
    connect(m_direction, &QComboBox::activated, this, &CLensPreviewDialog::OnSettingsEdited);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void CLensPreviewDialog::ShowSettings(const printready::InterlaceSettings& settings) {
    // Full precision: the shortest text that reads back as the value.
    m_lensPitch->setText(QString::fromStdString(printready::ProfileNumberText(settings.lpi)));
    m_resolution->setEditText(
        settings.dpiX == settings.dpiY
            ? QString::number(settings.dpiX)
            : QStringLiteral("%1 x %2").arg(settings.dpiX).arg(settings.dpiY));
    m_direction->setCurrentIndex(settings.direction == kLensHorizontal ? 1 : 0);
    m_phase->setText(QString::fromStdString(printready::ProfileNumberText(settings.phase)));
    // The blocker keeps this programmatic change from reaching OnReverseChanged, which would
    // otherwise rewrite m_start and the shown settings.
    const QSignalBlocker block(m_reverse);
    m_reverse->setChecked(settings.reverse);
}

bool CLensPreviewDialog::Rebuild() {
    // A call made while a build is under way returns false and changes nothing.
    if (m_building) {
        return false;
    }
    const auto refuse = [this](const QString& why) {
        m_summary->setText(why);
        return false;
    };
    // The checks run in this order: pitch, resolution, phase, frames, then print size. The first
    // one that fails writes its reason into the summary, and the preview already shown stays as it
    // is.
    double lpi = 0.0;
    if (!printready::ReadProfileNumber(m_lensPitch->text().trimmed().toStdString(), lpi) ||
        !(lpi > 0.0 && lpi <= kMaxPrintLensPitch)) {
        return refuse(UiText(txt::kPreviewBadPitch));
    }
    const std::optional<dlg::Resolution> dpi = dlg::ReadResolution(m_resolution->currentText());
    if (!dpi) {
        return refuse(UiText(txt::kPreviewBadResolution));
    }
    double phase = 0.0;
    if (!printready::ReadProfileNumber(m_phase->text().trimmed().toStdString(), phase) ||
        !(phase >= 0.0 && phase < 1.0)) {
        // The phase must lie in [0, 1). A value of 1 is refused.
        return refuse(UiText(txt::kPreviewBadPhase));
    }
    if (LargestFrame(m_doc).isEmpty()) {
        return refuse(UiText(txt::kPreviewNoFrames));
    }
    if (!(m_widthInches > 0.0 && m_heightInches > 0.0)) {
        return refuse(UiText(txt::kPreviewNoSize));
    }

    // Mirror and sampling are taken from m_start, because the fields do not show them.
    printready::InterlaceSettings s = m_start;
    s.lpi = lpi;
    s.dpiX = dpi->x;
    s.dpiY = dpi->y;
    s.direction = m_direction->currentIndex() == 1 ? kLensHorizontal : kLensVertical;
    s.phase = phase;
    s.reverse = m_reverse->isChecked();
    s.printWidth = printready::DotsOf(m_widthInches, s.dpiX);
    s.printHeight = printready::DotsOf(m_heightInches, s.dpiY);
    // Example: ticking reverse, or entering the same pitch again, reuses the preview. Changing the
    // pitch, resolution, direction or phase, or changing the document's frames, builds a new one.
    if (m_preview && SameReduction(s, m_shownSettings) && FramesOf(m_doc) == m_shownFrames) {
        m_shownSettings = s;
        m_preview->SetReverse(s.reverse);
        m_summary->setText(m_shownSummary);  // in place of a refusal the fields no longer earn
        Redraw();
        return true;
    }

    std::unique_ptr<printready::LensPreview> made;
    std::string error;
    const auto shownFrames = FramesOf(m_doc);
    // The flag is set only around the progress run, so every return above leaves it false.
    m_building = true;
    RunWithProgress(this, UiText(txt::kPreviewBuilding), [&](WorkProgress& progress) {
        std::vector<std::unique_ptr<printready::FrameSource>> sources;
        std::vector<printready::FrameSource*> frames;
        for (const auto& frame : shownFrames) {
            // Each frame is wrapped in a DibFrameSource. sources owns the wrappers until Build
            // returns, and frames passes them along as plain pointers.
            sources.push_back(std::make_unique<printready::DibFrameSource>(*frame.first));
            frames.push_back(sources.back().get());
        }
        made = printready::LensPreview::Build(s, frames, error, progress.Control());
    });
    m_building = false;
    if (!made) {
        // On cancel, the fields go back to the preview still shown. Without a preview, only the
        // summary is restored.
        if (error == "cancelled") {
            // The fields go back to the preview still shown, if there is one.
            if (m_preview) {
                ShowSettings(m_shownSettings);
            }
            m_summary->setText(m_shownSummary);
            return false;
        }
        return refuse(UiText(txt::kPreviewFailed) + QString::fromStdString(error));
    }
    m_preview = std::move(made);
    m_shownSettings = s;
    m_shownFrames = shownFrames;

    // tooFew adds a line telling how many frames the dots under one lens can show.
    const printready::DotsUnderLens dots = printready::CountDotsUnderLens(s, m_preview->Frames());
    QStringList lines;
    lines << UiText(txt::kPreviewSummary)
                 .arg(NumberText(m_widthInches, 2), NumberText(m_heightInches, 2))
                 .arg(s.printWidth)
                 .arg(s.printHeight)
                 .arg(m_preview->Lenses())
                 .arg(NumberText(dots.dots, 2));
    if (dots.tooFew) {
        lines << UiText(txt::kPreviewTooManyFrames)
                     .arg(m_preview->Frames())
                     .arg(NumberText(dots.dots, 2))
                     .arg(dots.mostFrames);
    }
    if (FramesDifferInSize(m_doc)) {
        lines << UiText(txt::kPreviewSizesDiffer);
    }
    m_shownSummary = lines.join('\n');
    m_summary->setText(m_shownSummary);
    Redraw();
    return true;
}

double CLensPreviewDialog::Position() const {
    // Example: position 500 gives 500.5 / 1001 = 0.5. Position 0 gives about 0.0005 and position
    // 1000 about 0.9995, so t never reaches 0 or 1.
    return (m_position->value() + 0.5) / (kPositions + 1);
}

const QImage& CLensPreviewDialog::Shown() const {
    return m_picture->Picture();
}

void CLensPreviewDialog::Redraw() {
    if (!m_preview) {
        return;
    }
    const double t = Position();
    std::vector<std::uint8_t> rgb;
    m_preview->Render(t, rgb);
    const int w = m_preview->Width();
    const int h = m_preview->Height();
    // The QImage made over rgb does not own that buffer, and rgb is freed on return, so the
    // picture is copied. The rows are packed at 3 bytes a pixel.
    const QImage picture = QImage(rgb.data(), w, h, 3 * w, QImage::Format_RGB888).copy();
    m_picture->SetPicture(picture, m_preview->WidthInches(), m_preview->HeightInches());
    m_frameSeen->setText(
        UiText(txt::kPreviewFrameSeen).arg(m_preview->FrameSeen(t) + 1).arg(m_preview->Frames()));
}

void CLensPreviewDialog::OnPositionChanged() {
    Redraw();
}

void CLensPreviewDialog::OnReverseChanged() {
    // Without a preview, the toggle only takes effect when the next Rebuild reads the check box.
    if (m_preview) {
        m_start.reverse = m_reverse->isChecked();
        m_shownSettings.reverse = m_start.reverse;
        m_preview->SetReverse(m_start.reverse);
        Redraw();
    }
}

void CLensPreviewDialog::OnSettingsEdited() {
    Rebuild();
}

void CLensPreviewDialog::OnPlay() {
    if (m_timer.isActive()) {
        Stop();
        return;
    }
    // m_step keeps its sign between plays, so a stopped sweep resumes in the same direction. It is
    // 0 only before the first play.
    if (m_step == 0) {
        m_step = kSweepStep;
    }
    m_play->setText(UiText(txt::kPreviewStopButton));
    m_timer.start();
}

void CLensPreviewDialog::Stop() {
    m_timer.stop();
    m_play->setText(UiText(txt::kPreviewPlayButton));
}

void CLensPreviewDialog::OnTick() {
    // Back and forth across the lens: at either end the sweep turns.
    int next = m_position->value() + m_step;
    // Example: at 996 with a step of 8, next would be 1004, so the step becomes -8 and next is
    // clamped to 1000. The tick after that goes to 992.
    if (next > kPositions || next < 0) {
        m_step = -m_step;
        next = std::clamp(next, 0, kPositions);
    }
    m_position->setValue(next);
}

CLensPreviewCommands::CLensPreviewCommands(QWidget* owner, const CTavelinDoc* doc,
                                           std::function<printready::JobExport()> start)
    : m_owner(owner), m_pDoc(doc), m_start(std::move(start)) {}

const std::vector<Command<CLensPreviewCommands>>& CLensPreviewCommands::Commands() {
    static const std::vector<Command<CLensPreviewCommands>> table = {
        {ID_TOOLS_LENS_PREVIEW, &CLensPreviewCommands::OnToolsLensPreview},
    };
    return table;
}

void CLensPreviewCommands::OnToolsLensPreview() {
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // With a start function, the caller's export settings are used in place of the remembered
    // ones. The dialog is modeless and deletes itself when closed.
    m_dialog = m_start
                   ? new CLensPreviewDialog(m_owner, *m_pDoc, PreviewSettingsOf(*m_pDoc, m_start()))
                   : new CLensPreviewDialog(m_owner, *m_pDoc);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->show();
}
