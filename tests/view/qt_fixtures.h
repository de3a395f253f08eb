// Images for the Qt tests of the view: DibImages made from Qt images, and slots that own them.
#pragma once

#include <QColor>
#include <QImage>

#include "document/tavelin_doc.h"
#include "image/dib_image.h"

// A DibImage with the pixels of `source` (top row first in `source`, bottom-up in the block).
inline DibImage* DibFrom(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    DibImage* dib = DibImage::Create(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* row = dib->StoredRow(rgb.height() - 1 - y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            row[3 * x] = static_cast<std::uint8_t>(qBlue(p));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(p));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(p));
        }
    }
    return dib;
}

// An image of one colour.
inline QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline ImageSlot SlotFrom(const QImage& source) {
    ImageSlot slot;
    slot.image = DibFrom(source);
    slot.ownsImage = slot.image != nullptr;
    return slot;
}

// An image of `columns` x `rows` blocks of `blockSize` pixels, block (c, r) in colours[r][c].
inline QImage BlockImage(int columns, int rows, int blockSize, const QRgb* colours) {
    QImage image(columns * blockSize, rows * blockSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, colours[(y / blockSize) * columns + x / blockSize]);
        }
    }
    return image;
}

inline void SetFinishedInches(CTavelinDoc& doc, double width, double height) {
    doc.m_settings.widthUnit = kUnitInch;
    doc.m_settings.heightUnit = kUnitInch;
    doc.m_settings.finishedWidth = width;
    doc.m_settings.finishedHeight = height;
}

// True when the two colours differ by at most `tolerance` in every channel.
inline bool CloseTo(QRgb a, QRgb b, int tolerance = 40) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}
