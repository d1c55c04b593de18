#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <string>

namespace vk::json {

// A strict JSON reader (RFC 8259) that walks UTF-8 bytes in one pass and builds nothing: values
// come back as places in the bytes, to be turned into Qt values only when they are kept. It
// accepts only what Qt's JSON document accepts and reads to the same values; anything else
// (malformed or truncated text, unescaped control characters, invalid UTF-8, lone surrogate
// escapes, numbers beyond the double range, nesting past the depth given) makes it fail, so a
// caller can hand that text to the general reader instead.
//
// The calls never read outside the bytes. After a failure every call answers false (or 0) and
// failed() stays true.
class JsonScanner {
  public:
    enum class Kind : quint8 { null, falseValue, trueValue, number, string, array, object };

    // One value in the bytes. A string's place is its content, without the quotes.
    struct Value {
        qsizetype at = 0;
        qsizetype size = 0;
        Kind kind = Kind::null;
        bool escaped = false;  // a string with backslash escapes
        bool ascii = true;     // a string of ASCII bytes only
    };

    // The deepest nesting the scanner follows (its own bound: at most 64).
    static constexpr int kDepthLimit = 64;

    explicit JsonScanner(QByteArrayView bytes, int maxDepth = kDepthLimit);

    bool failed() const { return m_failed; }
    // Where the scanner stands: the offset just after what it read last.
    qsizetype position() const { return m_at; }

    // The first byte of what comes next, past whitespace: '{', '[', '"', a digit, ... or 0 at
    // the end (or after a failure).
    char peek();
    // Steps into the list or object that comes next; false when something else comes.
    bool enterArray();
    bool enterObject();
    // Inside a list: true when another element follows (read it next), false at the list's end,
    // which is stepped over.
    bool nextElement();
    // Inside an object: true and the member's key when another member follows (read its value
    // next), false at the object's end, which is stepped over.
    bool nextMember(Value& key);
    // Reads the next value whole; a list or an object is checked through and stepped over.
    bool readValue(Value& out);
    // True when only whitespace is left after the top-level value.
    bool finish();
    // Whether a number read so far may write a whole value as a decimal: a fraction of zeros
    // only ("12.0") or an exponent ("1e2", "1.5e1"). Qt's document reads those as integers.
    bool sawWholeDecimal() const { return m_wholeDecimal; }

    // Decodes the content of a string the scanner read (escapes, UTF-8) into UTF-16.
    static QString decodeString(QByteArrayView bytes, const Value& string);
    // The same as UTF-8 bytes, appended to out.
    static void appendDecodedUtf8(QByteArrayView bytes, const Value& string, std::string& out);
    // A number the scanner read, as Qt's JSON document holds it: a qlonglong when the text is
    // a whole number in range or the double it stands for is one (12.0, 1e3), else a double.
    static QVariant numberValue(QByteArrayView bytes, const Value& number);

  private:
    bool fail();
    void skipWhitespace();
    bool scanString(Value& out);
    bool scanNumber(Value& out);
    bool scanLiteral(const char* word, qsizetype size, Kind kind, Value& out);
    bool leave(char closing);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
    int m_maxDepth;
    int m_depth = 0;
    // Per level, whether its list or object has had no element yet.
    quint64 m_emptySoFar = 0;
    bool m_failed = false;
    bool m_wholeDecimal = false;
};

}  // namespace vk::json
