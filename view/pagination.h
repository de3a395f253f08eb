// Page tiling of a print: an image of a given physical size is printed at that size over as many
// pages as it needs, numbered row by row (left to right, then top to bottom). All lengths are in
// thousandths of an inch; no device is needed.
#pragma once

// A printable extent in device pixels at `dotsPerInch`, in thousandths of an inch (rounded to
// the nearest unit, halves away from zero). 0 when the resolution is not positive.
int DeviceToMils(int devicePixels, int dotsPerInch);

// Number of page columns (or rows) needed for `imageExtent` on pages of `pageExtent`:
// ceil(imageExtent / pageExtent); 0 for an empty image or a page without extent.
int PageSpan(int imageExtent, int pageExtent);

// Number of pages: page rows times page columns.
int PageCount(int imageWidth, int imageHeight, int pageWidth, int pageHeight);

// Offset of page `pageNumber` (counted from 1) into the image, in the y-up logical space of the
// renderer: (column * pageWidth, -(row * pageHeight)). Drawing with this origin puts that page's
// part of the image at the page's top-left corner.
struct PageOrigin {
    int x = 0;
    int y = 0;
};
PageOrigin PageOriginOf(int pageNumber, int imageWidth, int pageWidth, int pageHeight);
