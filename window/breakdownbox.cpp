#include "window/breakdownbox.h"

#include "guidance/guidance.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

void ShowBreakdownBox(QWidget* window, const QString& title, const QString& report)
{
    QDialog box(window);
    box.setWindowTitle(title);
    auto* text = new QPlainTextEdit(&box);
    text->setObjectName(u"breakdown"_s);
    text->setReadOnly(true);
    // Read-only text has no caret by default; without one the arrow keys only
    // scroll and a screen reader hears nothing after the first line.
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text->setTabChangesFocus(true);
    // A step broken over two lines would no longer read as one calculation.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(report);
    text->setAccessibleName(title);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Wide enough for the longest step where the screen allows it; beyond, the
    // text scrolls.
    int widest = 0;
    for (const QString& line : report.split(u'\n'))
        widest = std::max(widest, text->fontMetrics().horizontalAdvance(line));
    const int frame = 2 * (text->frameWidth() + int(text->document()->documentMargin()))
                      + layout->contentsMargins().left() + layout->contentsMargins().right()
                      + text->verticalScrollBar()->sizeHint().width();
    const QRect screen = window->screen()->availableGeometry();
    box.resize(std::min(widest + frame, screen.width() * 9 / 10), 360);
    IgnoreRepeatedKeys(box);
    text->setFocus();
    box.exec();
}
