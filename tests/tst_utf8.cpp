// The batch's UTF-8: well-formed text read as it is, every byte that does
// not start a well-formed sequence read as one U+FFFD, and written back.
#include "cli/utf8.h"

#include <QtTest>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// The units as they are: QString::fromUtf16 would take a leading U+FEFF for
// a byte order mark and drop it.
QString Units(const std::u16string& text)
{
    // The length goes in explicitly, so U+0000 inside the text does not end it. The characters are
    // copied, so the result may outlive the argument.
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace

class TestUtf8 : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
};

void TestUtf8::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wellFormed");

    QTest::newRow("empty") << QByteArray() << QString() << true;
    QTest::newRow("ASCII") << QByteArray("8000000") << u"8000000"_s << true;
    // QByteArray needs the count of 3, since without it the text would end at the NUL. The literal
    // is split because "\00" would be read as a single octal escape.
    QTest::newRow("NUL") << QByteArray("8\0"
                                       "0",
                                       3)
                         << QString::fromUtf16(u"8\u00000", 3) << true;
    QTest::newRow("two bytes") << QByteArray("\xC2\xA5") << u"¥"_s << true;
    QTest::newRow("three bytes") << QByteArray("300\xE4\xB8\x87") << u"300万"_s << true;
    QTest::newRow("four bytes, a surrogate pair") << QByteArray("\xF0\x9F\x98\x80") << u"😀"_s << true;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUtf16(u"\U0010FFFF") << true;
    QTest::newRow("byte order mark is text here") << QByteArray("\xEF\xBB\xBF") << QString(QChar(0xFEFF)) << true;

    // The literal is split here because a hex escape takes every hex digit that follows, so
    // "\x802" would be one escape.
    QTest::newRow("stray continuation") << QByteArray("1\x80"
                                                      "2")
                                        << u"1\uFFFD2"_s << false;
    QTest::newRow("lead byte FF") << QByteArray("\xFF") << u"\uFFFD"_s << false;
    // C0 B1 would give 0x31, the digit 1, in more bytes than it needs. Neither byte starts a
    // well-formed sequence, so there are two replacements, not one.
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\xB1") << u"\uFFFD\uFFFD"_s << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xB1") << u"\uFFFD\uFFFD\uFFFD"_s << false;
    // These bytes would give 0xD000 + 0x800 = U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << u"\uFFFD\uFFFD\uFFFD"_s << false;
    // One past the highest code point: 0x100000 + 0x10000 = 0x110000.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s << false;
    QTest::newRow("cut at the end") << QByteArray("5\xE4\xB8") << u"5\uFFFD\uFFFD"_s << false;
    // The 5 stands where a third byte was due. It must survive as text and not be swallowed with
    // the broken sequence.
    QTest::newRow("cut before ASCII") << QByteArray("\xE4\xB8"
                                                    "5")
                                      << u"\uFFFD\uFFFD5"_s << false;
}

void TestUtf8::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, wellFormed);

    // Filled beforehand, so a decoder that appended to its output or left it alone on empty input
    // would fail.
    std::u16string decoded = u"left over from an earlier line";
    // False reports malformed input, but the text is still delivered: the next comparison runs for
    // the malformed rows too.
    QCOMPARE(DecodeUtf8({bytes.constData(), std::size_t(bytes.size())}, decoded), wellFormed);
    QCOMPARE(Units(decoded), text);
}

void TestUtf8::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << u"8000000"_s << QByteArray("8000000");
    QTest::newRow("Japanese") << u"３００万円"_s
                              << QByteArray("\xEF\xBC\x93\xEF\xBC\x90\xEF\xBC\x90\xE4\xB8\x87\xE5\x86\x86");
    QTest::newRow("surrogate pair") << u"😀"_s << QByteArray("\xF0\x9F\x98\x80");
    // Only the unpaired unit is replaced; the 1 after it is kept. The split stops "\xBD1" from
    // being read as one escape.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u"1"_s
                                         << QByteArray("\xEF\xBF\xBD"
                                                       "1");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("\xEF\xBF\xBD");
}

void TestUtf8::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // The prefix must still be there afterwards: AppendUtf8 adds to its output, whereas DecodeUtf8
    // replaces it.
    std::string encoded = "kept: ";
    AppendUtf8({reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())}, encoded);
    QCOMPARE(QByteArray::fromStdString(encoded), "kept: " + bytes);
}

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
