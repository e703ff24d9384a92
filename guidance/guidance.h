#pragma once

#include "guidance/messages.h"

#include <QMessageBox>

class QWidget;

// Sets up a box the way every box of the program is: application-modal, its
// text shown as typed (never read as markup), the given icon and buttons, and
// no answer from an auto-repeated key.
void SetUpPlainBox(QMessageBox& box, const QString& title, const QString& text, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons);

// Shows the message in an application-modal box with an OK button and no
// icon; returns once the box is closed, however it was closed.
void ShowGuidance(const GuidanceMessage& message, QWidget* parent = nullptr);

// The same box with Yes and No, Yes the default. Only these two buttons close
// it; returns true when the answer was Yes.
bool AskYesNo(const GuidanceMessage& message, QWidget* parent = nullptr);

// Keeps a box's buttons and keys from acting on an auto-repeated key: only a
// fresh press answers a box. Call once the box has its buttons.
void IgnoreRepeatedKeys(QWidget& box);

// Command9: the four criminal-case boxes, each after the previous one closed.
void ShowCriminalCaseGuidance(QWidget* parent = nullptr);

// Command6: asks the question, then shows the reply to the answer.
void AskInquiry(QWidget* parent = nullptr);
