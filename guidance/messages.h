#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The content of one guidance box: its caption and its lines in order. An
// empty line shows as a blank line; a line of blanks keeps its blanks.
struct GuidanceMessage {
    QString Title;
    QStringList Lines;
};

// The text the box shows: the lines joined by CR LF, with no break before the
// first line or after the last.
QString GuidanceBody(const GuidanceMessage& message);

extern const GuidanceMessage DetailsGuidance; // Command5
extern const GuidanceMessage UnassessableBenefitGuidance; // Command7
extern const GuidanceMessage DailyAllowanceGuidance; // Command8
extern const GuidanceMessage OverpaymentRefundGuidance; // Command10
extern const GuidanceMessage JuvenileCaseGuidance; // Command11
extern const GuidanceMessage BankruptcyGuidance; // Command12
extern const GuidanceMessage LegalConsultationGuidance; // Command13
extern const GuidanceMessage WillGuidance; // Command14

// Command9 shows these four in turn.
extern const std::array<GuidanceMessage, 4> CriminalCaseGuidance;

// Command6 asks the question and shows one of the two replies.
extern const GuidanceMessage InquiryQuestion;
extern const GuidanceMessage InquiryYesReply;
extern const GuidanceMessage InquiryNoReply;
