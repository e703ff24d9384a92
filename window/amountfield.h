#pragma once

#include "calc/calculation.h"

#include <QLineEdit>

class QMimeData;

// The amount field: a line edit that takes any characters, up to a length no
// amount comes near. Qt's line edit lays out and draws its whole text on every
// paint, so megabytes in it would keep a core busy while the cursor blinks and
// hold hundreds of megabytes. An edit that would pass the limit (a paste, a
// drop, an input method's text) is refused whole and a box says so; the
// field keeps the text it had. So is an edit that brings bidirectional
// controls, which can show 8000 for the 8 that is read, or several lines or
// cells, which would be read as one long number. A drag whose text would be
// refused is refused as it enters, so the program it comes from keeps its
// text, and the box comes when it is let go over the field.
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
    enum class Refusal { None, TooLong, Bidirectional, SeveralAmounts };
    class TextValidator;
    static Refusal refusalOf(const QString& text);

    Refusal dropRefusal(const QMimeData* dropped) const;
    void refuse(Refusal refusal);
    void reportRefusal();
    void holdCursorSteady(bool steady);

    TextValidator* m_validator;
    Refusal m_refusal = Refusal::None; // to be reported
    bool m_cursorHeldSteady = false;
    Refusal m_dragRefusal = Refusal::None;
};

// The one-line messages shown when an edit is refused.
extern const QString AmountTooLongMessage;
extern const QString BidirectionalControlMessage;
extern const QString SeveralAmountsMessage;
