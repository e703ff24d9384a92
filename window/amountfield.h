#pragma once

#include "calc/calculation.h"

#include <QLineEdit>

// The amount field: a line edit that takes any characters, up to a length no
// amount comes near. Qt's line edit lays out and draws its whole text on every
// paint, so megabytes in it would keep a core busy while the cursor blinks and
// hold hundreds of megabytes. An edit that would pass the limit (a paste, a
// drop, an input method's text) is refused whole and a box says so; the
// field keeps the text it had.
class AmountField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaximumLength = int(MaximumAmountTextLength);

    explicit AmountField(const QString& text, QWidget* parent = nullptr);
    ~AmountField() override;

    // Where the character at offset is drawn, in the field's coordinates.
    QRect characterRect(int offset) const;

protected:
    bool event(QEvent* event) override;

private:
    void reportRefusal();
    void holdCursorSteady(bool steady);

    bool m_refusalPending = false;
    bool m_cursorHeldSteady = false;
};

// The one-line message shown when an edit is refused.
extern const QString AmountTooLongMessage;
