// Printing an image at its true size: each image dot covers 1/dpi of an inch on paper, so that a
// print-ready image (or a chart) lands on the paper exactly as it would from its file. When the
// printer runs at the image's resolution every image dot is one printer dot; an image larger than
// a page is tiled over pages, left to right, then top to bottom.
#pragma once

#include <QString>

class QImage;
class QPrinter;

// Where the printer allows it, sets its resolution to the image's (equal axes only), so that the
// image is printed dot for dot. Call before the printer is painted on.
void MatchPrinterResolution(QPrinter& printer, int dpiX, int dpiY);

// Prints `image` at dpiX x dpiY dots per inch on `printer`, from the top-left corner of its paint
// area, over as many pages as it needs. False with `error` set when printing cannot start.
bool PrintAtTrueSize(QPrinter& printer, const QImage& image, int dpiX, int dpiY, QString& error);
