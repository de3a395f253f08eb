// The pictures of the shell, drawn at start-up: the toolbar strip (five 16 x 15 buttons on light
// grey: a blank page, an opening folder, a diskette, a printer and a question mark) and the
// application icon.
#pragma once

#include <QIcon>
#include <QImage>

// The 80 x 15 strip of the five button pictures, on light grey (192, 192, 192).
QImage ToolbarStrip();
// Button picture `index` (0 to 4) of the strip, with the light grey made transparent.
QIcon ToolbarIcon(int index);
// The main window's 32 x 32 icon.
QIcon ApplicationIcon();
QPixmap ApplicationIconPixmap();
