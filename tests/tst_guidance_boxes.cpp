/*
 * Opens the guidance boxes for real and checks how they look, what a screen reader gets from them,
 * how they can be closed and in what order they follow each other. Since a modal box blocks its
 * caller, each test hands RunAnsweringModals the call that opens the box together with one handler
 * for each box expected, and compares the returned count afterwards. The handlers share CheckBox,
 * for the properties of a box, and ActAndExpectClosed, for closing it. A failed check in a helper
 * returns only from that helper, so the handlers ask QTest::currentTestFailed after CheckBox
 * before they go on.
 */
#include "guidance/guidance.h"
#include "guidancecatalog.h"
#include "modalhelper.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a test table hold a message by pointer, which keeps its identity: a row names the object
// itself, and addresses can be compared. The objects must outlive the table, as the
// namespace-scope ShortFixture does.
Q_DECLARE_METATYPE(const GuidanceMessage*)

namespace {

// Short lines that no box wraps.
const GuidanceMessage ShortFixture{u"題"_s, {u"一"_s, u""_s, u"二"_s, u""_s, u"三 "_s}};

// A message box is a top-level widget even when it has a parent, because dialogs are windows of
// their own. One that was closed but not yet deleted is still among those widgets, hence the check
// of visibility.
QList<QMessageBox*> VisibleBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

// QMessageBox has no accessor for the label that shows its text, so the label is found by having
// the same text. Null means that no label matches, and callers check for it.
QLabel* BodyLabel(QMessageBox* box)
{
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text() == box->text())
            return label;
    }
    return nullptr;
}

// Everything a guidance box must be, whichever buttons it has.
void CheckBox(QWidget* modal, const GuidanceMessage& message, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), message.Title);
    QCOMPARE(box->text(), GuidanceBody(message));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QVERIFY(box->iconPixmap().isNull());
    QCOMPARE(box->standardButtons(), buttons);
    // One button for OK and two for the question. Counting them also catches a custom button added
    // beside the standard ones, which standardButtons does not report.
    QCOMPARE(box->buttons().size(), buttons == QMessageBox::Ok ? 1 : 2);
    QAbstractButton* expectedDefault = box->button(defaultButton);
    QVERIFY(expectedDefault);
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), expectedDefault);
    // Enter presses the focused button, so the default has to start with the focus.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(expectedDefault));
    QVERIFY(box->informativeText().isEmpty());
    QVERIFY(box->detailedText().isEmpty());
    QVERIFY(!box->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(VisibleBoxes(), QList<QMessageBox*>{box});

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible);
    // A dialog, not an alert (read as a warning). Its body is read once, as
    // the loose label showing it: the shown text, blanks aside, with the
    // three blank-separated words Orca wants of one; never also as the box's
    // description, which Orca 48 speaks twice.
    QCOMPARE(accessible->role(), QAccessible::Dialog);
    QCOMPARE(accessible->text(QAccessible::Name), message.Title);
    QCOMPARE(accessible->text(QAccessible::Description), QString());
    QLabel* label = BodyLabel(box);
    QVERIFY(label);
    QAccessibleInterface* body = QAccessible::queryAccessibleInterface(label);
    // indexOfChild returns -1 for an interface that is not a direct child, so the label must be
    // exposed right below the dialog.
    QVERIFY(accessible->indexOfChild(body) >= 0);
    const QString heard = body->text(QAccessible::Name);
    static const QRegularExpression blanks(u"\\s"_s);
    // Blanks are removed from both sides because the accessible name may differ from the shown
    // text in its spacing, line breaks included, but in no other character.
    QCOMPARE(QString(heard).remove(blanks), GuidanceBody(message).remove(blanks));
    QVERIFY2(heard.simplified().split(u' ', Qt::SkipEmptyParts).size() >= 3, qPrintable(heard));
    QVERIFY(body->relations().isEmpty());
}

// Closes or answers a box the way a user would.
void Act(QWidget* modal, const QString& how)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    if (how == u"ok" || how == u"yes" || how == u"no") {
        const auto which = how == u"ok" ? QMessageBox::Ok : how == u"yes" ? QMessageBox::Yes : QMessageBox::No;
        QVERIFY(box->button(which));
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    } else if (how == u"return") {
        PressKey(box, Qt::Key_Return);
    } else if (how == u"enter") {
        PressKey(box, Qt::Key_Enter);
    } else if (how == u"escape") {
        PressKey(box, Qt::Key_Escape);
    } else if (how == u"title bar") {
        CloseFromTitleBar(box);
    } else if (how == u"close") {
        box->close();
    } else {
        // A misspelt way in a test row ends here as a failure instead of doing nothing and passing
        // for an ignored action.
        QFAIL(qPrintable(u"no way to act called "_s + how));
    }
}

void ActAndExpectClosed(QWidget* modal, const QString& how)
{
    // The box may be deleted as soon as it is closed. The QPointer then turns null, which counts
    // as closed, where a plain pointer would dangle.
    QPointer<QWidget> box = modal;
    Act(modal, how);
    if (QTest::currentTestFailed())
        return;
    // Closing may need a few turns of the event loop, so the condition is polled for up to 30
    // seconds, and the wait ends once it holds.
    QTRY_VERIFY_WITH_TIMEOUT(!box || !box->isVisible(), 30000);
}

QImage LabelImage(QLabel* label) { return label->grab().toImage(); }

// A box laid out like the guidance box, with the body's breaks written as
// `separator` instead of CR LF.
QSize ShowReference(const GuidanceMessage& message, const QString& separator, QImage* image)
{
    // The reference is shown without exec and is not modal, so this function goes on running and
    // can measure it. It lives on the stack and disappears on return, leaving only the image and
    // the size.
    QMessageBox reference(QMessageBox::NoIcon, message.Title, message.Lines.join(separator), QMessageBox::Ok);
    reference.setTextFormat(Qt::PlainText);
    reference.setModal(false);
    reference.show();
    // On failure the result is an invalid size of -1 by -1 and the image stays null, so the
    // caller's comparisons fail.
    if (!QTest::qWaitForWindowExposed(&reference, 30000))
        return {};
    QLabel* label = BodyLabel(&reference);
    if (!label)
        return {};
    *image = LabelImage(label);
    return label->size();
}

// What GNOME's theme asks of dialog buttons: the affirmative one last.
class AffirmativeLastStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Only the dialog button layout is overridden. Other hints come from the wrapped style, so the
    // rest of the look stays as it was.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

class TestGuidanceBoxes : public QObject
{
    Q_OBJECT

private slots:
    void showGuidance_data();
    void showGuidance();
    void showsEachLineOnce_data();
    void showsEachLineOnce();
    void showGuidanceCloses_data();
    void showGuidanceCloses();
    void askYesNo_data();
    void askYesNo();
    void yesComesFirst_data();
    void yesComesFirst();
    void criminalCaseSequence_data();
    void criminalCaseSequence();
    void inquiry_data();
    void inquiry();
};

void TestGuidanceBoxes::showGuidance_data()
{
    QTest::addColumn<const GuidanceMessage*>("message");
    for (const NamedMessage& m : AllGuidanceMessages)
        if (m.message != &InquiryQuestion) // the one Yes/No box
            QTest::newRow(m.name) << m.message;
}

void TestGuidanceBoxes::showGuidance()
{
    QFETCH(const GuidanceMessage*, message);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));

    // Set only after ShowGuidance has returned. Being false inside the handler and true at the end
    // shows that the call blocks for as long as the box is open.
    bool returned = false;
    const ModalRun run = RunAnsweringModals(
        [&] {
            ShowGuidance(*message, &window);
            returned = true;
        },
        {[&](QWidget* box) {
            QVERIFY(!returned);
            QCOMPARE(box->parentWidget(), &window);
            CheckBox(box, *message, QMessageBox::Ok, QMessageBox::Ok);
            if (!QTest::currentTestFailed())
                ActAndExpectClosed(box, u"ok"_s);
        }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);
    QVERIFY(returned);
    QVERIFY(VisibleBoxes().isEmpty());
}

// The label must break once per CR LF and show no glyph for the CR: it is
// drawn exactly like the same lines joined by LF alone. A doubled break shows
// as a taller label, so the check is known to tell the two apart.
void TestGuidanceBoxes::showsEachLineOnce_data()
{
    // Takes over the column and the rows of showGuidance, so this table adds only one row of its
    // own.
    showGuidance_data();
    QTest::newRow("fixture") << &ShortFixture;
}

void TestGuidanceBoxes::showsEachLineOnce()
{
    QFETCH(const GuidanceMessage*, message);

    QImage shown, joinedByLf, doubled;
    QSize shownSize;
    const ModalRun run = RunAnsweringModals([&] { ShowGuidance(*message); }, {[&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                QLabel* label = BodyLabel(box);
                                                QVERIFY(label);
                                                // Image and size are taken while the box is open,
                                                // since the label may not outlive it.
                                                shown = LabelImage(label);
                                                shownSize = label->size();
                                                ActAndExpectClosed(box, u"ok"_s);
                                            }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);

    QVERIFY(!shown.isNull());
    // This call also fills joinedByLf, so it has to come before the comparison of the images.
    // Comparing the sizes first tells a difference in layout from one in drawing.
    QCOMPARE(shownSize, ShowReference(*message, u"\n"_s, &joinedByLf));
    QVERIFY(shown == joinedByLf);
    // A single line contains no separator, so a doubled one could not make the label taller.
    if (message->Lines.size() > 1)
        QVERIFY(ShowReference(*message, u"\n\n"_s, &doubled).height() > shownSize.height());
}

void TestGuidanceBoxes::showGuidanceCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << u"ok"_s;
    QTest::newRow("Return key") << u"return"_s;
    QTest::newRow("keypad Enter key") << u"enter"_s;
    QTest::newRow("Escape key") << u"escape"_s;
    QTest::newRow("title bar close") << u"title bar"_s;
    QTest::newRow("close()") << u"close"_s;
}

void TestGuidanceBoxes::showGuidanceCloses()
{
    QFETCH(QString, how);
    const ModalRun run = RunAnsweringModals([] { ShowGuidance(DetailsGuidance); },
                                            {[&](QWidget* box) { ActAndExpectClosed(box, how); }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);
    QVERIFY(VisibleBoxes().isEmpty());
}

void TestGuidanceBoxes::askYesNo_data()
{
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");

    QTest::newRow("Yes button") << QStringList{} << u"yes"_s << true;
    QTest::newRow("No button") << QStringList{} << u"no"_s << false;
    QTest::newRow("Return answers Yes") << QStringList{} << u"return"_s << true;
    QTest::newRow("keypad Enter answers Yes") << QStringList{} << u"enter"_s << true;
    QTest::newRow("Escape does nothing") << QStringList{u"escape"_s} << u"no"_s << false;
    QTest::newRow("title bar close does nothing") << QStringList{u"title bar"_s} << u"no"_s << false;
    QTest::newRow("close() does nothing") << QStringList{u"close"_s} << u"no"_s << false;
    QTest::newRow("all ignored, then Yes")
        << QStringList{u"escape"_s, u"title bar"_s, u"close"_s, u"escape"_s} << u"yes"_s << true;
}

void TestGuidanceBoxes::askYesNo()
{
    QFETCH(QStringList, ignored);
    QFETCH(QString, answer);
    QFETCH(bool, result);

    // Starts as the opposite of the expected answer, so the test fails if AskYesNo returns the
    // wrong value or its result is never assigned. For a row that expects true it starts as false.
    bool answeredYes = !result;
    const ModalRun run
        = RunAnsweringModals([&] { answeredYes = AskYesNo(InquiryQuestion); }, {[&](QWidget* modal) {
                                 CheckBox(modal, InquiryQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                                 if (QTest::currentTestFailed())
                                     return;
                                 auto* box = qobject_cast<QMessageBox*>(modal);
                                 for (const QString& how : ignored) {
                                     Act(box, how);
                                     // Gives a close that was only queued the chance to happen
                                     // before the box is checked for being still open.
                                     QCoreApplication::processEvents();
                                     QVERIFY2(box->isVisible(), qPrintable(how));
                                     QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(box));
                                 }
                                 ActAndExpectClosed(box, answer);
                             }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);
    QCOMPARE(answeredYes, result);
}

void TestGuidanceBoxes::yesComesFirst_data()
{
    QTest::addColumn<bool>("affirmativeLast");
    QTest::newRow("this platform's button order") << false;
    QTest::newRow("desktop that puts the affirmative button last") << true;
}

void TestGuidanceBoxes::yesComesFirst()
{
    QFETCH(bool, affirmativeLast);
    // setStyle deletes the application style it replaces, so only the name is kept, and the style
    // is created anew from it later.
    const QString styleName = QApplication::style()->name();
    if (affirmativeLast)
        QApplication::setStyle(new AffirmativeLastStyle(styleName));
    // Runs on each way out, also when a failed check returns early, so later tests do not inherit
    // the changed button order.
    const auto restoreStyle = qScopeGuard([&] {
        if (affirmativeLast)
            QApplication::setStyle(QStyleFactory::create(styleName));
    });

    const ModalRun run = RunAnsweringModals([] { AskYesNo(InquiryQuestion); }, {[&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                QAbstractButton* yes = box->button(QMessageBox::Yes);
                                                QAbstractButton* no = box->button(QMessageBox::No);
                                                QVERIFY(yes && no);
                                                // The x positions tell the order only if both
                                                // buttons are in one row, so stacked buttons fail
                                                // here.
                                                QCOMPARE(yes->y(), no->y());
                                                QVERIFY(yes->x() < no->x());
                                                ActAndExpectClosed(box, u"no"_s);
                                            }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);
}

// Each box is closed a different way; the next opens only once the previous
// one is gone, and all four always come.
void TestGuidanceBoxes::criminalCaseSequence_data()
{
    QTest::addColumn<QStringList>("ways");
    QTest::newRow("OK, Return, Escape, title bar") << QStringList{u"ok"_s, u"return"_s, u"escape"_s, u"title bar"_s};
    QTest::newRow("title bar, Escape, keypad Enter, OK")
        << QStringList{u"title bar"_s, u"escape"_s, u"enter"_s, u"ok"_s};
}

void TestGuidanceBoxes::criminalCaseSequence()
{
    QFETCH(QStringList, ways);

    // Shared by the handlers: each stores its box here, and the next one checks that it is gone or
    // hidden. A deleted box turns the pointer null.
    QPointer<QWidget> previous;
    std::vector<ModalAnswer> answers;
    for (int i = 0; i < 4; ++i) {
        // The handlers run after the loop has ended, so i is captured by value. ways and previous
        // outlive them and are captured by reference.
        answers.push_back([&, i](QWidget* box) {
            QVERIFY(!previous || !previous->isVisible());
            CheckBox(box, CriminalCaseGuidance[i], QMessageBox::Ok, QMessageBox::Ok);
            if (QTest::currentTestFailed())
                return;
            previous = box;
            ActAndExpectClosed(box, ways[i]);
        });
    }
    const ModalRun run = RunAnsweringModals([] { ShowCriminalCaseGuidance(); }, answers);
    QCOMPARE(run.opened, 4);
    QVERIFY(!run.forced);
    QVERIFY(VisibleBoxes().isEmpty());
}

void TestGuidanceBoxes::inquiry_data()
{
    QTest::addColumn<QStringList>("ways");
    QTest::addColumn<const GuidanceMessage*>("reply");
    QTest::newRow("Yes") << QStringList{u"yes"_s} << &InquiryYesReply;
    QTest::newRow("No") << QStringList{u"no"_s} << &InquiryNoReply;
    QTest::newRow("Return") << QStringList{u"return"_s} << &InquiryYesReply;
    QTest::newRow("Escape, title bar, then No") << QStringList{u"escape"_s, u"title bar"_s, u"no"_s} << &InquiryNoReply;
}

void TestGuidanceBoxes::inquiry()
{
    QFETCH(QStringList, ways);
    QFETCH(const GuidanceMessage*, reply);

    const ModalRun run = RunAnsweringModals(
        [] { AskInquiry(); }, {[&](QWidget* box) {
                                   CheckBox(box, InquiryQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                                   if (QTest::currentTestFailed())
                                       return;
                                   // All ways but the last must leave the question open: with
                                   // Escape, title bar and No, the first two are tried and No then
                                   // closes it. The list must not be empty, as constLast needs an
                                   // element.
                                   for (const QString& how : ways.mid(0, ways.size() - 1))
                                       Act(box, how);
                                   ActAndExpectClosed(box, ways.constLast());
                               },
                               [&](QWidget* box) {
                                   // The second handler expects the reply that belongs to the
                                   // answer, so a swapped pair of replies fails on the title or
                                   // the text.
                                   CheckBox(box, *reply, QMessageBox::Ok, QMessageBox::Ok);
                                   if (!QTest::currentTestFailed())
                                       ActAndExpectClosed(box, u"ok"_s);
                               }});
    // A third box would have been opened, counted and shut by force.
    QCOMPARE(run.opened, 2);
    QVERIFY(!run.forced);
    QVERIFY(VisibleBoxes().isEmpty());
}

QTEST_MAIN(TestGuidanceBoxes)
#include "tst_guidance_boxes.moc"
