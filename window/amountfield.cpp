#include "window/amountfield.h"

#include "guidance/guidance.h"
#include "window/controls.h"
#include "words/words.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString AmountTooLongMessage = QString::fromStdString(TooLongForFieldMessage());

namespace {

// Each blink repaints the whole text: about 1 % of a core at 10,000
// characters, 5 % at 100,000. Past this length, far beyond any amount, the
// cursor stands still instead.
constexpr int SteadyCursorLength = 1000;

// Any characters are welcome; only the length is bounded.
class LengthValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        return input.size() <= AmountField::MaximumLength ? Acceptable : Invalid;
    }
};

// The flash time belongs to the application; every field holding a long text
// shares one hold on it.
int steadyHolds = 0;
int desktopFlashTime = 0;

} // namespace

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
    setValidator(new LengthValidator(this));

    // Qt reports a refusal once for the cut and once for the revert, from
    // inside its edit.
    connect(this, &QLineEdit::inputRejected, this, &AmountField::refuse);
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

// One box for the refusals of an edit, once the edit is over.
void AmountField::refuse()
{
    if (m_refusalPending)
        return;
    m_refusalPending = true;
    QMetaObject::invokeMethod(this, &AmountField::reportRefusal, Qt::QueuedConnection);
}

// A drop inserts at the place it lands and replaces nothing.
bool AmountField::fits(const QMimeData* dropped) const
{
    return text().size() + dropped->text().size() <= MaximumLength;
}

// The program a drag comes from learns from the answers to its moves whether
// the text was taken, and deletes it after a move that was. Its text is asked
// for once, as it enters: from another program each ask copies all of it.
void AmountField::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragFits = fits(event->mimeData());
    QLineEdit::dragEnterEvent(event);
}

void AmountField::dragMoveEvent(QDragMoveEvent* event)
{
    QLineEdit::dragMoveEvent(event);
    if (!m_dragFits) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

// A refused drag ends in a leave, not a drop. Let go over the field, it is
// told why, as a drop would be; dragged on elsewhere, it is not.
void AmountField::dragLeaveEvent(QDragLeaveEvent* event)
{
    QLineEdit::dragLeaveEvent(event);
    if (!m_dragFits && rect().contains(mapFromGlobal(QCursor::pos())))
        refuse();
    m_dragFits = true;
}

// A drop that comes all the same is refused by the edit, which says why.
void AmountField::dropEvent(QDropEvent* event)
{
    const bool fitting = fits(event->mimeData());
    QLineEdit::dropEvent(event);
    if (!fitting) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void AmountField::reportRefusal()
{
    m_refusalPending = false;
    ShowGuidance({WindowTitle, {AmountTooLongMessage}}, window());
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
