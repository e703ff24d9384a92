#pragma once

#include <string>
#include <string_view>

// UTF-8 from the command line and from files, to the UTF-16 that ParseAmount
// reads, and back. Bytes that do not start a well-formed sequence (stray
// continuation bytes, overlong forms, surrogates, beyond U+10FFFF, a cut
// sequence) become one U+FFFD each, so any bytes give some text.

// Replaces text with the decoding of bytes; returns whether they were
// well-formed UTF-8.
bool DecodeUtf8(std::string_view bytes, std::u16string& text);

// Appends the UTF-8 of text; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);
