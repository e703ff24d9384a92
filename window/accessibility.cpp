#include "window/accessibility.h"

#include "window/amountfield.h"
#include "window/fixedlabel.h"
#include "window/form2.h"

#include <QAccessibleWidget>
#include <QApplication>

namespace {

// Screen readers see our labels as static text; a figure is labelled by its
// heading, and the heading is the label for the figure.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(FixedLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    { }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto* label = static_cast<FixedLabel*>(widget());
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result;
        if (match & QAccessible::Label && label->labelledBy())
            result.append({QAccessible::queryAccessibleInterface(label->labelledBy()), QAccessible::Label});
        if (match & QAccessible::Labelled && label->labelFor())
            result.append({QAccessible::queryAccessibleInterface(label->labelFor()), QAccessible::Labelled});
        return result;
    }
};

// Qt's own interface of a line edit reports an empty attribute run at every
// offset, and Orca, joining the runs, speaks the text one character short
// (the start value "0" as nothing). This one reports a single run over the
// whole text and is otherwise the line edit as Qt presents it.
class AmountFieldAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit AmountFieldAccessible(AmountField* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Selection and cursor
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    // Text
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QString attributes(int offset, int* start, int* end) const override
    {
        // One run of the field's font over all of it, however it is asked.
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Geometry
    QRect characterRect(int offset) const override
    {
        const QRect local = field()->characterRect(offset);
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    // Editing goes through the field as typing would, so its limit holds.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        field()->setSelection(start, end - start);
        field()->insert(text);
    }

private:
    AmountField* field() const { return static_cast<AmountField*>(widget()); }
};

// The window as screen readers see it: its controls, less the unit labels
// that are heard with their figures («標準着手金額 49万円», not «… 万円 万円»).
class Form2Accessible : public QAccessibleWidget
{
public:
    explicit Form2Accessible(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window)
    { }

    int childCount() const override { return int(heard().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> children = heard();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(heard().indexOf(child->object())) : -1;
    }

private:
    QList<QObject*> heard() const
    {
        QList<QObject*> result;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            auto* label = child ? qobject_cast<FixedLabel*>(child->object()) : nullptr;
            if (child && !(label && label->isHeardWithValue()))
                result.append(child->object());
        }
        return result;
    }
};

// An object only screen readers see: shown, it is a notification they speak
// at once wherever the focus is. It draws nothing and takes no room.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

QAccessibleInterface* WindowAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const auto is = [&className](const QMetaObject& type) { return className == QLatin1String(type.className()); };
    if (is(Form2::staticMetaObject))
        return new Form2Accessible(widget);
    if (is(FixedLabel::staticMetaObject))
        return new LabelAccessible(static_cast<FixedLabel*>(widget));
    if (is(AmountField::staticMetaObject))
        return new AmountFieldAccessible(static_cast<AmountField*>(widget));
    if (is(Announcer::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void InstallWindowAccessibility() { QAccessible::installFactory(WindowAccessible); }

QWidget* CreateAnnouncer(QWidget* window) { return new Announcer(window); }

void Announce(QWidget* announcer, const QString& text)
{
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}

#include "accessibility.moc"
