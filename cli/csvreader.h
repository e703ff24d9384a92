#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Records of CSV as spreadsheets write it (RFC 4180): fields split at commas,
// quoted fields with doubled quotes, commas and line breaks inside quotes;
// records end at CR LF, LF or a lone CR. Bytes go in as they are read, and
// each record comes out once its end has been read, so that a pipe is
// answered line by line.
class CsvReader
{
public:
    // A record of more bytes than this comes out as too long, with no fields.
    explicit CsvReader(std::size_t maximumRecordBytes);

    // Appends bytes read; end says that no more will come.
    void feed(std::string_view bytes, bool end)
    {
        feed([bytes](std::string& buffer) { buffer.append(bytes); }, end);
    }
    // The same, the bytes appended by append(buffer), so that a decoder
    // writes them in place.
    template<typename Append>
    void feed(Append append, bool end)
    {
        compact();
        append(m_buffer);
        m_end = end;
    }

    struct Record {
        std::vector<std::string_view> Fields; // valid until the next call of next or feed
        std::size_t Line = 0; // where the record begins, from 1
        bool TooLong = false;
    };
    // The next record whose end has been read, or false.
    bool next(Record& record);
    // Gives take(line, lineNumber) each next record while it is a line of
    // one field, with no quote and no comma, whose end has been read; the
    // record after them is left to next. Most lines of a list of amounts
    // are such, and cost no more than a search for their line feed. Stops,
    // false, as soon as take returns false.
    template<typename Take>
    bool eachPlainLine(Take take)
    {
        if (m_scanned != m_start || m_inQuotes || m_skipping)
            return true;
        // In locals: a byte written through take might be taken for one of
        // the members otherwise, and each read again.
        const char* data = m_buffer.data();
        const std::size_t size = m_buffer.size();
        std::size_t start = m_start, line = m_line;
        std::size_t quoteAt = m_quoteAt, commaAt = m_commaAt, returnAt = m_returnAt;
        bool going = true;
        while (going) {
            // The next quote, comma and carriage return, each found once for
            // all the lines before it.
            const auto nextOf = [&](std::size_t& at, char c) {
                if (at < start) {
                    const void* found = std::memchr(data + start, c, size - start);
                    at = found ? std::size_t(static_cast<const char*>(found) - data) : size;
                }
            };
            nextOf(quoteAt, '"');
            nextOf(commaAt, ',');
            nextOf(returnAt, '\r');
            const void* feed = std::memchr(data + start, '\n', quoteAt - start);
            if (!feed)
                break;
            const std::size_t end = std::size_t(static_cast<const char*>(feed) - data);
            // A carriage return is the line's end only right before its line feed.
            if (commaAt < end || returnAt + 1 < end || end - start > m_maximum)
                break;
            going = take(std::string_view(data + start, end - start - (returnAt + 1 == end ? 1 : 0)), line);
            ++line;
            start = end + 1;
        }
        m_start = m_scanned = start;
        m_line = line;
        m_quoteAt = quoteAt;
        m_commaAt = commaAt;
        m_returnAt = returnAt;
        return going;
    }

private:
    void compact();
    // Finds the end of the record that begins at m_start, from m_scanned on;
    // false while it has not been read.
    bool findEnd(std::size_t& end, std::size_t& next);
    void split(std::string_view text, Record& record);

    std::size_t m_maximum;
    std::string m_buffer;
    std::string m_unquoted; // the fields of a record with quotes, unquoted
    std::size_t m_start = 0; // of the next record in m_buffer
    std::size_t m_scanned = 0; // of the next record, so far
    std::size_t m_plainEnd = 0; // the bytes from m_scanned to here hold no quote and no carriage return
    bool m_inQuotes = false; // at m_scanned
    // The first quote, comma and carriage return from m_start on (or the
    // size), where they are not below m_start.
    std::size_t m_quoteAt = 0, m_commaAt = 0, m_returnAt = 0;
    bool m_onePlainField = false; // the record found holds no quote, no carriage return and no comma
    bool m_end = false;
    bool m_skipping = false; // the record begun at m_start is too long; its bytes are dropped
    std::size_t m_line = 1; // of the record at m_start
    std::size_t m_linesInRecord = 0; // line ends inside quotes, before m_scanned
};
