#include "window/amountfield.h"

#include "guidance/guidance.h"
#include "window/controls.h"
#include "words/amountwords.h"
#include "words/words.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

const QString AmountTooLongMessage = QString::fromStdString(TooLongForFieldMessage());
const QString BidirectionalControlMessage = QString::fromUtf8(BidirectionalPasteMessage);
const QString SeveralAmountsMessage = QString::fromUtf8(SeveralAmountsPasteMessage);

namespace {

// Each blink repaints the whole text: about 1 % of a core at 10,000
// characters, 5 % at 100,000. Past this length, far beyond any amount, the
// cursor stands still instead.
constexpr int SteadyCursorLength = 1000;

// The flash time belongs to the application; every field holding a long text
// shares one hold on it.
int steadyHolds = 0;
int desktopFlashTime = 0;

bool IsBidirectionalControl(QChar c)
{
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
}

// Ends a line or a cell of pasted text.
bool IsSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\0' || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

} // namespace

// Takes a text the field can show as it is read, and keeps why it refused
// the last that it could not.
class AmountField::TextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        m_refusal = refusalOf(input);
        return m_refusal == Refusal::None ? Acceptable : Invalid;
    }

    // The reason for a refusal the edit reports; one it did not see is the
    // line edit's own cut at its maximum length.
    Refusal take()
    {
        const Refusal refusal = m_refusal == Refusal::None ? Refusal::TooLong : m_refusal;
        m_refusal = Refusal::None;
        return refusal;
    }

private:
    mutable Refusal m_refusal = Refusal::None;
};

AmountField::Refusal AmountField::refusalOf(const QString& text)
{
    if (text.size() > MaximumLength)
        return Refusal::TooLong;
    // A line or cell break before a second piece that holds anything: a
    // trailing line break, as a copied cell has, is one amount still.
    bool pieceHeld = false;
    bool broken = false;
    for (const QChar c : text) {
        if (IsBidirectionalControl(c))
            return Refusal::Bidirectional;
        if (IsSeparator(c)) {
            broken = broken || pieceHeld;
        } else if (!c.isSpace()) {
            if (broken)
                return Refusal::SeveralAmounts;
            pieceHeld = true;
        }
    }
    return Refusal::None;
}

AmountField::AmountField(const QString& text, const QFont& font, QWidget* parent)
{
    // Empty and without a parent until its font is set, so that it is laid
    // out neither in the inherited font nor with its text in Qt's default.
    setFont(font);
    setParent(parent);
    setText(text);

    // One character past the limit gets in, so that the validator sees the
    // edit overflow and Qt reverts all of it; maxLength alone would keep a cut
    // paste. Bounding the insert also spares a huge paste its undo step per
    // character.
    setMaxLength(MaximumLength + 1);
    m_validator = new TextValidator(this);
    setValidator(m_validator);

    // Qt reports a refusal once for the cut and once for the revert, from
    // inside its edit.
    connect(this, &QLineEdit::inputRejected, this, [this] { refuse(m_validator->take()); });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& current) { holdCursorSteady(current.size() > SteadyCursorLength); });
}

AmountField::~AmountField() { holdCursorSteady(false); }

bool AmountField::event(QEvent* event)
{
    // Ctrl+C with nothing selected is the window's: it copies the result.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)
        && !hasSelectedText()) {
        event->ignore();
        return false;
    }
    // Ctrl+E is the window's too (the estimate); End moves to the end as well.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E)) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

QRect AmountField::characterRect(int offset) const
{
    // Measured from the cursor, which Qt places with the alignment and the
    // scrolling already applied.
    const QFontMetrics metrics(font());
    const QString shown = displayText();
    offset = std::clamp(offset, 0, int(shown.size()));
    const QRect cursor = cursorRect();
    const int x = cursor.center().x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(cursorPosition()));
    const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
    return {x, cursor.top(), width, cursor.height()};
}

// One box for the refusals of an edit, once the edit is over, with the
// reason of the last.
void AmountField::refuse(Refusal refusal)
{
    const bool pending = m_refusal != Refusal::None;
    m_refusal = refusal;
    if (!pending)
        QMetaObject::invokeMethod(this, &AmountField::reportRefusal, Qt::QueuedConnection);
}

// A drop inserts at the place it lands and replaces nothing.
AmountField::Refusal AmountField::dropRefusal(const QMimeData* dropped) const
{
    const QString droppedText = dropped->text();
    if (text().size() + droppedText.size() > MaximumLength)
        return Refusal::TooLong;
    return refusalOf(text() + droppedText);
}

// The program a drag comes from learns from the answers to its moves whether
// the text was taken, and deletes it after a move that was. Its text is asked
// for once, as it enters: from another program each ask copies all of it.
void AmountField::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragRefusal = dropRefusal(event->mimeData());
    QLineEdit::dragEnterEvent(event);
}

void AmountField::dragMoveEvent(QDragMoveEvent* event)
{
    QLineEdit::dragMoveEvent(event);
    if (m_dragRefusal != Refusal::None) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

// A refused drag ends in a leave, not a drop. Let go over the field, it is
// told why, as a drop would be; dragged on elsewhere, it is not.
void AmountField::dragLeaveEvent(QDragLeaveEvent* event)
{
    QLineEdit::dragLeaveEvent(event);
    if (m_dragRefusal != Refusal::None && rect().contains(mapFromGlobal(QCursor::pos())))
        refuse(m_dragRefusal);
    m_dragRefusal = Refusal::None;
}

// A drop that comes all the same is refused by the edit, which says why.
void AmountField::dropEvent(QDropEvent* event)
{
    const bool fitting = dropRefusal(event->mimeData()) == Refusal::None;
    QLineEdit::dropEvent(event);
    if (!fitting) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void AmountField::reportRefusal()
{
    const Refusal refusal = std::exchange(m_refusal, Refusal::None);
    const QString& message = refusal == Refusal::Bidirectional    ? BidirectionalControlMessage
                             : refusal == Refusal::SeveralAmounts ? SeveralAmountsMessage
                                                                  : AmountTooLongMessage;
    ShowGuidance({WindowTitle, {message}}, window());
}

void AmountField::holdCursorSteady(bool steady)
{
    if (steady == m_cursorHeldSteady)
        return;
    m_cursorHeldSteady = steady;
    if (steady && steadyHolds++ == 0) {
        desktopFlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    } else if (!steady && --steadyHolds == 0) {
        QApplication::setCursorFlashTime(desktopFlashTime);
    }
}
