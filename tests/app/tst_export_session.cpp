// The print-ready export as a user reaches it in the running program: frames opened through the
// composition panel, then "印刷用に書き出し" from the File menu and from the panel's button, the
// dialog filled in and run. The file is read back: every dot shows the frame whose strip lies
// under its centre.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "dialogs/composition_panel.h"
#include "dialogs/dialog_support.h"
#include "dialogs/print_ready_export_dialog.h"
#include "document/tavelin_doc.h"
#include "printready/open_frame_source.h"
#include "tests/support/controls.h"
#include "tests/support/private_settings.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

QRgb FrameColour(int k) {
    return qRgb(40 + 70 * k, 200 - 60 * k, 90);
}

}  // namespace

class TestExportSession : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        fixtures::KeepSettingsIn(m_dir.path());
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }

    void exportFromTheMenuAndThePanel() {
        CTavelinApp app(&m_ui);
        QVERIFY(app.InitInstance({QStringLiteral("tavelin")}));
        CMainFrame* frame = app.GetMainFrame();
        CCompositionPanel* panel = frame->GetActiveView()->m_pCompositionPanel;
        QAction* menuItem = frame->FindCommandAction(ID_FILE_EXPORT_PRINT_READY);
        QVERIFY(menuItem != nullptr);
        frame->UpdateCommandUI();
        QVERIFY(!menuItem->isEnabled());  // nothing to export yet

        // Three frames of one colour each, opened with the panel's "開く".
        QStringList paths;
        for (int k = 0; k < 3; ++k) {
            QImage image(12, 8, QImage::Format_RGB888);
            image.fill(FrameColour(k));
            paths << m_dir.filePath(QStringLiteral("f%1.png").arg(k));
            QVERIFY(image.save(paths.last(), "PNG"));
        }
        m_ui.QueueFiles(paths);
        Control<QPushButton>(panel, dlg::kOpen)->click();
        QCOMPARE(app.GetDocument()->m_sources.size(), std::size_t{3});
        frame->UpdateCommandUI();
        QVERIFY(menuItem->isEnabled());

        // From the menu: 300 dpi, 37.5 LPI (8 dots a lens), 1 inch wide, phase 0.25.
        const QString output = m_dir.filePath(QStringLiteral("print.tif"));
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            auto* dpi = Control<QComboBox>(dialog, dlg::kExportDpi);
            dpi->setCurrentText(QStringLiteral("300"));
            Control<QLineEdit>(dialog, dlg::kExportLpi)->setText(QStringLiteral("37.5"));
            Control<QLineEdit>(dialog, dlg::kExportWidth)->setText(QStringLiteral("1"));
            Control<QComboBox>(dialog, dlg::kExportWidthUnit)->setCurrentIndex(kUnitInch);
            Control<QLineEdit>(dialog, dlg::kExportHeight)->clear();
            Control<QLineEdit>(dialog, dlg::kExportPhase)->setText(QStringLiteral("0.25"));
            Control<QLineEdit>(dialog, dlg::kExportOutput)->setText(output);
            Control<QPushButton>(dialog, dlg::kExportRun)->click();
            ran = true;
            Control<QPushButton>(dialog, dlg::kExportClose)->click();
        });
        menuItem->trigger();
        QVERIFY(ran);
        QCOMPARE(m_ui.boxes.size(), 1);
        QVERIFY2(m_ui.boxes[0].text.startsWith(QStringLiteral("書き出しました: ")),
                 qPrintable(m_ui.boxes[0].text));

        std::string error;
        std::unique_ptr<printready::FrameSource> file =
            printready::OpenFrameSource(PathBytes(output), {}, error);
        QVERIFY2(file != nullptr, error.c_str());
        QCOMPARE(file->Width(), 300);
        QCOMPARE(file->Height(), 200);
        std::vector<std::uint8_t> row(3 * 300);
        for (int y = 0; y < 200; ++y) {
            QVERIFY(file->ReadRows(row.data(), 1));
            for (int x = 0; x < 300; ++x) {
                // Dot x covers lens coordinates from x * 37.5 / 300 + 0.25; three strips a lens.
                const double u = (x + 0.5) * 37.5 / 300.0 + 0.25;
                const QRgb want = FrameColour(static_cast<int>((u - std::floor(u)) * 3));
                const QRgb got = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
                QVERIFY2(got == want, qPrintable(QStringLiteral("dot (%1, %2)").arg(x).arg(y)));
            }
        }

        // The panel's button opens the same dialog, with the settings just used.
        QString shownLpi;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog != nullptr);
            shownLpi = Control<QLineEdit>(dialog, dlg::kExportLpi)->text();
            Control<QPushButton>(dialog, dlg::kExportClose)->click();
        });
        Control<QPushButton>(panel, dlg::kPanelExport)->click();
        QCOMPARE(shownLpi, QStringLiteral("37.5"));
    }

  private:
    QTemporaryDir m_dir;
    ScriptedUi m_ui;
};

QTEST_MAIN(TestExportSession)
#include "tst_export_session.moc"
