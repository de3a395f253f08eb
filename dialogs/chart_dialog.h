// What the two calibration chart dialogs share: the printer resolution, the lens direction, the
// chart's size and its margin, a live read-out of the chart's size in dots (or why it cannot be
// made), and the two ways out: "保存..." writes the chart to a TIFF, PNG, JPEG or BMP file on a
// worker thread behind a progress dialog, "印刷..." draws it in memory and prints it at its true
// size. Each chart dialog adds its own fields and turns them into a plan: the output's size and
// the engine call that draws it. The fields are remembered between runs under a settings group.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/units.h"
#include "printready/interlacer.h"
#include "printready/lens_profile.h"
#include "printready/print_size.h"
#include "printready/row_writer.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPrinter;

// A chart ready to be drawn: the output's size in dots, margin included, its resolution, a line
// about the chart for the read-out, and the engine call that streams its rows.
struct ChartPlan {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int dpiX = 0;
    int dpiY = 0;
    QString detail;  // after the size in the read-out; may be empty
    std::function<printready::InterlaceResult(printready::RowWriter&,
                                              const printready::InterlaceControl&)>
        write;
};

// The shared fields as read.
struct ChartCommonFields {
    int dpiX = 0;
    int dpiY = 0;
    LensDirection direction = kLensVertical;
    printready::PrintSize size;  // the chart without its margin
    printready::ProfileLength margin;
    printready::ProfileLength bleed;  // only where the dialog has a bleed field
};

class CChartDialog : public QDialog {
    Q_OBJECT

  public:
    ~CChartDialog() override;

    // The read-out as shown: the size in dots and the chart's detail, or why it cannot be made.
    QString ReadoutText() const;
    // Writes the chart to `path`, its format from the extension, behind the progress dialog.
    // False when the chart or the file is refused (said in a message box), the write failed
    // (said) or was cancelled (silent); a file already at `path` is then kept as it was.
    bool SaveChart(const QString& path);
    // Draws the chart in memory and prints it at its true size on `printer`, set up already.
    // False when refused, cancelled or the printer failed (said, except a cancel).
    bool PrintChart(QPrinter& printer);

    // The printer "印刷..." offers in the print dialog; null for the dialog's own. Not owned.
    void SetPrinter(QPrinter* printer) { m_givenPrinter = printer; }

  public slots:
    void OnSave();   // "保存...": asks for the file, then SaveChart
    void OnPrint();  // "印刷...": the print dialog at the chart's resolution, then PrintChart
    void UpdateReadout();

  protected:
    // `twoAxes`: the resolution may be given as "1440 x 720"; `withBleed`: a bleed field follows
    // the margin. `group` names the settings group the fields are remembered under.
    CChartDialog(QWidget* parent, int dialogId, const char* title, const char* group, bool twoAxes,
                 bool withBleed);

    // The chart's plan from the fields; false with `why` (shown to the user) when it cannot be
    // made.
    virtual bool Plan(ChartPlan& plan, QString& why) const = 0;

    // The grid of the fields: label, field and unit columns. The dialog adds its own rows, then
    // the shared ones with AddCommonFields.
    QGridLayout* Fields() const { return m_fields; }
    // The rows of the resolution, direction, size, margin and (if any) bleed.
    void AddCommonFields();
    // A row of the grid: the label, a right-aligned edit named `id`, and a unit text if any.
    QLineEdit* AddEdit(QGridLayout* grid, int id, const char* label, const char* unit);
    // A row of the grid with a drop-down list named `id`.
    QComboBox* AddList(QGridLayout* grid, int id, const char* label, const QStringList& items);
    // Reads the shared fields; false with `why` when one is not a number or the size, the
    // margin or the bleed is refused.
    bool ReadCommon(ChartCommonFields& fields, QString& why) const;
    // Reads a number field (a decimal with "."); false with `why` naming the field.
    bool ReadNumber(const QLineEdit* field, const char* label, double& value, QString& why) const;
    // Says why the chart cannot be made, in a message box.
    void Refuse(const QString& why);
    // Plan, or false after saying why not.
    bool PlanOrRefuse(ChartPlan& plan);
    // The edits, lists and check boxes that the read-out follows.
    void WatchFields();
    // Restores the fields from the settings group (call once the fields exist).
    void RestoreFields();
    void RememberFields() const;

    void done(int result) override;

    QComboBox* m_dpi = nullptr;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_width = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QLineEdit* m_margin = nullptr;
    QComboBox* m_marginUnit = nullptr;
    QLineEdit* m_bleed = nullptr;
    QComboBox* m_bleedUnit = nullptr;
    QComboBox* m_compression = nullptr;  // printready::TiffCompression's order

  private:
    // A length field with its unit as the engine takes it: 0 without a unit for an empty or
    // zero field.
    bool ReadLength(const QLineEdit* field, const QComboBox* unit, const char* label,
                    printready::ProfileLength& length, QString& why) const;

    QString m_group;
    bool m_twoAxes;
    bool m_withBleed;
    QGridLayout* m_fields = nullptr;
    QLabel* m_readout = nullptr;
    QString m_lastPath;
    std::unique_ptr<QPrinter> m_printer;
    QPrinter* m_givenPrinter = nullptr;
};
