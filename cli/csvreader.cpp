#include "cli/csvreader.h"

#include <bit>
#include <cstdint>
#include <cstring>

CsvReader::CsvReader(std::size_t maximumRecordBytes)
    : m_maximum(maximumRecordBytes)
{ }

void CsvReader::compact()
{
    // The records already taken go; what is left is one record begun.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_scanned -= m_start;
        m_start = 0;
    }
    m_plainEnd = 0;
    // Found again from the start, after the first record (which next reads).
    m_quoteAt = m_commaAt = m_returnAt = 0;
}

bool CsvReader::findEnd(std::size_t& end, std::size_t& next)
{
    m_onePlainField = false;
    const char* data = m_buffer.data();
    const std::size_t size = m_buffer.size();
    std::size_t i = m_scanned;
    // Outside quotes, most records are a run of bytes up to a line feed:
    // where the bytes ahead hold no quote and no carriage return (found once
    // for all of them), the line feed alone is looked for.
    while (i < size) {
        if (!m_inQuotes && i >= m_plainEnd) {
            const void* quote = std::memchr(data + i, '"', size - i);
            const std::size_t quoteAt = quote ? std::size_t(static_cast<const char*>(quote) - data) : size;
            const void* ret = std::memchr(data + i, '\r', quoteAt - i);
            m_plainEnd = ret ? std::size_t(static_cast<const char*>(ret) - data) : quoteAt;
        }
        if (!m_inQuotes && i < m_plainEnd) {
            // Byte by byte, lines being short, noting a comma on the way: a
            // record of one field needs no split.
            const std::size_t plainEnd = m_plainEnd; // not reloaded after each byte read
            bool comma = false;
            std::size_t k = i;
            // Eight bytes at a time: a byte equal to c is a zero byte of
            // word ^ c in each byte, found exactly at the lowest.
            constexpr std::uint64_t Ones = 0x0101'0101'0101'0101, Highs = 0x8080'8080'8080'8080;
            const auto bytesEqual = [](std::uint64_t word, char c) {
                const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
                return (x - Ones) & ~x & Highs;
            };
            for (std::uint64_t word; k + 8 <= plainEnd; k += 8) {
                std::memcpy(&word, data + k, 8);
                const std::uint64_t feeds = bytesEqual(word, '\n'), commas = bytesEqual(word, ',');
                if (feeds) {
                    comma |= (commas & ((feeds & -feeds) - 1)) != 0;
                    k += std::size_t(std::countr_zero(feeds) / 8);
                    break;
                }
                comma |= commas != 0;
            }
            if (k + 8 > plainEnd || data[k] != '\n') {
                for (; k < plainEnd && data[k] != '\n'; ++k)
                    comma |= data[k] == ',';
            }
            if (k < plainEnd) {
                m_onePlainField = i == m_start && !comma;
                end = k;
                next = k + 1;
                return true;
            }
            i = m_plainEnd;
            if (i == size)
                break;
        }
        if (!m_inQuotes) {
            const void* found = nullptr;
            std::size_t k = i;
            for (; k < size; ++k) {
                const char c = data[k];
                if (c == '\n' || c == '\r' || c == '"') {
                    found = data + k;
                    break;
                }
            }
            if (!found) {
                i = size;
                break;
            }
            i = k;
            if (data[i] == '\n') {
                end = i;
                next = i + 1;
                return true;
            }
            if (data[i] == '\r') {
                if (i + 1 == size && !m_end) {
                    m_scanned = i; // a line feed may follow in the next bytes
                    return false;
                }
                end = i;
                next = i + 1 < size && data[i + 1] == '\n' ? i + 2 : i + 1;
                return true;
            }
            // A quote opens a quoted field at the field's start only; inside
            // an unquoted field it is a character, as spreadsheets read it.
            m_inQuotes = i == m_start || data[i - 1] == ',';
            ++i;
            continue;
        }
        // Inside quotes: to the next quote, counting line ends.
        const char* quote = static_cast<const char*>(std::memchr(data + i, '"', size - i));
        const std::size_t stop = quote ? std::size_t(quote - data) : size;
        for (std::size_t k = i; k < stop; ++k) {
            if (data[k] == '\n' || (data[k] == '\r' && (k + 1 >= size || data[k + 1] != '\n')))
                ++m_linesInRecord;
        }
        if (!quote) {
            i = size;
            break;
        }
        if (stop + 1 == size && !m_end) {
            i = stop; // a doubled quote may be cut here
            break;
        }
        if (stop + 1 < size && data[stop + 1] == '"') {
            i = stop + 2;
            continue;
        }
        m_inQuotes = false;
        i = stop + 1;
    }
    m_scanned = i;
    if (m_end && m_start < size) {
        end = next = size;
        return true;
    }
    return false;
}

void CsvReader::split(std::string_view text, Record& record)
{
    record.Fields.clear();
    if (text.find('"') == std::string_view::npos) {
        for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos; text.remove_prefix(comma + 1))
            record.Fields.push_back(text.substr(0, comma));
        record.Fields.push_back(text);
        return;
    }
    // Unquoted into one buffer that is not reallocated while the fields
    // point into it: it never grows beyond the record's bytes.
    m_unquoted.clear();
    m_unquoted.reserve(text.size());
    std::vector<std::size_t> ends;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"')
                    m_unquoted += text[++i];
                else
                    quoted = false;
            } else {
                m_unquoted += c;
            }
        } else if (c == '"' && (i == 0 || text[i - 1] == ',')) {
            quoted = true;
        } else if (c == ',') {
            ends.push_back(m_unquoted.size());
        } else {
            m_unquoted += c;
        }
    }
    ends.push_back(m_unquoted.size());
    std::size_t begin = 0;
    for (std::size_t end : ends) {
        record.Fields.push_back(std::string_view(m_unquoted).substr(begin, end - begin));
        begin = end;
    }
}

bool CsvReader::next(Record& record)
{
    std::size_t end = 0, next = 0;
    const bool found = findEnd(end, next);
    if (!found) {
        // A record too long to keep: its bytes so far go, its quotes counted.
        if (m_scanned - m_start > m_maximum) {
            m_skipping = true;
            m_buffer.erase(m_start, m_scanned - m_start);
            m_scanned = m_start;
            m_plainEnd = 0;
            m_quoteAt = m_commaAt = m_returnAt = 0;
        }
        return false;
    }
    record.Line = m_line;
    record.TooLong = m_skipping || end - m_start > m_maximum;
    const std::string_view text = std::string_view(m_buffer).substr(m_start, end - m_start);
    if (record.TooLong) {
        record.Fields.clear();
    } else if (m_onePlainField) {
        record.Fields.resize(1);
        record.Fields[0] = text;
    } else {
        split(text, record);
    }
    m_line += 1 + m_linesInRecord;
    m_linesInRecord = 0;
    m_skipping = false;
    m_start = m_scanned = next;
    return true;
}
