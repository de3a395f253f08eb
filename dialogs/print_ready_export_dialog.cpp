/*
 * Builds a dialog that turns a lens profile, a finished size, margin, bleed, an optional test crop
 * and an output choice into an interlaced print of the document's frames. The print can be written
 * to a file, printed at true size or previewed through lenses. ReadForm is the one reader of the
 * fields: it fills an ExportForm with the engine request, the lens profile to remember and the
 * first field that failed, and every action and the live read-out start from it. Plan adds the
 * document's frame count and size and asks the engine for an ExportPlan, refusing with a message
 * and focusing the field at fault. Compression and quality persist in the QSettings group
 * "export", where RememberedExport and RememberExport also keep the profile and output path.
 */
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/lens_preview_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <vector>

#include "base/units.h"
#include "dialogs/background_work.h"
#include "dialogs/dialog_support.h"
#include "dialogs/export_rules.h"
#include "dialogs/profile_files.h"
#include "dialogs/qt_resources.h"
#include "dialogs/true_size_print.h"
#include "dialogs/ui_services.h"
#include "document/tavelin_doc.h"
#include "image/image_formats.h"
#include "printready/dib_frame_source.h"
#include "printready/size_checks.h"

namespace {

using printready::ProfileLength;

// The text put in the dpi field before ShowExport passes the start's lens to ShowLens.
constexpr int kDefaultDpi = 720;

// The unit names a profile writes, in the order of the unit lists.
const char* const kUnitNames[] = {"mm", "cm", "in"};

// Writes a value as profile text does, so a field filled from the panel holds what a profile file
// would hold.
QString Number(double value) {
    return QString::fromStdString(printready::ProfileNumberText(value));
}

// fromStdString reads the engine's text as UTF-8.
QString Shown(const std::string& text) {
    return QString::fromStdString(text);
}

// A dot's size in millimetres: "0.0353", "0.1": at most four decimals, no trailing zeros.
QString DotMillimetres(int dpi) {
    // Worked example: 720 dpi gives 25.4 / 720 = 0.035277…, which four decimals make "0.0353"; 254
    // dpi gives "0.1000", trimmed below to "0.1".
    QString text = QString::number(kMillimetresPerInch / dpi, 'f', 4);
    // Zeros are cut only after a decimal point, so the whole-number part is never shortened; 2.54
    // dpi gives "10.0000", then "10.", then "10" once the bare point is cut.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

// A decimal number with "." (whatever the locale), surrounding spaces allowed.
bool ReadNumber(const QLineEdit* edit, double& value) {
    // Only surrounding spaces are trimmed here, so " 60 " reads as 60; everything else about what
    // counts as a number is decided by ReadProfileNumber.
    return printready::ReadProfileNumber(edit->text().trimmed().toStdString(), value);
}

// The document's frames as the engine reads them: each laid at the top left of the largest.
std::vector<std::unique_ptr<printready::FrameSource>> FramesOf(const CTavelinDoc& doc) {
    // Every source gets the largest width and height, so the engine sees frames of one size even
    // when the loaded images differ.
    const auto [width, height] = doc.GetMaxSourceSize();
    std::vector<std::unique_ptr<printready::FrameSource>> frames;
    // Empty slots are skipped, so the list holds exactly the frames SetFrames counts. The caller
    // owns the vector and must keep it alive while raw pointers taken from it are in use.
    for (const ImageSlot& slot : doc.m_sources) {
        if (slot.image != nullptr) {
            frames.push_back(
                std::make_unique<printready::DibFrameSource>(*slot.image, width, height));
        }
    }
    return frames;
}

// The file's size as the read-out and the questions give it.
QString FileSizeText(const printready::OutputFileSize& size) {
    const QString bytes = QString::fromStdString(ByteSizeText(size.bytes));
    // A compressed file's final size is not known in advance, so its estimate is labelled as the
    // size before compression.
    return size.compressed ? UiText(txt::kExportBeforeCompression).arg(bytes) : bytes;
}

// True when any loaded frame differs from the largest size in either side; UpdateReadout shows the
// size note only then.
bool FramesDiffer(const CTavelinDoc& doc) {
    const auto [width, height] = doc.GetMaxSourceSize();
    return std::any_of(doc.m_sources.begin(), doc.m_sources.end(), [&](const ImageSlot& slot) {
        return slot.image != nullptr &&
               (slot.image->Width() != width || slot.image->Height() != height);
    });
}

// The request's frames: the document's loaded frames at the size of the largest.
void SetFrames(const CTavelinDoc& doc, printready::ExportRequest& request) {
    const auto [width, height] = doc.GetMaxSourceSize();
    // Counts loaded slots only, the same rule FramesOf uses, so the count the plan sees matches
    // the sources handed to the engine later.
    request.frameCount = static_cast<int>(
        std::count_if(doc.m_sources.begin(), doc.m_sources.end(),
                      [](const ImageSlot& slot) { return slot.image != nullptr; }));
    request.frameWidth = width;
    request.frameHeight = height;
}

// The format the output's extension names, or the engine's first (TIFF) when it names none.
printready::OutputFormat FormatOfOutput(const std::string& output) {
    // Example: "out.png" gives PNG, while a path whose extension names no engine format gives
    // TIFF. Only OnBrowse uses this, to preselect a filter.
    return printready::OutputFormatOf(ImageFormatOfPath(output))
        .value_or(printready::OutputFormat::kTiff);
}

// What is wrong with a plan, as the user is told, and the field to look at; empty when nothing.
QString PlanProblem(const printready::ExportPlan& plan, int& field) {
    using Problem = printready::ExportPlan::Problem;
    // Each problem sets field to the control to focus; kNone falls through to field = 0 and an
    // empty string, which callers take to mean "no problem".
    switch (plan.problem) {
        case Problem::kNone:
            break;
        case Problem::kPrintSize:
            field = dlg::kExportWidth;
            return UiText(txt::kExportPrintSizeProblem).arg(printready::kMaxPrintSide);
        case Problem::kCrop:
            field = dlg::kExportCropLeft;
            // The message quotes the print's own dot size, so the user sees the bounds the crop
            // has to fit inside.
            return UiText(txt::kExportCropProblem).arg(plan.print.width).arg(plan.print.height);
        case Problem::kFramedSize:
            field = dlg::kExportMargin;
            return UiText(txt::kExportFramedProblem).arg(printready::kMaxPrintSide);
        case Problem::kOutput:
            field = dlg::kExportOutput;
            // Names the chosen format, the output's dot size and the engine's own reason, which is
            // passed through unchanged.
            return UiText(txt::kExportOutputProblem)
                .arg(QString::fromUtf8(
                    ImageFormatName(printready::ImageFormatOf(plan.output.format))))
                .arg(plan.output.width)
                .arg(plan.output.height)
                .arg(QString::fromStdString(plan.outputProblem));
    }
    field = 0;
    return {};
}

}  // namespace

// Reads back what RememberExport wrote. Only the lens and the output path are kept; the format and
// finished size come back at their defaults.
printready::JobExport RememberedExport(QSettings& settings) {
    printready::JobExport saved;
    settings.beginGroup(QStringLiteral("export"));
    const std::string text = settings.value(QStringLiteral("profile")).toString().toStdString();
    printready::ProfileError error;
    if (!printready::ParseLensProfile(text, saved.lens, error)) {
        // If the profile text does not parse, the whole lens is reset, so no key from a failed
        // parse survives.
        saved.lens = {};  // a damaged entry is forgotten rather than half taken
    }
    // PathBytes turns the stored QString back into the byte path the engine takes; PathText in
    // RememberExport does the reverse.
    saved.output = PathBytes(settings.value(QStringLiteral("output")).toString());
    settings.endGroup();
    return saved;
}

// The inverse of RememberedExport: it writes only the lens, as profile text, and the output path.
void RememberExport(QSettings& settings, const printready::JobExport& saved) {
    settings.beginGroup(QStringLiteral("export"));
    settings.setValue(QStringLiteral("profile"),
                      QString::fromStdString(printready::FormatLensProfile(saved.lens)));
    settings.setValue(QStringLiteral("output"), PathText(saved.output));
    settings.endGroup();
}

// into keeps every value it already has, and each missing one is taken from from. A value counts
// as missing when it tests false, which is what both the lambda and the paired checks below test.
void FillMissingExport(printready::JobExport& into, const printready::JobExport& from) {
    printready::LensProfile& a = into.lens;
    const printready::LensProfile& b = from.lens;
    const auto fill = [](auto& target, const auto& source) {
        if (!target && source) {
            target = source;
        }
    };
    // The resolution moves as a pair, keyed on dpiX. If into has no dpiX and from has 720 × 360,
    // both are copied, and any dpiY into held alone is overwritten.
    if (!a.dpiX && b.dpiX) {
        a.dpiX = b.dpiX;
        a.dpiY = b.dpiY;
    }
    fill(a.lpi, b.lpi);
    fill(a.direction, b.direction);
    fill(a.phase, b.phase);
    fill(a.reverse, b.reverse);
    fill(a.mirror, b.mirror);
    fill(a.sampling, b.sampling);
    fill(a.margin, b.margin);
    fill(a.bleed, b.bleed);
    // The size is taken as a pair, and only when into has neither side. A job that gives just one
    // side keeps the other empty, so that side still follows the frames.
    if (!into.width && !into.height) {
        into.width = from.width;
        into.height = from.height;
    }
    if (into.output.empty()) {
        into.output = from.output;
    }
}

// The order of steps matters: controls are built, the start and the panel fill them, the
// remembered compression and quality then override, and the read-out is computed last from the
// finished fields.
CPrintReadyExportDialog::CPrintReadyExportDialog(QWidget* owner, CTavelinDoc* doc,
                                                 const printready::JobExport& start)
    : QDialog(owner), m_pDoc(doc) {
    setObjectName(QString::number(dlg::kExportDialog));
    setWindowTitle(UiText(txt::kExportTitle));
    setFont(dlg::DialogFont());
    BuildControls();
    ShowExport(start);
    QSettings remembered;
    remembered.beginGroup(QStringLiteral("export"));
    m_compression->setCurrentIndex(
        std::clamp(remembered.value(QStringLiteral("compression"), 0).toInt(), 0, 2));
    m_quality->setText(remembered.value(QStringLiteral("quality"), 95).toString());
    remembered.endGroup();
    UpdateReadout();
    // Laid out now, at the size its texts need, whether or not it is shown.
    adjustSize();
}

CPrintReadyExportDialog::~CPrintReadyExportDialog() {
    dlg::DisconnectChildren(this);
}

// Every way of closing, including the Close button's reject, passes through done, so compression
// and quality are saved however the dialog ends. Quality is stored as typed, even when it does not
// validate.
void CPrintReadyExportDialog::done(int result) {
    QSettings remembered;
    remembered.beginGroup(QStringLiteral("export"));
    remembered.setValue(QStringLiteral("compression"), m_compression->currentIndex());
    remembered.setValue(QStringLiteral("quality"), m_quality->text().trimmed());
    remembered.endGroup();
    QDialog::done(result);
}

// The layout has three grid columns (label, field, then a unit or extra control), plus full-width
// rows for the check boxes, the crop row, the messages and the buttons. Each control's object name
// is its dialog id, which Refuse uses to find and focus a failing field.
void CPrintReadyExportDialog::BuildControls() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto named = [](auto* control, int id) {
        control->setObjectName(QString::number(id));
        return control;
    };
    const auto label = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(UiText(text), this);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    const auto edit = [&](int id) {
        auto* e = named(new QLineEdit(this), id);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    // The unit lists follow kUnitNames' order (mm, cm, in), so ReadForm can map a list index
    // straight to a unit name.
    const QStringList units = {UiText(txt::kMillimetres), UiText(txt::kCentimetres),
                               UiText(txt::kInches)};
    const auto unitList = [&](int id) {
        auto* list = named(new QComboBox(this), id);
        list->addItems(units);
        return list;
    };
    // A row of a label, a field and what follows it (a unit, a list).
    const auto fieldRow = [&](const char* text, QWidget* field, QWidget* after) {
        label(text, field);
        grid->addWidget(field, row, 1);
        if (after != nullptr) {
            grid->addWidget(after, row, 2);
        }
        ++row;
    };

    // The resolution list is editable but never grows: a typed value is read from the text only.
    // That is why its currentTextChanged is also connected below.
    m_dpi = named(new QComboBox(this), dlg::kExportDpi);
    m_dpi->setEditable(true);
    m_dpi->setInsertPolicy(QComboBox::NoInsert);
    m_dpi->addItems(dlg::ListedResolutions());
    fieldRow(txt::kExportDpiLabel, m_dpi, new QLabel(UiText(txt::kChartDpiUnit), this));
    m_lpi = edit(dlg::kExportLpi);
    fieldRow(txt::kChartLpiLabel, m_lpi, new QLabel(UiText(txt::kLpi), this));
    m_direction = named(new QComboBox(this), dlg::kExportDirection);
    m_direction->addItems({UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)});
    fieldRow(txt::kExportDirectionLabel, m_direction, nullptr);
    m_width = edit(dlg::kExportWidth);
    m_widthUnit = unitList(dlg::kExportWidthUnit);
    fieldRow(txt::kFinishedWidthLabel, m_width, m_widthUnit);
    m_height = edit(dlg::kExportHeight);
    m_heightUnit = unitList(dlg::kExportHeightUnit);
    fieldRow(txt::kFinishedHeightLabel, m_height, m_heightUnit);
    m_reverse = named(new QCheckBox(UiText(txt::kExportReverse), this), dlg::kExportReverse);
    // Check boxes span all three columns, and row is advanced by hand because fieldRow is not used
    // for them.
    grid->addWidget(m_reverse, row++, 0, 1, 3);
    m_phase = edit(dlg::kExportPhase);
    fieldRow(txt::kExportPhaseLabel, m_phase, new QLabel(UiText(txt::kExportPhaseUnit), this));
    m_mirror = named(new QCheckBox(UiText(txt::kExportMirror), this), dlg::kExportMirror);
    grid->addWidget(m_mirror, row++, 0, 1, 3);
    m_sampling = named(new QComboBox(this), dlg::kExportSampling);
    m_sampling->addItems({UiText(txt::kExportNearest), UiText(txt::kExportBlend)});
    fieldRow(txt::kExportSamplingLabel, m_sampling, nullptr);
    m_margin = edit(dlg::kExportMargin);
    m_marginUnit = unitList(dlg::kExportMarginUnit);
    fieldRow(txt::kExportMarginLabel, m_margin, m_marginUnit);
    m_bleed = edit(dlg::kExportBleed);
    m_bleedUnit = unitList(dlg::kExportBleedUnit);
    fieldRow(txt::kChartBleedLabel, m_bleed, m_bleedUnit);

    m_crop = named(new QCheckBox(UiText(txt::kExportCrop), this), dlg::kExportCrop);
    grid->addWidget(m_crop, row++, 0, 1, 3);
    auto* cropRow = new QHBoxLayout;
    // The order is left, top, width, height, matching cropIds here and the loop in ReadForm, where
    // only the first two may be zero.
    const char* const cropLabels[4] = {txt::kExportCropLeft, txt::kExportCropTop, txt::kWidthLabel,
                                       txt::kHeightLabel};
    const int cropIds[4] = {dlg::kExportCropLeft, dlg::kExportCropTop, dlg::kExportCropWidth,
                            dlg::kExportCropHeight};
    for (int i = 0; i < 4; ++i) {
        m_cropFields[i] = edit(cropIds[i]);
        auto* l = new QLabel(UiText(cropLabels[i]), this);
        l->setBuddy(m_cropFields[i]);
        cropRow->addWidget(l);
        cropRow->addWidget(m_cropFields[i]);
    }
    m_cropUnit = unitList(dlg::kExportCropUnit);
    cropRow->addWidget(m_cropUnit);
    grid->addLayout(cropRow, row++, 0, 1, 3);

    m_output = named(new QLineEdit(this), dlg::kExportOutput);
    m_output->setMinimumWidth(240);
    auto* browse = named(new QPushButton(UiText(txt::kExportBrowse), this), dlg::kExportBrowse);
    fieldRow(txt::kExportOutputLabel, m_output, browse);
    m_compression = named(new QComboBox(this), dlg::kExportCompression);
    m_compression->addItems(
        {UiText(txt::kChartNoCompression), QStringLiteral("Deflate"), QStringLiteral("LZW")});
    fieldRow(txt::kChartCompressionLabel, m_compression, nullptr);
    m_quality = edit(dlg::kExportQuality);
    fieldRow(txt::kExportQualityLabel, m_quality, nullptr);

    m_readout = named(new QLabel(this), dlg::kExportReadout);
    m_readout->setWordWrap(true);
    grid->addWidget(m_readout, row++, 0, 1, 3);
    m_warning = named(new QLabel(this), dlg::kExportWarning);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #c00000"));
    grid->addWidget(m_warning, row++, 0, 1, 3);
    m_sizeNote = named(new QLabel(this), dlg::kExportSizeNote);
    m_sizeNote->setWordWrap(true);
    grid->addWidget(m_sizeNote, row++, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* text, int id) {
        auto* b = named(new QPushButton(UiText(text), this), id);
        // With auto-default off, pressing Enter in a field does not click whichever button holds
        // the focus default, such as Export.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* load = button(txt::kExportLoadProfile, dlg::kExportLoadProfile);
    QPushButton* save = button(txt::kExportSaveProfile, dlg::kExportSaveProfile);
    buttons->addStretch();
    QPushButton* preview = button(txt::kExportPreview, dlg::kExportPreview);
    QPushButton* print = button(txt::kExportPrint, dlg::kExportPrint);
    QPushButton* run = button(txt::kExportRun, dlg::kExportRun);
    QPushButton* close = button(txt::kCalculatorCloseButton, dlg::kExportClose);
    grid->addLayout(buttons, row++, 0, 1, 3);
    browse->setAutoDefault(false);

    connect(load, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnLoadProfile);
    connect(save, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnSaveProfile);
    connect(preview, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnPreview);
    connect(print, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnPrint);
    connect(run, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnExport);
    connect(close, &QPushButton::clicked, this, &CPrintReadyExportDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CPrintReadyExportDialog::OnBrowse);

    // The read-out follows every field as it is typed or chosen.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::textChanged, this, &CPrintReadyExportDialog::UpdateReadout);
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        connect(c, &QComboBox::currentIndexChanged, this, &CPrintReadyExportDialog::UpdateReadout);
        // Typing into the editable resolution list does not change its index, so its text change
        // is connected as well.
        if (c->isEditable()) {
            connect(c, &QComboBox::currentTextChanged, this,
                    &CPrintReadyExportDialog::UpdateReadout);
        }
    }
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        connect(c, &QCheckBox::toggled, this, &CPrintReadyExportDialog::UpdateReadout);
    }
    // Crop fields are enabled only while the box is ticked; ReadForm reads them only in that case
    // too.
    connect(m_crop, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* e : m_cropFields) {
            e->setEnabled(on);
        }
        m_cropUnit->setEnabled(on);
    });
}

void CPrintReadyExportDialog::ShowExport(const printready::JobExport& start) {
    // What the start leaves out: the panel's pitch, direction and finished size, and defaults.
    const CompositionSettings& panel = m_pDoc->m_settings;
    // These defaults are set before ShowLens, so any lens key that the start's profile carries
    // replaces them.
    m_dpi->setCurrentText(QString::number(kDefaultDpi));
    m_lpi->setText(Number(panel.lensPitch));
    // Index 1 means horizontal lines, the same mapping ReadForm uses when it reads the list back.
    m_direction->setCurrentIndex(panel.lensDirection == kLensHorizontal ? 1 : 0);
    // The panel's unit number is used directly as the list index when it is a length unit;
    // anything else falls back to index 0, millimetres.
    m_widthUnit->setCurrentIndex(IsLengthUnit(panel.widthUnit) ? panel.widthUnit : 0);
    m_heightUnit->setCurrentIndex(IsLengthUnit(panel.heightUnit) ? panel.heightUnit : 0);
    m_phase->setText(QStringLiteral("0"));
    m_margin->setText(QStringLiteral("0"));
    m_bleed->setText(QStringLiteral("0"));
    // The crop defaults are taken in the crop unit list's current entry, millimetres on a fresh
    // list. The fields start disabled because the crop box starts unticked.
    const char* const cropDefaults[4] = {"0", "0", "50", "50"};
    for (int i = 0; i < 4; ++i) {
        m_cropFields[i]->setText(QString::fromLatin1(cropDefaults[i]));
        m_cropFields[i]->setEnabled(false);
    }
    m_cropUnit->setEnabled(false);

    ShowLens(start.lens);
    // One side, unless the job gave two: the other follows the frames.
    const StartingSize size = StartingSizeOf(start, panel.finishedWidth, panel.widthUnit,
                                             panel.finishedHeight, panel.heightUnit);
    // Both sides are cleared first, so a side that StartingSizeOf leaves unset shows as empty and
    // follows the frames.
    m_width->clear();
    m_height->clear();
    if (size.width) {
        ShowProfileLength(*size.width, m_width, m_widthUnit);
    }
    if (size.height) {
        ShowProfileLength(*size.height, m_height, m_heightUnit);
    }
    m_output->setText(PathText(start.output));
    // Kept so that ReadForm can fall back to the job's format when the typed output's extension
    // names none.
    m_jobFormat = start.format;
}

void CPrintReadyExportDialog::ShowLens(const printready::LensProfile& lens) {
    ShowLensProfile(lens, {m_dpi, m_lpi, m_direction, m_phase, m_reverse, m_mirror, m_sampling,
                           m_margin, m_marginUnit, m_bleed, m_bleedUnit});
}

// Every field is read even after a failure; fail records only the first, so the message and focus
// go to the earliest bad field in reading order. A lens key is copied into form.saved.lens only
// when it read as valid.
ExportForm CPrintReadyExportDialog::ReadForm() const {
    ExportForm form;
    printready::InterlaceSettings& s = form.request.settings;
    printready::LensProfile& lens = form.saved.lens;
    const auto fail = [&form](int id, const char* problem) {
        if (form.failingId == 0) {
            form.failingId = id;
            form.problem = problem;
        }
    };
    // On failure the settings keep their defaults and the saved lens gets no resolution.
    if (const std::optional<dlg::Resolution> dpi = dlg::ReadResolution(m_dpi->currentText())) {
        s.dpiX = dpi->x;
        s.dpiY = dpi->y;
        lens.dpiX = s.dpiX;
        lens.dpiY = s.dpiY;
    } else {
        fail(dlg::kExportDpi, txt::kExportBadDpi);
    }
    // The pitch must lie in (0, kMaxPrintLensPitch]; a NaN fails both comparisons and is refused.
    if (ReadNumber(m_lpi, s.lpi) && s.lpi > 0.0 && s.lpi <= kMaxPrintLensPitch) {
        lens.lpi = s.lpi;
    } else {
        fail(dlg::kExportLpi, txt::kExportBadLpi);
    }
    s.direction = m_direction->currentIndex() == 1 ? kLensHorizontal : kLensVertical;
    lens.direction = s.direction;

    // The finished size: one side may be left empty, as on the command line.
    const auto side = [&](QLineEdit* edit, QComboBox* unit, int id,
                          std::optional<ProfileLength>& length, std::optional<double>& inches) {
        // An empty side leaves both the profile length and the inches unset, so the engine derives
        // that side from the frames' aspect.
        if (edit->text().trimmed().isEmpty()) {
            return;
        }
        double value = 0.0;
        // Writing !(value > 0.0) refuses NaN as well as zero and negative values.
        if (!ReadNumber(edit, value) || !(value > 0.0)) {
            fail(id, txt::kExportBadSize);
            return;
        }
        // The clamp keeps the index inside kUnitNames; for example, 10 in the "cm" entry becomes
        // ProfileLength{10, "cm"}, about 3.937 inches.
        length = ProfileLength{value, kUnitNames[std::clamp(unit->currentIndex(), 0, 2)]};
        inches = length->Inches();
    };
    side(m_width, m_widthUnit, dlg::kExportWidth, form.saved.width, form.request.widthInches);
    side(m_height, m_heightUnit, dlg::kExportHeight, form.saved.height, form.request.heightInches);
    // A finished size needs at least one side. Two empty sides are reported on the width field.
    if (m_width->text().trimmed().isEmpty() && m_height->text().trimmed().isEmpty()) {
        fail(dlg::kExportWidth, txt::kExportBadSize);
    }

    s.reverse = m_reverse->isChecked();
    lens.reverse = s.reverse;
    // The phase lies in [0, 1): 0.5 is accepted, while 1 is refused.
    if (ReadNumber(m_phase, s.phase) && s.phase >= 0.0 && s.phase < 1.0) {
        lens.phase = s.phase;
    } else {
        fail(dlg::kExportPhase, txt::kExportBadPhase);
    }
    s.mirror = m_mirror->isChecked();
    lens.mirror = s.mirror;
    s.sampling = m_sampling->currentIndex() == 1 ? printready::Sampling::kBlend
                                                 : printready::Sampling::kNearest;
    lens.sampling = s.sampling;

    // The margin (with its marks) and the bleed: 0 or a length in the list's unit.
    const auto length = [&](QLineEdit* edit, QComboBox* unit, ProfileLength& out) {
        double value = 0.0;
        // An unreadable or negative value fails. Exactly zero is stored as an empty ProfileLength,
        // so a zero carries no unit.
        if (!ReadNumber(edit, value) || value < 0.0) {
            return false;
        }
        out = value == 0.0
                  ? ProfileLength{}
                  : ProfileLength{value, kUnitNames[std::clamp(unit->currentIndex(), 0, 2)]};
        return true;
    };
    ProfileLength margin;
    ProfileLength bleed;
    printready::MarginSettings& m = form.request.margin;
    // The margin is checked alone first, with zero bleed. The bleed is read only after that, and
    // checked together with the margin, so a bad margin is always reported as the margin and never
    // as the bleed.
    if (length(m_margin, m_marginUnit, margin) &&
        printready::CheckMargin({margin.Inches(), 0.0, true}).empty()) {
        lens.margin = margin;
        m.marginInches = margin.Inches();
        if (length(m_bleed, m_bleedUnit, bleed) &&
            printready::CheckMargin({margin.Inches(), bleed.Inches(), true}).empty()) {
            lens.bleed = bleed;
            m.bleedInches = bleed.Inches();
        } else {
            fail(dlg::kExportBleed, txt::kExportBadBleed);
        }
    } else {
        fail(dlg::kExportMargin, txt::kExportBadMargin);
    }

    if (m_crop->isChecked()) {
        std::array<double, 4> crop{};
        // The clamp keeps the unit list's index inside the three units InchesPerUnit is given.
        const double perUnit = InchesPerUnit(std::clamp(m_cropUnit->currentIndex(), 0, 2));
        const int ids[4] = {dlg::kExportCropLeft, dlg::kExportCropTop, dlg::kExportCropWidth,
                            dlg::kExportCropHeight};
        bool good = true;
        // The loop stops at the first bad field, so only that field is reported. Good values are
        // scaled into inches as they are read.
        for (int i = 0; i < 4 && good; ++i) {
            good = ReadNumber(m_cropFields[i], crop[i]) && (i < 2 ? crop[i] >= 0.0 : crop[i] > 0.0);
            if (!good) {
                fail(ids[i], txt::kExportBadCrop);
            }
            crop[i] *= perUnit;
        }
        // The crop is handed to the request only when all four values read; otherwise failingId is
        // already set and request.crop stays empty.
        if (good) {
            form.request.crop = crop;
        }
    }
    form.output = PathBytes(m_output->text().trimmed());
    form.saved.output = form.output;
    form.saved.format = m_jobFormat;
    // The format comes from the output's extension, or else from the job. It may stay unset, which
    // RunExport refuses, while spec.format falls back to TIFF so the read-out and the plan can
    // still be computed.
    form.format = printready::OutputFormatOf(ImageFormatOfPath(form.output));
    if (!form.format) {
        form.format = m_jobFormat;
    }
    printready::OutputSpec& spec = form.request.output;
    spec.format = form.format.value_or(printready::OutputFormat::kTiff);
    const printready::TiffCompression compressions[] = {printready::TiffCompression::kNone,
                                                        printready::TiffCompression::kDeflate,
                                                        printready::TiffCompression::kLzw};
    // The index is clamped to the three list entries and picks from the array in the list's order.
    spec.compression = compressions[std::clamp(m_compression->currentIndex(), 0, 2)];
    // The quality counts only for a JPEG file; for any other it is not read.
    if (spec.format == printready::OutputFormat::kJpeg) {
        const QString quality = m_quality->text().trimmed();
        // Only digits are allowed, so "+90" and "9.5" are refused; toInt can still fail on a digit
        // string too long for an int, which ok then catches.
        bool ok = !quality.isEmpty() &&
                  std::all_of(quality.begin(), quality.end(), [](QChar c) { return c.isDigit(); });
        spec.quality = ok ? quality.toInt(&ok) : 0;
        if (!ok || spec.quality < 1 || spec.quality > 100) {
            fail(dlg::kExportQuality, txt::kExportBadQuality);
        }
    }
    return form;
}

// Shows a warning, then focuses the control whose object name is failingId; an id of 0 focuses
// nothing.
void CPrintReadyExportDialog::Refuse(int failingId, const QString& text) {
    Ui().MessageBox(this, text, AppCaption(), UiServices::Icon::Warning);
    if (failingId != 0) {
        if (QWidget* field = findChild<QWidget*>(QString::number(failingId))) {
            field->setFocus();
        }
    }
}

// The checks run in a fixed order: the form's own error, then no loaded frames, then the engine's
// plan problem, so the user sees one message at a time. The request is copied, so the form is left
// unchanged.
bool CPrintReadyExportDialog::Plan(const ExportForm& form, printready::ExportPlan& plan) {
    if (form.failingId != 0) {
        Refuse(form.failingId, UiText(form.problem));
        return false;
    }
    printready::ExportRequest request = form.request;
    SetFrames(*m_pDoc, request);
    if (request.frameCount == 0) {
        Refuse(0, UiText(txt::kExportNoFrames));
        return false;
    }
    plan = printready::PlanExport(request);
    int field = 0;
    const QString problem = PlanProblem(plan, field);
    if (!problem.isEmpty()) {
        Refuse(field, problem);
        return false;
    }
    return true;
}

// Estimates the file from the plan's output spec and compares it with the free space where the
// output goes. JudgeSpace picks one of four outcomes: a plain refusal, a yes/no question, a
// large-file question, or going ahead silently.
bool CPrintReadyExportDialog::MayTakeSpace(const std::string& output,
                                           const printready::OutputSpec& spec) {
    const printready::OutputFileSize size = printready::EstimateOutputFile(spec);
    const std::optional<std::uint64_t> free = printready::FreeBytesFor(output);
    const QString bytes = FileSizeText(size);
    const QString folder = QFileInfo(PathText(output)).absolutePath();
    switch (JudgeSpace(size, free)) {
        case SpaceVerdict::kFits:
            return true;
        case SpaceVerdict::kNoRoom:
            Refuse(dlg::kExportOutput, UiText(txt::kExportNoRoom)
                                           .arg(folder)
                                           .arg(QString::fromStdString(ByteSizeText(*free)))
                                           .arg(bytes));
            return false;
        case SpaceVerdict::kAskMayNotFit:
            return Ui().MessageBox(this,
                                   UiText(txt::kExportMayNotFit)
                                       .arg(QString::fromStdString(ByteSizeText(size.bytes)))
                                       .arg(folder)
                                       .arg(QString::fromStdString(ByteSizeText(*free))),
                                   AppCaption(), UiServices::Icon::Warning,
                                   true) == UiServices::Button::Yes;
        case SpaceVerdict::kAskLarge:
            break;
    }
    // Reached only for kAskLarge: the file fits, but its size is worth confirming.
    return Ui().MessageBox(this, UiText(txt::kExportLargeQuestion).arg(bytes), AppCaption(),
                           UiServices::Icon::Question, true) == UiServices::Button::Yes;
}

// Cheap checks of the form and the path come first, then the plan and the space question, and the
// replace question comes last, so the user is not asked anything and then refused afterwards.
bool CPrintReadyExportDialog::RunExport() {
    ExportForm form = ReadForm();
    if (form.failingId != 0) {
        Refuse(form.failingId, UiText(form.problem));
        return false;
    }
    const std::string& output = form.output;
    if (output.empty()) {
        Refuse(dlg::kExportOutput, UiText(txt::kExportNoOutput));
        return false;
    }
    if (!form.format) {
        Refuse(dlg::kExportOutput, UiText(txt::kExportBadFormat));
        return false;
    }
    if (const std::string problem = printready::OutputPlaceProblem(output); !problem.empty()) {
        Refuse(dlg::kExportOutput, UiText(txt::kExportCannotWrite) + PathText(output) +
                                       QStringLiteral(": ") + QString::fromStdString(problem));
        return false;
    }
    // The job file and every slot's path, including those of empty slots, count as inputs, so the
    // export cannot overwrite any file it was built from.
    std::vector<std::string> inputs = {m_jobPath};
    for (const ImageSlot& slot : m_pDoc->m_sources) {
        inputs.push_back(slot.path);
    }
    if (ReplacesAnInput(output, inputs)) {
        Refuse(dlg::kExportOutput, UiText(txt::kExportOutputIsInput).arg(PathText(output)));
        return false;
    }
    printready::ExportPlan plan;
    if (!Plan(form, plan) || !MayTakeSpace(output, plan.output)) {
        return false;
    }
    if (!dlg::MayReplace(this, PathText(output))) {
        return false;
    }

    // frames owns the sources; it is declared before the writer and outlives the interlace run
    // that reads the raw pointers taken from it.
    const std::vector<std::unique_ptr<printready::FrameSource>> frames = FramesOf(*m_pDoc);
    std::vector<printready::FrameSource*> sources;
    for (const auto& frame : frames) {
        sources.push_back(frame.get());
    }
    std::string error;
    std::unique_ptr<printready::RowWriter> writer =
        printready::OpenRowWriter(output, plan.output, error);
    if (!writer) {
        Ui().MessageBox(this,
                        UiText(txt::kExportCannotWrite) + PathText(output) + QStringLiteral(": ") +
                            QString::fromStdString(error),
                        AppCaption(), UiServices::Icon::Error);
        return false;
    }
    printready::InterlaceResult result;
    // RunWithProgress runs the interlace; progress.Control() is handed to the engine so the
    // progress window can report and stop it.
    RunWithProgress(this, UiText(txt::kExportProgress), [&](WorkProgress& progress) {
        result = printready::InterlaceWithMargin(plan.settings, plan.margin, sources, *writer,
                                                 progress.Control());
    });
    // An unfinished writer takes its file away here and leaves any old one as it was.
    writer.reset();

    using Status = printready::InterlaceResult::Status;
    const QString reason = QString::fromStdString(result.error);
    // Only kDone and kCancelled are not errors. kInvalid and kWriterFailed fall through to the
    // generic "cannot write" message with the engine's reason.
    switch (result.status) {
        case Status::kDone:
            Ui().MessageBox(this,
                            UiText(txt::kExportDone)
                                .arg(PathText(output))
                                .arg(plan.output.width)
                                .arg(plan.output.height)
                                .arg(plan.output.dpiX)
                                .arg(plan.output.dpiY),
                            AppCaption(), UiServices::Icon::Information);
            return true;
        case Status::kCancelled:
            return false;  // the user stopped it: nothing to tell
        case Status::kFrameFailed:
            // When result.frame indexes m_sources, the message names that slot's path; otherwise
            // it shows the index as a 1-based number.
            Ui().MessageBox(
                this,
                UiText(txt::kExportFrameFailed)
                    .arg(result.frame >= 0 &&
                                 result.frame < static_cast<int>(m_pDoc->m_sources.size())
                             ? PathText(m_pDoc->m_sources[result.frame].path)
                             : QString::number(result.frame + 1))
                    .arg(reason),
                AppCaption(), UiServices::Icon::Error);
            return false;
        case Status::kOutOfMemory:
            Ui().MessageBox(this, UiText(txt::kExportOutOfMemory), AppCaption(),
                            UiServices::Icon::Error);
            return false;
        case Status::kInvalid:
        case Status::kWriterFailed:
            break;
    }
    Ui().MessageBox(
        this, UiText(txt::kExportCannotWrite) + PathText(output) + QStringLiteral(": ") + reason,
        AppCaption(), UiServices::Icon::Error);
    return false;
}

// Re-reads and re-plans the form rather than trusting the caller's plan, so PrintTo also works
// when called on its own with a printer.
bool CPrintReadyExportDialog::PrintTo(QPrinter& printer) {
    ExportForm form = ReadForm();
    // What is printed is the print itself: no file format limits it.
    form.request.output.format = printready::OutputFormat::kTiff;
    printready::ExportPlan plan;
    if (!Plan(form, plan)) {
        return false;
    }
    // Asked for at the print's own resolution, so that one image dot is one printer dot where the
    // printer can print at it.
    printer.setResolution(std::max(plan.output.dpiX, plan.output.dpiY));
    // Each page's part of the print is made from the frames as it is printed, so that a print of
    // any size prints in a few MiB beside the document.
    const auto pageRows = [this, &plan](const printready::DotRect& window,
                                        printready::RowWriter& writer,
                                        const printready::InterlaceControl& control) {
        // Sources are rebuilt for each page's call and freed when it returns. The lambda holds
        // plan by reference, which is safe because plan lives until PrintTo returns, after all
        // pages are done.
        const std::vector<std::unique_ptr<printready::FrameSource>> frames = FramesOf(*m_pDoc);
        std::vector<printready::FrameSource*> sources;
        for (const auto& frame : frames) {
            sources.push_back(frame.get());
        }
        return printready::InterlaceWindow(plan.settings, plan.margin, sources, window, writer,
                                           control);
    };
    PrintOutcome outcome = PrintOutcome::kFailed;
    QString error;
    // A printer's job cannot be withdrawn half made (Qt's print engines hand it over whole when
    // the painting ends), so only a print to a file offers the cancel.
    const bool toFile = !printer.outputFileName().isEmpty();
    RunWithProgress(
        this, UiText(txt::kExportPrinting),
        [&](WorkProgress& progress) {
            outcome =
                PrintRowsAtTrueSize(printer, plan.output.width, plan.output.height,
                                    plan.output.dpiX, plan.output.dpiY, pageRows, &progress, error);
        },
        toFile);
    // Only a failure shows a message; any other outcome, such as a cancel, ends quietly, and only
    // kPrinted counts as success.
    if (outcome == PrintOutcome::kFailed) {
        Ui().MessageBox(this, UiText(txt::kExportPrintFailed) + error, AppCaption(),
                        UiServices::Icon::Error);
    }
    return outcome == PrintOutcome::kPrinted;
}

void CPrintReadyExportDialog::OnExport() {
    RunExport();
}

void CPrintReadyExportDialog::OnPreview() {
    // The preview shows the whole print of these settings: a test crop and the margin do not
    // change what its lenses show.
    ExportForm form = ReadForm();
    // Dropping the crop before planning means a crop that falls outside the print cannot block the
    // preview; a badly typed crop field still fails in ReadForm.
    form.request.crop.reset();
    printready::ExportPlan plan;
    if (!Plan(form, plan)) {
        return;
    }
    // The preview gets only the planned interlace settings, so the margin and output format do not
    // affect it.
    CLensPreviewDialog preview(this, *m_pDoc, plan.settings);
    preview.exec();
}

void CPrintReadyExportDialog::OnPrint() {
    ExportForm form = ReadForm();
    form.request.output.format = printready::OutputFormat::kTiff;
    // A print that cannot be made is said before the print dialog is filled in.
    printready::ExportPlan plan;
    if (!Plan(form, plan)) {
        return;
    }
    // The local printer is used only when no printer was given to the dialog, and it lives only
    // for this call.
    QPrinter systemPrinter(QPrinter::HighResolution);
    QPrinter& printer = m_givenPrinter != nullptr ? *m_givenPrinter : systemPrinter;
    // The printer dialog is asked for at the requested resolution; PrintTo then re-reads the form
    // and plans again with whatever printer was chosen.
    if (AskPrinterAtResolution(this, printer, form.request.settings.dpiX,
                               form.request.settings.dpiY)) {
        PrintTo(printer);
    }
}

void CPrintReadyExportDialog::OnBrowse() {
    const std::string current = PathBytes(m_output->text().trimmed());
    static const printready::OutputFormat kFilterFormats[] = {
        printready::OutputFormat::kTiff, printready::OutputFormat::kPng,
        printready::OutputFormat::kJpeg, printready::OutputFormat::kBmp};
    static const char* const kExtensions[] = {".tif", ".png", ".jpg", ".bmp"};
    const printready::OutputFormat format = FormatOfOutput(current);
    // This is the position of the current format in kFilterFormats, and the filter number passed
    // on is one higher; for example, "photo.png" gives index 1 and filter 2.
    const int index =
        static_cast<int>(std::find(std::begin(kFilterFormats), std::end(kFilterFormats), format) -
                         std::begin(kFilterFormats));
    const UiServices::FileDialogResult chosen =
        Ui().GetSaveFileName(this, PathText(current), UiText(txt::kChartFilter), index + 1);
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return;
    }
    QString path = chosen.paths.first();
    // An extension is added only when the chosen name has none and filter 1 to 4 was used; for
    // example, "print" with filter 3 becomes "print.jpg".
    if (QFileInfo(path).suffix().isEmpty() && chosen.filterIndex >= 1 && chosen.filterIndex <= 4) {
        path += QString::fromLatin1(kExtensions[chosen.filterIndex - 1]);
    }
    m_output->setText(path);
}

void CPrintReadyExportDialog::OnLoadProfile() {
    printready::LensProfile profile;
    // Only the lens fields change; the finished size, crop and output are left as typed.
    if (LoadLensProfileAsked(this, profile)) {
        ShowLens(profile);
    }
}

void CPrintReadyExportDialog::OnSaveProfile() {
    const ExportForm form = ReadForm();
    // Only the lens keys go into a profile: a bad finished size or crop does not stop it.
    const int id = form.failingId;
    // These are the fields whose values ReadForm writes into saved.lens; an error in any other
    // field still lets the profile be saved.
    const bool lensField = id == dlg::kExportDpi || id == dlg::kExportLpi ||
                           id == dlg::kExportPhase || id == dlg::kExportMargin ||
                           id == dlg::kExportBleed;
    if (lensField) {
        Refuse(id, UiText(form.problem));
        return;
    }
    SaveLensProfileAsked(this, form.saved.lens);
}

void CPrintReadyExportDialog::UpdateReadout() {
    if (m_sizeNote == nullptr) {
        return;  // still being built
    }
    // Runs on every edit. Each run starts by enabling compression only for TIFF and quality only
    // for JPEG, hiding the warning and clearing the placeholders, so nothing stale survives from
    // the previous state.
    const ExportForm form = ReadForm();
    m_compression->setEnabled(form.request.output.format == printready::OutputFormat::kTiff);
    m_quality->setEnabled(form.request.output.format == printready::OutputFormat::kJpeg);
    printready::ExportRequest request = form.request;
    SetFrames(*m_pDoc, request);
    m_warning->setVisible(false);
    const auto [maxWidth, maxHeight] = m_pDoc->GetMaxSourceSize();
    m_sizeNote->setText(UiText(txt::kExportSizeNote).arg(maxWidth).arg(maxHeight));
    // The note shows the largest frame size and appears only when some loaded frame is smaller
    // than it.
    m_sizeNote->setVisible(FramesDiffer(*m_pDoc));
    // Until the fields read, no side is known to follow.
    m_width->setPlaceholderText(QString());
    m_height->setPlaceholderText(QString());
    if (form.failingId != 0) {
        m_readout->setText(UiText(form.problem));
        return;
    }
    if (request.frameCount == 0) {
        m_readout->setText(UiText(txt::kExportNoFrames));
        return;
    }
    const printready::InterlaceSettings& s = request.settings;
    const printready::DotsUnderLens under = printready::CountDotsUnderLens(s, request.frameCount);
    // Warns, without blocking, when too few printer dots fall under each lens for the number of
    // frames, giving the engine's counts so the user can change the pitch, resolution or frames.
    if (under.tooFew) {
        m_warning->setText(UiText(txt::kExportWarning)
                               .arg(Shown(printready::FormatNumber(under.dots)))
                               .arg(under.lensDpi)
                               .arg(Shown(printready::FormatNumber(s.lpi)))
                               .arg(request.frameCount)
                               .arg(under.mostFrames));
        m_warning->setVisible(true);
    }
    // The plan is computed here without Plan, so no message boxes appear while the user is typing.
    const printready::ExportPlan plan = printready::PlanExport(request);
    // The side left empty follows the frames: its length shows greyed in the field.
    m_width->setPlaceholderText(
        request.widthInches
            ? QString()
            : Shown(LengthText(plan.print.widthInches, m_widthUnit->currentIndex())));
    m_height->setPlaceholderText(
        request.heightInches
            ? QString()
            : Shown(LengthText(plan.print.heightInches, m_heightUnit->currentIndex())));
    int field = 0;
    const QString problem = PlanProblem(plan, field);
    // An engine problem replaces the read-out text but keeps the placeholders already set from
    // this plan.
    if (!problem.isEmpty()) {
        m_readout->setText(problem);
        return;
    }
    QString text = UiText(txt::kExportReadout)
                       .arg(plan.output.width)
                       .arg(plan.output.height)
                       .arg(s.dpiX)
                       .arg(s.dpiY)
                       .arg(DotMillimetres(s.dpiX))
                       .arg(DotMillimetres(s.dpiY))
                       .arg(Shown(printready::FormatNumber(under.dots)));
    text +=
        QLatin1Char('\n') +
        UiText(txt::kExportFileSize).arg(FileSizeText(printready::EstimateOutputFile(plan.output)));
    // The aspect note appears only when both sides are given and they differ from the frames'
    // aspect by more than kAspectTolerancePercent. Both ratios are shown to three decimals; for
    // example, 200 × 100 against 1000 × 1000 frames shows 2.000 and 1.000.
    if (request.widthInches && request.heightInches) {
        const double off = AspectDifferencePercent(*request.widthInches, *request.heightInches,
                                                   request.frameWidth, request.frameHeight);
        if (off > kAspectTolerancePercent) {
            const double frames =
                static_cast<double>(request.frameWidth) / static_cast<double>(request.frameHeight);
            text += QLatin1Char('\n') +
                    UiText(txt::kExportAspectNote)
                        .arg(*request.widthInches / *request.heightInches, 0, 'f', 3)
                        .arg(frames, 0, 'f', 3)
                        .arg(off, 0, 'f', 1);
        }
    }
    m_readout->setText(text);
}
