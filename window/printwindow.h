#pragma once

#include "print/printclient.h"

class QImage;
class QSize;
class QWidget;

// Prints an image of the widget, as it now shows, to the user's printer with
// no dialog: at its design size (96 pixels an inch) drawn at 300 dots an
// inch, at the top left of the printable area, smaller only where the paper
// is. How the job reaches the printer, and what the user is told, is
// SendToPrinter's (print/printclient.h).
AfterPrint PrintWindow(QWidget& window);

// The widget drawn at the given size, as the printed page shows it: text and
// lines drawn at that resolution, not enlarged from screen pixels.
QImage RenderScaled(QWidget& widget, QSize size);
