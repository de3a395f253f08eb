// Printing an image at its true size: each image dot covers 1/dpi of an inch on paper, so a
// chart or a print-ready image printed this way measures what it was made for. Where the
// printer's resolution equals the image's, one image dot lands on one printer dot; elsewhere
// the image is scaled by the ratio of the two, nearest dot, never smoothed. An image larger than
// the printable area of a page goes on as many pages as it needs, tile by tile, left to right
// then top to bottom.
#pragma once

#include <QString>

class QImage;
class QPrinter;
class QWidget;

// Asks for `printer` at dpiX x dpiY (the finer of the two), so that one image dot is one printer
// dot where the printer can print at it, and shows the print dialog (the whole image, no page
// range or selection). False when the user cancels it.
bool AskPrinterAtResolution(QWidget* owner, QPrinter& printer, int dpiX, int dpiY);

// Prints `image` (recorded at dpiX x dpiY dots per inch) on `printer`, which must be set up
// (output, paper) and not yet started. False with `error` set when the printer cannot start,
// a new page cannot be begun or the image is empty.
bool PrintAtTrueSize(QPrinter& printer, const QImage& image, int dpiX, int dpiY, QString& error);
