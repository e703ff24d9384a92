#include "window/resultmenu.h"

#include "window/breakdownbox.h"
#include "window/controls.h"
#include "window/fixedlabel.h"
#include "words/breakdown.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString CopyFigureText = u"この金額をコピー"_s;
const QString CopyResultText = u"結果をコピー"_s;
const QString BreakdownTitle = u"計算の内訳"_s;

namespace {

// Disabled items can be current, as on other desktops: a screen reader then
// says what the menu holds and that it is not available yet, instead of
// nothing.
class MenuStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* ResultMenuStyle()
{
    static QPointer<MenuStyle> style;
    if (!style) {
        style = new MenuStyle;
        style->setParent(qApp);
    }
    return style;
}

// The menu as it pops up: from the keyboard with its first enabled item
// current (the first item when none is), so that the menu and the item are
// spoken together.
void PopUp(QMenu* menu, const QPoint& globalPosition, bool fromKeyboard)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyle(ResultMenuStyle());
    for (QAction* item : menu->actions())
        if (item->menu())
            item->menu()->setStyle(ResultMenuStyle());
    // Closed, the menu leaves the focus where it was, and Qt 6.8 says
    // nothing of it: Orca 48 would then leave the user without a word of
    // where they are.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || !QAccessible::isActive() || QApplication::activePopupWidget())
                    return;
                QAccessibleEvent event(focus, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            },
            Qt::QueuedConnection);
    });
    menu->popup(globalPosition);
    if (!fromKeyboard)
        return;
    // A submenu made current would open at once, and be spoken in the menu's
    // place.
    QList<QAction*> items = menu->actions();
    items.removeIf([](QAction* a) { return a->isSeparator() || a->menu(); });
    const auto enabled = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->isEnabled(); });
    if (enabled != items.end())
        menu->setActiveAction(*enabled);
    else if (!items.isEmpty())
        menu->setActiveAction(items.first());
}

// The item's text with its shortcut after a tab: the menu draws it in the
// shortcut column, and screen readers, which take the item's name from its
// text, speak it with the name.
QString WithShortcut(const QString& text, const QKeySequence& shortcut)
{
    return text + u'\t' + shortcut.toString(QKeySequence::NativeText);
}

} // namespace

ResultMenu::ResultMenu(QWidget* window, QLineEdit* amountField, const Fields& fields)
    : QObject(window)
    , m_window(window)
    , m_amountField(amountField)
    , m_fields(fields)
    , m_copyResult(new QAction(window))
{
    // Ctrl+C (and the desktop's other copy keys) anywhere in the window; the
    // amount field leaves them to us when it has nothing selected.
    m_copyResult->setShortcuts(QKeySequence::Copy);
    m_copyResult->setShortcutContext(Qt::WindowShortcut);
    m_copyResult->setEnabled(false);
    connect(m_copyResult, &QAction::triggered, this, &ResultMenu::copyResult);
    window->addAction(m_copyResult);

    // Shift+F10, the other key for a context menu, which Qt leaves alone.
    auto* menuKey = new QAction(window);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(menuKey, &QAction::triggered, this, &ResultMenu::openFromKeyboard);
    window->addAction(menuKey);

    // Labels and buttons pass a context menu request on to the window; the
    // amount field's own is taken here, to add the result's items to it.
    window->installEventFilter(this);
    amountField->installEventFilter(this);
}

void ResultMenu::show(const QString& typed, const AmountReading& reading, bool withTax)
{
    m_shown = Shown{typed, reading, withTax};
    m_copyResult->setEnabled(true);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString breakdown = QString::fromStdString(FigureBreakdown(m_shown->amount.Amount, withTax, i));
        // The tooltip takes the field's text as it is now, so the fields must hold the new figures
        // before show() is called.
        m_fields[i]->setToolTip(m_fields[i]->fullText() + FigureUnitText + u'\n' + breakdown);
        m_fields[i]->setAccessibleDescription(breakdown);
    }
}

void ResultMenu::forget()
{
    m_shown.reset();
    m_copyResult->setEnabled(false);
    // A breakdown of figures no longer shown would be read as theirs.
    for (FixedLabel* field : m_fields)
        field->setAccessibleDescription(QString());
}

bool ResultMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto* request = static_cast<QContextMenuEvent*>(event);
    const bool fromKeyboard = request->reason() == QContextMenuEvent::Keyboard;
    if (watched == m_amountField)
        openAmountFieldMenu(request->pos(), fromKeyboard);
    else
        openWindowMenu(request->pos(), fromKeyboard);
    return true;
}

void ResultMenu::openFromKeyboard()
{
    QWidget* focus = m_window->focusWidget();
    if (focus == m_amountField) {
        openAmountFieldMenu(m_amountField->inputMethodQuery(Qt::ImCursorRectangle).toRect().center(), true);
        return;
    }
    const QPoint position = focus ? focus->mapTo(m_window, focus->rect().center()) : m_window->rect().center();
    openWindowMenu(position, true);
}

void ResultMenu::openWindowMenu(const QPoint& position, bool fromKeyboard)
{
    // A field pointed at is offered directly; from the keyboard there is no
    // field, as they take no focus.
    const auto field = std::find(m_fields.begin(), m_fields.end(), m_window->childAt(position));
    FixedLabel* pointed = fromKeyboard || field == m_fields.end() ? nullptr : *field;
    auto* menu = new QMenu(m_window);
    addResultItems(menu, pointed);
    PopUp(menu, m_window->mapToGlobal(position), fromKeyboard);
}

void ResultMenu::openAmountFieldMenu(const QPoint& position, bool fromKeyboard)
{
    QMenu* menu = m_amountField->createStandardContextMenu();
    menu->addSeparator();
    addResultItems(menu, nullptr);
    PopUp(menu, m_amountField->mapToGlobal(position), fromKeyboard);
}

void ResultMenu::addResultItems(QMenu* menu, FixedLabel* pointed)
{
    // Every menu gets items of its own: screen readers know an item by its
    // action, and one shared by menus that come and go would be spoken as
    // the item of a menu already gone.
    const bool shown = m_shown.has_value();
    const auto copyResult = [&] {
        menu->addAction(WithShortcut(CopyResultText, m_copyResult->shortcut()), this, &ResultMenu::copyResult)
            ->setEnabled(shown);
    };
    // A field pointed at is offered first and directly; otherwise the result
    // comes first, then each figure by its heading and value, as a screen
    // reader names it.
    if (pointed) {
        menu->addAction(CopyFigureText, this, [pointed] { QApplication::clipboard()->setText(pointed->fullText()); })
            ->setEnabled(shown);
        copyResult();
    } else {
        copyResult();
        QMenu* figures = menu->addMenu(CopyFigureText);
        for (FixedLabel* field : m_fields) {
            figures->addAction(field->accessibleName(), this,
                               [field] { QApplication::clipboard()->setText(field->fullText()); });
        }
        figures->menuAction()->setEnabled(shown);
    }
    menu->addAction(BreakdownTitle, this, &ResultMenu::showBreakdown)->setEnabled(shown);
    if (m_more) {
        menu->addSeparator();
        menu->addAction(WithShortcut(m_more->text(), m_more->shortcut()), m_more, &QAction::trigger);
    }
}

void ResultMenu::copyResult()
{
    if (!m_shown)
        return;
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(ResultText(m_shown->amount, m_shown->withTax)));
    data->setHtml(QString::fromStdString(ResultHtml(m_shown->amount, m_shown->withTax)));
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void ResultMenu::showBreakdown()
{
    if (!m_shown)
        return;
    ShowBreakdownBox(
        m_window, BreakdownTitle,
        QString::fromStdString(CalculationReport(m_shown->typed.toStdString(), m_shown->amount, m_shown->withTax)));
}
