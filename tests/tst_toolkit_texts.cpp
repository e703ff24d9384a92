// The toolkit's own texts, as a user on any desktop locale meets them: the
// Yes/No question and the edit menu of the amount field are in Japanese,
// from Qt's translation or, where it is not installed, the program's own.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/resultmenu.h"
#include "window/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

class TestToolkitTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void questionButtons();
    void amountFieldEditMenu();

private:
    QTemporaryDir m_noTranslations;
    QTranslator* m_translator = nullptr;
};

// Every test runs with each source of the texts.
void TestToolkitTexts::initTestCase_data()
{
    QTest::addColumn<QString>("directory");
    QTest::newRow("Qt's translation") << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTest::newRow("built in (no Qt translation)") << m_noTranslations.path();
}

void TestToolkitTexts::initTestCase()
{
    // An English desktop: the translation must not depend on the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_noTranslations.isValid());
    QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ja.qm"_s),
             "qtbase_ja.qm not found");
}

void TestToolkitTexts::init()
{
    QFETCH_GLOBAL(QString, directory);
    m_translator = InstallToolkitTranslation(*QCoreApplication::instance(), directory);
    QVERIFY(m_translator);
}

void TestToolkitTexts::cleanup()
{
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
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

// The menu a right click on the amount field opens: the toolkit's edit
// items, then after a separator the result's.
void TestToolkitTexts::amountFieldEditMenu()
{
    const Form2Fixture form;
    QMenu* menu = form.openAmountFieldMenu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        const QString text = action->text().section(u'\t', 0, 0);
        if (text == CopyResultText)
            break;
        if (!action->isSeparator())
            texts << text;
    }
    menu->close();
    QCOMPARE(texts, (QStringList{u"元に戻す(&U)"_s, u"やり直す(&R)"_s, u"切り取り(&T)"_s, u"コピー(&C)"_s,
                                 u"貼り付け(&P)"_s, u"削除"_s, u"すべてを選択"_s}));
}

QTEST_MAIN(TestToolkitTexts)
#include "tst_toolkit_texts.moc"
