#pragma once

#include <QString>

#include <charconv>
#include <iterator>

// The shortest text that reads back as the same double: tells apart doubles
// (and the two zeros) that a fuzzy QCOMPARE would take as equal.
inline QString Exact(double value)
{
    char buffer[32];
    const char* end = std::to_chars(std::begin(buffer), std::end(buffer), value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}
