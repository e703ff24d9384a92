// Long text into the amount field by the ways a user brings it: Ctrl+V, the
// field's context menu, a drop and an input method. Up to the limit it is
// kept whole; beyond it the edit is refused whole and a box says why.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/amountfield.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Route { CtrlV, ContextMenu, Drop, InputMethod };

constexpr int Limit = AmountField::MaximumLength;

QString Digits(qsizetype characters) { return u"1234567890"_s.repeated(characters / 10 + 1).left(characters); }

} // namespace

class TestPaste : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void longText_data();
    void longText();
    void calculationAfterLongPaste_data();
    void calculationAfterLongPaste();
    void longTextHoldsTheCursorSteadyUntilCleared();

private:
    void bring(Route route, const QString& text);
    void clickButton(const QString& name);

    std::unique_ptr<Form2Fixture> m_form;
    QLineEdit* m_text1 = nullptr;
};

void TestPaste::init()
{
    m_form = std::make_unique<Form2Fixture>();
    m_form->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window, 30000));
    m_text1 = m_form->text1();
    QVERIFY(m_text1);
    m_text1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m_text1->hasFocus(), 30000);
}

void TestPaste::cleanup()
{
    m_form.reset();
    QApplication::clipboard()->clear();
}

void TestPaste::clickButton(const QString& name) { QTest::mouseClick(m_form->button(name), Qt::LeftButton); }

// Puts the text into the field at its cursor the way the route's user would.
void TestPaste::bring(Route route, const QString& text)
{
    switch (route) {
    case Route::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ContextMenu: {
        QApplication::clipboard()->setText(text);
        QMenu* menu = m_form->openAmountFieldMenu();
        QVERIFY(menu);
        // Qt names the menu's actions only from 6.5 on; the paste entry shows its shortcut.
        const QString pasteKeys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().endsWith(pasteKeys))
                paste = action;
        }
        QVERIFY(paste && paste->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        break;
    }
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        // At the right end of the right-aligned text: after its last character.
        const QPointF end(m_text1->width() - 4, m_text1->height() / 2.0);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_text1, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_text1, &drop);
        break;
    }
    case Route::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(m_text1, &commit);
        break;
    }
    }
}

void TestPaste::longText_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("before");
    QTest::addColumn<qsizetype>("brought");
    QTest::addColumn<bool>("kept");

    const std::pair<const char*, Route> routes[] = {
        {"Ctrl+V", Route::CtrlV},
        {"context menu", Route::ContextMenu},
        {"drop", Route::Drop},
        {"input method", Route::InputMethod},
    };
    for (const auto& [name, route] : routes) {
        const QString amount = u"8000000"_s;
        QTest::addRow("%s: the limit into an empty field", name) << route << QString() << qsizetype(Limit) << true;
        QTest::addRow("%s: filling up to the limit", name) << route << amount << Limit - amount.size() << true;
        QTest::addRow("%s: one beyond the limit", name) << route << amount << Limit - amount.size() + 1 << false;
        // Far beyond, once: every route meets the same check, and a sanitizer
        // build takes seconds over each such copy.
        if (route == Route::CtrlV)
            QTest::addRow("%s: 10 MiB", name) << route << amount << qsizetype(10 << 20) << false;
    }
}

void TestPaste::longText()
{
    QFETCH(Route, route);
    QFETCH(QString, before);
    QFETCH(qsizetype, brought);
    QFETCH(bool, kept);

    m_text1->setText(before);
    m_text1->end(false);
    m_text1->repaint(); // a drop lands where the user sees the text
    const QString text = Digits(brought);
    QString boxText;
    const ModalRun run = RunAnsweringModals(
        [&] {
            bring(route, text);
            QCoreApplication::processEvents(); // the box comes once the edit is over
        },
        {[&](QWidget* box) {
            if (auto* messageBox = qobject_cast<QMessageBox*>(box))
                boxText = messageBox->text();
            PressKey(box, Qt::Key_Return);
        }});
    QVERIFY(!run.forced);

    if (kept) {
        QCOMPARE(run.opened, 0);
        QCOMPARE(m_text1->text().size(), before.size() + text.size());
        QCOMPARE(m_text1->text(), before + text);
    } else {
        QCOMPARE(run.opened, 1);
        QCOMPARE(boxText, AmountTooLongMessage);
        QCOMPARE(m_text1->text(), before);
    }
}

void TestPaste::calculationAfterLongPaste_data()
{
    QTest::addColumn<QString>("pasted");
    const QString amount = u"8000000"_s;
    QTest::newRow("blanks after the amount") << amount + QString(Limit - amount.size(), u' ');
    QTest::newRow("digits after a comma") << amount + u","_s + Digits(Limit - amount.size() - 1);
}

void TestPaste::calculationAfterLongPaste()
{
    QFETCH(QString, pasted);
    QCOMPARE(pasted.size(), Limit);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(m_text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_text1->text(), pasted);

    clickButton(u"Command1"_s);
    QCOMPARE(m_form->figures(), (QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}));
    QCOMPARE(m_text1->text(), pasted);
}

// The blink repaints the whole text, so a long one holds the cursor steady;
// the desktop's blink comes back with a short text.
void TestPaste::longTextHoldsTheCursorSteadyUntilCleared()
{
    const int desktopFlashTime = QApplication::cursorFlashTime();
    QVERIFY(desktopFlashTime > 0);
    bring(Route::CtrlV, Digits(5000));
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    clickButton(u"Command2"_s);
    QCOMPARE(m_text1->text(), u"0"_s);
    QCOMPARE(QApplication::cursorFlashTime(), desktopFlashTime);

    bring(Route::CtrlV, Digits(5000));
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    m_form.reset();
    QCOMPARE(QApplication::cursorFlashTime(), desktopFlashTime);
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
