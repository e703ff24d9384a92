#include "app/firstframe.h"

#include "window/afterfirstframe.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

void ReportFirstFrameWhenAsked(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("FEE_REPORT_FIRST_FRAME"))
        return;
    AfterFirstFrame(window, [&window] {
        // Asking the window system for a pixel of the window is a round trip:
        // its answer comes once it has drawn everything sent to it before.
        if (QScreen* screen = window.screen())
            (void)screen->grabWindow(window.winId(), 0, 0, 1, 1);
        std::fprintf(stderr, "%s: first frame drawn in window %llu\n", qPrintable(QCoreApplication::applicationName()),
                     static_cast<unsigned long long>(window.winId()));
        std::fflush(stderr);
    });
}
