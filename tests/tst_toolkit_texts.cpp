// The toolkit's own texts, as a user on any desktop locale meets them: the
// Yes/No question and the edit menu of the amount field are in Japanese.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

class TestToolkitTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void questionButtons();
    void amountFieldEditMenu();
};

void TestToolkitTexts::initTestCase()
{
    // An English desktop: the translation must not depend on the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(InstallToolkitTranslation(*QCoreApplication::instance()), "qtbase_ja.qm not found");
}

// The inquiry button's question, as the window asks it.
void TestToolkitTexts::questionButtons()
{
    const Form2Fixture form;
    QStringList texts;
    const ModalAnswer readAndSayNo = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        texts = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
        box->button(QMessageBox::No)->click();
    };
    const ModalAnswer close
        = [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); };
    const ModalRun run = RunAnsweringModals([&] { form.click(u"Command6"_s); }, {readAndSayNo, close});
    QCOMPARE(run.opened, 2);
    QVERIFY(!run.forced);
    QCOMPARE(texts, (QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s}));
}

// The menu a right click on the amount field opens.
void TestToolkitTexts::amountFieldEditMenu()
{
    const Form2Fixture form;
    QMenu* menu = form.openAmountFieldMenu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    menu->close();
    QCOMPARE(texts, (QStringList{u"元に戻す(&U)"_s, u"やり直す(&R)"_s, u"切り取り(&T)"_s, u"コピー(&C)"_s,
                                 u"貼り付け(&P)"_s, u"削除"_s, u"すべてを選択"_s}));
}

QTEST_MAIN(TestToolkitTexts)
#include "tst_toolkit_texts.moc"
