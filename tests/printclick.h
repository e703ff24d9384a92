#pragma once

// The main window of the print tests, its print button clicked and every box
// that comes up answered, noting how the window painted meanwhile.
//
//     PrintingWindow window;
//     QVERIFY(window.ready());
//     const PrintOutcome outcome = window.clickPrint();
//     QVERIFY2(outcome.boxTexts.isEmpty(), ...);

#include "form2fixture.h"
#include "modalhelper.h"
#include "paintgaps.h"
#include "words/printwords.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

// What a print tells the user (words/printwords.h).
inline QString PrintWords(std::string_view words) { return QString::fromUtf8(words.data(), qsizetype(words.size())); }
inline const QString PrintingText = PrintWords(printwords::Printing);
inline const QString UnknownText = PrintWords(printwords::Unknown);

// What a click on the print button showed.
struct PrintOutcome {
    int printingBoxes = 0; // the printing box, seen while it was up
    bool printingBoxStays = true; // Escape does not close it
    qint64 longestUnpaintedMs = -1; // while the window was asked to repaint all along
    QStringList boxClasses; // the other modal windows
    QStringList boxTexts;
    QList<QMessageBox::Icon> boxIcons;
    qint64 firstBoxMs = -1; // from the click to the first of them
    bool forced = false; // a modal window had to be shut by force
};

class PrintingWindow : public Form2Fixture
{
public:
    PrintingWindow()
        : m_gaps(&window)
    { }

    // Shown, with a calculated amount on it.
    bool ready()
    {
        if (!exposed())
            return false;
        text1()->setText(QStringLiteral("8000000"));
        QTest::mouseClick(button(QStringLiteral("Command1")), Qt::LeftButton);
        return figures().first() == QStringLiteral("49");
    }

    // Clicks the print button and answers every box that comes up. The
    // printing box is left to close by itself; while it is up, the window
    // must still paint.
    PrintOutcome clickPrint()
    {
        PrintOutcome outcome;
        QElapsedTimer sinceClick;
        const ModalAnswer answer = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->text() == PrintingText) {
                ++outcome.printingBoxes;
                PressKey(modal, Qt::Key_Escape);
                outcome.printingBoxStays = outcome.printingBoxStays && modal->isVisible();
                return;
            }
            if (outcome.firstBoxMs < 0)
                outcome.firstBoxMs = sinceClick.elapsed();
            outcome.boxClasses << QString::fromLatin1(modal->metaObject()->className());
            outcome.boxTexts << (box ? box->text() : QString());
            outcome.boxIcons << (box ? box->icon() : QMessageBox::NoIcon);
            ForceShut(modal);
        };
        // A window whose event loop runs paints soon after each of these.
        QTimer updates;
        QObject::connect(&updates, &QTimer::timeout, &window, [this] { window.update(); });
        updates.start(20);
        m_gaps.start();
        sinceClick.start();
        const ModalRun run
            = RunAnsweringModals([&] { QTest::mouseClick(button(QStringLiteral("Command4")), Qt::LeftButton); },
                                 {answer, answer, answer, answer}, 20000);
        outcome.forced = run.forced;
        outcome.longestUnpaintedMs = m_gaps.longestMs();
        return outcome;
    }

private:
    PaintGaps m_gaps;
};

// libcups 2.4.2 leaks a few strings of the PPD cache it builds for each print
// device Qt opens. The leak checker of the sanitizer builds reads this; other
// builds never call it. Defined once in each print test, which includes this.
extern "C" const char* __lsan_default_suppressions() { return "leak:_ppdCacheCreateWithPPD\n"; }
