// Printing at physical size over several pages, into a PDF file: the page count, the pages the
// range selects, and what each page shows, read back by rendering the PDF with pdftoppm
// (poppler-utils).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/qt_resources.h"
#include "qt_fixtures.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"

namespace {

// Two rows of four blocks, each block one inch on paper.
const QRgb kBlocks[8] = {qRgb(220, 30, 30),  qRgb(20, 200, 20),  qRgb(20, 20, 230),
                         qRgb(240, 220, 20), qRgb(220, 20, 220), qRgb(20, 210, 230),
                         qRgb(0, 0, 0),      qRgb(128, 128, 128)};
const QRgb kWhite = qRgb(255, 255, 255);
// pdftoppm resolution: one inch = 100 pixels, one pixel of the image below. Colours come back
// exactly only where the renderer does not shrink the image (it rounds its averages down).
constexpr int kRenderDpi = 100;

// Paper of 2.5 x 1.5 inches with a quarter-inch margin all round: the printable area is
// 2 x 1 inches, so the 4 x 2-inch image takes 2 x 2 pages.
void UseSmallPaper(QPrinter& printer, const QString& pdfPath) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(2.5, 1.5), QPageSize::Inch),
                                      QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                                      QPageLayout::Inch));
}

// The pages of a PDF file as images, in page order.
QList<QImage> RenderPdf(const QString& pdfPath, const QString& workDir) {
    const QString prefix = workDir + QStringLiteral("/page");
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                  {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
                   pdfPath, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    QStringList files = QDir(workDir).entryList({QStringLiteral("page-*.png")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt() <
               b.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
    });
    QList<QImage> pages;
    for (const QString& file : files) {
        pages << QImage(workDir + QLatin1Char('/') + file).convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetUi(&ui);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            QSKIP("pdftoppm (poppler-utils) is not installed");
        }
    }

    void init() {
        doc = std::make_unique<CTavelinDoc>();
        doc->m_finished = SlotFrom(BlockImage(4, 2, 100, kBlocks));
        SetFinishedInches(*doc, 4.0, 2.0);
        view = std::make_unique<CTavelinView>(doc.get());
        QVERIFY(dir.isValid());
        pdfPath = dir.filePath(QStringLiteral("print.pdf"));
    }

    void cleanup() {
        view.reset();
        doc.reset();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void printsEachPageWithItsPartOfTheImage() {
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        QCOMPARE(view->OnPreparePrinting(printer), 4);
        QVERIFY(view->PrintPages(printer));

        const QList<QImage> pages = RenderPdf(pdfPath, dir.path());
        QCOMPARE(pages.size(), 4);
        const int margin = kRenderDpi / 4;
        for (int n = 1; n <= 4; ++n) {
            const QImage& page = pages[n - 1];
            QCOMPARE(page.size(), QSize(kRenderDpi * 5 / 2, kRenderDpi * 3 / 2));
            // Page n is column (n - 1) % 2 and row (n - 1) / 2 of the image, so it shows the
            // blocks (row, 2 * column) and (row, 2 * column + 1) side by side.
            const int column = (n - 1) % 2;
            const int row = (n - 1) / 2;
            for (int k = 0; k < 2; ++k) {
                const QRgb expected = kBlocks[row * 4 + 2 * column + k];
                const QPoint centre(margin + kRenderDpi * k + kRenderDpi / 2,
                                    margin + kRenderDpi / 2);
                // Exactly: a tile stored lossily (JPEG) shifts the colours.
                QVERIFY2(page.pixel(centre) == expected,
                         qPrintable(
                             QStringLiteral("page %1 block %2: %3, not %4")
                                 .arg(n)
                                 .arg(k)
                                 .arg(QColor(page.pixel(centre)).name(), QColor(expected).name())));
            }
            // The margins stay blank: nothing spills over the printable area.
            QVERIFY(CloseTo(page.pixel(margin / 2, margin / 2), kWhite, 8));
            QVERIFY(CloseTo(page.pixel(page.width() - margin / 2, page.height() / 2), kWhite, 8));
            QVERIFY(CloseTo(page.pixel(page.width() / 2, page.height() - margin / 2), kWhite, 8));
        }
    }

    void bandsAreStoredWithTheirExactColours() {
        // A composite of one-pixel bands in three colours. Each tile in the printed file must
        // hold exactly the image's pixels; a tile stored as JPEG blurs the bands together.
        const QRgb bands[3] = {qRgb(220, 30, 30), qRgb(20, 200, 20), qRgb(20, 20, 230)};
        QImage composite(200, 100, QImage::Format_RGB32);
        for (int x = 0; x < composite.width(); ++x) {
            for (int y = 0; y < composite.height(); ++y) {
                composite.setPixel(x, y, bands[x % 3]);
            }
        }
        doc->m_finished = SlotFrom(composite);
        SetFinishedInches(*doc, 2.0, 1.0);
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        QVERIFY(view->PrintPages(printer));

        // "pdfimages -list": two heading lines, then a line for each image with its encoding
        // in the ninth column: "image" (stored raw or deflated), never "jpeg" or "jpx".
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        QProcess list;
        list.start(pdfimages, {QStringLiteral("-list"), pdfPath});
        QVERIFY(list.waitForFinished(60000) && list.exitCode() == 0);
        const QStringList lines =
            QString::fromLatin1(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + 2);  // two tiles of an inch
        for (const QString& line : lines.mid(2)) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            QVERIFY2(columns.size() > 8 && columns[8] == QLatin1String("image"), qPrintable(line));
        }

        // The tiles as stored: every pixel continues the bands from the tile's first column.
        QProcess extract;
        extract.start(pdfimages, {QStringLiteral("-png"), pdfPath, dir.filePath("tile")});
        QVERIFY(extract.waitForFinished(60000) && extract.exitCode() == 0);
        const QStringList tiles = QDir(dir.path()).entryList({QStringLiteral("tile-*.png")});
        QCOMPARE(tiles.size(), 2);
        for (const QString& name : tiles) {
            const QImage tile = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(tile.size(), QSize(100, 100));
            const int first =
                static_cast<int>(std::find(bands, bands + 3, tile.pixel(0, 0)) - bands);
            QVERIFY2(first < 3, qPrintable(QColor(tile.pixel(0, 0)).name()));
            int wrong = 0;
            for (int y = 0; y < tile.height(); ++y) {
                for (int x = 0; x < tile.width(); ++x) {
                    wrong += tile.pixel(x, y) != bands[(first + x) % 3];
                }
            }
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1: %2 pixels").arg(name).arg(wrong)));
        }
    }

    void previewTilesMeetAtEveryZoom() {
        // One page holding a uniform image of 6 x 8 inches in tiles of about one inch whose
        // edges fall between the printer's pixels: every pixel the preview shows inside the
        // image must have its colour, whatever the zoom.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageLayout(QPageLayout(QPageSize(QSizeF(7, 9), QPageSize::Inch),
                                          QPageLayout::Portrait, QMarginsF(0.5, 0.5, 0.5, 0.5),
                                          QPageLayout::Inch));
        const QRgb colour = kBlocks[0];
        doc->m_finished = SlotFrom(BlockImage(1, 1, 1, &colour).scaled(700, 900));
        SetFinishedInches(*doc, 6.0, 8.0);
        view->SetPrinter(&printer);
        QStringList seams;
        QTimer::singleShot(0, this, [&seams, colour] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            auto* preview = dialog != nullptr ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            if (preview == nullptr) {
                seams << QStringLiteral("no preview");
                if (auto* other = qobject_cast<QDialog*>(modal)) {
                    other->reject();
                }
                return;
            }
            dialog->resize(1100, 1300);  // the whole page in sight at every zoom
            preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
            for (const double zoom : {0.41, 0.5, 0.63, 0.77, 0.9, 1.0, 1.13, 1.37}) {
                preview->setZoomFactor(zoom);
                const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The image is the rectangle of its colour; inside it no pixel may differ.
                QRect image;
                for (int y = 0; y < shot.height(); ++y) {
                    for (int x = 0; x < shot.width(); ++x) {
                        if (shot.pixel(x, y) == colour) {
                            image |= QRect(x, y, 1, 1);
                        }
                    }
                }
                int stray = 0;
                for (int y = image.top() + 1; y < image.bottom(); ++y) {
                    for (int x = image.left() + 1; x < image.right(); ++x) {
                        stray += shot.pixel(x, y) != colour;
                    }
                }
                if (image.width() < 100 || stray != 0) {
                    seams << QStringLiteral("zoom %1: %2 x %3 image, %4 pixels not its colour")
                                 .arg(zoom)
                                 .arg(image.width())
                                 .arg(image.height())
                                 .arg(stray);
                }
            }
            dialog->reject();
        });
        view->OnFilePrintPreview();
        QVERIFY2(seams.isEmpty(), qPrintable(seams.join(QStringLiteral("; "))));
    }

    void pageRangeSelectsThePagesPrinted() {
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QVERIFY(view->PrintPages(printer));
        const QList<QImage> pages = RenderPdf(pdfPath, dir.path());
        QCOMPARE(pages.size(), 2);
        const int margin = kRenderDpi / 4;
        const QPoint firstBlock(margin + kRenderDpi / 2, margin + kRenderDpi / 2);
        QCOMPARE(pages[0].pixel(firstBlock), kBlocks[2]);  // page 2: row 0, column 1
        QCOMPARE(pages[1].pixel(firstBlock), kBlocks[4]);  // page 3: row 1, column 0
    }

    void pageCountFollowsTheDisplayedImage() {
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        // A source half as wide as the largest prints 2 x 2 inches: one column, two rows.
        doc->m_sources.push_back(SlotFrom(BlockImage(2, 2, 100, kBlocks)));
        doc->m_sources.push_back(SlotFrom(BlockImage(4, 2, 100, kBlocks)));
        doc->m_nDisplayIndex = 0;
        QCOMPARE(view->OnPreparePrinting(printer), 2);
        doc->m_nDisplayIndex = -1;
        QCOMPARE(view->OnPreparePrinting(printer), 4);
    }

    void nothingToPrintStartsNoJob() {
        // No finished size: zero pages, and no file is written.
        doc->m_settings.finishedWidth = 0.0;
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        QCOMPARE(view->OnPreparePrinting(printer), 0);
        QVERIFY(view->PrintPages(printer));
        QVERIFY(!QFile::exists(pdfPath));
    }

    void printCommandPrintsWhatTheDialogConfirms() {
        // The print dialog offers the printer's standard papers only: use one it lists.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        SetFinishedInches(*doc, 8.0, 12.0);
        view->SetPrinter(&printer);
        bool asked = false;
        QTimer::singleShot(0, this, [&asked] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            asked = true;
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QVERIFY(view->OnCommand(ID_FILE_PRINT));
        QVERIFY(asked);
        // A6 less the margins is about 3.6 x 5.3 inches: 3 pages across, 3 down.
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A6);
        QCOMPARE(view->OnPreparePrinting(printer), 9);
        QCOMPARE(RenderPdf(pdfPath, dir.path()).size(), 9);
        QVERIFY(ui.boxes.isEmpty());
    }

    void previewShowsTheSamePages() {
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, pdfPath);
        view->SetPrinter(&printer);
        int previewPages = -1;
        QTimer::singleShot(0, this, [&previewPages] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview != nullptr);
            previewPages = preview->pageCount();
            dialog->reject();
        });
        view->OnFilePrintPreview();
        QCOMPARE(previewPages, 4);
        QVERIFY(!QFile::exists(pdfPath));  // a preview writes nothing
    }

    void unwritableOutputReportsFailure() {
        QPrinter printer(QPrinter::HighResolution);
        UseSmallPaper(printer, dir.filePath(QStringLiteral("missing/dir/print.pdf")));
        QVERIFY(!view->PrintPages(printer));
    }

  private:
    ScriptedUi ui;
    QTemporaryDir dir;
    QString pdfPath;
    std::unique_ptr<CTavelinDoc> doc;
    std::unique_ptr<CTavelinView> view;
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
