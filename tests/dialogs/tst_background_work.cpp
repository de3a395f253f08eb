// Long work on a worker thread: the caller waits while events keep flowing, the dialog shows
// the work's progress once it runs long, and its cancel button reaches the work; the document's
// frames read that way.
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <thread>

#include "dialogs/background_work.h"
#include "dialogs/document_work.h"
#include "dialogs/qt_resources.h"
#include "tests/support/bmp_builder.h"

namespace {

// Checks RunWithProgress, which runs a function on a worker thread while the calling thread keeps
// dispatching events, and frame loading built on the same waiting. The work reports through a
// WorkProgress: the progress dialog shows its done and total as thousandths and appears only once
// the work outlasts kProgressShowDelayMs, and the dialog's cancel button sets the cancel flag,
// which the work must poll to stop. ShownProgress finds the visible top-level widget named
// "progress", so the tests look for it from timers that fire while RunWithProgress waits.
QProgressDialog* ShownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("progress") && widget->isVisible()) {
            return qobject_cast<QProgressDialog*>(widget);
        }
    }
    return nullptr;
}

}  // namespace

class BackgroundWorkTest : public QObject {
    Q_OBJECT

  private slots:
    void workRunsOffTheCallingThreadWhileEventsFlow() {
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id ran;
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        RunWithProgress(nullptr, QStringLiteral("work"), [&](WorkProgress&) {
            ran = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        // ran starts as a default id, so a default id afterwards means the work never ran.
        QVERIFY(ran != std::thread::id());
        QVERIFY(ran != caller);
        // The caller's timers went on firing while it waited.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void quickWorkShowsNoDialog() {
        bool seen = false;
        QTimer probe;
        // Polls every 5 ms while the quick work runs; seen latches once any probe finds the
        // dialog.
        connect(&probe, &QTimer::timeout, [&] { seen = seen || ShownProgress() != nullptr; });
        probe.start(5);
        RunWithProgress(nullptr, QStringLiteral("quick"), [](WorkProgress& progress) {
            progress.total = 10;
            progress.done = 10;
        });
        // Lets any deferred show or hide run before the final check.
        QCoreApplication::processEvents();
        QVERIFY(!seen);
        QVERIFY(ShownProgress() == nullptr);
    }

    void longWorkShowsItsProgressAndStopsWhenCancelled() {
        int shownValue = -1;
        bool shownCancelButton = false;
        // Fires inside RunWithProgress's wait, after the show delay plus a margin, so the dialog
        // should be up by then.
        QTimer::singleShot(kProgressShowDelayMs + 400, [&] {
            QProgressDialog* dialog = ShownProgress();
            QVERIFY(dialog != nullptr);
            shownValue = dialog->value();
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            shownCancelButton = cancel != nullptr && cancel->isVisible();
            if (cancel != nullptr) {
                cancel->click();
            }
        });
        bool stopped = false;
        RunWithProgress(nullptr, QStringLiteral("long"), [&](WorkProgress& progress) {
            // One of four done shows as 250 thousandths.
            progress.total = 4;
            progress.done = 1;
            // Runs until cancelled, with a bound so that a broken cancel fails rather than hangs.
            for (int i = 0; i < 1000 && !progress.cancel; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            stopped = progress.cancel;
        });
        QVERIFY(stopped);
        QCOMPARE(shownValue, 250);  // thousandths of the work
        QVERIFY(shownCancelButton);
        // Lets the dialog's hiding be processed before checking it is gone.
        QCoreApplication::processEvents();
        QVERIFY(ShownProgress() == nullptr);
    }

    // Once the bar is full the file is still being finished (its last bytes written, moved into
    // place): the dialog says so rather than sit at 100 % without a word.
    void fullBarSaysTheFileIsBeingFinished() {
        QString shownLabel;
        int shownValue = -1;
        QTimer::singleShot(kProgressShowDelayMs + 400, [&] {
            QProgressDialog* dialog = ShownProgress();
            QVERIFY(dialog != nullptr);
            shownLabel = dialog->labelText();
            shownValue = dialog->value();
        });
        RunWithProgress(nullptr, QStringLiteral("long"), [](WorkProgress& progress) {
            progress.total = 4;
            progress.done = 4;
            // The work stays past the show delay with done equal to total, so the dialog is caught
            // at a full bar of 1000.
            std::this_thread::sleep_for(std::chrono::milliseconds(kProgressShowDelayMs + 800));
        });
        QCOMPARE(shownValue, 1000);
        QCOMPARE(shownLabel, QStringLiteral("long\n") + UiText(txt::kFinishing));
        QCOMPARE(UiText(txt::kFinishing), QString::fromUtf8("仕上げ中..."));
    }

    void engineControlReportsRowsAndCarriesTheCancel() {
        WorkProgress progress;
        // The control hands the engine a progress callback taking done and total, and a pointer to
        // the cancel flag.
        const printready::InterlaceControl control = progress.Control();
        control.progress(30, 120);
        QCOMPARE(progress.done.load(), std::int64_t{30});
        QCOMPARE(progress.total.load(), std::int64_t{120});
        QVERIFY(!control.cancel->load());
        // Setting the flag after the control was made is seen through it, so the control points at
        // this WorkProgress's flag.
        progress.cancel = true;
        QVERIFY(control.cancel->load());
    }

    void workThatCannotStopHasNoCancelButton() {
        bool hasButton = true;
        QTimer::singleShot(kProgressShowDelayMs + 300, [&] {
            QProgressDialog* dialog = ShownProgress();
            QVERIFY(dialog != nullptr);
            hasButton = dialog->findChild<QPushButton*>() != nullptr &&
                        dialog->findChild<QPushButton*>()->isVisible();
        });
        // The last argument marks the work as unable to stop; a button that exists but is hidden
        // counts as none.
        RunWithProgress(
            nullptr, QStringLiteral("busy"),
            [](WorkProgress&) { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); },
            false);
        QVERIFY(!hasButton);
    }

    // Frames read off the thread come back in their order, the unreadable ones marked, every
    // one tried; the slots own their images.
    void framesLoadInTheirOrderWithFailuresMarked() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Writes a one-row 24-bit BMP of the given width into the temporary directory and returns
        // its path; a failed write aborts the run.
        const auto bmp = [&](const char* name, int width) {
            fixtures::BmpParts parts;
            parts.width = width;
            parts.height = 1;
            parts.pixels.assign(fixtures::BmpStride(width, 24), 0x40);
            const std::string path = dir.filePath(QLatin1String(name)).toStdString();
            const fixtures::Bytes bytes = fixtures::BuildBmp(parts);
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qint64>(bytes.size())) !=
                    static_cast<qint64>(bytes.size())) {
                qFatal("cannot write %s", path.c_str());
            }
            return path;
        };
        // The middle path is never written, so its load must fail.
        const std::vector<std::string> paths = {
            bmp("a.bmp", 3), dir.filePath("missing.bmp").toStdString(), bmp("c.bmp", 5)};
        const std::vector<dlg::LoadedImage> images = dlg::LoadImagesInBackground(nullptr, paths);
        // One result per path, in the order given, including the failed one.
        QCOMPARE(images.size(), std::size_t{3});
        for (const dlg::LoadedImage& image : images) {
            QVERIFY(image.tried);
        }
        // The slot owns the image it loaded and keeps the path it came from.
        QVERIFY(images[0].loaded && images[0].slot.ownsImage);
        QCOMPARE(images[0].slot.image->Width(), 3);
        QCOMPARE(images[0].slot.path, paths[0]);
        // A missing file is tried but not loaded and leaves no image, and the frame after it still
        // loads.
        QVERIFY(!images[1].loaded);
        QVERIFY(images[1].slot.image == nullptr);
        QVERIFY(images[2].loaded);
        QCOMPARE(images[2].slot.image->Width(), 5);
    }
};

QTEST_MAIN(BackgroundWorkTest)
#include "tst_background_work.moc"
