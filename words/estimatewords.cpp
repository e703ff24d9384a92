/*
 * Fills values into the fixed sentences of the fee estimate and its file messages. The functions
 * keep no state, and yen amounts are left to YenAmountText so that they look alike throughout.
 */
#include "words/estimatewords.h"

#include "words/kindwords.h"

#include <string>

std::string_view HonorificWord(EstimateHonorific honorific)
{
    return honorific == EstimateHonorific::Onchu ? "御中" : "様";
}

std::string EstimateDateText(int year, int month, int day, bool reiwa)
{
    const std::string monthDay = std::to_string(month) + "月" + std::to_string(day) + "日";
    // 令和 began on 1 May 2019; an earlier date keeps the western year.
    if (reiwa && (year > 2019 || (year == 2019 && month >= 5))) {
        // 2019 gives 1, written 元; 2027 gives 9.
        const int eraYear = year - 2018;
        return "令和" + (eraYear == 1 ? std::string("元") : std::to_string(eraYear)) + "年" + monthDay;
    }
    return std::to_string(year) + "年" + monthDay;
}

// The sign is the minus character U+2212, not a hyphen, and is put before the digits of the
// positive amount.
std::string SignedYenText(std::int64_t yen) { return yen < 0 ? "−" + YenAmountText(-yen) : YenAmountText(yen); }

std::string AssumedResultText(std::int64_t benefitYen)
{
    return "経済的利益 " + YenAmountText(benefitYen) + " の全部を得た場合を想定";
}

std::string BenefitText(std::int64_t benefitYen, bool unassessable, std::string_view basis)
{
    // Being unassessable wins over a basis, which is then not shown; with neither, the amount
    // stands alone without brackets.
    std::string text = YenAmountText(benefitYen);
    if (unassessable)
        text += "（" + std::string(UnassessableWord) + "）";
    else if (!basis.empty())
        text += "（" + std::string(basis) + "）";
    return text;
}

std::string TotalsText(std::int64_t atEngagement, std::int64_t atEnd)
{
    // The two totals are parted by a full-width space, U+3000, and each word from its amount by an
    // ordinary one.
    return std::string(AtEngagementWord) + " " + YenAmountText(atEngagement) + "　" + std::string(AtEndWord) + " "
           + YenAmountText(atEnd);
}

std::string NewerFileText(int version, int known)
{
    // The first number is the file's format, the second the highest one that can be read.
    return "この見積書ファイルは新しい版の形式（" + std::to_string(version)
           + "）で書かれています。この版で読める形式は " + std::to_string(known) + " までです。何も変更していません。";
}

std::string BrokenFileText(std::string_view why)
{
    return "見積書ファイルとして読めません（" + std::string(why) + "）。何も変更していません。";
}

std::string UnreadableFileText(std::string_view why) { return "ファイルを開けません（" + std::string(why) + "）。"; }

std::string UnwritableFileText(std::string_view why)
{
    return "ファイルに書き込めません（" + std::string(why) + "）。元のファイルは変わっていません。";
}
