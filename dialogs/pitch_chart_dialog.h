// "ピッチチャート": bands of lines, one band a lens pitch from "from" to "to" in steps, at the
// printer's resolution. The print maker prints it at true size, looks through the lens sheet
// and reads off the band that shows one even tone: the sheet's true pitch on this printer.
#pragma once

#include "dialogs/chart_dialog.h"
#include "printready/charts/pitch_chart.h"

class CPitchChartDialog : public CChartDialog {
    Q_OBJECT

  public:
    explicit CPitchChartDialog(QWidget* parent = nullptr);

    // The chart the fields describe; false with `why` when it cannot be drawn.
    bool Settings(printready::PitchChartSettings& chart, QString& why) const;

  protected:
    bool Plan(ChartPlan& plan, QString& why) const override;

  private:
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_step = nullptr;
};
