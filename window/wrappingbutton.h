#pragma once

#include "window/devicetext.h"

#include <QPushButton>

// A push button whose caption is centred and wrapped onto further lines by
// WrapText, as the window's long captions need; QPushButton draws one line.
class WrappingButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The caption as laid out in the button, one string a line.
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect captionRect() const;

    ShapedText m_shaped;
};
