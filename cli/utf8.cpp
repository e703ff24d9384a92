/*
 * Converts between UTF-8 bytes and UTF-16 units, in one pass each way and without failing on bad
 * input. DecodeUtf8 puts U+FFFD for what it cannot read, and AppendUtf8 does so for unpaired
 * surrogates. Well-formed bytes survive the round trip unchanged. As U+FFFD may also stand in
 * valid input, only DecodeUtf8's result tells whether something was replaced.
 */
#include "cli/utf8.h"

#include <cstdint>

namespace {

constexpr char16_t Replacement = u'\uFFFD';

// The bounds test makes a sequence cut off by the end of the input fail here instead of being read
// past.
bool IsContinuation(std::string_view bytes, std::size_t at)
{
    return at < bytes.size() && (std::uint8_t(bytes[at]) & 0xC0) == 0x80;
}

} // namespace

bool DecodeUtf8(std::string_view bytes, std::u16string& text)
{
    text.resize(bytes.size()); // never more units than bytes
    char16_t* out = text.data();
    bool wellFormed = true;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Without the cast, a signed char would make bytes from 0x80 up negative, and they would
        // pass as ASCII below.
        const std::uint8_t lead = std::uint8_t(bytes[i]);
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        // Reads without a bounds check, so call it only for offsets IsContinuation has accepted.
        const auto at = [&](std::size_t k) { return std::uint32_t(std::uint8_t(bytes[i + k]) & 0x3F); };
        std::uint32_t code = 0;
        // Stays 0 unless a branch accepts the sequence, and so marks a malformed one.
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF && IsContinuation(bytes, i + 1)) {
            code = (lead & 0x1Fu) << 6 | at(1);
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && IsContinuation(bytes, i + 1) && IsContinuation(bytes, i + 2)) {
            code = (lead & 0x0Fu) << 12 | at(1) << 6 | at(2);
            // Refuses overlong forms and surrogates: ED A0 80 gives 0xD800, so length stays 0.
            if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF))
                length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4 && IsContinuation(bytes, i + 1) && IsContinuation(bytes, i + 2)
                   && IsContinuation(bytes, i + 3)) {
            code = (lead & 0x07u) << 18 | at(1) << 12 | at(2) << 6 | at(3);
            if (code >= 0x10000 && code <= 0x10FFFF)
                length = 4;
        }
        if (length == 0) {
            wellFormed = false;
            *out++ = Replacement;
            // Skips one byte only, so a valid character after a broken start is kept: E3 81 41
            // gives two U+FFFD, then "A".
            ++i;
        } else if (code >= 0x10000) {
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += length;
        } else {
            *out++ = char16_t(code);
            i += length;
        }
    }
    text.resize(std::size_t(out - text.data()));
    return wellFormed;
}

void AppendUtf8(std::u16string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair = code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            // A pair consumes its second unit through ++i; a lone surrogate leaves the next unit
            // for the following round. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = pair ? 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00) : Replacement;
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            // Shifts bind tighter than & and |. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            out += char(0xC0 | code >> 6);
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | code >> 12);
            out += char(0x80 | (code >> 6 & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | code >> 18);
            out += char(0x80 | (code >> 12 & 0x3F));
            out += char(0x80 | (code >> 6 & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
}
