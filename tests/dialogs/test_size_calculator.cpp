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
        T* child = m_dialog->findChild<T*>(QString::number(id));
        if (child == nullptr) {
            qFatal("no control %d in the calculator", id);
        }
        return child;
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
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void SizeCalculatorTest::Choose(int comboId, int item) {
    QComboBox* combo = Child<QComboBox>(comboId);
    combo->setFocus(Qt::TabFocusReason);
    if (combo->currentIndex() < 0) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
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
    for (int id : {1020, 1022, 1027, 1028, 1025, 1024}) {
        texts << Text(id);
    }
    texts << Child<QComboBox>(1029)->currentText() << Child<QComboBox>(1030)->currentText();
    return texts;
}

void SizeCalculatorTest::startsEmptyWithMillimetres() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("仕上がりサイズと画像サイズの計算"));
    for (int id : {1020, 1022, 1027, 1028, 1025, 1024}) {
        QCOMPARE(Text(id), QString());
    }
    QCOMPARE(Child<QComboBox>(1029)->currentText(), QStringLiteral("mm"));
    QCOMPARE(Child<QComboBox>(1030)->currentText(), QStringLiteral("mm"));
    QCOMPARE(Child<QComboBox>(1031)->currentIndex(), -1);
    QCOMPARE(Child<QComboBox>(1031)->count(), 2);
    // No close box and no system menu: the close button is the only way out.
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(m_dialog->isModal());
}

void SizeCalculatorTest::finishedSizeToPixels_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("pixels");
    QTest::newRow("100 mm") << "100" << 0 << "472";
    QTest::newRow("10 cm") << "10" << 1 << "472";
    QTest::newRow("4 inches") << "4" << 2 << "480";
    QTest::newRow("too large for 32 bits") << "1e30" << 0 << "";
}

void SizeCalculatorTest::finishedSizeToPixels() {
    QFETCH(QString, size);
    QFETCH(int, unit);
    QFETCH(QString, pixels);
    Type(1020, QStringLiteral("60"));
    Type(1022, QStringLiteral("2"));
    Type(1027, size);
    Type(1028, size);
    Type(1025, QStringLiteral("999"));
    Choose(1029, unit);
    Choose(1030, unit);
    Press(1033);
    QCOMPARE(Text(1025), pixels);
    QCOMPARE(Text(1024), pixels);
    QCOMPARE(Text(1027), size);  // the inputs stay as typed
}

void SizeCalculatorTest::pixelsToFinishedSize_data() {
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("size");
    QTest::newRow("473 px in mm") << "473" << 0 << "100.33";
    QTest::newRow("473 px in cm") << "473" << 1 << "10.03";
    QTest::newRow("473 px in inches") << "473" << 2 << "3.95";
    QTest::newRow("472 px: not the 100 mm it came from") << "472" << 0 << "99.91";
    QTest::newRow("no pixels") << "0" << 0 << "";
}

void SizeCalculatorTest::pixelsToFinishedSize() {
    QFETCH(QString, pixels);
    QFETCH(int, unit);
    QFETCH(QString, size);
    Type(1020, QStringLiteral("60"));
    Type(1022, QStringLiteral("2"));
    Type(1025, pixels);
    Type(1024, pixels);
    Type(1027, QStringLiteral("1"));
    Choose(1029, unit);
    Choose(1030, unit);
    Press(1034);
    QCOMPARE(Text(1027), size);
    QCOMPARE(Text(1028), size);
}

void SizeCalculatorTest::invalidLensInputsEmptyBothResults() {
    const struct {
        const char* pitch;
        const char* ppl;
    } cases[] = {{"0.5", "2"}, {"251", "2"}, {"", "2"}, {"60", ""}, {"60", "0"}, {"abc", "2"}};
    for (const auto& c : cases) {
        Type(1020, QString::fromLatin1(c.pitch));
        Type(1022, QString::fromLatin1(c.ppl));
        Type(1027, QStringLiteral("100"));
        Type(1028, QStringLiteral("100"));
        Type(1025, QStringLiteral("5"));
        Type(1024, QStringLiteral("5"));
        Press(1033);
        QVERIFY2(Text(1025).isEmpty() && Text(1024).isEmpty(), c.pitch);
        Type(1025, QStringLiteral("473"));
        Type(1024, QStringLiteral("473"));
        Press(1034);
        QVERIFY2(Text(1027).isEmpty() && Text(1028).isEmpty(), c.pitch);
    }
}

void SizeCalculatorTest::eachAxisOnItsOwn() {
    Type(1020, QStringLiteral("60"));
    Type(1022, QStringLiteral("2"));
    Type(1027, QStringLiteral("100"));
    Type(1024, QStringLiteral("123"));
    Press(1033);
    QCOMPARE(Text(1025), QStringLiteral("472"));
    QCOMPARE(Text(1024), QString());

    Type(1024, QString());
    Type(1025, QStringLiteral("473"));
    Type(1028, QStringLiteral("7"));
    Press(1034);
    QCOMPARE(Text(1027), QStringLiteral("100.33"));
    QCOMPARE(Text(1028), QString());
}

void SizeCalculatorTest::lensDirectionChangesNothing() {
    Type(1020, QStringLiteral("60"));
    Type(1022, QStringLiteral("2"));
    Type(1027, QStringLiteral("100"));
    Type(1025, QStringLiteral("473"));
    const QStringList before = AllTexts();
    QSignalSpy chosen(Child<QComboBox>(1031), &QComboBox::activated);
    Choose(1031, 1);
    Choose(1031, 0);
    QVERIFY(chosen.count() >= 2);
    QCOMPARE(AllTexts(), before);

    // Nor does it change a result.
    Press(1033);
    const QString vertical = Text(1025);
    Choose(1031, 1);
    Press(1033);
    QCOMPARE(Text(1025), vertical);
}

void SizeCalculatorTest::typingIsLimited() {
    Type(1022, QStringLiteral("1234"));
    QCOMPARE(Text(1022), QStringLiteral("12"));
    Type(1025, QStringLiteral("12a34567890"));
    QCOMPARE(Text(1025), QStringLiteral("1234567"));
    Type(1020, QStringLiteral("60.12345"));
    QCOMPARE(Text(1020), QStringLiteral("60.123"));
    Type(1027, QStringLiteral("1e-3abcd"));
    QCOMPARE(Text(1027), QStringLiteral("1e-3abc"));
}

void SizeCalculatorTest::onlyTheCloseButtonEndsTheDialog() {
    m_dialog->hide();
    bool stillOpenAfterKeys = false;
    bool stillOpenAfterCloseRequest = false;
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClick(modal, Qt::Key_Return);
        stillOpenAfterKeys = modal->isVisible();
        modal->close();  // the window manager's close (Alt+F4)
        stillOpenAfterCloseRequest = modal->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("32772")), Qt::LeftButton);
    });
    const int result = m_dialog->exec();
    QVERIFY(stillOpenAfterKeys);
    QVERIFY(stillOpenAfterCloseRequest);
    QCOMPARE(result, static_cast<int>(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(SizeCalculatorTest)
#include "test_size_calculator.moc"
