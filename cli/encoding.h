#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

// The encodings a spreadsheet's CSV comes in, to UTF-8 and back, through
// the C library's iconv.
enum class TextEncoding { Detect, Utf8, Cp932, Utf16LittleEndian, Utf16BigEndian };

// The name a user gives and reads ("UTF-8", "CP932", "UTF-16LE").
std::string_view EncodingName(TextEncoding encoding);

// Marks a byte that is not text in the input's encoding, in the UTF-8 the
// decoder gives: no UTF-8 holds it, so the line that has it is refused.
inline constexpr char NotTextByte = '\xFF';

// Input bytes, read in any pieces, to UTF-8. A UTF-8 or UTF-16 byte order
// mark at the start decides the encoding and is dropped; otherwise Detect
// takes UTF-8 unless the first bytes beyond ASCII are not UTF-8 but are
// CP932. UTF-8 passes as it is: the batch checks it line by line.
class InputDecoder
{
public:
    explicit InputDecoder(TextEncoding encoding);
    ~InputDecoder();
    InputDecoder(const InputDecoder&) = delete;
    InputDecoder& operator=(const InputDecoder&) = delete;

    // Appends the UTF-8 of bytes to out; a sequence cut at the end of bytes
    // waits for the next, unless end.
    void decode(std::string_view bytes, bool end, std::string& out);
    // Still Detect while every byte so far was ASCII.
    TextEncoding encoding() const { return m_encoding; }
    // Whether the encoding was taken from a byte order mark or found by
    // looking, rather than given.
    bool detected() const { return m_detected; }

private:
    void choose(TextEncoding encoding);
    void convert(std::string_view bytes, bool end, std::string& out);

    TextEncoding m_encoding;
    bool m_started = false;
    bool m_detected = false;
    iconv_t m_converter = iconv_t(-1);
    std::string m_pending; // bytes of a sequence cut at the end of the last piece
};

// Whether the whole text is valid in the encoding (a sequence cut at the
// end counts as valid: the rest may follow).
bool IsValidText(std::string_view bytes, TextEncoding encoding);

// UTF-8 to CP932 for the CSV written.
class Cp932Encoder
{
public:
    Cp932Encoder();
    ~Cp932Encoder();
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    // Appends the CP932 of text to out, "?" for each character CP932 has
    // not; returns whether it had them all.
    bool encode(std::string_view text, std::string& out);

private:
    iconv_t m_converter;
};
