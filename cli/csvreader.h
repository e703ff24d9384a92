#pragma once

#include <cstddef>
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
    // The next record when it is a line of one field, with no quote and no
    // comma, whose end has been read; otherwise false, and next reads it.
    // Most lines of a list of amounts are, and take no more than a search
    // for their line feed.
    bool nextPlainLine(std::string_view& line, std::size_t& lineNumber);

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
    std::size_t m_quoteAt = 0; // the first quote from m_start on, or the size, when m_start is below it
    bool m_onePlainField = false; // the record found holds no quote, no carriage return and no comma
    bool m_end = false;
    bool m_skipping = false; // the record begun at m_start is too long; its bytes are dropped
    std::size_t m_line = 1; // of the record at m_start
    std::size_t m_linesInRecord = 0; // line ends inside quotes, before m_scanned
};
