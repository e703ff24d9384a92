// The window on a real X server, with the clipboard it shares with other
// programs: amounts pasted from another client, and the result copied and
// read back by another client (xclip), as a mail or a spreadsheet gets it.
#include "form2fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Generous: only a hung X server or client takes this long.
constexpr int Patience = 60000;
} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pastedCandidates_data();
    void pastedCandidates();

private:
    void offer(const QString& text);

    std::unique_ptr<Form2Fixture> m_form;
    QLineEdit* m_text1 = nullptr;
    QProcess m_owner; // another client holding the clipboard
};

void TestClipboard::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(!QStandardPaths::findExecutable(u"xclip"_s).isEmpty(), "xclip not found (install xclip)");
}

void TestClipboard::init()
{
    m_form = std::make_unique<Form2Fixture>();
    m_form->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window, Patience));
    m_text1 = m_form->text1();
    m_text1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m_text1->hasFocus(), Patience);
}

void TestClipboard::cleanup()
{
    m_form.reset();
    if (m_owner.state() != QProcess::NotRunning) {
        m_owner.kill();
        m_owner.waitForFinished(Patience);
    }
}

// Another client takes the clipboard with the text, and keeps it until it
// loses it or is stopped; back once this program sees the text there.
void TestClipboard::offer(const QString& text)
{
    m_owner.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-in"_s});
    QVERIFY(m_owner.waitForStarted(Patience));
    m_owner.write(text.toUtf8());
    m_owner.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), text, Patience);
}

void TestClipboard::pastedCandidates_data()
{
    QTest::addColumn<QString>("candidate");
    // What a Japanese input method offers for 8000000.
    QTest::newRow("full-width grouped") << u"８，０００，０００"_s;
    QTest::newRow("grouped") << u"8,000,000"_s;
    QTest::newRow("full-width man") << u"８００万"_s;
    QTest::newRow("man") << u"800万"_s;
    QTest::newRow("kanji") << u"八百万"_s;
}

void TestClipboard::pastedCandidates()
{
    QFETCH(QString, candidate);
    offer(candidate);
    QTest::keyClick(m_text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_text1->text(), candidate);

    QTest::mouseClick(m_form->button(u"Command1"_s), Qt::LeftButton);
    QCOMPARE(m_form->figures(), (QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}));
    QTest::mouseClick(m_form->button(u"Command15"_s), Qt::LeftButton);
    QCOMPARE(m_form->figures(), (QStringList{u"53.9"_s, u"37.73"_s, u"70.07"_s, u"107.8"_s, u"75.46"_s, u"140.14"_s}));
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
