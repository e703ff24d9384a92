#pragma once

#include "calc/amountreading.h"

#include <string>
#include <string_view>

// What the user is told of an amount text that is not taken, in UTF-8.

// An amount text ReadAmount refused, quoting it and its unread part:
// 「「3千万5百万」の「5百万」を金額として読み取れません。」. A quote is cut
// after its first 30 characters, and invisible and control characters are
// left out of it, so that it shows as written and in order.
std::string AmountRefusalMessage(const AmountRefusal& refusal);

// The amount field refuses an edit that would make its text one of these;
// one too long, with TooLongForFieldMessage (words/words.h).
inline constexpr std::string_view BidirectionalPasteMessage
    = "表示の向きを変える制御文字を含むため、貼り付けられません。"
      "表示と計算される金額が食い違うおそれがあります。";
inline constexpr std::string_view SeveralAmountsPasteMessage
    = "複数の行またはセルは貼り付けられません。金額を一つだけ入力して下さい。";
