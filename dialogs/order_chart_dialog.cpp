/*
 * Turns the order chart fields into order chart settings and a plan for the shared chart dialog's
 * writer. Read is the only place the fields become settings: Settings, Profile and Plan each go
 * through it, so all three refuse with the same reason. Profile copies the lens keys of the read
 * print plus the margin and bleed fields, and ApplyProfile puts such keys back into the fields and
 * refreshes the readout. The constructor sets its defaults before RestoreFields, so anything that
 * call writes lands over them.
 */
#include "dialogs/order_chart_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_support.h"
#include "dialogs/profile_files.h"
#include "dialogs/qt_resources.h"
#include "dialogs/ui_services.h"
#include "printready/size_checks.h"

COrderChartDialog::COrderChartDialog(QWidget* parent)
    : CChartDialog(parent, dlg::kOrderChartDialog, txt::kOrderChartTitle, "orderChart", true,
                   true) {
    QGridLayout* grid = Fields();
    m_frames = AddEdit(grid, dlg::kOrderFrames, txt::kChartFramesLabel, nullptr);
    m_lpi = AddEdit(grid, dlg::kOrderLpi, txt::kChartLpiLabel, txt::kLpi);
    m_phase = AddEdit(grid, dlg::kOrderPhase, txt::kChartPhaseLabel, txt::kChartPhaseUnit);
    m_reverse = new QCheckBox(UiText(txt::kChartReverseCheck), this);
    m_reverse->setObjectName(QString::number(dlg::kOrderReverse));
    m_mirror = new QCheckBox(UiText(txt::kChartMirrorCheck), this);
    m_mirror->setObjectName(QString::number(dlg::kOrderMirror));
    // The two checkboxes take the first free rows below the edits, in the field column, and the
    // sampling list is added after them.
    const int row = grid->rowCount();
    grid->addWidget(m_reverse, row, 1);
    grid->addWidget(m_mirror, row + 1, 1);
    m_sampling = AddList(grid, dlg::kOrderSampling, txt::kChartSamplingLabel,
                         {UiText(txt::kChartNearest), UiText(txt::kChartBlend)});
    // The profile buttons sit in column 3 of rows 0 and 1; with autoDefault off, focusing them
    // does not make them the button Enter presses.
    auto* load = new QPushButton(UiText(txt::kChartLoadProfileButton), this);
    load->setObjectName(QString::number(dlg::kOrderLoadProfile));
    load->setAutoDefault(false);
    grid->addWidget(load, 0, 3);
    connect(load, &QPushButton::clicked, this, &COrderChartDialog::OnLoadProfile);
    auto* save = new QPushButton(UiText(txt::kChartSaveProfileButton), this);
    save->setObjectName(QString::number(dlg::kOrderSaveProfile));
    save->setAutoDefault(false);
    grid->addWidget(save, 1, 3);
    connect(save, &QPushButton::clicked, this, &COrderChartDialog::OnSaveProfile);
    AddCommonFields();

    m_frames->setText(QStringLiteral("8"));
    m_lpi->setText(QStringLiteral("60"));
    m_phase->setText(QStringLiteral("0"));
    m_width->setText(QStringLiteral("100"));
    m_height->setText(QStringLiteral("80"));
    WatchFields();
    RestoreFields();
}

// Only the chart is wanted here, so the common fields read alongside it are dropped.
bool COrderChartDialog::Settings(printready::OrderChartSettings& chart, QString& why) const {
    ChartCommonFields common;
    return Read(chart, common, why);
}

bool COrderChartDialog::Profile(printready::LensProfile& profile, QString& why) const {
    printready::OrderChartSettings chart;
    ChartCommonFields common;
    if (!Read(chart, common, why)) {
        return false;
    }
    const printready::InterlaceSettings& print = chart.print;
    // Resetting first means no key of an earlier profile survives into this one.
    profile = {};
    profile.lpi = print.lpi;
    profile.dpiX = print.dpiX;
    profile.dpiY = print.dpiY;
    profile.direction = print.direction;
    profile.phase = print.phase;
    profile.reverse = print.reverse;
    profile.mirror = print.mirror;
    profile.sampling = print.sampling;
    // Margin and bleed are kept as the fields gave them, with their units, not as the inches
    // copied into the chart.
    profile.margin = common.margin;
    profile.bleed = common.bleed;
    return true;
}

bool COrderChartDialog::Read(printready::OrderChartSettings& chart, ChartCommonFields& common,
                             QString& why) const {
    // A count such as "8" reads as whole; for "8.5" toInt fails, ReadNumber accepts it, and frames
    // becomes 0 so the range check refuses it; for "abc" ReadNumber itself refuses with its
    // reason.
    bool whole = false;
    chart.frames = m_frames->text().trimmed().toInt(&whole);
    if (!whole) {
        double ignored = 0.0;
        if (!ReadNumber(m_frames, txt::kChartFramesLabel, ignored, why)) {
            return false;
        }
        chart.frames = 0;  // a fraction: refused below as a count out of range
    }
    printready::InterlaceSettings& print = chart.print;
    if (!ReadNumber(m_lpi, txt::kChartLpiLabel, print.lpi, why) ||
        !ReadNumber(m_phase, txt::kChartPhaseLabel, print.phase, why) || !ReadCommon(common, why)) {
        return false;
    }
    print.dpiX = common.dpiX;
    print.dpiY = common.dpiY;
    print.direction = common.direction;
    print.reverse = m_reverse->isChecked();
    print.mirror = m_mirror->isChecked();
    // Index 1 is the blend entry added second in the constructor; any other index, including -1
    // with nothing chosen, gives nearest.
    print.sampling = m_sampling->currentIndex() == 1 ? printready::Sampling::kBlend
                                                     : printready::Sampling::kNearest;
    print.printWidth = common.size.width;
    print.printHeight = common.size.height;
    chart.margin.marginInches = common.margin.Inches();
    chart.margin.bleedInches = common.bleed.Inches();
    // This overwrites whatever reason reading left; the framed-size check is asked only when the
    // chart itself passes, and success means both gave an empty reason.
    why = dlg::UiReason(printready::OrderChartReason(chart));
    if (why.isEmpty()) {
        why = dlg::UiReason(printready::FramedSizeReason(
            printready::LayOutMargin(chart.print, chart.frames, chart.margin)));
    }
    return why.isEmpty();
}

bool COrderChartDialog::Plan(ChartPlan& plan, QString& why) const {
    printready::OrderChartSettings chart;
    if (!Settings(chart, why)) {
        return false;
    }
    // The plan's size is the framed layout's, margin included, while its resolution is the print's
    // own.
    const printready::MarginLayout framed =
        printready::LayOutMargin(chart.print, chart.frames, chart.margin);
    plan.width = framed.Width();
    plan.height = framed.Height();
    plan.dpiX = chart.print.dpiX;
    plan.dpiY = chart.print.dpiY;
    // Fewer dots under a lens than frames: some frames never reach a dot of their own.
    const printready::DotsUnderLens under =
        printready::CountDotsUnderLens(chart.print, chart.frames);
    // The detail line is set only in this case; otherwise the plan's detail is left as it was.
    if (under.tooFew) {
        plan.detail = UiText(txt::kChartFewDots)
                          .arg(QString::fromStdString(printready::FormatNumber(under.dots)))
                          .arg(chart.frames)
                          .arg(under.mostFrames);
    }
    // The lambda holds a copy of the chart, so writing uses the settings as read here even if the
    // fields change later.
    plan.write = [chart](printready::RowWriter& writer,
                         const printready::InterlaceControl& control) {
        return printready::WriteOrderChart(chart, writer, control);
    };
    return true;
}

void COrderChartDialog::ApplyProfile(const printready::LensProfile& profile) {
    // The fields are passed in the order ShowLensProfile expects; the readout is updated
    // afterwards so it matches the new values.
    ShowLensProfile(profile, {m_dpi, m_lpi, m_direction, m_phase, m_reverse, m_mirror, m_sampling,
                              m_margin, m_marginUnit, m_bleed, m_bleedUnit});
    UpdateReadout();
}

void COrderChartDialog::OnLoadProfile() {
    printready::LensProfile profile;
    // When the ask returns false, no field changes.
    if (LoadLensProfileAsked(this, profile)) {
        ApplyProfile(profile);
    }
}

void COrderChartDialog::OnSaveProfile() {
    printready::LensProfile profile;
    QString why;
    // A chart the fields cannot make also gives no profile, so the reason is shown and no file is
    // asked for.
    if (!Profile(profile, why)) {
        Refuse(why);
        return;
    }
    SaveLensProfileAsked(this, profile);
}
