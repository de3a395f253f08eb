// The main view's zoom: the steps, the commands, Ctrl+wheel around the pointer, fitting and one
// pixel to one dot, sharp magnified pixels and the area-averaged copy when reduced.
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <limits>

#include "base/resources.h"
#include "qt_fixtures.h"
#include "tests/support/scripted_ui.h"
#include "view/tavelin_view.h"
#include "view/zoomed_drawing.h"

namespace {

// Columns of one pixel alternating black and white: the pattern that turns into moire when
// reduced by dropping columns.
QImage Strips(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, (x & 1) != 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

// Every pixel a colour of its own (for images of at most 256 x 256).
QImage Numbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x, y, 128));
        }
    }
    return image;
}

}  // namespace

class TestZoom : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUi(&ui); }

    void init() {
        doc = std::make_unique<CTavelinDoc>();
        view = std::make_unique<CTavelinView>(doc.get());
        view->resize(300, 200);
        view->OnInitialUpdate();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    void cleanup() {
        view.reset();
        doc.reset();
    }

    void steps_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("physical size") << 1.0 << 1.5 << 2.0 / 3;
        QTest::newRow("largest stays") << 32.0 << 32.0 << 24.0;
        QTest::newRow("smallest stays") << 1.0 / 32 << 1.0 / 24 << 1.0 / 32;
        QTest::newRow("between steps (fit)") << 0.7 << 1.0 << 2.0 / 3;
        QTest::newRow("just above a step") << 2.0 * (1 + 1e-9) << 3.0 << 1.5;
        QTest::newRow("beyond the range") << 1000.0 << 32.0 << 24.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.5 << 2.0 / 3;
    }
    void steps() {
        QFETCH(double, from);
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(zoom::StepIn(from), in);
        QCOMPARE(zoom::StepOut(from), out);
    }

    void commandsWalkEveryStepBetweenTheLimits() {
        AddImage(Numbered(40, 20), 4.0, 2.0);
        QCOMPARE(view->Zoom(), 1.0);  // the physical size is the default
        int steps = 0;
        while (view->Zoom() < zoom::kMax && steps < 100) {
            view->OnCommand(ID_VIEW_ZOOM_IN);
            ++steps;
        }
        QCOMPARE(steps, 10);
        view->OnCommand(ID_VIEW_ZOOM_IN);
        QCOMPARE(view->Zoom(), 32.0);
        // The scroll range is the logical size less what the viewport shows at this zoom.
        const double dpi = view->viewport()->logicalDpiX();
        QCOMPARE(view->horizontalScrollBar()->maximum(),
                 4000 - qRound(view->viewport()->width() * 1000.0 / (dpi * 32)));
        steps = 0;
        while (view->Zoom() > zoom::kMin && steps < 100) {
            view->OnCommand(ID_VIEW_ZOOM_OUT);
            ++steps;
        }
        QCOMPARE(steps, 20);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        view->OnCommand(ID_VIEW_ZOOM_ACTUAL);
        QCOMPARE(view->Zoom(), 1.0);
        QCOMPARE(view->GetTotalSize(), QSize(4000, 2000));  // the range itself never changes
    }

    void ctrlWheelZoomsAroundThePointerAndTheWheelAloneScrolls() {
        // 200 x 200 pixels on 2 x 2 inches: at 4 times, a pixel is several screen pixels wide.
        AddImage(Numbered(200, 200), 2.0, 2.0);
        view->SetZoom(4.0);
        view->ScrollToPosition(QPoint(200, 300));
        // The pointer on the middle of image pixel (55, 45), at 555 and 455 thousandths.
        const double scale = view->viewport()->logicalDpiX() * 4 / 1000.0;
        const QPoint pointer(qRound((555 - 200) * scale), qRound((455 - 300) * scale));
        const QRgb before = Shown().pixel(pointer);

        Wheel(pointer, 120, Qt::ControlModifier);
        QCOMPARE(view->Zoom(), 6.0);
        QCOMPARE(Shown().pixel(pointer), before);
        Wheel(pointer, -120, Qt::ControlModifier);
        Wheel(pointer, -120, Qt::ControlModifier);
        QCOMPARE(view->Zoom(), 3.0);
        QCOMPARE(Shown().pixel(pointer), before);

        // Without Ctrl the wheel scrolls and the zoom stays.
        const QPoint scroll = view->GetScrollPosition();
        Wheel(pointer, -120, Qt::NoModifier);
        QCOMPARE(view->Zoom(), 3.0);
        QVERIFY(view->GetScrollPosition().y() > scroll.y());
    }

    void magnifiedPixelsStaySharpBlocks() {
        // 40 strips on 0.1 inch: at 16 times, each pixel is about 3.8 screen pixels at 96 dpi.
        AddImage(Strips(40, 10), 0.1, 0.025);
        view->SetZoom(16.0);
        const QImage shown = Shown();
        const double perPixel = view->viewport()->logicalDpiX() * 16 * 0.1 / 40;
        for (int x = 0; x < qFloor(40 * perPixel); ++x) {
            const QRgb expected = (int(x / perPixel) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            const QRgb p = shown.pixel(x, 5);
            // Away from block edges, where rounding decides, the pixel is the strip's own.
            const double within = std::fmod(x + 0.5, perPixel);
            if (within > 0.6 && within < perPixel - 0.6) {
                QCOMPARE(p, expected);
            }
            QVERIFY2(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255), "no blended pixel");
        }
        QCOMPARE(view->DrawnReduction(), 1);
    }

    void reducedViewShowsTheStripsAveragedNotAliased() {
        // 600 strips on 2 inches (300 per inch): the physical size at 96 dpi already reduces
        // them, and half of it more so. Dropping columns would show pure black or white runs.
        AddImage(Strips(600, 60), 2.0, 0.2);
        view->SetZoom(0.5);
        QImage shown = Shown();
        QVERIFY(view->DrawnReduction() >= 2);
        // Blocks of an odd number of strips average to a little more or less than grey; what
        // matters is that no pixel is a strip's black or white and that the row averages grey.
        const int width = qFloor(view->viewport()->logicalDpiX() * 0.5 * 2.0) - 2;
        int sum = 0;
        for (int x = 0; x < width; ++x) {
            QVERIFY2(CloseTo(shown.pixel(x, 3), qRgb(128, 128, 128), 40),
                     qPrintable(QString::number(x)));
            sum += qRed(shown.pixel(x, 3));
        }
        QVERIFY(qAbs(sum / width - 128) <= 8);

        // The copy follows the document: new pixels are not hidden behind the cached copy.
        doc->m_sources[0] = SlotFrom(Filled(600, 60, qRgb(200, 10, 10)));
        doc->UpdateAllViews();
        shown = Shown();
        QVERIFY(CloseTo(shown.pixel(width / 2, 3), qRgb(200, 10, 10), 2));

        // At the physical size, the default, the image is drawn straight, as always.
        view->OnCommand(ID_VIEW_ZOOM_ACTUAL);
        Shown();
        QCOMPARE(view->DrawnReduction(), 1);
    }

    void reduceAveragesBlocksAndTheirEdges() {
        // 5 x 3 pixels by 2: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1 at the right and bottom.
        QImage source(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                source.setPixel(x, y, qRgb(10 * (x + 5 * y), 0, 255));
            }
        }
        DibImagePtr dib(DibFrom(source));
        const DibImagePtr reduced = zoom::Reduce(*dib, 2);
        QVERIFY(reduced != nullptr);
        QCOMPARE(reduced->Width(), 3);
        QCOMPARE(reduced->Height(), 2);
        // Red of the top-down output pixel (x, y): the mean of its block, rounded.
        const auto red = [&](int x, int y) { return reduced->StoredRow(1 - y)[3 * x + 2]; };
        QCOMPARE(int(red(0, 0)), 30);                  // 0, 10, 50, 60
        QCOMPARE(int(red(2, 0)), 65);                  // 40, 90
        QCOMPARE(int(red(1, 1)), 125);                 // 120, 130
        QCOMPARE(int(red(2, 1)), 140);                 // 140 alone
        QCOMPARE(int(reduced->StoredRow(0)[0]), 255);  // blue stays
        QVERIFY(zoom::Reduce(*dib, 1) == nullptr);
    }

    void fitShowsTheWholeImageAndFollowsTheWindow() {
        AddImage(Numbered(80, 40), 8.0, 4.0);
        view->OnCommand(ID_VIEW_ZOOM_FIT);
        QCOMPARE(view->GetZoomMode(), CTavelinView::ZoomMode::Fit);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        const double wide = view->Zoom();
        const double dpi = view->viewport()->logicalDpiX();
        QVERIFY(qAbs(8 * dpi * wide - view->viewport()->width()) <= 1);
        // The bottom-right pixel is on screen.
        const QImage shown = Shown();
        QCOMPARE(shown.pixel(qFloor(8 * dpi * wide) - 1, qFloor(4 * dpi * wide) - 1),
                 qRgb(79, 39, 128));

        view->resize(600, 400);
        QCOMPARE(view->GetZoomMode(), CTavelinView::ZoomMode::Fit);
        QVERIFY(view->Zoom() > wide * 1.5);
        // Zooming in leaves Fit: the window's size no longer decides.
        view->OnCommand(ID_VIEW_ZOOM_IN);
        const double zoomed = view->Zoom();
        view->resize(300, 200);
        QCOMPARE(view->Zoom(), zoomed);
    }

    void onePixelToOneDot() {
        // 96 strips per inch... at whatever the screen's resolution, one image pixel = one dot.
        AddImage(Strips(120, 20), 0.25, 0.25 / 6);
        view->OnCommand(ID_VIEW_ZOOM_PIXEL);
        const QImage shown = Shown();
        for (int x = 0; x < 120; ++x) {
            QCOMPARE(shown.pixel(x, 2), (x & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        QCOMPARE(shown.pixel(121, 2), qRgb(255, 255, 255));  // the white beyond the image
    }

    void zoomNeedsNoImageButFitAndPixelDo() {
        QVERIFY(view->HandlesCommand(ID_VIEW_ZOOM_IN));
        QVERIFY(view->HandlesCommand(ID_VIEW_ZOOM_ACTUAL));
        QVERIFY(!view->HandlesCommand(ID_VIEW_ZOOM_FIT));
        QVERIFY(!view->HandlesCommand(ID_VIEW_ZOOM_PIXEL));
        AddImage(Numbered(8, 8), 1.0, 1.0);
        QVERIFY(view->HandlesCommand(ID_VIEW_ZOOM_FIT));
        QVERIFY(view->HandlesCommand(ID_VIEW_ZOOM_PIXEL));
    }

  private:
    void AddImage(const QImage& image, double widthInches, double heightInches) {
        doc->m_sources.push_back(SlotFrom(image));
        doc->m_nDisplayIndex = 0;
        SetFinishedInches(*doc, widthInches, heightInches);
        doc->UpdateAllViews();
    }

    QImage Shown() const {
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }

    ScriptedUi ui;
    std::unique_ptr<CTavelinDoc> doc;
    std::unique_ptr<CTavelinView> view;
};

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
