/*
 * Maps the Tools menu's chart commands to their handlers. Each handler builds its chart dialog,
 * parented to the owner, runs it modally and returns once it closes.
 */
#include "dialogs/chart_commands.h"

#include "base/resources.h"
#include "dialogs/order_chart_dialog.h"
#include "dialogs/pitch_chart_dialog.h"

const std::vector<Command<CChartCommands>>& CChartCommands::Commands() {
    // Built on the first call and shared by every instance from then on.
    static const std::vector<Command<CChartCommands>> table = {
        {ID_TOOLS_PITCH_CHART, &CChartCommands::OnToolsPitchChart},
        {ID_TOOLS_ORDER_CHART, &CChartCommands::OnToolsOrderChart},
    };
    return table;
}

void CChartCommands::OnToolsPitchChart() {
    CPitchChartDialog dialog(m_owner);
    dialog.exec();
}

void CChartCommands::OnToolsOrderChart() {
    COrderChartDialog dialog(m_owner);
    dialog.exec();
}
