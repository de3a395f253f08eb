/*
 * Implements the dialog base shared by the calibration charts. It builds the common fields
 * (resolution, line direction, size, margin, an optional bleed and TIFF compression), a read-out,
 * and Save, Print and Close buttons. Plan fills a ChartPlan, which is read here for its size in
 * dots, resolution, detail line and write function. Once every field exists, WatchFields makes
 * each change rerun Plan into the read-out, and RestoreFields loads the saved values. Saving
 * streams the plan's rows into a file writer; printing streams them into an in-memory image that
 * is then printed at true size; both run on a worker thread behind a progress dialog. The fields
 * are stored in QSettings under the dialog's group on close and after each successful save or
 * print.
 */
#include "dialogs/chart_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <functional>

#include "dialogs/background_work.h"
#include "dialogs/dialog_support.h"
#include "dialogs/qt_resources.h"
#include "dialogs/true_size_print.h"
#include "dialogs/ui_services.h"
#include "image/image_formats.h"
#include "printready/marks.h"
#include "printready/size_checks.h"

namespace {

// The resolutions printers commonly print at, offered in the editable list.

// The largest chart drawn in memory for printing: about 1.5 GB of RGB, under QImage's limit.
constexpr std::int64_t kMaxPrintBytes = std::int64_t{1} << 30 | std::int64_t{1} << 29;

// A row writer into an image of the output's size, for printing.
class ImageRowWriter : public printready::RowWriter {
  public:
    // Holds a reference, so the image must outlive the writer; rows land from the top, in the
    // order they are written.
    explicit ImageRowWriter(QImage& image) : image_(image) {}
    bool WriteRows(const std::uint8_t* rgb, std::int64_t count) override {
        // Each source row is width × 3 bytes, and only that many bytes of each scan line are
        // copied, so any padding QImage keeps at a line's end is left alone.
        const std::size_t rowBytes = static_cast<std::size_t>(image_.width()) * 3;
        for (std::int64_t i = 0; i < count; ++i, ++row_, rgb += rowBytes) {
            // A row past the image's height fails the write, and Error then gives its one fixed
            // message.
            if (row_ >= image_.height()) {
                return false;
            }
            std::memcpy(image_.scanLine(row_), rgb, rowBytes);
        }
        return true;
    }
    // Finishing succeeds only when exactly every row was filled; a short chart leaves row_ below
    // the height and fails.
    bool Finish() override { return row_ == image_.height(); }
    std::string Error() const override { return "the chart has more rows than its image"; }

  private:
    QImage& image_;
    int row_ = 0;
};

// The file extension each entry of the save dialog's filter gives a name that has none.
const char* const kFilterExtensions[] = {".tif", ".png", ".jpg", ".bmp"};

QLabel* UnitLabel(QWidget* parent, const char* unit) {
    return new QLabel(UiText(unit), parent);
}

}  // namespace

CChartDialog::CChartDialog(QWidget* parent, int dialogId, const char* title, const char* group,
                           bool twoAxes, bool withBleed)
    : QDialog(parent),
      m_group(QString::fromLatin1(group)),
      m_twoAxes(twoAxes),
      m_withBleed(withBleed) {
    // The dialog id becomes the object name, as each control's id becomes its own; the saved
    // values are keyed by those names, so changing an id loses what was saved under it.
    setObjectName(QString::number(dialogId));
    setWindowTitle(UiText(title));
    setFont(dlg::DialogFont());
    auto* layout = new QVBoxLayout(this);
    m_fields = new QGridLayout;
    layout->addLayout(m_fields);

    // The read-out wraps within the width the fields give the dialog: a long reason makes it
    // taller, never wider. Four lines are kept for it, so that most reasons change nothing.
    m_readout = new QLabel(this);
    m_readout->setObjectName(QString::number(dlg::kChartReadout));
    m_readout->setWordWrap(true);
    m_readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With Ignored as the horizontal policy, the label's own width hint does not count, and
    // height-for-width lets the layout give it as many lines as its wrapped text needs.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_readout->setSizePolicy(policy);
    m_readout->setMinimumHeight(m_readout->fontMetrics().lineSpacing() * 4);
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_readout);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto addButton = [&](const char* text, int id) {
        auto* button = new QPushButton(UiText(text), this);
        button->setObjectName(QString::number(id));
        // No button is auto-default, so pressing Enter in a field presses none of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    buttons->addStretch();
    connect(addButton(txt::kChartSaveButton, dlg::kChartSave), &QPushButton::clicked, this,
            &CChartDialog::OnSave);
    connect(addButton(txt::kChartPrintButton, dlg::kChartPrint), &QPushButton::clicked, this,
            &CChartDialog::OnPrint);
    // Close accepts, which passes through done, so the fields are saved then.
    connect(addButton(txt::kChartCloseButton, dlg::kChartClose), &QPushButton::clicked, this,
            &QDialog::accept);
}

// Appends below whatever the grid already holds, since each helper starts at rowCount(); a unit
// list or unit label goes in column 2 of the row just added.
void CChartDialog::AddCommonFields() {
    QGridLayout* shared = m_fields;
    m_dpi = AddList(shared, dlg::kChartDpi, txt::kChartDpiLabel, dlg::ListedResolutions());
    m_dpi->setEditable(true);
    m_dpi->setInsertPolicy(QComboBox::NoInsert);
    // 720 dpi unless RestoreFields brings back a saved value.
    m_dpi->setCurrentText(QStringLiteral("720"));
    shared->addWidget(UnitLabel(this, txt::kChartDpiUnit), shared->rowCount() - 1, 2);
    m_direction = AddList(shared, dlg::kChartDirection, txt::kChartDirectionLabel,
                          {UiText(txt::kVerticalLines), UiText(txt::kHorizontalLines)});
    // The list's index is read back as a kLens value in ReadCommon, so the items must stay in that
    // enum's order.
    m_direction->setCurrentIndex(kLensVertical);
    const QStringList units = {UiText(txt::kMillimetres), UiText(txt::kCentimetres),
                               UiText(txt::kInches)};
    const auto addLength = [&](int id, int unitId, const char* label, QComboBox*& unit) {
        QLineEdit* edit = AddEdit(shared, id, label, nullptr);
        unit = new QComboBox(this);
        unit->setObjectName(QString::number(unitId));
        unit->addItems(units);
        // A unit list's index is passed straight to InchesPerUnit and UnitName, so the order mm,
        // cm, in must follow those unit ids.
        unit->setCurrentIndex(kUnitMillimetre);
        shared->addWidget(unit, shared->rowCount() - 1, 2);
        return edit;
    };
    m_width = addLength(dlg::kChartWidth, dlg::kChartWidthUnit, txt::kChartWidthLabel, m_widthUnit);
    m_height =
        addLength(dlg::kChartHeight, dlg::kChartHeightUnit, txt::kChartHeightLabel, m_heightUnit);
    m_margin =
        addLength(dlg::kChartMargin, dlg::kChartMarginUnit, txt::kChartMarginLabel, m_marginUnit);
    // Width and height start empty, margin and bleed at 0; an empty margin or bleed also reads as
    // no length.
    m_margin->setText(QStringLiteral("0"));
    if (m_withBleed) {
        m_bleed =
            addLength(dlg::kChartBleed, dlg::kChartBleedUnit, txt::kChartBleedLabel, m_bleedUnit);
        m_bleed->setText(QStringLiteral("0"));
    }
    m_compression = AddList(
        shared, dlg::kChartCompression, txt::kChartCompressionLabel,
        {UiText(txt::kChartNoCompression), QStringLiteral("Deflate"), QStringLiteral("LZW")});
    // SaveChart casts this index straight to TiffCompression, so the items follow that enum's
    // order, with none first.
    m_compression->setCurrentIndex(static_cast<int>(printready::TiffCompression::kNone));
}

CChartDialog::~CChartDialog() {
    dlg::DisconnectChildren(this);
}

QLineEdit* CChartDialog::AddEdit(QGridLayout* grid, int id, const char* label, const char* unit) {
    // Each call takes a new grid row: the caption goes in column 0 with the field as its buddy, so
    // the label's mnemonic focuses the field; the field goes in 1 and the unit, if any, in 2.
    const int row = grid->rowCount();
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setAlignment(Qt::AlignRight);
    auto* caption = new QLabel(UiText(label), this);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    if (unit != nullptr) {
        grid->addWidget(UnitLabel(this, unit), row, 2);
    }
    return edit;
}

QComboBox* CChartDialog::AddList(QGridLayout* grid, int id, const char* label,
                                 const QStringList& items) {
    const int row = grid->rowCount();
    auto* list = new QComboBox(this);
    list->setObjectName(QString::number(id));
    list->addItems(items);
    auto* caption = new QLabel(UiText(label), this);
    caption->setBuddy(list);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1);
    return list;
}

// Connects only the children present at the call, so it must run after every field has been added;
// a field added later would not update the read-out.
void CChartDialog::WatchFields() {
    // The tab order follows the layout: the dialog's own fields, the shared ones, the buttons.
    QList<QWidget*> order;
    const std::function<void(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            // A widget that takes tab focus joins the order, and a nested layout is walked depth
            // first; labels and stretches are passed over.
            if (item->widget() != nullptr && (item->widget()->focusPolicy() & Qt::TabFocus)) {
                order << item->widget();
            } else if (item->layout() != nullptr) {
                walk(item->layout());
            }
        }
    };
    walk(layout());
    for (int i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        connect(edit, &QLineEdit::textChanged, this, &CChartDialog::UpdateReadout);
    }
    for (QComboBox* list : findChildren<QComboBox*>()) {
        connect(list, &QComboBox::currentIndexChanged, this, &CChartDialog::UpdateReadout);
        // An editable list also reports typed text, which changes no index, for example typing a
        // resolution into the dpi box.
        if (list->isEditable()) {
            connect(list, &QComboBox::currentTextChanged, this, &CChartDialog::UpdateReadout);
        }
    }
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::toggled, this, &CChartDialog::UpdateReadout);
    }
}

// The fields are kept under their control ids; an editable list keeps its text.
void CChartDialog::RestoreFields() {
    // Values come from the group named at construction; a field with no saved value keeps the
    // default it was built with.
    QSettings settings;
    settings.beginGroup(m_group);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (!edit->objectName().isEmpty() && settings.contains(edit->objectName())) {
            edit->setText(settings.value(edit->objectName()).toString());
        }
    }
    for (QComboBox* list : findChildren<QComboBox*>()) {
        if (list->objectName().isEmpty() || !settings.contains(list->objectName())) {
            continue;
        }
        if (list->isEditable()) {
            list->setCurrentText(settings.value(list->objectName()).toString());
        } else {
            const int index = settings.value(list->objectName()).toInt();
            // A saved index outside the list's range is ignored, leaving the default in place.
            if (index >= 0 && index < list->count()) {
                list->setCurrentIndex(index);
            }
        }
    }
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        if (!box->objectName().isEmpty() && settings.contains(box->objectName())) {
            box->setChecked(settings.value(box->objectName()).toBool());
        }
    }
    m_lastPath = settings.value(QStringLiteral("lastPath")).toString();
    // Ends with a read-out for the restored values, whether or not the setters above emitted any
    // change.
    UpdateReadout();
}

void CChartDialog::RememberFields() const {
    QSettings settings;
    settings.beginGroup(m_group);
    for (const QLineEdit* edit : findChildren<QLineEdit*>()) {
        // An editable list's own edit has no name; the list keeps its text.
        if (!edit->objectName().isEmpty()) {
            settings.setValue(edit->objectName(), edit->text());
        }
    }
    for (const QComboBox* list : findChildren<QComboBox*>()) {
        // An editable list is kept as its text, so a typed resolution comes back as typed; other
        // lists are kept as their index.
        settings.setValue(list->objectName(), list->isEditable() ? QVariant(list->currentText())
                                                                 : QVariant(list->currentIndex()));
    }
    for (const QCheckBox* box : findChildren<QCheckBox*>()) {
        settings.setValue(box->objectName(), box->isChecked());
    }
    // Kept with the fields, and offered as the starting place of the next save dialog.
    settings.setValue(QStringLiteral("lastPath"), m_lastPath);
}

// Accept, reject and closing the window all end in done, so the fields are saved however the
// dialog closes.
void CChartDialog::done(int result) {
    RememberFields();
    QDialog::done(result);
}

bool CChartDialog::ReadNumber(const QLineEdit* field, const char* label, double& value,
                              QString& why) const {
    // The text is trimmed first, so " 300 " reads as 300.
    if (printready::ReadProfileNumber(field->text().trimmed().toStdString(), value)) {
        return true;
    }
    QString name = UiText(label);
    // The label's mnemonic, either as "(&X)" or as a lone "&", is taken out, so the message names
    // the field as it is shown.
    name.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    why = UiText(txt::kChartNotANumber).arg(name);
    return false;
}

bool CChartDialog::ReadLength(const QLineEdit* field, const QComboBox* unit, const char* label,
                              printready::ProfileLength& length, QString& why) const {
    // An empty field means no length, the same as 0 below; only a non-zero value records its unit.
    if (field->text().trimmed().isEmpty()) {
        length = {};
        return true;
    }
    double value = 0.0;
    if (!ReadNumber(field, label, value, why)) {
        return false;
    }
    length = value == 0.0 ? printready::ProfileLength{}
                          : printready::ProfileLength{value, UnitName(unit->currentIndex())};
    return true;
}

bool CChartDialog::ReadCommon(ChartCommonFields& fields, QString& why) const {
    // One resolution for both axes, or (where the chart takes them) across and down.
    const std::optional<dlg::Resolution> dpi = dlg::ReadResolution(m_dpi->currentText());
    // A pair of resolutions is refused unless this chart takes two axes, and each case has its own
    // message.
    if (!dpi || (!m_twoAxes && dpi->twoAxes)) {
        why = UiText(m_twoAxes ? txt::kChartBadDpi : txt::kChartBadSingleDpi);
        return false;
    }
    fields.dpiX = dpi->x;
    fields.dpiY = dpi->y;
    // Any index other than kLensHorizontal reads as vertical.
    fields.direction =
        m_direction->currentIndex() == kLensHorizontal ? kLensHorizontal : kLensVertical;
    double width = 0.0;
    double height = 0.0;
    // The fields are read in order, and the first one that fails leaves its reason in why; the
    // bleed is read only when the dialog has that field, otherwise fields.bleed keeps its default.
    if (!ReadNumber(m_width, txt::kChartWidthLabel, width, why) ||
        !ReadNumber(m_height, txt::kChartHeightLabel, height, why) ||
        !ReadLength(m_margin, m_marginUnit, txt::kChartMarginLabel, fields.margin, why) ||
        (m_bleed != nullptr &&
         !ReadLength(m_bleed, m_bleedUnit, txt::kChartBleedLabel, fields.bleed, why))) {
        return false;
    }
    // As the command line takes a size: its value in inches, then whole dots.
    const double widthInches = width * InchesPerUnit(m_widthUnit->currentIndex());
    const double heightInches = height * InchesPerUnit(m_heightUnit->currentIndex());
    // A size not above 0 keeps its inches but is given 0 dots, and PrintSizeReason below judges it
    // as it stands.
    if (width <= 0.0 || height <= 0.0) {
        fields.size = {widthInches, heightInches, 0, 0};
    } else {
        // For example, 100 mm at 720 dpi is about 3.94 in, which DotsOf turns into whole dots,
        // about 2835.
        fields.size = {widthInches, heightInches, printready::DotsOf(widthInches, fields.dpiX),
                       printready::DotsOf(heightInches, fields.dpiY)};
    }
    why = dlg::UiReason(printready::PrintSizeReason(fields.size, fields.dpiX, fields.dpiY));
    if (!why.isEmpty()) {
        return false;
    }
    // The margin on its own first, then with the bleed it must hold.
    printready::MarginSettings margin;
    margin.marginInches = fields.margin.Inches();
    why = dlg::UiReason(printready::MarginReason(margin));
    if (why.isEmpty()) {
        // The bleed is checked only together with the margin it must fit in, and only when the
        // margin alone passed.
        margin.bleedInches = fields.bleed.Inches();
        why = dlg::UiReason(printready::MarginReason(margin));
    }
    return why.isEmpty();
}

QString CChartDialog::ReadoutText() const {
    return m_readout->text();
}

void CChartDialog::UpdateReadout() {
    ChartPlan plan;
    QString why;
    QPalette palette = m_readout->palette();
    // On success the read-out shows the size in dots and the resolution, with the plan's detail on
    // a second line; on failure it shows the reason in red.
    if (Plan(plan, why)) {
        QString text =
            UiText(txt::kChartSize).arg(plan.width).arg(plan.height).arg(plan.dpiX).arg(plan.dpiY);
        if (!plan.detail.isEmpty()) {
            text += QLatin1Char('\n') + plan.detail;
        }
        m_readout->setText(text);
        // The colour is taken back from the dialog's palette, since the label's own palette may
        // still hold the red of an earlier refusal.
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    } else {
        m_readout->setText(UiText(txt::kChartRefused) + why);
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    m_readout->setPalette(palette);
    // A reason longer than the lines kept for it makes the dialog taller at once, shown or not;
    // its width stays.
    const int needed = m_readout->heightForWidth(m_readout->width());
    // Only while the dialog is visible, and only to grow by the missing height; a shorter text
    // never shrinks it here.
    if (isVisible() && needed > m_readout->height()) {
        resize(width(), height() + needed - m_readout->height());
    }
    // Activating the layout applies the new heights at once, including before the dialog is first
    // shown.
    layout()->activate();
}

void CChartDialog::Refuse(const QString& why) {
    Ui().MessageBox(this, UiText(txt::kChartRefused) + why, AppCaption(), UiServices::Icon::Error);
}

// Plans again from the fields as they are now, so Save and Print act on what is shown, and a
// refusal is shown in a message box.
bool CChartDialog::PlanOrRefuse(ChartPlan& plan) {
    QString why;
    if (Plan(plan, why)) {
        return true;
    }
    Refuse(why);
    return false;
}

bool CChartDialog::SaveChart(const QString& path) {
    ChartPlan plan;
    if (!PlanOrRefuse(plan)) {
        return false;
    }
    // The format comes from the chosen path's extension, not from the compression list.
    const std::optional<printready::OutputFormat> format =
        printready::OutputFormatOf(ImageFormatOfPath(PathBytes(path)));
    if (!format) {
        Ui().MessageBox(this, UiText(txt::kChartNoFormat), AppCaption(), UiServices::Icon::Error);
        return false;
    }
    printready::OutputSpec spec;
    spec.format = *format;
    spec.width = plan.width;
    spec.height = plan.height;
    spec.dpiX = plan.dpiX;
    spec.dpiY = plan.dpiY;
    // Only TIFF takes the compression choice; other formats keep the spec's default.
    if (spec.format == printready::OutputFormat::kTiff) {
        spec.compression = static_cast<printready::TiffCompression>(m_compression->currentIndex());
    }
    // Whether the format can hold this size is checked before anything is opened at the path.
    if (const Reason problem = printready::OutputFitsReason(spec); !problem.empty()) {
        Refuse(dlg::UiReason(problem));
        return false;
    }
    std::string error;
    std::unique_ptr<printready::RowWriter> writer =
        printready::OpenRowWriter(PathBytes(path), spec, error);
    if (!writer) {
        Ui().MessageBox(this, UiText(txt::kChartCannotSave) + PathText(error), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    printready::InterlaceResult result;
    RunWithProgress(this, UiText(txt::kChartWriting), [&](WorkProgress& progress) {
        // The writer is used on the worker thread, and reset here only after RunWithProgress has
        // returned.
        result = plan.write(*writer, progress.Control());
    });
    // An unfinished writer removes what it wrote and leaves the file that was there.
    writer.reset();
    using Status = printready::InterlaceResult::Status;
    // Only a finished save updates lastPath and stores the fields.
    if (result.status == Status::kDone) {
        m_lastPath = path;
        RememberFields();
        return true;
    }
    // A cancel is the user's own choice and shows no message; any other failure shows the result's
    // error.
    if (result.status != Status::kCancelled) {
        Ui().MessageBox(this, UiText(txt::kChartCannotSave) + PathText(result.error), AppCaption(),
                        UiServices::Icon::Error);
    }
    return false;
}

void CChartDialog::OnSave() {
    ChartPlan plan;
    if (!PlanOrRefuse(plan)) {
        return;
    }
    const UiServices::FileDialogResult chosen =
        Ui().GetSaveFileName(this, m_lastPath, UiText(txt::kChartFilter), 1);
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return;
    }
    QString path = chosen.paths.first();
    // A name without a format's extension takes that of the filter left selected.
    if (ImageFormatOfPath(PathBytes(path)) == ImageFormat::kNone && chosen.filterIndex >= 1 &&
        chosen.filterIndex <= 4) {
        path += QString::fromLatin1(kFilterExtensions[chosen.filterIndex - 1]);
    }
    // SaveChart runs only when MayReplace allows the path.
    if (dlg::MayReplace(this, path)) {
        SaveChart(path);
    }
}

bool CChartDialog::PrintChart(QPrinter& printer) {
    ChartPlan plan;
    if (!PlanOrRefuse(plan)) {
        return false;
    }
    // Tests width × height × 3 against the limit without the product itself overflowing.
    // kMaxPrintBytes / 3 is 536870912, so at 10000 rows the chart may be at most 53687 dots wide.
    if (plan.width > kMaxPrintBytes / 3 / plan.height) {
        Ui().MessageBox(this, UiText(txt::kChartTooLargeToPrint), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    // With both sides at least 1, the check above keeps each side at most 2^29, within int; a null
    // image, as when the allocation fails, is refused the same way.
    QImage image(static_cast<int>(plan.width), static_cast<int>(plan.height),
                 QImage::Format_RGB888);
    if (image.isNull()) {
        Ui().MessageBox(this, UiText(txt::kChartTooLargeToPrint), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    printready::InterlaceResult result;
    RunWithProgress(this, UiText(txt::kChartWriting), [&](WorkProgress& progress) {
        // The writer lives only on the worker thread; the filled image is used back here once the
        // work has returned.
        ImageRowWriter writer(image);
        result = plan.write(writer, progress.Control());
    });
    using Status = printready::InterlaceResult::Status;
    // A cancelled print stops without a message, and the image is dropped.
    if (result.status == Status::kCancelled) {
        return false;
    }
    QString error = QString::fromStdString(result.error);
    // One message box covers both a chart that failed to draw and a print that failed, with error
    // passed to PrintAtTrueSize by reference.
    if (result.status != Status::kDone ||
        !PrintAtTrueSize(printer, image, plan.dpiX, plan.dpiY, error)) {
        Ui().MessageBox(this, UiText(txt::kPrintFailed) + QLatin1Char('\n') + error, AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    // Only a completed print stores the fields here; closing stores them again anyway.
    RememberFields();
    return true;
}

void CChartDialog::OnPrint() {
    ChartPlan plan;
    if (!PlanOrRefuse(plan)) {
        return;
    }
    // A printer given from outside is used first; otherwise one high-resolution printer is made on
    // first use and kept, so its settings carry over from print to print while the dialog lives.
    if (m_givenPrinter == nullptr && m_printer == nullptr) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrinter& printer = m_givenPrinter != nullptr ? *m_givenPrinter : *m_printer;
    // The printer is set to the chart's resolution first; when this returns false, nothing is
    // drawn.
    if (!AskPrinterAtResolution(this, printer, plan.dpiX, plan.dpiY)) {
        return;
    }
    // PrintChart plans again; the plan above serves to refuse early and to supply the resolution.
    PrintChart(printer);
}
