#pragma once

#include "calc/calculation.h"

#include <QLineEdit>

class QMimeData;

// The amount field: a line edit that takes any characters, up to a length no
// amount comes near. Qt's line edit lays out and draws its whole text on every
// paint, so megabytes in it would keep a core busy while the cursor blinks and
// hold hundreds of megabytes. An edit that would pass the limit (a paste, a
// drop, an input method's text) is refused whole and a box says so; the
// field keeps the text it had. A drag whose text would pass the limit is
// refused as it enters, so the program it comes from keeps its text, and the
// box comes when it is let go over the field.
class AmountField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaximumLength = int(MaximumAmountTextLength);

    // Made in its font from the start: a line edit lays its text out in
    // every font it is given.
    AmountField(const QString& text, const QFont& font, QWidget* parent = nullptr);
    ~AmountField() override;

    // Where the character at offset is drawn, in the field's coordinates.
    QRect characterRect(int offset) const;

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool fits(const QMimeData* dropped) const;
    void refuse();
    void reportRefusal();
    void holdCursorSteady(bool steady);

    bool m_refusalPending = false;
    bool m_cursorHeldSteady = false;
    bool m_dragFits = true;
};

// The one-line message shown when an edit is refused.
extern const QString AmountTooLongMessage;
