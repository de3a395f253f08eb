/*
 * Draws the toolbar and window pictures in code. The five 16 x 15 button pictures are written as
 * rows of palette letters. ToolbarStrip paints them side by side into one image, and ToolbarIcon
 * cuts one button out of a freshly drawn strip and makes its light-grey face transparent.
 * ApplicationIconPixmap paints the 32 x 32 icon from coloured bands, arcs and a border, and
 * ApplicationIcon wraps it in a QIcon.
 */
#include "app/toolbar_art.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace {

// Every row string of kButtons must be exactly kButtonWidth characters long, and each picture must
// have kButtonHeight rows. ToolbarStrip reads 16 characters of each row without checking.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;
// This grey is the colour of '.' and of any unknown letter. It is also the exact colour
// ToolbarIcon makes transparent, so a pixel meant to stay visible must not use it.
const QRgb kLightGrey = qRgb(192, 192, 192);

// Pixel art of the five buttons, one character a pixel:
// '.' light grey, 'k' black, 'w' white, 'g' dark grey, 'y' yellow, 'o' olive, 'n' navy.
const char* const kButtons[5][kButtonHeight] = {
    {
        // a blank page with a folded corner
        "................",
        "...kkkkkkk......",
        "...kwwwwwkk.....",
        "...kwwwwwkwk....",
        "...kwwwwwkkkk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kkkkkkkkkk...",
        "................",
    },
    {
        // an opening folder
        "................",
        "................",
        ".kkkkk..........",
        "kyyyyyk.........",
        "kyyyyyykkkkkk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kyyykkkkkkkkkkkk",
        "kyykoooooooooook",
        "kykoooooooooook.",
        "kkooooooooooook.",
        "kooooooooooook..",
        "kkkkkkkkkkkkk...",
        "................",
        "................",
    },
    {
        // a diskette: label on top, shutter below
        "................",
        ".kkkkkkkkkkkkkk.",
        ".knwwwwwwwwwwnk.",
        ".knwwwwwwwwwwnk.",
        ".knwwwwwwwwwwnk.",
        ".knwwwwwwwwwwnk.",
        ".knnnnnnnnnnnnk.",
        ".knnnnnnnnnnnnk.",
        ".knngggggggnnnk.",
        ".knngkkggggnnnk.",
        ".knngkkggggnnnk.",
        ".knngkkggggnnnk.",
        ".knngggggggnnnk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    },
    {
        // a printer with paper in and out
        "................",
        "....kkkkkkkk....",
        "....kwwwwwwk....",
        "....kwkkkkwk....",
        "....kwwwwwwk....",
        "..kkkkkkkkkkkk..",
        ".kwwwwwwwwwwwwk.",
        ".kgggggggggggyk.",
        ".kggggggggggggk.",
        ".kkkkkkkkkkkkkk.",
        "..kwwwwwwwwwwk..",
        "..kwkkkkkkkwwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
        "................",
    },
    {
        // a question mark
        "................",
        "......nnnn......",
        ".....nn..nn.....",
        ".....nn..nn.....",
        ".........nn.....",
        "........nn......",
        ".......nn.......",
        ".......nn.......",
        ".......nn.......",
        "................",
        ".......nn.......",
        ".......nn.......",
        "................",
        "................",
        "................",
    },
};

// Every letter other than k, w, g, y, o and n falls to the default, so a mistyped letter shows as
// button face.
QRgb PaletteColour(char c) {
    switch (c) {
        case 'k':
            return qRgb(0, 0, 0);
        case 'w':
            return qRgb(255, 255, 255);
        case 'g':
            return qRgb(128, 128, 128);
        case 'y':
            return qRgb(255, 255, 0);
        case 'o':
            return qRgb(128, 128, 0);
        case 'n':
            return qRgb(0, 0, 128);
        default:
            return kLightGrey;
    }
}

}  // namespace

// Button b fills columns b * 16 to b * 16 + 15; for example the printer, button 3, covers x = 48
// to 63 of the 80-pixel strip. Format_RGB32 has no alpha, so the grey stays opaque here.
QImage ToolbarStrip() {
    QImage strip(5 * kButtonWidth, kButtonHeight, QImage::Format_RGB32);
    for (int button = 0; button < 5; ++button) {
        for (int y = 0; y < kButtonHeight; ++y) {
            for (int x = 0; x < kButtonWidth; ++x) {
                strip.setPixel(button * kButtonWidth + x, y, PaletteColour(kButtons[button][y][x]));
            }
        }
    }
    return strip;
}

QIcon ToolbarIcon(int index) {
    if (index < 0 || index >= 5) {
        return QIcon();
    }
    // The whole strip is drawn again on each call and the button's rectangle is copied out.
    // Converting to ARGB32 gives the pixels an alpha channel that can be cleared.
    QImage picture = ToolbarStrip()
                         .copy(index * kButtonWidth, 0, kButtonWidth, kButtonHeight)
                         .convertToFormat(QImage::Format_ARGB32);
    // The light grey is the button face: let the toolbar's own colour show through.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // pixel() reports alpha as well, so the comparison uses the opaque form of the grey.
            // Only exact matches turn transparent, so the darker 'g' grey stays.
            if (picture.pixel(x, y) == (kLightGrey | 0xFF000000u)) {
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return QIcon(QPixmap::fromImage(picture));
}

QPixmap ApplicationIconPixmap() {
    // Interlaced bands of three frames under a lens sheet.
    QImage image(32, 32, QImage::Format_RGB32);
    const QRgb bands[3] = {qRgb(220, 40, 40), qRgb(40, 160, 60), qRgb(40, 80, 220)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // (x / 2) % 3 makes each band two pixels wide and repeats every six pixels: x = 0 and
            // 1 red, 2 and 3 green, 4 and 5 blue, 6 red again.
            image.setPixel(x, y, bands[(x / 2) % 3]);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1));
    // There is one arc per six-pixel colour cycle, at x = 0, 6, ..., 30. The last one reaches past
    // the right edge and is clipped.
    for (int x = 0; x < 32; x += 6) {
        // Qt angles are sixteenths of a degree, so starting at 180° and sweeping 180° draws the
        // lower half of an ellipse centred on y = 0. Only a bow hanging from the top edge down to
        // y = 4 shows.
        painter.drawArc(QRectF(x, -4, 6, 8), 180 * 16, 180 * 16);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(0, 0, 31, 31);
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon ApplicationIcon() {
    return QIcon(ApplicationIconPixmap());
}
