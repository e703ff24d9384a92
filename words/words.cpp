/*
 * Groups digits in threes and builds the refusal messages around the length limit grouped the same
 * way, so their number follows MaximumAmountTextLength.
 */
#include "words/words.h"

#include "calc/calculation.h"

namespace {

// The limit as the messages write it: "100,000".
std::string LimitText() { return GroupedDigits(std::to_string(MaximumAmountTextLength)); }

} // namespace

std::string GroupedDigits(std::string_view integer)
{
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // Counts the digits still to come: "8000000" gets commas at i = 1 and 4, and i > 0 keeps
        // "100000" from starting with one.
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += ',';
        grouped += integer[i];
    }
    return grouped;
}

const std::string& TooLongLineMessage()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::string message = LimitText() + "文字を超える行のため、計算できません。";
    return message;
}

const std::string& TooLongAmountMessage()
{
    static const std::string message = LimitText() + "文字を超える金額のため、計算できません。";
    return message;
}

const std::string& TooLongForFieldMessage()
{
    static const std::string message = "入力欄には" + LimitText() + "文字までしか入力できません。";
    return message;
}
