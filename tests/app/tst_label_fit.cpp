// Every text fits its control, in Japanese and in English, with the fonts of two Debian desktop
// set-ups: fonts-noto-cjk alone, and with fonts-dejavu-extra and fonts-urw-base35 (DejaVu then
// draws the Latin texts). Each set is a fontconfig configuration of the test's own, so that the
// fonts this machine has installed do not decide the result; fontconfig reads its configuration
// once, so the binary runs itself once for each set. Labels, buttons, check boxes, group titles,
// list items, the fields' values and the panel's columns (file names included) are checked in
// every window at the size it opens with.
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "app/tavelin_app.h"
#include "dialogs/composition_panel.h"
#include "dialogs/lens_preview_dialog.h"
#include "dialogs/order_chart_dialog.h"
#include "dialogs/pitch_chart_dialog.h"
#include "dialogs/print_ready_export_dialog.h"
#include "dialogs/size_calculator_dialog.h"
#include "document/tavelin_doc.h"
#include "tests/support/private_fonts.h"
#include "tests/support/private_settings.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

// Empty, this process is the parent that runs one child per font set; set (to "noto-cjk" or
// "desktop"), this process is such a child and loads that set before Qt starts.
constexpr char kFontSetVariable[] = "TAVELIN_TEST_FONTS";

// The text as drawn: an access key's "&" is not shown ("&&" shows one).
QString Drawn(QString text) {
    // "&&" is parked as \x01 before single ampersands are removed, so that the removal does not
    // eat both; "Save && E&xit" becomes "Save \x01 E&xit", then "Save \x01 Exit", then "Save &
    // Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Each line of the drawn text is measured with the widget's own font and the widest counts;
// "Open\nlonger text" yields the width of "longer text".
int TextWidth(const QWidget* widget, const QString& text) {
    int widest = 0;
    for (const QString& line : Drawn(text).split(QLatin1Char('\n'))) {
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    }
    return widest;
}

// A source slot named like a file the user opened, without touching the disk.
ImageSlot Source(const std::string& path, int width, int height) {
    // ownsImage follows whether Create returned an image, so the slot claims no image it does not
    // have.
    ImageSlot slot;
    slot.path = path;
    slot.image = DibImage::Create(width, height);
    slot.ownsImage = slot.image != nullptr;
    return slot;
}

// "where: what" for every text its control cuts, so that a failure names all of them at once.
void CollectCut(const QString& where, QWidget* window, QStringList& found) {
    // Every cut is only recorded, never fails the test on its own; the caller checks the whole
    // list once.
    const auto cut = [&](const QString& what, const QString& text) {
        found << QStringLiteral("%1 %2: %3").arg(where, what, text);
    };
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Hidden children and separate windows are left out: only what this window shows at its
        // opening size is judged.
        if (!child->isVisibleTo(window) || child->isWindow()) {
            continue;
        }
        // Nothing lies beyond the window's edge.
        const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
        // The child's whole rectangle, mapped into window coordinates, must lie inside; a child
        // overhanging by one pixel counts.
        if (!window->rect().contains(inWindow)) {
            cut(QStringLiteral("outside the window"),
                child->objectName() + QLatin1Char(' ') + child->metaObject()->className());
        }
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) {
            continue;
        }
        // A wrapping label is judged by height: the height it needs at its present width must not
        // exceed the height it has.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->contentsRect().width()) >
                label->contentsRect().height()) {
                cut(QStringLiteral("label"), label->text());
            }
            continue;
        }
        // Only plain-text labels are measured as written; other formats go through Drawn, so their
        // access-key ampersands take no room.
        const QString text =
            label->textFormat() == Qt::PlainText ? label->text() : Drawn(label->text());
        // The huge box keeps the measurement free of wrapping, so the rectangle is the text's
        // natural size, lines included; two pixels of height are allowed beyond the contents.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000),
                                                               Qt::AlignLeft | Qt::AlignTop, text);
        if (needed.width() > label->contentsRect().width() ||
            needed.height() > label->contentsRect().height() + 2) {
            cut(QStringLiteral("label"), label->text());
        }
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) {
            continue;
        }
        // The style's contents rectangle leaves out the frame and margins the current style draws,
        // which the button's own width would include.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (TextWidth(button, button->text()) > contents.width()) {
            cut(QStringLiteral("button"), button->text());
        }
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(window)) {
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The text must fit the contents rectangle, and that rectangle must also end inside the
        // check box, since a style can place it past a box narrower than its text.
        const QRect contents =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        if (TextWidth(box, box->text()) > contents.width() || contents.right() >= box->width()) {
            cut(QStringLiteral("check box"), box->text());
        }
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || group->title().isEmpty()) {
            continue;
        }
        // Eight pixels of the group's width are kept for its frame, so a 200-pixel group takes a
        // title up to 192 pixels wide.
        if (TextWidth(group, group->title()) > group->width() - 8) {
            cut(QStringLiteral("group"), group->title());
        }
    }
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window)) {
            continue;
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The edit field is the part left of the arrow; every item must fit it, not only the one
        // shown.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > field.width()) {
                cut(QStringLiteral("list item"), combo->itemText(i));
            }
        }
    }
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // The line edit inside a combo box is skipped here; its items were judged above against
        // the edit field.
        if (!edit->isVisibleTo(window) || edit->text().isEmpty() ||
            qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) {
            continue;
        }
        // The frame and the margins Qt keeps on each side of the text.
        const int room = edit->contentsRect().width() - 2 * 2 - 2 * 2;
        // With a contents width of 100, the text may take up to 92 pixels.
        if (edit->fontMetrics().horizontalAdvance(edit->text()) > room) {
            cut(QStringLiteral("field ") + edit->objectName(), edit->text());
        }
    }
    for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
        QHeaderView* header = tree->header();
        // A column needs the larger of its widest row and its heading; the rows include the full
        // file names set up by the test.
        for (int column = 0; column < tree->columnCount(); ++column) {
            const int needed =
                std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column),
                         header->sectionSizeHint(column));
            if (header->sectionSize(column) < needed) {
                cut(QStringLiteral("column"), tree->headerItem()->text(column));
            }
        }
    }
}

// Showing the window and waiting until it is exposed gives every layout its final geometry; the
// pending events are then run so sizes are settled before measuring. A failed QVERIFY here returns
// from this helper only, with the test marked failed.
void Settle(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
}

}  // namespace

class TestLabelFit : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        fixtures::KeepSettingsIn(settingsDir.path());
        // The set the fonts came from, named in every failure.
        qInfo("font set: %s", qgetenv(kFontSetVariable).constData());
    }

    // Each row builds its own application, so the previous one is destroyed before the next row's
    // language takes effect.
    void cleanup() {
        app.reset();
        qputenv("TAVELIN_LANGUAGE", "ja");
    }

    void everyTextFitsItsControl_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Japanese") << QByteArray("ja");
        QTest::newRow("English") << QByteArray("en");
    }
    void everyTextFitsItsControl() {
        QFETCH(QByteArray, language);
        // The language is read when the application starts, so it must be set before InitInstance.
        qputenv("TAVELIN_LANGUAGE", language);
        app = std::make_unique<CTavelinApp>(&ui);
        QVERIFY(app->InitInstance({QStringLiteral("tavelin")}));
        CMainFrame* frame = app->GetMainFrame();
        CTavelinDoc* doc = app->GetDocument();
        // Three frames with the names a camera gives, the middle one displayed.
        doc->m_sources.push_back(
            Source("/home/user/lenticular/IMG_20240518_141502.jpg", 4032, 3024));
        doc->m_sources.push_back(
            Source("/home/user/lenticular/IMG_20240518_141503.jpg", 4032, 3024));
        doc->m_sources.push_back(
            Source("/home/user/lenticular/IMG_20240518_141504.jpg", 4032, 3024));
        // Three pixels a lens at this pitch let DeriveFinishedSize fill in the finished size, so
        // the panel and dialogs show values to measure.
        doc->m_settings.pixelsPerLens = 3;
        doc->m_settings.lensPitch = 60.0;
        doc->DeriveFinishedSize();
        doc->m_nDisplayIndex = 1;
        // Prefix such as "desktop en", so each failure names both the font set and the language.
        const QString where = QString::fromLatin1(qgetenv(kFontSetVariable)) + QLatin1Char(' ') +
                              QString::fromLatin1(language);

        QStringList found;
        CCompositionPanel* panel = frame->GetActiveView()->m_pCompositionPanel;
        QVERIFY(panel != nullptr);
        // The sources were pushed into the document directly, so the panel must be refreshed to
        // list them.
        panel->RefreshFromDocument();
        Settle(panel);
        CollectCut(where + QStringLiteral(" panel"), panel, found);

        CSizeCalculatorDialog calculator(frame);
        Settle(&calculator);
        CollectCut(where + QStringLiteral(" calculator"), &calculator, found);
        CAboutDialog about(frame);
        Settle(&about);
        CollectCut(where + QStringLiteral(" about"), &about, found);
        CPitchChartDialog pitchChart(frame);
        Settle(&pitchChart);
        CollectCut(where + QStringLiteral(" pitch chart"), &pitchChart, found);
        // A refusal, whose reason wraps in the read-out.
        pitchChart.findChild<QLineEdit*>(QString::number(dlg::kPitchFrom))->setText("5");
        // The edited text is acted on through events; running them lets the read-out show the
        // refusal before it is measured.
        QCoreApplication::processEvents();
        CollectCut(where + QStringLiteral(" pitch chart refused"), &pitchChart, found);
        COrderChartDialog orderChart(frame);
        // The frame count is set before showing, so the chart opens with its read-out filled in.
        orderChart.findChild<QLineEdit*>(QString::number(dlg::kOrderFrames))->setText("16");
        Settle(&orderChart);
        CollectCut(where + QStringLiteral(" order chart"), &orderChart, found);
        CPrintReadyExportDialog exportDialog(frame, doc, {});
        Settle(&exportDialog);
        CollectCut(where + QStringLiteral(" export"), &exportDialog, found);
        CLensPreviewDialog preview(frame, *doc);
        Settle(&preview);
        CollectCut(where + QStringLiteral(" lens preview"), &preview, found);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

  private:
    QTemporaryDir settingsDir;
    ScriptedUi ui;
    std::unique_ptr<CTavelinApp> app;
};

// A hand-written main instead of QTEST_MAIN, because the fonts must be configured before
// QApplication exists.
int main(int argc, char** argv) {
    const QByteArray set = qgetenv(kFontSetVariable);
    if (set.isEmpty()) {
        // Each set in a process of its own.
        int failed = 0;
        for (const char* name : {"noto-cjk", "desktop"}) {
            // Flushing before fork keeps buffered output from being written twice, once by each
            // process.
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                setenv(kFontSetVariable, name, 1);
                // The child runs this binary again with the same arguments; the variable set just
                // above sends it down the other branch. _exit skips the parent's exit handlers if
                // exec fails.
                execv("/proc/self/exe", argv);
                std::perror("execv");
                _exit(127);
            }
            int status = 0;
            // A set fails when fork fails, the wait fails, the child is killed by a signal or
            // exits non-zero; both sets always run.
            if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "font set %s: failed\n", name);
                ++failed;
            }
        }
        return failed == 0 ? 0 : 1;
    }
    QTemporaryDir fonts;
    // UsePrivateFonts returns the names of missing fonts; any missing one stops the child before
    // QApplication, so the installed fonts never decide the outcome.
    const QStringList missing = fixtures::UsePrivateFonts(
        set == "desktop" ? fixtures::FontSet::Desktop : fixtures::FontSet::NotoCjk, fonts.path());
    if (!fonts.isValid() || !missing.isEmpty()) {
        std::fprintf(stderr,
                     "font set %s: missing %s (scripts/setup.sh test installs the packages)\n",
                     set.constData(), qPrintable(missing.join(QStringLiteral(", "))));
        return 1;
    }
    // The application is built only now, after the private font configuration is in place, since
    // fontconfig reads its configuration once.
    QApplication application(argc, argv);
    TestLabelFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_label_fit.moc"
