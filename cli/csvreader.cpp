#include "cli/csvreader.h"

#include <cstring>

CsvReader::CsvReader(std::size_t maximumRecordBytes)
    : m_maximum(maximumRecordBytes)
{ }

void CsvReader::feed(std::string_view bytes, bool end)
{
    // The records already taken go; what is left is one record begun.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_scanned -= m_start;
        m_start = 0;
    }
    m_buffer.append(bytes);
    m_end = end;
}

bool CsvReader::findEnd(std::size_t& end, std::size_t& next)
{
    const char* data = m_buffer.data();
    const std::size_t size = m_buffer.size();
    std::size_t i = m_scanned;
    // Outside quotes, most records are a run of bytes up to a line feed.
    while (i < size) {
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
        }
        return false;
    }
    record.Line = m_line;
    record.TooLong = m_skipping || end - m_start > m_maximum;
    if (record.TooLong)
        record.Fields.clear();
    else
        split(std::string_view(m_buffer).substr(m_start, end - m_start), record);
    m_line += 1 + m_linesInRecord;
    m_linesInRecord = 0;
    m_skipping = false;
    m_start = m_scanned = next;
    return true;
}
