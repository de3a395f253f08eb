// The size calculator driven as a user would: typing, choosing units with the keyboard and
// pressing its buttons, headless.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/size_calculator_dialog.h"
#include "tests/support/controls.h"

// Drives the size calculator dialog through real input events: init gives each test a fresh
// dialog, shown and active, and cleanup destroys it. The private helpers find controls by their
// dialog id, type into edits by clicking, selecting all and deleting, step combo boxes with arrow
// keys and press buttons with mouse clicks, so every value goes through the dialog's own
// validators and handlers. Most expected numbers assume a lens pitch of 60 per inch and 2 pixels
// per lens.
class SizeCalculatorTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void startsEmptyWithMillimetres();
    void finishedSizeToPixels_data();
    void finishedSizeToPixels();
    void pixelsToFinishedSize_data();
    void pixelsToFinishedSize();
    void invalidLensInputsEmptyBothResults();
    void eachAxisOnItsOwn();
    void lensDirectionChangesNothing();
    void typingIsLimited();
    void onlyTheCloseButtonEndsTheDialog();

  private:
    template <class T>
    T* Child(int id) const {
        // Resolves a control under the current dialog, so it is only usable between init and
        // cleanup.
        return Control<T>(m_dialog.get(), id);
    }
    void Type(int id, const QString& text);
    void Choose(int comboId, int item);
    void Press(int id) { QTest::mouseClick(Child<QPushButton>(id), Qt::LeftButton); }
    QString Text(int id) const { return Child<QLineEdit>(id)->text(); }
    QStringList AllTexts() const;

    std::unique_ptr<CSizeCalculatorDialog> m_dialog;
};

void SizeCalculatorTest::init() {
    m_dialog = std::make_unique<CSizeCalculatorDialog>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void SizeCalculatorTest::cleanup() {
    m_dialog.reset();
}

void SizeCalculatorTest::Type(int id, const QString& text) {
    QLineEdit* edit = Child<QLineEdit>(id);
    // Clicking first gives the edit focus, so the key events that follow go to it.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    // Deleting the selection makes the new text replace the old instead of appending to it; an
    // empty text therefore leaves the field empty, which is how the tests clear a field.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void SizeCalculatorTest::Choose(int comboId, int item) {
    QComboBox* combo = Child<QComboBox>(comboId);
    combo->setFocus(Qt::TabFocusReason);
    // A combo with no current item reports -1; the first Down selects item 0, so the loops below
    // start from a real index.
    if (combo->currentIndex() < 0) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    // Arrow keys rather than setCurrentIndex, so each step arrives as a user choice and emits
    // activated, which lensDirectionChangesNothing counts.
    while (combo->currentIndex() < item) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    while (combo->currentIndex() > item) {
        QTest::keyClick(combo, Qt::Key_Up);
    }
    QCOMPARE(combo->currentIndex(), item);
}

QStringList SizeCalculatorTest::AllTexts() const {
    QStringList texts;
    // Snapshot of the six edits and then both unit combos in a fixed order, so two snapshots
    // compare field by field.
    for (int id : {dlg::kLensPitch, dlg::kPixelsPerLens, dlg::kFinishedWidth, dlg::kFinishedHeight,
                   dlg::kMaxWidth, dlg::kMaxHeight}) {
        texts << Text(id);
    }
    texts << Child<QComboBox>(dlg::kWidthUnit)->currentText()
          << Child<QComboBox>(dlg::kHeightUnit)->currentText();
    return texts;
}

void SizeCalculatorTest::startsEmptyWithMillimetres() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("仕上がりサイズと画像サイズの計算"));
    for (int id : {dlg::kLensPitch, dlg::kPixelsPerLens, dlg::kFinishedWidth, dlg::kFinishedHeight,
                   dlg::kMaxWidth, dlg::kMaxHeight}) {
        QCOMPARE(Text(id), QString());
    }
    QCOMPARE(Child<QComboBox>(dlg::kWidthUnit)->currentText(), QStringLiteral("mm"));
    QCOMPARE(Child<QComboBox>(dlg::kHeightUnit)->currentText(), QStringLiteral("mm"));
    // The lens direction list starts with neither of its two items chosen.
    QCOMPARE(Child<QComboBox>(dlg::kLensDirection)->currentIndex(), -1);
    QCOMPARE(Child<QComboBox>(dlg::kLensDirection)->count(), 2);
    // No close box and no system menu: the close button is the only way out.
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    // Without the close hint and the system menu, the window offers no close box and no Alt+F4
    // menu entry.
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(m_dialog->isModal());
}

void SizeCalculatorTest::finishedSizeToPixels_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("pixels");
    // 100 mm is 3.937 in; at 60 lenses per inch that is 236.2 lenses, and at 2 pixels per lens
    // 472.4 pixels, shown as 472. 10 cm is the same length; 4 in gives 240 lenses and 480 pixels.
    QTest::newRow("100 mm") << "100" << 0 << "472";
    QTest::newRow("10 cm") << "10" << 1 << "472";
    QTest::newRow("4 inches") << "4" << 2 << "480";
    // 1e30 mm is far past a 32-bit pixel count, so the results come back empty rather than as a
    // wrapped number.
    QTest::newRow("too large for 32 bits") << "1e30" << 0 << "";
}

void SizeCalculatorTest::finishedSizeToPixels() {
    QFETCH(QString, size);
    QFETCH(int, unit);
    QFETCH(QString, pixels);
    Type(dlg::kLensPitch, QStringLiteral("60"));
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    Type(dlg::kFinishedWidth, size);
    Type(dlg::kFinishedHeight, size);
    // A stale 999 in the result shows that the button replaces an old result, and in the overflow
    // row that it empties it.
    Type(dlg::kMaxWidth, QStringLiteral("999"));
    Choose(dlg::kWidthUnit, unit);
    Choose(dlg::kHeightUnit, unit);
    Press(dlg::kImageSizeFromFinished);
    QCOMPARE(Text(dlg::kMaxWidth), pixels);
    QCOMPARE(Text(dlg::kMaxHeight), pixels);
    QCOMPARE(Text(dlg::kFinishedWidth), size);  // the inputs stay as typed
}

void SizeCalculatorTest::pixelsToFinishedSize_data() {
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("size");
    // The expected sizes match 473 pixels rounded up to whole lenses: 237 lenses / 60 = 3.95 in,
    // which is 100.33 mm or 10.03 cm. 472 pixels are exactly 236 lenses, 99.91 mm, so 100 mm to
    // pixels and back does not return 100.
    QTest::newRow("473 px in mm") << "473" << 0 << "100.33";
    QTest::newRow("473 px in cm") << "473" << 1 << "10.03";
    QTest::newRow("473 px in inches") << "473" << 2 << "3.95";
    QTest::newRow("472 px: not the 100 mm it came from") << "472" << 0 << "99.91";
    // Zero pixels give an empty size, not 0.
    QTest::newRow("no pixels") << "0" << 0 << "";
}

void SizeCalculatorTest::pixelsToFinishedSize() {
    QFETCH(QString, pixels);
    QFETCH(int, unit);
    QFETCH(QString, size);
    Type(dlg::kLensPitch, QStringLiteral("60"));
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    Type(dlg::kMaxWidth, pixels);
    Type(dlg::kMaxHeight, pixels);
    // A stale finished width of 1 must be overwritten by the result.
    Type(dlg::kFinishedWidth, QStringLiteral("1"));
    Choose(dlg::kWidthUnit, unit);
    Choose(dlg::kHeightUnit, unit);
    Press(dlg::kFinishedFromImageSize);
    QCOMPARE(Text(dlg::kFinishedWidth), size);
    QCOMPARE(Text(dlg::kFinishedHeight), size);
}

void SizeCalculatorTest::invalidLensInputsEmptyBothResults() {
    const struct {
        const char* pitch;
        const char* ppl;
    } cases[] = {{"0.5", "2"}, {"251", "2"}, {"", "2"}, {"60", ""}, {"60", "0"}, {"abc", "2"}};
    for (const auto& c : cases) {
        Type(dlg::kLensPitch, QString::fromLatin1(c.pitch));
        Type(dlg::kPixelsPerLens, QString::fromLatin1(c.ppl));
        Type(dlg::kFinishedWidth, QStringLiteral("100"));
        Type(dlg::kFinishedHeight, QStringLiteral("100"));
        // Results preset to 5 and then 473, so an empty field afterwards proves the button cleared
        // it; the pitch text names the failing case.
        Type(dlg::kMaxWidth, QStringLiteral("5"));
        Type(dlg::kMaxHeight, QStringLiteral("5"));
        Press(dlg::kImageSizeFromFinished);
        QVERIFY2(Text(dlg::kMaxWidth).isEmpty() && Text(dlg::kMaxHeight).isEmpty(), c.pitch);
        Type(dlg::kMaxWidth, QStringLiteral("473"));
        Type(dlg::kMaxHeight, QStringLiteral("473"));
        Press(dlg::kFinishedFromImageSize);
        QVERIFY2(Text(dlg::kFinishedWidth).isEmpty() && Text(dlg::kFinishedHeight).isEmpty(),
                 c.pitch);
    }
}

void SizeCalculatorTest::eachAxisOnItsOwn() {
    Type(dlg::kLensPitch, QStringLiteral("60"));
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    Type(dlg::kFinishedWidth, QStringLiteral("100"));
    Type(dlg::kMaxHeight, QStringLiteral("123"));
    // Only the width has a finished size, so only the width gets pixels; the height's stale 123 is
    // emptied, not kept.
    Press(dlg::kImageSizeFromFinished);
    QCOMPARE(Text(dlg::kMaxWidth), QStringLiteral("472"));
    QCOMPARE(Text(dlg::kMaxHeight), QString());

    // The height's pixels are cleared so that the reverse calculation also has input on one axis
    // only.
    Type(dlg::kMaxHeight, QString());
    Type(dlg::kMaxWidth, QStringLiteral("473"));
    Type(dlg::kFinishedHeight, QStringLiteral("7"));
    Press(dlg::kFinishedFromImageSize);
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("100.33"));
    // With no height in pixels, the stale finished height of 7 is emptied.
    QCOMPARE(Text(dlg::kFinishedHeight), QString());
}

void SizeCalculatorTest::lensDirectionChangesNothing() {
    Type(dlg::kLensPitch, QStringLiteral("60"));
    Type(dlg::kPixelsPerLens, QStringLiteral("2"));
    Type(dlg::kFinishedWidth, QStringLiteral("100"));
    Type(dlg::kMaxWidth, QStringLiteral("473"));
    const QStringList before = AllTexts();
    QSignalSpy chosen(Child<QComboBox>(dlg::kLensDirection), &QComboBox::activated);
    Choose(dlg::kLensDirection, 1);
    Choose(dlg::kLensDirection, 0);
    // From no choice, item 1 takes two Down keys and item 0 one Up key, so at least two
    // activations were seen.
    QVERIFY(chosen.count() >= 2);
    QCOMPARE(AllTexts(), before);

    // Nor does it change a result.
    Press(dlg::kImageSizeFromFinished);
    // The result with item 0 chosen, compared below with the result after choosing item 1.
    const QString vertical = Text(dlg::kMaxWidth);
    Choose(dlg::kLensDirection, 1);
    Press(dlg::kImageSizeFromFinished);
    QCOMPARE(Text(dlg::kMaxWidth), vertical);
}

void SizeCalculatorTest::typingIsLimited() {
    Type(dlg::kPixelsPerLens, QStringLiteral("1234"));
    // Pixels per lens takes at most two characters.
    QCOMPARE(Text(dlg::kPixelsPerLens), QStringLiteral("12"));
    Type(dlg::kMaxWidth, QStringLiteral("12a34567890"));
    // The letter is refused and digits stop at seven.
    QCOMPARE(Text(dlg::kMaxWidth), QStringLiteral("1234567"));
    Type(dlg::kLensPitch, QStringLiteral("60.12345"));
    // The pitch keeps three decimals.
    QCOMPARE(Text(dlg::kLensPitch), QStringLiteral("60.123"));
    Type(dlg::kFinishedWidth, QStringLiteral("1e-3abcd"));
    // The finished width admits exponent notation and letters but stops at seven characters.
    QCOMPARE(Text(dlg::kFinishedWidth), QStringLiteral("1e-3abc"));
}

void SizeCalculatorTest::onlyTheCloseButtonEndsTheDialog() {
    // exec shows the dialog itself and runs its own event loop; the zero-delay timer runs inside
    // that loop once the modal dialog is up.
    m_dialog->hide();
    bool stillOpenAfterKeys = false;
    bool stillOpenAfterCloseRequest = false;
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        // Escape and Return, the keys a dialog normally maps to reject and the default button,
        // must leave it open.
        QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClick(modal, Qt::Key_Return);
        stillOpenAfterKeys = modal->isVisible();
        modal->close();  // the window manager's close (Alt+F4)
        stillOpenAfterCloseRequest = modal->isVisible();
        // The close button is the one path out, and exec returns Accepted for it.
        QTest::mouseClick(Control<QPushButton>(modal, dlg::kCalculatorClose), Qt::LeftButton);
    });
    const int result = m_dialog->exec();
    QVERIFY(stillOpenAfterKeys);
    QVERIFY(stillOpenAfterCloseRequest);
    QCOMPARE(result, static_cast<int>(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(SizeCalculatorTest)
#include "test_size_calculator.moc"
