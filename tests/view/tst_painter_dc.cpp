// The QPainter device context: logical-to-device mapping, the clip box, and tiles drawn upright
// with nearest-pixel scaling straight from the image block.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QtTest>

#include "document/tavelin_doc.h"
#include "qt_fixtures.h"
#include "view/painter_dc.h"

namespace {

QImage Canvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

enum class Target { Direct, Borrowing, Recorded };

// Draws `dib` over `logicalWidth` x `logicalHeight` with one StretchDIBits call at `dpi`: on the
// canvas (copying the tile, or borrowing the block), or into a recording played back on it.
void DrawWhole(QImage& canvas, const DibImage* dib, int logicalWidth, int logicalHeight, double dpi,
               Target target = Target::Borrowing) {
    QPicture picture;
    {
        QPainter painter;
        if (target == Target::Recorded) {
            painter.begin(&picture);
        } else {
            painter.begin(&canvas);
        }
        PainterDC dc(
            painter, dpi, dpi, canvas.rect(), QPoint(),
            target == Target::Direct ? PainterDC::TileMemory::Copy : PainterDC::TileMemory::Borrow);
        dc.StretchDIBits(0, 0, logicalWidth, -logicalHeight, 0, 0, dib->Width(), dib->Height(),
                         dib->Pixels(), dib->InfoHeader());
    }
    if (target == Target::Recorded) {
        QPainter painter(&canvas);
        painter.drawPicture(0, 0, picture);
    }
}

}  // namespace

class TestPainterDC : public QObject {
    Q_OBJECT

  private slots:
    void drawsTheTileUprightAtPhysicalSize() {
        QImage quadrants(2, 2, QImage::Format_RGB32);
        quadrants.setPixel(0, 0, qRgb(255, 0, 0));
        quadrants.setPixel(1, 0, qRgb(0, 255, 0));
        quadrants.setPixel(0, 1, qRgb(0, 0, 255));
        quadrants.setPixel(1, 1, qRgb(255, 255, 255));
        DibImage* dib = DibFrom(quadrants);
        for (const auto target : {Target::Direct, Target::Borrowing, Target::Recorded}) {
            // One inch at 100 dots per inch: 100 x 100 pixels, each source pixel 50 x 50.
            QImage canvas = Canvas(120, 120);
            DrawWhole(canvas, dib, 1000, 1000, 100.0, target);
            QCOMPARE(canvas.pixel(25, 25), qRgb(255, 0, 0));
            QCOMPARE(canvas.pixel(75, 25), qRgb(0, 255, 0));
            QCOMPARE(canvas.pixel(25, 75), qRgb(0, 0, 255));
            QCOMPARE(canvas.pixel(75, 75), qRgb(255, 255, 255));
            QCOMPARE(canvas.pixel(99, 99), qRgb(255, 255, 255));
            QCOMPARE(canvas.pixel(100, 50), qRgb(0, 0, 0));  // nothing beyond one inch
            QCOMPARE(canvas.pixel(50, 100), qRgb(0, 0, 0));
        }
        DibImage::Free(dib);
    }

    void scalesByNearestPixelWithoutBlending() {
        // Alternating black and white columns stretched by 2.5: every pixel stays pure.
        QImage stripes(8, 1, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x) {
            stripes.setPixel(x, 0, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        DibImage* dib = DibFrom(stripes);
        for (const auto target : {Target::Borrowing, Target::Recorded}) {
            QImage canvas = Canvas(20, 5);
            canvas.fill(qRgb(255, 0, 0));
            DrawWhole(canvas, dib, 200, 50, 100.0, target);
            for (int x = 0; x < 20; ++x) {
                const QRgb p = canvas.pixel(x, 2);
                QVERIFY2(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("blended pixel at %1").arg(x)));
            }
        }
        DibImage::Free(dib);
    }

    void drawsOnlyTheRequestedSourceRectangle() {
        // Draw two columns from the middle of an 8 x 2 image (rows counted bottom-up in the
        // call), starting at a column that is not a multiple of four.
        QImage source(8, 2, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x) {
            source.setPixel(x, 0, qRgb(30 * x, 0, 0));  // top row
            source.setPixel(x, 1, qRgb(0, 30 * x, 0));  // bottom row
        }
        DibImage* dib = DibFrom(source);
        for (const auto memory : {PainterDC::TileMemory::Borrow, PainterDC::TileMemory::Copy}) {
            QImage canvas = Canvas(40, 40);
            {
                QPainter painter(&canvas);
                PainterDC dc(painter, 100.0, 100.0, canvas.rect(), QPoint(), memory);
                // Source columns 5..7, the top row only (stored row 1), onto 0.2 x 0.1 inch.
                dc.StretchDIBits(0, 0, 200, -100, 5, 1, 2, 1, dib->Pixels(), dib->InfoHeader());
            }
            QCOMPARE(canvas.pixel(5, 5), qRgb(150, 0, 0));
            QCOMPARE(canvas.pixel(15, 5), qRgb(180, 0, 0));
            QCOMPARE(canvas.pixel(25, 5), qRgb(0, 0, 0));  // nothing beyond 0.2 inch
            QCOMPARE(canvas.pixel(5, 15), qRgb(0, 0, 0));  // the bottom row is not drawn
        }
        DibImage::Free(dib);
    }

    void refusesRectanglesOutsideTheRaster() {
        DibImage* dib = DibImage::Create(4, 4);
        QImage canvas = Canvas(10, 10);
        QPainter painter(&canvas);
        PainterDC dc(painter, 100.0, 100.0, canvas.rect());
        QCOMPARE(dc.StretchDIBits(0, 0, 100, -100, 2, 0, 3, 4, dib->Pixels(), dib->InfoHeader()),
                 0);
        QCOMPARE(dc.StretchDIBits(0, 0, 100, -100, 0, -1, 4, 4, dib->Pixels(), dib->InfoHeader()),
                 0);
        QCOMPARE(dc.StretchDIBits(0, 0, 100, -100, 0, 0, 4, 5, dib->Pixels(), dib->InfoHeader()),
                 0);
        QCOMPARE(dc.StretchDIBits(0, 0, 100, -100, 0, 0, 0, 4, dib->Pixels(), dib->InfoHeader()),
                 0);
        QCOMPARE(dc.StretchDIBits(0, 0, 100, -100, 0, 0, 4, 4, dib->Pixels(), dib->InfoHeader()),
                 4);
        painter.end();
        DibImage::Free(dib);
    }

    void clipBoxIsTheDeviceAreaInLogicalUnits() {
        QImage canvas = Canvas(10, 10);
        QPainter painter(&canvas);
        // 100 dots per inch: a pixel is 10 units. Scrolled 0.5 inch right and 0.25 down.
        PainterDC dc(painter, 100.0, 100.0, QRect(10, 20, 30, 40), QPoint(500, 250));
        const LogicalRect box = dc.GetClipBox();
        QCOMPARE(box.left, 600);
        QCOMPARE(box.right, 900);
        QCOMPARE(box.top, -450);  // y up: the upper edge is the greater value
        QCOMPARE(box.bottom, -850);
        QCOMPARE(dc.DeviceX(600), 10);
        QCOMPARE(dc.DeviceY(-450), 20);
        QCOMPARE(dc.GetBkColor(), 0x00FFFFFFu);
        QCOMPARE(dc.SetStretchBltMode(COLORONCOLOR), 1);
        QCOMPARE(dc.SetStretchBltMode(1), COLORONCOLOR);
    }

    void tilesFromTheRendererAbutWithoutGaps() {
        // Three columns over 10 inches at 100 dpi: edges at 0, 333, 667 and 1000 pixels.
        CTavelinDoc doc;
        ImageSlot slot;
        slot.image = DibImage::Create(3, 1);
        slot.ownsImage = true;
        for (int x = 0; x < 3; ++x) {
            slot.image->StoredRow(0)[3 * x + 2] = static_cast<std::uint8_t>(100 + 50 * x);
        }
        doc.m_sources.push_back(slot);
        doc.m_settings.widthUnit = kUnitInch;
        doc.m_settings.heightUnit = kUnitInch;
        doc.m_settings.finishedWidth = 10.0;
        doc.m_settings.finishedHeight = 0.1;
        QImage canvas = Canvas(1010, 12);
        {
            QPainter painter(&canvas);
            PainterDC dc(painter, 100.0, 100.0, canvas.rect());
            doc.DrawImage(dc, 0, 0, 0);
        }
        for (int x = 0; x < 1000; ++x) {
            const int expected = 100 + 50 * (x < 333 ? 0 : x < 667 ? 1 : 2);
            QCOMPARE(qRed(canvas.pixel(x, 5)), expected);
        }
        QCOMPARE(canvas.pixel(1000, 5), qRgb(0, 0, 0));
    }

    void recordedTilesMeetAtEveryReplayScale() {
        // A recording (the print preview's pages) is played back at a zoom of its own. A
        // uniform image of 700 x 900 pixels shown 6 x 8 inches is recorded at 1200 dots per
        // inch in tiles of 117 pixels, whose edges fall between the replay's pixels: at every
        // scale, each pixel inside the image must have the image's colour.
        const QRgb colour = qRgb(220, 30, 30);
        QImage uniform(700, 900, QImage::Format_RGB32);
        uniform.fill(colour);
        CTavelinDoc doc;
        doc.m_finished = SlotFrom(uniform);
        SetFinishedInches(doc, 6.0, 8.0);
        QPicture picture;
        {
            QPainter painter(&picture);
            PainterDC dc(painter, 1200.0, 1200.0, QRect(0, 0, 7200, 9600));
            doc.DrawImage(dc, -1, 0, 0);
        }
        for (const double scale : {0.034, 0.05, 0.0625, 0.0771, 0.08, 0.0917, 0.1, 0.137}) {
            const int width = static_cast<int>(7200 * scale);
            const int height = static_cast<int>(9600 * scale);
            QImage canvas(width + 2, height + 2, QImage::Format_RGB32);
            canvas.fill(Qt::white);
            {
                QPainter painter(&canvas);
                painter.scale(scale, scale);
                painter.drawPicture(0, 0, picture);
            }
            int background = 0;
            for (int y = 1; y < height - 1; ++y) {
                for (int x = 1; x < width - 1; ++x) {
                    background += canvas.pixel(x, y) != colour;
                }
            }
            QVERIFY2(background == 0,
                     qPrintable(QStringLiteral("scale %1: %2 pixels").arg(scale).arg(background)));
        }
    }
};

QTEST_MAIN(TestPainterDC)
#include "tst_painter_dc.moc"
