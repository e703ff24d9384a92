#pragma once

class QWidget;

// Prints an image of the widget, as it now shows, to the default printer with
// no dialog, scaled to fit the printable area. Throws PrintError when there is
// no printer or the job cannot be made.
void PrintWindow(QWidget& window);
