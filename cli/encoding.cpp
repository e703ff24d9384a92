/*
 * Converts input of a given or detected encoding to UTF-8, and UTF-8 text to CP932, through iconv.
 * The decoder settles the byte order mark first; while detecting, it then passes ASCII through and
 * fixes the encoding at the first byte beyond it. A possible mark or a character cut between calls
 * waits in m_pending, so the last call must pass end as true to release it. Sequences iconv
 * rejects on input become NotTextByte, while UTF-8 input is copied unchecked.
 */
#include "cli/encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

const char* IconvName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Cp932:
        return "CP932";
    case TextEncoding::Utf16LittleEndian:
        return "UTF-16LE";
    case TextEncoding::Utf16BigEndian:
        return "UTF-16BE";
    default:
        return "UTF-8";
    }
}

iconv_t Open(const char* to, const char* from)
{
    const iconv_t converter = iconv_open(to, from);
    // iconv_open reports failure as -1, not as null.
    if (converter == iconv_t(-1))
        throw std::runtime_error(std::string("the C library cannot convert from ") + from + " to " + to);
    return converter;
}

// Converts in to out as far as it can; on a byte that is not text, appends
// replacement and skips unit bytes. Returns the bytes of a sequence cut at
// the end, left unconverted.
std::size_t Convert(iconv_t converter, std::string_view in, std::string& out, std::string_view replacement,
                    std::size_t unit)
{
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    while (fromLeft > 0) {
        const std::size_t used = out.size();
        out.resize(used + 4 * fromLeft + 16); // no encoding here takes more than four bytes a byte
        char* to = out.data() + used;
        std::size_t toLeft = out.size() - used;
        const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
        // Drops the room iconv left unused: with 100 bytes held and 10 to convert, out grows to
        // 156; if 12 are written, toLeft is 44 and 112 remain.
        out.resize(out.size() - toLeft);
        if (result != std::size_t(-1))
            break;
        if (errno == EINVAL)
            return fromLeft;
        if (errno == EILSEQ) {
            out += replacement;
            const std::size_t skipped = std::min(unit, fromLeft);
            from += skipped;
            fromLeft -= skipped;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
        // E2BIG: once more with room
    }
    return 0;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

} // namespace

std::string_view EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Detect ? std::string_view("UTF-8") : IconvName(encoding);
}

InputDecoder::InputDecoder(TextEncoding encoding)
    : m_encoding(encoding)
{ }

InputDecoder::~InputDecoder()
{
    if (m_converter != iconv_t(-1))
        iconv_close(m_converter);
}

// Overwrites m_converter without closing it, so call this only while none is open. UTF-8 needs no
// converter, as its bytes are copied.
void InputDecoder::choose(TextEncoding encoding)
{
    m_encoding = encoding;
    if (encoding != TextEncoding::Utf8)
        m_converter = Open("UTF-8", IconvName(encoding));
}

void InputDecoder::decode(std::string_view bytes, bool end, std::string& out)
{
    if (!m_started) {
        // The byte order mark may come in pieces from a pipe.
        m_pending.append(bytes);
        const std::string_view start = m_pending;
        constexpr std::string_view Marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
        constexpr TextEncoding Marked[]
            = {TextEncoding::Utf8, TextEncoding::Utf16LittleEndian, TextEncoding::Utf16BigEndian};
        for (std::size_t i = 0; i < std::size(Marks); ++i) {
            // Waits while the bytes so far could still grow into a mark: EF alone or EF BB returns
            // here, EF 41 goes on.
            if (!end && start.size() < Marks[i].size() && StartsWith(Marks[i], start))
                return;
        }
        m_started = true;
        // Moved out because convert uses m_pending again, for a character cut at the end.
        std::string first = std::move(m_pending);
        m_pending.clear();
        std::string_view rest = first;
        for (std::size_t i = 0; i < std::size(Marks); ++i) {
            // A UTF-8 mark given another encoding is left as text, and refused.
            const bool taken = i > 0 || m_encoding == TextEncoding::Detect || m_encoding == TextEncoding::Utf8;
            if (taken && StartsWith(rest, Marks[i])) {
                rest.remove_prefix(Marks[i].size());
                // A UTF-16 mark overrides even an encoding the caller gave, and then counts as
                // detected.
                m_detected = m_encoding == TextEncoding::Detect || i > 0;
                m_encoding = TextEncoding::Detect;
                choose(Marked[i]);
                break;
            }
        }
        if (m_encoding != TextEncoding::Detect && m_converter == iconv_t(-1))
            choose(m_encoding);
        convert(rest, end, out);
        return;
    }
    convert(bytes, end, out);
}

void InputDecoder::convert(std::string_view bytes, bool end, std::string& out)
{
    if (m_encoding == TextEncoding::Detect) {
        // 32 bytes at a time: this runs over every byte of an ASCII file.
        std::size_t ascii = 0;
        for (std::uint64_t words[4]; ascii + sizeof words <= bytes.size(); ascii += sizeof words) {
            std::memcpy(words, bytes.data() + ascii, sizeof words);
            // The high bit of any of the 32 bytes ends the fast run; the loop below finds which
            // byte it was.
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080'8080'8080'8080)
                break;
        }
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        if (ascii == bytes.size()) {
            out.append(bytes);
            return;
        }
        const std::string_view rest = bytes.substr(ascii);
        m_detected = true;
        // UTF-8 wins when both fit, and also when neither does. 82 A0 is not UTF-8 but is CP932,
        // so CP932 is chosen. The choice rests on this call's bytes alone and holds for all later
        // ones.
        choose(IsValidText(rest, TextEncoding::Utf8) || !IsValidText(rest, TextEncoding::Cp932) ? TextEncoding::Utf8
                                                                                                : TextEncoding::Cp932);
    }
    if (m_encoding == TextEncoding::Utf8) {
        out.append(bytes);
        return;
    }
    // Declared out here because bytes may point into it until the end of the function.
    std::string joined;
    if (!m_pending.empty()) {
        joined = std::move(m_pending) + std::string(bytes);
        m_pending.clear();
        bytes = joined;
    }
    // UTF-16 skips a whole two-byte unit, since skipping one byte would misalign all that follows.
    const std::size_t unit = m_encoding == TextEncoding::Cp932 ? 1 : 2;
    const std::size_t cut = Convert(m_converter, bytes, out, std::string_view(&NotTextByte, 1), unit);
    if (cut > 0) {
        // At the end, a cut character gives one NotTextByte, however many bytes it had.
        if (end)
            out += NotTextByte;
        else
            m_pending.assign(bytes.substr(bytes.size() - cut));
    }
}

// A character cut at the end does not count against the text, because what Convert returns is
// ignored; detection needs this, as a read may stop inside a character.
bool IsValidText(std::string_view bytes, TextEncoding encoding)
{
    const iconv_t converter = Open("UTF-8", IconvName(encoding));
    std::string out;
    Convert(converter, bytes, out, std::string_view(&NotTextByte, 1), 1);
    iconv_close(converter);
    return out.find(NotTextByte) == std::string::npos;
}

Cp932Encoder::Cp932Encoder()
    : m_converter(Open("CP932", "UTF-8"))
{ }

Cp932Encoder::~Cp932Encoder() { iconv_close(m_converter); }

// Appends to out and returns false if any character was replaced or only approximated. Nothing is
// kept between calls, so text must not be split inside a character.
bool Cp932Encoder::encode(std::string_view text, std::string& out)
{
    // A character CP932 has not is skipped whole: its lead byte and its
    // continuation bytes.
    char* from = const_cast<char*>(text.data());
    std::size_t fromLeft = text.size();
    bool whole = true;
    while (fromLeft > 0) {
        const std::size_t used = out.size();
        out.resize(used + 2 * fromLeft + 16);
        char* to = out.data() + used;
        std::size_t toLeft = out.size() - used;
        const std::size_t result = iconv(m_converter, &from, &fromLeft, &to, &toLeft);
        out.resize(out.size() - toLeft);
        if (result != std::size_t(-1) && result == 0)
            break;
        if (result != std::size_t(-1)) {
            whole = false; // converted irreversibly
            break;
        }
        // EINVAL is a character cut at the end of text, treated like one CP932 lacks. An emoji of
        // four bytes becomes a single '?'.
        if (errno == EILSEQ || errno == EINVAL) {
            whole = false;
            out += '?';
            do {
                ++from;
                --fromLeft;
            } while (fromLeft > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
            iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return whole;
}
