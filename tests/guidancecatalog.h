#pragma once

// Every message of the program by a readable name, with the number of lines
// it is designed to have; the data tests and the box tests share it.

#include "guidance/messages.h"

struct NamedMessage {
    const char* name;
    const GuidanceMessage* message;
    int lineCount;
};

inline const NamedMessage AllGuidanceMessages[] = {
    {"details", &DetailsGuidance, 15},
    {"unassessable benefit", &UnassessableBenefitGuidance, 11},
    {"daily allowance", &DailyAllowanceGuidance, 11},
    {"overpayment refund", &OverpaymentRefundGuidance, 13},
    {"juvenile case", &JuvenileCaseGuidance, 15},
    {"bankruptcy", &BankruptcyGuidance, 21},
    {"legal consultation", &LegalConsultationGuidance, 11},
    {"will", &WillGuidance, 11},
    {"criminal case 1", &CriminalCaseGuidance[0], 15},
    {"criminal case 2", &CriminalCaseGuidance[1], 5},
    {"criminal case 3", &CriminalCaseGuidance[2], 9},
    {"criminal case 4", &CriminalCaseGuidance[3], 11},
    {"inquiry question", &InquiryQuestion, 1},
    {"inquiry yes reply", &InquiryYesReply, 7},
    {"inquiry no reply", &InquiryNoReply, 1},
};
