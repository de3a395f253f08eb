// "フレーム順チャート": numbered frames of solid colours interlaced as the print will be, with the
// lens pitch, resolution, phase, order and mirror of the print. Tilting the printed chart shows
// 1..N in order, and head-on the middle frame when the phase is right. A lens profile fills the
// fields ("プロファイルを読み込む...").
#pragma once

#include "dialogs/chart_dialog.h"
#include "printready/charts/order_chart.h"

class COrderChartDialog : public CChartDialog {
    Q_OBJECT

  public:
    explicit COrderChartDialog(QWidget* parent = nullptr);

    // The chart the fields describe; false with `why` when it cannot be made.
    bool Settings(printready::OrderChartSettings& chart, QString& why) const;
    // The lens profile of the fields (every key set), as the command line reads it; false with
    // `why` when the fields do not make a chart.
    bool Profile(printready::LensProfile& profile, QString& why) const;
    // Fills the fields with the keys the profile sets; the others keep their values.
    void ApplyProfile(const printready::LensProfile& profile);

  public slots:
    void OnLoadProfile();  // "プロファイルを読み込む...": asks for the file, then ApplyProfile
    void OnSaveProfile();  // "プロファイルを保存...": asks for the file and writes Profile

  protected:
    bool Plan(ChartPlan& plan, QString& why) const override;

  private:
    bool Read(printready::OrderChartSettings& chart, ChartCommonFields& common, QString& why) const;

    QLineEdit* m_frames = nullptr;
    QLineEdit* m_lpi = nullptr;
    QLineEdit* m_phase = nullptr;
    QCheckBox* m_reverse = nullptr;
    QCheckBox* m_mirror = nullptr;
    QComboBox* m_sampling = nullptr;
};
