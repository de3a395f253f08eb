// The calibration charts in the main window's Tools menu: "ピッチチャート..." and
// "フレーム順チャート..." each open their dialog, modal over the window. The charts need no
// document: they can be made before any frame is open.
#pragma once

#include <vector>

#include "base/command_target.h"

class QWidget;

class CChartCommands : public CommandTable<CChartCommands> {
  public:
    // `owner` parents the dialogs and outlives this object.
    explicit CChartCommands(QWidget* owner) : m_owner(owner) {}

    static const std::vector<Command<CChartCommands>>& Commands();
    void OnToolsPitchChart();
    void OnToolsOrderChart();

  private:
    QWidget* m_owner;
};
