#pragma once

// The main window as the window tests meet it: made and shown, its controls
// found by the names the design gives them, as a screen reader or a script
// would find them.
//
//     const auto form = std::make_unique<Form2Fixture>();
//     QVERIFY(form->exposed());
//     form->calculate(u"8000000"_s);
//     QCOMPARE(form->figures().first(), u"49"_s);

#include "window/controls.h"
#include "window/fixedlabel.h"
#include "window/form2.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>

struct Form2Fixture {
    Form2Fixture() { window.show(); }

    // Whether the window system has shown the window; only a hang waits 30 s.
    bool exposed() { return QTest::qWaitForWindowExposed(&window, 30000); }

    template<typename Widget = QWidget>
    Widget* control(const QString& name) const
    {
        return window.findChild<Widget*>(name);
    }
    QLineEdit* text1() const { return control<QLineEdit>(QStringLiteral("Text1")); }
    QPushButton* button(const QString& name) const { return control<QPushButton>(name); }
    FixedLabel* figureField(const FigureField& field) const { return control<FixedLabel>(field.Name); }

    // The six figure texts, in the order the window writes them.
    QStringList figures() const
    {
        QStringList texts;
        for (const FigureField& field : FigureFields())
            texts.append(figureField(field)->text());
        return texts;
    }

    // The edit menu a right click on the amount field opens; null when none shows.
    QMenu* openAmountFieldMenu() const
    {
        QLineEdit* field = text1();
        const QPoint inside = field->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
        QApplication::sendEvent(field, &request);
        QMenu* menu = field->findChild<QMenu*>(QStringLiteral("qt_edit_menu"));
        return menu && QTest::qWaitForWindowExposed(menu, 30000) ? menu : nullptr;
    }

    // The window's own menu, as a right click on a control of the window
    // (at its centre, or at the point inside it) opens it; null when none shows.
    QMenu* openWindowMenu(QWidget* at, QPoint inside = {}) const
    {
        if (inside.isNull())
            inside = at->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, inside, at->mapToGlobal(inside));
        QApplication::sendEvent(at, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }
    // The item by its text, without the shortcut some items carry after a tab.
    static QAction* menuItem(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == text)
                return action;
        return nullptr;
    }
    // Chooses the item as a user does with the keyboard: Down until it is
    // the active one, then Return; false when Down never reaches it. (A click
    // made up on the open menu triggers the item in Qt 6.4 but only closes
    // the menu in Qt 6.8.)
    [[nodiscard]] static bool choose(QMenu* menu, QAction* item)
    {
        for (qsizetype i = 0; i <= menu->actions().size() && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != item)
            return false;
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    }

    // As the keyboard or a script clicks it: the focus stays where it is.
    void click(const QString& name) const { button(name)->click(); }

    void calculate(const QString& amount, const QString& calculateButton = QStringLiteral("Command1")) const
    {
        text1()->setText(amount);
        click(calculateButton);
    }

    Form2 window;
};
