#pragma once

#include <functional>

class QWidget;

// Runs then once, right after the widget's first paint: the pass that
// paints the window and its children is over and its frame handed to the
// window system. Work the first frame does not need waits for this.
void AfterFirstFrame(QWidget& widget, std::function<void()> then);
