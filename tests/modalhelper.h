#pragma once

// Drives the application-modal windows that a blocking call opens (exec()
// boxes and dialogs), so that a test can check and answer each one in turn.
//
//     const ModalRun run = RunAnsweringModals([&] { ShowGuidance(message); },
//                                             {[&](QWidget *box) { ... }});
//     QCOMPARE(run.opened, 1);
//     QVERIFY(!run.forced);

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

using ModalAnswer = std::function<void(QWidget* modal)>;

struct ModalRun {
    int opened = 0; // modal windows that appeared while the call ran
    bool forced = false; // one had no answer left, or stayed open after its answer
};

// Shuts a modal window without going through its buttons, so that a call
// whose answer failed still returns.
inline void ForceShut(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->hide();
}

// Runs call(), giving the n-th modal window that opens to answers[n]. An
// answer checks the window and closes it (or leaves it open on purpose and
// closes it later within the same answer). A window that stays open
// patienceMs after its answer returned, one left open by a failed check and
// one beyond the answers are shut with ForceShut() and counted in forced.
inline ModalRun RunAnsweringModals(const std::function<void()>& call, const std::vector<ModalAnswer>& answers,
                                   int patienceMs = 30000)
{
    ModalRun run;
    QPointer<QWidget> answered;
    QElapsedTimer sinceAnswer;
    bool busy = false;

    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (busy)
            return;
        if (answered && !answered->isVisible())
            answered = nullptr; // closed; if shown again it counts as new
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == answered) {
            if (QTest::currentTestFailed() || sinceAnswer.hasExpired(patienceMs)) {
                run.forced = true;
                ForceShut(modal);
            }
            return;
        }
        busy = true;
        answered = modal;
        const std::size_t index = run.opened++;
        if (index < answers.size()) {
            // Keys go where a user's would only once the widget layer, not
            // just the window system, has made the modal window active.
            // If that never happens the answer still runs, and its checks tell.
            if (QTest::qWaitForWindowExposed(modal, 30000))
                (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 30000);
            answers[index](modal);
        } else {
            run.forced = true;
            ForceShut(modal);
        }
        sinceAnswer.start();
        busy = false;
    });
    poll.start();
    call();
    poll.stop();
    return run;
}

// Presses a key as the user would: at the focus widget, from where it
// propagates up to the window.
inline void PressKey(QWidget* modal, int key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != modal)
        target = modal;
    QTest::keyClick(target, Qt::Key(key));
}

// The title bar's close control: the window system asks the window to close.
inline void CloseFromTitleBar(QWidget* modal)
{
    if (QWindow* window = modal->windowHandle())
        window->close();
    else
        modal->close();
}
