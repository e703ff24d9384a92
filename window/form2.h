#pragma once

#include <QWidget>

class QLineEdit;
class FixedLabel;

// The program's one window: the controls of WindowControls() and a short
// handler for each button's click.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

private:
    void createControls();
    void connectHandlers();

    void command1Click();  // calculate
    void command15Click(); // calculate with tax
    void command2Click();  // clear
    void command4Click();  // print
    void command3Click();  // close
    void command5Click();
    void command7Click();
    void command8Click();
    void command9Click();
    void command10Click();
    void command11Click();
    void command12Click();
    void command13Click();
    void command14Click();
    void command6Click();

    void calculate(bool withTax);
    QLineEdit* text1() const;
    FixedLabel* label(const QString& name) const;
};
