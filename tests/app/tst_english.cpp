// The user interface in English: no Japanese text left in the window, its menus, its panels and
// messages; the language menu; the choice remembered for the next start; the system's locale.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/about_dialog.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "dialogs/composition_panel.h"
#include "dialogs/job_commands.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/order_chart_dialog.h"
#include "dialogs/pitch_chart_dialog.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/qt_resources.h"
#include "dialogs/size_calculator_dialog.h"
#include "tests/support/private_settings.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

// Kana, CJK ideographs and symbols, and the half- and full-width forms.
bool HasJapanese(const QString& text) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return japanese.match(text).hasMatch();
}

// An access key written as "(&D)" after the text, the Japanese way, where English underlines a
// letter of the text itself ("&Resolution").
bool HasBracketedAccessKey(const QString& text) {
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    return bracketed.match(text).hasMatch();
}

// "where: text" for every Japanese text (or Japanese access key), so that a failure names all of
// them at once.
void CollectJapanese(const QString& where, const QString& text, QStringList& found) {
    if (HasJapanese(text) || HasBracketedAccessKey(text)) {
        found << where + QStringLiteral(": ") + text;
    }
}

void CollectMenu(const QString& where, const QMenu* menu, QStringList& found) {
    CollectJapanese(where, menu->title(), found);
    for (const QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            CollectMenu(where + QLatin1Char('>') + action->text(), action->menu(), found);
            continue;
        }
        const QString name = where + QLatin1Char('>') + action->objectName();
        // Japanese is named in itself in the language menu, so that it can be found.
        if (action->objectName() != QLatin1String("ID_VIEW_LANGUAGE_JAPANESE")) {
            CollectJapanese(name, action->text(), found);
        }
        CollectJapanese(name + QStringLiteral(" (prompt)"), action->statusTip(), found);
        CollectJapanese(name + QStringLiteral(" (tooltip)"), action->toolTip(), found);
    }
}

// The texts of a window and of every control in it.
void CollectWidget(const QString& where, const QWidget* widget, QStringList& found) {
    CollectJapanese(where + QStringLiteral(" title"), widget->windowTitle(), found);
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        CollectJapanese(where + QStringLiteral(" label"), label->text(), found);
    }
    for (const QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
        CollectJapanese(where + QStringLiteral(" button"), button->text(), found);
    }
    for (const QGroupBox* group : widget->findChildren<QGroupBox*>()) {
        CollectJapanese(where + QStringLiteral(" group"), group->title(), found);
    }
    for (const QComboBox* combo : widget->findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i) {
            CollectJapanese(where + QStringLiteral(" list"), combo->itemText(i), found);
        }
    }
    for (const QTreeWidget* tree : widget->findChildren<QTreeWidget*>()) {
        const QTreeWidgetItem* header = tree->headerItem();
        for (int c = 0; c < header->columnCount(); ++c) {
            CollectJapanese(where + QStringLiteral(" heading"), header->text(c), found);
        }
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            CollectJapanese(where + QStringLiteral(" row"), tree->topLevelItem(r)->text(0), found);
        }
    }
}

}  // namespace

class TestEnglish : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The language choice is stored in the settings: keep them away from the user's.
        QVERIFY(settingsDir.isValid());
        fixtures::KeepSettingsIn(settingsDir.path());
    }

    void init() {
        qputenv("TAVELIN_LANGUAGE", "en");
        QSettings().remove(QString::fromLatin1(kLanguageSetting));
        Start();
    }

    void cleanup() {
        app.reset();
        qputenv("TAVELIN_LANGUAGE", "ja");
        InstallLanguage(UiLanguage::Japanese);
    }

    // Whether the texts fit their controls is checked with known fonts by app_tst_label_fit.
    void noJapaneseLeft() {
        QStringList found;
        for (const QAction* popup : frame->menuBar()->actions()) {
            CollectMenu(popup->text(), popup->menu(), found);
        }
        QMenu* context = frame->GetActiveView()->CreateContextMenu(frame);
        CollectMenu(QStringLiteral("context"), context, found);
        delete context;
        CollectWidget(QStringLiteral("status bar"), frame->statusBar(), found);
        CollectJapanese(QStringLiteral("status message"), frame->statusBar()->currentMessage(),
                        found);
        CCompositionPanel* panel = frame->GetActiveView()->m_pCompositionPanel;
        QVERIFY(panel != nullptr);
        CollectWidget(QStringLiteral("panel"), panel, found);
        CSizeCalculatorDialog calculator(frame);
        CollectWidget(QStringLiteral("calculator"), &calculator, found);
        CAboutDialog about(frame);
        CollectWidget(QStringLiteral("about"), &about, found);
        CPrintReadyExportDialog exportDialog(frame, frame->GetActiveView()->GetDocument(), {});
        CollectWidget(QStringLiteral("export"), &exportDialog, found);
        // The calibration charts, with a read-out and with a refusal.
        CPitchChartDialog pitchChart(frame);
        CollectWidget(QStringLiteral("pitch chart"), &pitchChart, found);
        pitchChart.findChild<QLineEdit*>(QString::number(dlg::kPitchStep))->setText("x");
        CollectWidget(QStringLiteral("pitch chart refused"), &pitchChart, found);
        COrderChartDialog orderChart(frame);
        orderChart.findChild<QLineEdit*>(QString::number(dlg::kOrderFrames))->setText("16");
        CollectWidget(QStringLiteral("order chart"), &orderChart, found);
        // The engine's reasons, in a refusal of the order chart.
        orderChart.findChild<QLineEdit*>(QString::number(dlg::kOrderFrames))->setText("17");
        CollectWidget(QStringLiteral("order chart refused"), &orderChart, found);
        // The lens preview with its summary telling that there are no frames yet.
        CLensPreviewDialog preview(frame, *frame->GetActiveView()->GetDocument());
        preview.Rebuild();
        CollectWidget(QStringLiteral("lens preview"), &preview, found);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The walk saw the English texts, not nothing.
        QCOMPARE(frame->menuBar()->actions().first()->text(), QStringLiteral("&File"));
        QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("Ready"));
        QCOMPARE(frame->FindCommandAction(ID_FILE_SAVE)->statusTip(),
                 QStringLiteral("Save the active file"));
        // The progress dialog's texts, which no window holds until long work runs.
        QCOMPARE(UiText(txt::kCancelButton), QStringLiteral("Cancel"));
    }

    // The engine's reasons read in English as the command line prints them.
    void engineReasonsAreTheCommandLinesEnglish() {
        for (const ReasonText* reason : EngineReasons()) {
            QCOMPARE(UiText(reason->text), QString::fromUtf8(reason->english));
        }
    }

    void messagesAndFileDialogsAreEnglish() {
        // A job that cannot be opened, and the file dialogs (cancelled) of jobs, images and
        // saving the finished image.
        QVERIFY(!frame->GetJobCommands()->OpenJob("/nonexistent/missing.tavelin"));
        frame->FindCommandAction(ID_FILE_OPEN_JOB)->trigger();
        frame->FindCommandAction(ID_FILE_SAVE_JOB)->trigger();
        frame->GetActiveView()
            ->m_pCompositionPanel->findChild<QAbstractButton*>(QString::number(dlg::kOpen))
            ->click();
        // The panel's export button with no frames to export.
        frame->GetActiveView()
            ->m_pCompositionPanel->findChild<QAbstractButton*>(QString::number(dlg::kPanelExport))
            ->click();
        QVERIFY(!ui.boxes.isEmpty());
        QVERIFY(ui.dialogs.size() >= 3);
        QStringList found;
        for (const ScriptedUi::Box& box : ui.boxes) {
            CollectJapanese(QStringLiteral("box"), box.text + box.caption, found);
        }
        for (const ScriptedUi::Dialog& dialog : ui.dialogs) {
            CollectJapanese(QStringLiteral("dialog filter"), dialog.filter, found);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(ui.boxes.first().text.startsWith(QStringLiteral("Cannot open the job.\n")));
    }

    void languageMenuStoresTheChoiceForTheNextStart() {
        QAction* japanese = frame->FindCommandAction(ID_VIEW_LANGUAGE_JAPANESE);
        QAction* english = frame->FindCommandAction(ID_VIEW_LANGUAGE_ENGLISH);
        QVERIFY(japanese != nullptr && english != nullptr);
        QCOMPARE(japanese->text(), QStringLiteral("日本語"));
        QCOMPARE(english->text(), QStringLiteral("English"));
        QVERIFY(english->isChecked() && !japanese->isChecked());

        japanese->trigger();
        QCOMPARE(QSettings().value(QString::fromLatin1(kLanguageSetting)).toString(),
                 QStringLiteral("ja"));
        QVERIFY(japanese->isChecked() && !english->isChecked());
        // Told in both languages; the running window keeps its language.
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes.first().text.contains(QStringLiteral("next start")));
        QVERIFY(ui.boxes.first().text.contains(QStringLiteral("次回の起動")));
        QCOMPARE(frame->menuBar()->actions().first()->text(), QStringLiteral("&File"));

        // Unpinned, the next start follows the choice.
        app.reset();
        qunsetenv("TAVELIN_LANGUAGE");
        Start();
        QCOMPARE(frame->menuBar()->actions().first()->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
        frame->FindCommandAction(ID_VIEW_LANGUAGE_ENGLISH)->trigger();
        app.reset();
        Start();
        QCOMPARE(frame->menuBar()->actions().first()->text(), QStringLiteral("&File"));
        QVERIFY(frame->FindCommandAction(ID_VIEW_LANGUAGE_ENGLISH)->isChecked());
    }

    void japanesePinnedShowsTheSourceTexts() {
        app.reset();
        QSettings().setValue(QString::fromLatin1(kLanguageSetting), QStringLiteral("en"));
        qputenv("TAVELIN_LANGUAGE", "ja");  // the pin wins over the stored choice
        Start();
        QCOMPARE(frame->menuBar()->actions().first()->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
        QCOMPARE(frame->FindCommandAction(ID_FILE_SAVE)->text(),
                 QString::fromUtf8("上書き保存(&S)\tCtrl+S"));
        QCOMPARE(frame->statusBar()->currentMessage(), QString::fromUtf8("ﾚﾃﾞｨ"));
        const QMenu* view = frame->menuBar()->actions().at(1)->menu();
        QCOMPARE(view->actions().last()->text(), QString::fromUtf8("言語 / Language(&L)"));
    }

    void systemLocaleChoosesTheLanguage_data() {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("english");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C") << false;
        QTest::newRow("C.UTF-8") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << false;
        QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << QByteArray() << false;
        QTest::newRow("ja_JP.UTF-8")
            << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8") << false;
        QTest::newRow("ja") << QByteArray() << QByteArray() << QByteArray("ja") << false;
        QTest::newRow("en_US.UTF-8")
            << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << true;
        QTest::newRow("de_DE@euro")
            << QByteArray() << QByteArray() << QByteArray("de_DE@euro") << true;
        QTest::newRow("LC_ALL over LANG")
            << QByteArray("en_GB.UTF-8") << QByteArray() << QByteArray("ja_JP.UTF-8") << true;
        QTest::newRow("LC_MESSAGES over LANG")
            << QByteArray() << QByteArray("ja_JP.UTF-8") << QByteArray("en_US.UTF-8") << false;
        QTest::newRow("LC_ALL C over LANG")
            << QByteArray("C") << QByteArray() << QByteArray("en_US.UTF-8") << false;
    }

    void systemLocaleChoosesTheLanguage() {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(bool, english);
        QCOMPARE(SystemLanguage(lcAll, lcMessages, lang) == UiLanguage::English, english);
    }

  private:
    void Start() {
        ui = ScriptedUi();
        app = std::make_unique<CTavelinApp>(&ui);
        QVERIFY(app->InitInstance({QStringLiteral("tavelin")}));
        frame = app->GetMainFrame();
    }

    QTemporaryDir settingsDir;
    ScriptedUi ui;
    std::unique_ptr<CTavelinApp> app;
    CMainFrame* frame = nullptr;
};

QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
