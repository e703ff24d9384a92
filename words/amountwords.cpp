/*
 * Turns an amount text that could not be read into one Japanese sentence for the user. The whole
 * text and its unread part each go through Quoted, which decodes UTF-16, drops invisible code
 * points, caps the length and writes UTF-8. The refusal's reason then picks the sentence around
 * the quotes.
 */
#include "words/amountwords.h"

namespace {

constexpr std::size_t QuotedCharacters = 30;

// Marks that draw nothing or change the order of what is drawn, and
// controls, which a box or a terminal shows as something else.
bool Invisible(char32_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x061C
           || (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E)
           || (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
}

void AppendCodePoint(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += char(code);
        return;
    }
    const int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    // The first term gives the lead byte's marker bits, the shift the code's top bits. U+300C has
    // two continuations: 0xE0 | 0x3 is 0xE3, then 0x80 and 0x8C follow.
    out += char(((0xFF00 >> (continuations + 1)) & 0xFF) | code >> (6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        out += char(0x80 | (code >> shift & 0x3F));
}

// 「text」, its first QuotedCharacters characters and "…" where more follow.
std::string Quoted(std::u16string_view text)
{
    std::string quoted = "「";
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair = code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            // A pair is joined and its second half skipped by ++i: D83D DE00 gives 0x1F600. A lone
            // half becomes U+FFFD, as UTF-8 cannot hold surrogates.
            code = pair ? 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00) : 0xFFFD;
        }
        if (Invisible(code))
            continue;
        // Counted after the filter, so left-out characters use up none of the 30; a text of
        // exactly 30 gets no mark.
        if (shown++ == QuotedCharacters) {
            quoted += "…";
            break;
        }
        AppendCodePoint(code, quoted);
    }
    return quoted + "」";
}

} // namespace

std::string AmountRefusalMessage(const AmountRefusal& refusal)
{
    const std::string text = Quoted(refusal.Text);
    const std::string unread = Quoted(refusal.Unread);
    switch (refusal.Reason) {
    case AmountRefusal::Ambiguous:
        return text + "の" + unread
               + "がどの位の数か分からないため、金額として読み取れません。「2万5千」や「2万5円」のように書いて下さい。";
    case AmountRefusal::Unreadable:
        break;
    }
    // When nothing was read the two texts are equal, and quoting both would say the same thing
    // twice.
    if (refusal.Unread == refusal.Text)
        return text + "を金額として読み取れません。";
    return text + "の" + unread + "を金額として読み取れません。";
}
