#include "core/json/json_scanner.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vk::json {

namespace json_scanner_detail {

// Numbers written without an exponent and in at most this many bytes are always within the
// double range (below 10^300 and, when not zero, above 10^-300): only longer ones and those with
// an exponent are converted while scanning, to refuse what Qt refuses.
constexpr qsizetype kSafeNumberLength = 300;

// The value of four hex digits at p, or -1.
int hex4(const char* p) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// How many of the eight bytes at p, from the first on, are plain: none a quote, a backslash,
// below 0x20 or from 0x80 on. Eight when all are.
int plainBytes(const char* p) {
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto zeroByte = [](quint64 x) { return (x - ones) & ~x & highs; };
    const quint64 quote = zeroByte(word ^ (ones * '"'));
    const quint64 backslash = zeroByte(word ^ (ones * '\\'));
    const quint64 control = (word - ones * 0x20) & ~word & highs;  // a byte below 0x20
    const quint64 special = quote | backslash | control | (word & highs);
    if (special == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) {
        // A borrow can mark bytes after the first special one, never one before it: the lowest
        // mark is the first special byte.
        return std::countr_zero(special) / 8;
    } else {
        int n = 0;
        while (n < 8) {
            const auto c = static_cast<unsigned char>(p[n]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++n;
        }
        return n;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The one-letter escapes, by their letter: what they stand for, or 0.
char shortEscape(char letter) {
    switch (letter) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

// The length of the UTF-8 sequence that starts with lead (0 when no valid one does) and the
// range its second byte must be in, which rules out overlong forms, surrogates and code points
// past U+10FFFF.
int utf8Length(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead == 0xE0) {
        low = 0xA0;
        return 3;
    }
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return 3;
    if (lead == 0xED) {
        high = 0x9F;
        return 3;
    }
    if (lead == 0xF0) {
        low = 0x90;
        return 4;
    }
    if (lead >= 0xF1 && lead <= 0xF3) return 4;
    if (lead == 0xF4) {
        high = 0x8F;
        return 4;
    }
    return 0;
}

// The code point of the valid UTF-8 sequence of n bytes at p.
char32_t utf8CodePoint(const unsigned char* p, int n) {
    if (n == 2) return char32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
    if (n == 3) return char32_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    return char32_t((p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Walks the content of a scanned string: plain runs of bytes go to text(from, size), each
// escape to unit(code) (a \u escape pair as its one code point).
template <class Text, class Unit>
void walkString(QByteArrayView bytes, const JsonScanner::Value& string, Text text, Unit unit) {
    const char* p = bytes.data() + string.at;
    const char* const end = p + string.size;
    const char* run = p;
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        if (p > run) text(run, p - run);
        if (end - p < 2) return;  // the scanner let no such string through
        if (p[1] != 'u') {
            unit(char32_t(static_cast<unsigned char>(shortEscape(p[1]))));
            p += 2;
        } else {
            if (end - p < 6) return;
            char32_t code = char32_t(hex4(p + 2));
            p += 6;
            if (code >= 0xD800 && code <= 0xDBFF && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                const int low = hex4(p + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + char32_t(low - 0xDC00);
                    p += 6;
                }
            }
            unit(code);
        }
        run = p;
    }
    if (p > run) text(run, p - run);
}

}  // namespace json_scanner_detail

JsonScanner::JsonScanner(QByteArrayView bytes, int maxDepth)
    : m_data(bytes.data()), m_size(bytes.size()), m_maxDepth(std::clamp(maxDepth, 0, kDepthLimit)) {}

bool JsonScanner::fail() {
    m_failed = true;
    m_at = m_size;
    return false;
}

void JsonScanner::skipWhitespace() {
    while (m_at < m_size) {
        const char c = m_data[m_at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
        ++m_at;
    }
}

char JsonScanner::peek() {
    if (m_failed) return 0;
    skipWhitespace();
    return m_at < m_size ? m_data[m_at] : 0;
}

bool JsonScanner::enterArray() {
    if (peek() != '[' || m_depth >= m_maxDepth) return fail();
    ++m_at;
    m_emptySoFar |= quint64(1) << m_depth;
    ++m_depth;
    return true;
}

bool JsonScanner::enterObject() {
    if (peek() != '{' || m_depth >= m_maxDepth) return fail();
    ++m_at;
    m_emptySoFar |= quint64(1) << m_depth;
    ++m_depth;
    return true;
}

bool JsonScanner::leave(char closing) {
    if (m_data[m_at] != closing) return fail();
    ++m_at;
    --m_depth;
    return false;
}

bool JsonScanner::nextElement() {
    if (m_failed || m_depth == 0) return fail();
    skipWhitespace();
    if (m_at >= m_size) return fail();
    const quint64 level = quint64(1) << (m_depth - 1);
    const char c = m_data[m_at];
    if (m_emptySoFar & level) {
        if (c == ']') return leave(']');
        m_emptySoFar &= ~level;
        return true;
    }
    if (c == ',') {
        ++m_at;
        return true;
    }
    return leave(']');
}

bool JsonScanner::nextMember(Value& key) {
    if (m_failed || m_depth == 0) return fail();
    skipWhitespace();
    if (m_at >= m_size) return fail();
    const quint64 level = quint64(1) << (m_depth - 1);
    const char c = m_data[m_at];
    if (m_emptySoFar & level) {
        if (c == '}') return leave('}');
        m_emptySoFar &= ~level;
    } else if (c == ',') {
        ++m_at;
    } else {
        return leave('}');
    }
    if (peek() != '"' || !scanString(key)) return fail();
    if (peek() != ':') return fail();
    ++m_at;
    return true;
}

bool JsonScanner::readValue(Value& out) {
    switch (peek()) {
        case '"':
            return scanString(out);
        case 't':
            return scanLiteral("true", 4, Kind::trueValue, out);
        case 'f':
            return scanLiteral("false", 5, Kind::falseValue, out);
        case 'n':
            return scanLiteral("null", 4, Kind::null, out);
        case '[': {
            const qsizetype start = m_at;
            enterArray();
            Value element;
            while (nextElement())
                if (!readValue(element)) return false;
            if (m_failed) return false;
            out = Value{start, m_at - start, Kind::array};
            return true;
        }
        case '{': {
            const qsizetype start = m_at;
            enterObject();
            Value key;
            Value member;
            while (nextMember(key))
                if (!readValue(member)) return false;
            if (m_failed) return false;
            out = Value{start, m_at - start, Kind::object};
            return true;
        }
        default:
            if (m_at < m_size && (m_data[m_at] == '-' || json_scanner_detail::isDigit(m_data[m_at])))
                return scanNumber(out);
            return fail();
    }
}

bool JsonScanner::finish() {
    if (m_failed || m_depth != 0) return fail();
    skipWhitespace();
    return m_at == m_size || fail();
}

bool JsonScanner::scanLiteral(const char* word, qsizetype size, Kind kind, Value& out) {
    if (m_size - m_at < size || std::memcmp(m_data + m_at, word, std::size_t(size)) != 0) return fail();
    out = Value{m_at, size, kind};
    m_at += size;
    return true;
}

bool JsonScanner::scanString(Value& out) {
    using json_scanner_detail::hex4;
    qsizetype i = m_at + 1;  // past the opening quote
    out = Value{i, 0, Kind::string};
    for (;;) {
        // Plain bytes eight at a time, straight to the first that is not: a quote, a backslash,
        // a control character or a byte past ASCII.
        while (m_size - i >= 8) {
            const int plain = json_scanner_detail::plainBytes(m_data + i);
            i += plain;
            if (plain < 8) break;
        }
        if (i >= m_size) return fail();
        const auto c = static_cast<unsigned char>(m_data[i]);
        if (c == '"') break;
        if (c >= 0x20 && c < 0x80 && c != '\\') {
            ++i;
            continue;
        }
        if (c == '\\') {
            out.escaped = true;
            if (m_size - i < 2) return fail();
            if (m_data[i + 1] != 'u') {
                if (!json_scanner_detail::shortEscape(m_data[i + 1])) return fail();
                i += 2;
                continue;
            }
            if (m_size - i < 6) return fail();
            const int code = hex4(m_data + i + 2);
            if (code < 0) return fail();
            i += 6;
            if (code >= 0xDC00 && code <= 0xDFFF) return fail();  // a low half on its own
            if (code >= 0xD800 && code <= 0xDBFF) {
                // A high half needs its low half right after it.
                if (m_size - i < 6 || m_data[i] != '\\' || m_data[i + 1] != 'u') return fail();
                const int low = hex4(m_data + i + 2);
                if (low < 0xDC00 || low > 0xDFFF) return fail();
                i += 6;
            }
            continue;
        }
        if (c < 0x20) return fail();  // control characters must be escaped
        unsigned char low = 0;
        unsigned char high = 0;
        const int n = json_scanner_detail::utf8Length(c, low, high);
        if (n == 0 || m_size - i < n) return fail();
        const auto second = static_cast<unsigned char>(m_data[i + 1]);
        if (second < low || second > high) return fail();
        for (int k = 2; k < n; ++k)
            if ((static_cast<unsigned char>(m_data[i + k]) & 0xC0) != 0x80) return fail();
        out.ascii = false;
        i += n;
    }
    out.size = i - out.at;
    m_at = i + 1;
    return true;
}

bool JsonScanner::scanNumber(Value& out) {
    using json_scanner_detail::isDigit;
    qsizetype i = m_at;
    if (m_data[i] == '-') ++i;
    if (i >= m_size) return fail();
    if (m_data[i] == '0') {
        ++i;
    } else if (isDigit(m_data[i])) {
        while (i < m_size && isDigit(m_data[i])) ++i;
    } else {
        return fail();
    }
    if (i < m_size && m_data[i] == '.') {
        ++i;
        if (i >= m_size || !isDigit(m_data[i])) return fail();
        bool zeros = true;
        for (; i < m_size && isDigit(m_data[i]); ++i)
            if (m_data[i] != '0') zeros = false;
        m_wholeDecimal = m_wholeDecimal || zeros;
    }
    bool exponent = false;
    if (i < m_size && (m_data[i] == 'e' || m_data[i] == 'E')) {
        exponent = true;
        m_wholeDecimal = true;
        ++i;
        if (i < m_size && (m_data[i] == '+' || m_data[i] == '-')) ++i;
        if (i >= m_size || !isDigit(m_data[i])) return fail();
        while (i < m_size && isDigit(m_data[i])) ++i;
    }
    out = Value{m_at, i - m_at, Kind::number};
    if (exponent || out.size > json_scanner_detail::kSafeNumberLength) {
        // Qt refuses numbers past the double range either way (1e400, 1e-400).
        double d = 0.0;
        const auto [end, error] = std::from_chars(m_data + m_at, m_data + i, d);
        if (error != std::errc() || end != m_data + i || !std::isfinite(d)) return fail();
    }
    m_at = i;
    return true;
}

QString JsonScanner::decodeString(QByteArrayView bytes, const Value& string) {
    const char* p = bytes.data() + string.at;
    if (!string.escaped) {
        if (string.ascii) return QString::fromLatin1(p, string.size);
        return QString::fromUtf8(p, string.size);
    }
    QString out(string.size, Qt::Uninitialized);  // never more units than bytes
    char16_t* write = reinterpret_cast<char16_t*>(out.data());
    const auto unit = [&](char32_t code) {
        if (code >= 0x10000) {
            *write++ = QChar::highSurrogate(code);
            *write++ = QChar::lowSurrogate(code);
        } else {
            *write++ = char16_t(code);
        }
    };
    const auto text = [&](const char* run, qsizetype size) {
        const auto* b = reinterpret_cast<const unsigned char*>(run);
        const auto* const e = b + size;
        while (b < e) {
            if (*b < 0x80) {
                *write++ = char16_t(*b++);
                continue;
            }
            unsigned char low = 0;
            unsigned char high = 0;
            const int n = json_scanner_detail::utf8Length(*b, low, high);
            if (n == 0 || e - b < n) break;  // the scanner let no such string through
            unit(json_scanner_detail::utf8CodePoint(b, n));
            b += n;
        }
    };
    json_scanner_detail::walkString(bytes, string, text, unit);
    out.resize(write - reinterpret_cast<const char16_t*>(out.constData()));
    return out;
}

void JsonScanner::appendDecodedUtf8(QByteArrayView bytes, const Value& string, std::string& out) {
    json_scanner_detail::walkString(
        bytes, string, [&](const char* run, qsizetype size) { out.append(run, std::size_t(size)); },
        [&](char32_t code) { json_scanner_detail::appendUtf8(out, code); });
}

QVariant JsonScanner::numberValue(QByteArrayView bytes, const Value& number) {
    const char* const p = bytes.data() + number.at;
    const char* const end = p + number.size;
    bool wholeText = true;
    for (const char* c = p; c < end; ++c)
        if (*c == '.' || *c == 'e' || *c == 'E') wholeText = false;
    if (wholeText) {
        qlonglong n = 0;
        const auto [stop, error] = std::from_chars(p, end, n);
        if (error == std::errc() && stop == end) return n;
    }
    double d = 0.0;
    const auto [stop, error] = std::from_chars(p, end, d);
    if (error != std::errc() || stop != end) return {};
    // A double that is a whole number within the 64-bit range is held as that integer.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && std::trunc(d) == d) return qlonglong(d);
    return d;
}

}  // namespace vk::json
