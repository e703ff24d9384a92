#pragma once

#include "calc/amountreading.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class FixedLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

extern const QString CopyFigureText;
extern const QString CopyResultText;
extern const QString BreakdownTitle;

// The result the figure fields show, as it leaves the window: Ctrl+C and
// the window's context menu copy it, each field's tooltip and accessible
// description tell how its figure was made, and a box tells the whole
// calculation. Before a calculation, after a clear and after a refused
// amount there is no result, and nothing is offered.
//
// The menu opens on a right click, the Menu key and Shift+F10, over the
// window and over the amount field, where it follows the field's own edit
// menu. Opened from the keyboard, its first item is current, so a screen
// reader speaks the menu and that item at once.
class ResultMenu : public QObject
{
    Q_OBJECT
public:
    using Fields = std::array<FixedLabel*, FigureCount>;
    // The fields in the order of FigureTable.
    ResultMenu(QWidget* window, QLineEdit* amountField, const Fields& fields);

    // The fields now show the figures of the amount text, read as reading.
    void show(const QString& typed, const AmountReading& reading, bool withTax);
    // The fields show no result.
    void forget();
    // An item of the window's own, offered after the result's.
    void addAfterResult(QAction* action) { m_more = action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openWindowMenu(const QPoint& position, bool fromKeyboard);
    void openAmountFieldMenu(const QPoint& position, bool fromKeyboard);
    void openFromKeyboard();
    void addResultItems(QMenu* menu, FixedLabel* pointed);
    void copyResult();
    void showBreakdown();

    struct Shown {
        QString typed;
        AmountReading amount;
        bool withTax;
    };
    QWidget* m_window;
    QLineEdit* m_amountField;
    Fields m_fields;
    QAction* m_copyResult;
    QAction* m_more = nullptr;
    std::optional<Shown> m_shown;
};
