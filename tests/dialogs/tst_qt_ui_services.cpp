// The Qt implementation of UiServices, driven headless: the save dialog's filters, its initial
// filter and the index it reports, no overwrite question from the dialog itself, and the message
// boxes' icons and buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "dialogs/qt_ui_services.h"
#include "tests/support/private_settings.h"

namespace {

// Each filter is a name and its patterns separated by '|', with '||' ending the list, and several
// patterns in one entry are separated by "; ".
const QString kSaveFilter = QString::fromUtf8(
    "ビットマップ(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg||");

// Runs `answer` on the next modal dialog once it is shown.
void AnswerNextModal(QObject* context, std::function<void(QWidget*)> answer) {
    // A zero-delay single shot fires only once an event loop runs, and here that is the loop the
    // modal dialog starts inside the call under test. So each answer must be queued before that
    // call, and each answer serves exactly one dialog.
    QTimer::singleShot(0, context, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failing QVERIFY or QCOMPARE inside the lambda returns from the lambda only, but the
        // failure is still recorded against the running test.
        QVERIFY(modal != nullptr);
        answer(modal);
    });
}

}  // namespace

// Registering the enum lets QTest::addColumn and QFETCH carry UiServices::Button values in
// data-driven rows.
Q_DECLARE_METATYPE(UiServices::Button)

class TestQtUiServices : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The folder last used is remembered in the settings: the test's own, not the user's.
        QVERIFY(settingsDir.isValid());
        // The folder is a member, so it outlives every test function and holds what one
        // QtUiServices saves for the next to read.
        fixtures::KeepSettingsIn(settingsDir.path());
    }

    void filtersKeepTheirNamesAndPatterns() {
        const QStringList expected = {QString::fromUtf8("ビットマップ(*.bmp) (*.bmp)"),
                                      QString::fromUtf8("PNGファイル(*.png) (*.png)"),
                                      QString::fromUtf8("JPEGファイル(*.jpg) (*.jpg *.jpeg)")};
        // Each name keeps its own text, and its patterns are appended in parentheses. For example,
        // "JPEGファイル(*.jpg)" with "*.jpg; *.jpeg" becomes "JPEGファイル(*.jpg) (*.jpg *.jpeg)", the ";
        // " turning into a space.
        QCOMPARE(QtNameFilters(kSaveFilter), expected);
    }

    void saveDialogReportsTheChosenFilterAndNeverAsksToOverwrite() {
        QTemporaryDir dir;
        // The target file must already exist, so the dialog would have a reason to ask about
        // overwriting it.
        const QString existing = dir.filePath(QStringLiteral("there.jpg"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString shownFilter;
        AnswerNextModal(this, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            // The combo is found by its object name inside QFileDialog's widget-based layout, so
            // this check needs the non-native dialog.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            // The combo shows the filter's name alone, without the pattern list that QtNameFilters
            // appends.
            shownFilter = types->currentText();  // the initial filter, as the user sees it
            // Index 2 of the 0-based list is the JPEG entry, which differs from the initial
            // filter, so the reported index must follow the user's change.
            dialog->selectNameFilter(QtNameFilters(kSaveFilter)[2]);
            dialog->selectFile(existing);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QtUiServices ui;
        const UiServices::FileDialogResult result =
            ui.GetSaveFileName(nullptr, QString(), kSaveFilter, 2);
        QCOMPARE(shownFilter, QString::fromUtf8("PNGファイル(*.png)"));
        QVERIFY(result.accepted);
        QCOMPARE(result.paths, QStringList{existing});
        // The JPEG filter, at 0-based position 2, comes back as 3, so the result is 1-based as
        // well.
        QCOMPARE(result.filterIndex, 3);
        QVERIFY(QApplication::activeModalWidget() == nullptr);  // no question was left open
    }

    void cancelledSaveDialogReturnsNothing() {
        // Closing the dialog counts as cancelling, so the result is not accepted.
        AnswerNextModal(this, [](QWidget* modal) { modal->close(); });
        QtUiServices ui;
        QVERIFY(!ui.GetSaveFileName(nullptr, QString(), kSaveFilter, 0).accepted);
    }

    void messageBoxesCarryTheirIconAndButtons() {
        QtUiServices ui;
        AnswerNextModal(this, [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->windowTitle(), QStringLiteral("tavelin"));
            QCOMPARE(box->text(), QString::fromUtf8("画像の保存に失敗しました。"));
            // An error message carries only an Ok button.
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(ui.MessageBox(nullptr, QString::fromUtf8("画像の保存に失敗しました。"),
                               QStringLiteral("tavelin"), UiServices::Icon::Error),
                 UiServices::Button::Ok);

        // Each pass queues its own answer, because a single shot answers only one box.
        for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
            AnswerNextModal(this, [answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                QCOMPARE(box->icon(), QMessageBox::Warning);
                QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
                // The default is No, so pressing Enter would decline the question.
                QVERIFY(box->defaultButton() == box->button(QMessageBox::No));
                box->button(answer)->click();
            });
            const UiServices::Button pressed =
                ui.MessageBox(nullptr, QStringLiteral("x"), QStringLiteral("tavelin"),
                              UiServices::Icon::Warning, true);
            QCOMPARE(pressed,
                     answer == QMessageBox::Yes ? UiServices::Button::Yes : UiServices::Button::No);
        }
    }

    // The question before work is lost: Save, Discard and Cancel, Save the default, and Esc
    // (as the close box) keeps the work.
    void askToSaveOffersSaveDiscardAndCancel_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<UiServices::Button>("expected");
        QTest::newRow("Save") << "save" << UiServices::Button::Save;
        QTest::newRow("Discard") << "discard" << UiServices::Button::Discard;
        QTest::newRow("Cancel") << "cancel" << UiServices::Button::Cancel;
        // Esc acts as the escape button, and that maps to Cancel.
        QTest::newRow("Esc") << "esc" << UiServices::Button::Cancel;
        // Enter presses the default button, which is Save.
        QTest::newRow("Enter") << "enter" << UiServices::Button::Save;
    }
    void askToSaveOffersSaveDiscardAndCancel() {
        QFETCH(QString, press);
        QFETCH(UiServices::Button, expected);
        AnswerNextModal(this, [press](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QCOMPARE(box->standardButtons(),
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            QVERIFY(box->defaultButton() == box->button(QMessageBox::Save));
            QCOMPARE(box->text(), QStringLiteral("changed"));
            if (press == QLatin1String("esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (press == QLatin1String("enter")) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                // Any press other than "save" or "discard" falls through to the Cancel button.
                box->button(press == QLatin1String("save")      ? QMessageBox::Save
                            : press == QLatin1String("discard") ? QMessageBox::Discard
                                                                : QMessageBox::Cancel)
                    ->click();
            }
        });
        QtUiServices ui;
        QCOMPARE(ui.AskToSave(nullptr, QStringLiteral("changed"), QStringLiteral("tavelin")),
                 expected);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Every file dialog starts in the folder of the file last chosen in one, in this run and the
    // next; a name without a folder is put there, a full path keeps its own.
    void fileDialogsStartInTheFolderLastUsed() {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("a.png"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString filter = QStringLiteral("PNG|*.png||");
        // The instance is held by pointer so it can be replaced later, which stands in for a fresh
        // run that reads only the stored settings.
        auto ui = std::make_unique<QtUiServices>();
        AnswerNextModal(this, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->selectFile(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Accepting a chosen file records its folder as the one last used.
        QVERIFY(ui->GetOpenFileNames(nullptr, filter).accepted);

        // The helper records the dialog's starting folder and preselected files, then rejects the
        // dialog. A rejected dialog chooses nothing, so it does not move the remembered folder.
        const auto startsIn = [&](const std::function<void()>& open) {
            QString folder;
            QStringList selected;
            AnswerNextModal(this, [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog != nullptr);
                folder = dialog->directory().absolutePath();
                selected = dialog->selectedFiles();
                dialog->reject();
            });
            open();
            return std::make_pair(folder, selected);
        };
        // The path is made absolute so it matches dialog->directory().absolutePath() character for
        // character.
        const QString folder = QDir(dir.path()).absolutePath();
        QCOMPARE(startsIn([&] { ui->GetOpenFileNames(nullptr, filter); }).first, folder);
        QCOMPARE(startsIn([&] { ui->GetSaveFileName(nullptr, QString(), filter, 1); }).first,
                 folder);
        const auto named =
            startsIn([&] { ui->GetSaveFileName(nullptr, QStringLiteral("card.png"), filter, 1); });
        QCOMPARE(named.first, folder);
        // A bare file name is joined to the remembered folder, for example the folder plus
        // "/card.png".
        QCOMPARE(named.second, QStringList{QDir(folder).filePath(QStringLiteral("card.png"))});
        // The next run remembers it.
        ui = std::make_unique<QtUiServices>();
        // The new instance has no state of its own, so the folder can only come from the settings
        // kept in settingsDir.
        QCOMPARE(startsIn([&] { ui->GetOpenFileNames(nullptr, filter); }).first, folder);
        // A full path starts in its own folder.
        QTemporaryDir other;
        // b.png is never created; only its folder matters to the dialog.
        const QString elsewhere = QDir(other.path()).filePath(QStringLiteral("b.png"));
        const auto full = startsIn([&] { ui->GetSaveFileName(nullptr, elsewhere, filter, 1); });
        QCOMPARE(full.first, QDir(other.path()).absolutePath());
    }

    void waitCursorNestsAndUnwinds() {
        QtUiServices ui;
        ui.BeginWaitCursor();
        ui.BeginWaitCursor();
        // Two begins nest, and the override shows the wait cursor.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // changeOverrideCursor replaces the top override without pushing a new one, so the nesting
        // depth stays at two.
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
        // RestoreWaitCursor puts the wait cursor back after something else has changed it.
        ui.RestoreWaitCursor();
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui.EndWaitCursor();
        ui.EndWaitCursor();
        // After two begins, the third end must not pop anything further.
        ui.EndWaitCursor();  // one too many changes nothing
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

  private:
    QTemporaryDir settingsDir;
};

// QTEST_MAIN supplies the application object that the dialogs need. The .moc include is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestQtUiServices)
#include "tst_qt_ui_services.moc"
