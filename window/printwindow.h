#pragma once

class QWidget;

// Prints an image of the widget, as it now shows, to the default printer with
// no dialog, scaled to fit the printable area. The print server is talked to
// off the event thread and for a few seconds at most; a slow print shows a
// modal "印刷中…" box meanwhile. Throws PrintError when there is no printer or
// no default one, the server does not answer, or the printer refuses the job;
// a job held by a paused printer is told in an information box.
void PrintWindow(QWidget& window);
