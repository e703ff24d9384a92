#pragma once

#include "window/controls.h"

#include <QWidget>

#include <array>

class AmountField;
class FixedLabel;
class QPushButton;
class ResultMenu;

// The program's one window: the controls of WindowControls(), and a short
// handler for each button's click, which the button's row names.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    // The widgets made for the rows of WindowControls(), in the same order.
    const QList<QWidget*>& controls() const { return m_controls; }

    void command1Click(); // calculate
    void command15Click(); // calculate with tax
    void command2Click(); // clear
    void command4Click(); // print
    void command3Click(); // close
    void command5Click(); // the guidance boxes
    void command7Click();
    void command8Click();
    void command10Click();
    void command11Click();
    void command12Click();
    void command13Click();
    void command14Click();
    void command9Click(); // the four criminal-case boxes
    void command6Click(); // the inquiry
    void openEstimate(); // the fee estimate of the last calculation

private:
    void createControls();
    void calculate(bool withTax);
    void announceStandardFigures(bool withTax);

    // Set once, as the controls are made.
    QList<QWidget*> m_controls;
    AmountField* m_text1 = nullptr;
    std::array<FixedLabel*, FigureCount> m_figureFields{};
    QPushButton* m_command4 = nullptr;
    ResultMenu* m_result = nullptr;
    QWidget* m_announcer = nullptr;
    QString m_lastTyped;
    bool m_lastWithTax = false;
};
