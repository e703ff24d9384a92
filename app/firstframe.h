#pragma once

class QWidget;

// With FEE_REPORT_FIRST_FRAME set, writes one line to standard error once the
// window's first frame is on the screen:
//     feecalc: first frame drawn in window 4194311
// (the number is the window system's id of the window), so that a tool that
// takes a screenshot or times start-up waits for that, not for time.
// Without the variable it does nothing.
void ReportFirstFrameWhenAsked(QWidget& window);
