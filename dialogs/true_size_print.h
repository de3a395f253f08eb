// Printing an image at its true size: each image dot covers 1/dpi of an inch on paper, so a
// chart or a print-ready image printed this way measures what it was made for. Where the
// printer's resolution equals the image's, one image dot lands on one printer dot; elsewhere
// the image is scaled by the ratio of the two, nearest dot, never smoothed. An image larger than
// the printable area of a page goes on as many pages as it needs, tile by tile, left to right
// then top to bottom. An image need not be held: its rows can be made page by page as they are
// printed, so that any size prints in a few MiB.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "printready/interlacer.h"
#include "printready/row_writer.h"

class QImage;
class QPrinter;
class QWidget;
struct WorkProgress;

// Asks for `printer` at dpiX x dpiY (the finer of the two), so that one image dot is one printer
// dot where the printer can print at it, and shows the print dialog (the whole image, no page
// range or selection). False when the user cancels it.
bool AskPrinterAtResolution(QWidget* owner, QPrinter& printer, int dpiX, int dpiY);

// Prints `image` (recorded at dpiX x dpiY dots per inch) on `printer`, which must be set up
// (output, paper) and not yet started. False with `error` set when the printer cannot start,
// a new page cannot be begun or the image is empty.
bool PrintAtTrueSize(QPrinter& printer, const QImage& image, int dpiX, int dpiY, QString& error);

// Where the rows of an image printed page by page come from: writes the rows of `window` (a part
// of the image, in its dots) to `writer`, top to bottom, and finishes it; stops when `control`
// asks it to.
using ImageWindowRows = std::function<printready::InterlaceResult(
    const printready::DotRect& window, printready::RowWriter& writer,
    const printready::InterlaceControl& control)>;

enum class PrintOutcome { kPrinted, kCancelled, kFailed };

// Prints an image of width x height dots (recorded at dpiX x dpiY) as PrintAtTrueSize does, but
// asks `rows` for each page's part in turn and draws it in bands of a few MiB as its rows come:
// no more of the image than a band is held, whatever its size. `progress` (may be null) counts
// the rows printed, and its cancel stops the printing; a cancelled print to a file leaves no file
// (a printer's job cannot be withdrawn once begun, so a caller printing to one should not offer
// the cancel). May run on a worker thread. kFailed with `error` set when the printer cannot
// start or go on, or a page's rows cannot be made.
PrintOutcome PrintRowsAtTrueSize(QPrinter& printer, std::int64_t width, std::int64_t height,
                                 int dpiX, int dpiY, const ImageWindowRows& rows,
                                 WorkProgress* progress, QString& error);
