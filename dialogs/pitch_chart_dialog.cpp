/*
 * Reads a range of lens pitches, from, to and step in lpi, together with the shared chart fields,
 * and plans a pitch chart for the chart dialog's writer. Settings checks the range with
 * PitchChartReason; Plan then lays out the margin and the bands from the same settings and
 * summarises them in the detail line. The chart keeps a single resolution, taken from the
 * horizontal one and used on both axes.
 */
#include "dialogs/pitch_chart_dialog.h"

#include <QLineEdit>

#include "dialogs/dialog_support.h"
#include "dialogs/qt_resources.h"

CPitchChartDialog::CPitchChartDialog(QWidget* parent)
    : CChartDialog(parent, dlg::kPitchChartDialog, txt::kPitchChartTitle, "pitchChart", false,
                   false) {
    m_from = AddEdit(Fields(), dlg::kPitchFrom, txt::kChartFromLabel, txt::kLpi);
    m_to = AddEdit(Fields(), dlg::kPitchTo, txt::kChartToLabel, txt::kLpi);
    m_step = AddEdit(Fields(), dlg::kPitchStep, txt::kChartStepLabel, txt::kLpi);
    AddCommonFields();
    // A first coarse chart around a common sheet's pitch.
    m_from->setText(QStringLiteral("59.8"));
    m_to->setText(QStringLiteral("60.4"));
    m_step->setText(QStringLiteral("0.05"));
    m_width->setText(QStringLiteral("150"));
    m_height->setText(QStringLiteral("200"));
    WatchFields();
    RestoreFields();
}

bool CPitchChartDialog::Settings(printready::PitchChartSettings& chart, QString& why) const {
    ChartCommonFields common;
    if (!ReadNumber(m_from, txt::kChartFromLabel, chart.from, why) ||
        !ReadNumber(m_to, txt::kChartToLabel, chart.to, why) ||
        !ReadNumber(m_step, txt::kChartStepLabel, chart.step, why) || !ReadCommon(common, why)) {
        return false;
    }
    // Only the horizontal resolution is kept; the plan below uses it for both axes.
    chart.dpi = common.dpiX;
    chart.direction = common.direction;
    chart.width = common.size.width;
    chart.height = common.size.height;
    chart.marginInches = common.margin.Inches();
    // The range reason replaces anything reading left, and an empty reason is success.
    why = dlg::UiReason(printready::PitchChartReason(chart));
    return why.isEmpty();
}

bool CPitchChartDialog::Plan(ChartPlan& plan, QString& why) const {
    printready::PitchChartSettings chart;
    if (!Settings(chart, why)) {
        return false;
    }
    const printready::MarginLayout framed = printready::PitchChartMargin(chart);
    const printready::PitchChartLayout layout = printready::LayOutPitchChart(chart);
    plan.width = framed.Width();
    plan.height = framed.Height();
    plan.dpiX = chart.dpi;
    plan.dpiY = chart.dpi;
    // The detail gives how many pitches there are, the band, and the first and last pitch, each
    // printed with the layout's decimals.
    plan.detail = UiText(txt::kChartBands)
                      .arg(layout.pitches.size())
                      .arg(layout.band)
                      .arg(layout.pitches.front(), 0, 'f', layout.decimals)
                      .arg(layout.pitches.back(), 0, 'f', layout.decimals);
    // The lambda holds a copy of the chart, so later edits to the fields do not change what is
    // written.
    plan.write = [chart](printready::RowWriter& writer,
                         const printready::InterlaceControl& control) {
        return printready::WritePitchChart(chart, writer, control);
    };
    return true;
}
