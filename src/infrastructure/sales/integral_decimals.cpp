#include "infrastructure/sales/integral_decimals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A fast look, outside texts, for a digit followed by a dot and only zeros, or by an
// exponent: the only ways to write a whole number as a decimal.
bool mayHoldIntegralDecimal(const QByteArray& json) {
    const char* p = json.constData();
    const qsizetype n = json.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '"') {
            for (++i; i < n && p[i] != '"'; ++i)
                if (p[i] == '\\') ++i;
            continue;
        }
        if (i == 0 || !isDigit(p[i - 1]) || i + 1 >= n) continue;
        if (c == '.') {
            qsizetype j = i + 1;
            while (j < n && p[j] == '0') ++j;
            if (j > i + 1 && (j >= n || !isDigit(p[j]))) return true;
        } else if ((c == 'e' || c == 'E') && (isDigit(p[i + 1]) || p[i + 1] == '-' || p[i + 1] == '+')) {
            return true;
        }
    }
    return false;
}

struct Frame {
    bool object = false;
    int index = -1;  // lists: the current element
    QString key;     // objects: the current member
    bool expectKey = false;
};

// The text of a JSON string starting at p[i] == '"'; i ends after the closing quote, or at n
// for a text the body cuts off. Every read stays inside the n bytes: the body need not end in
// a NUL, and may hold one.
QString readString(const char* p, qsizetype n, qsizetype& i) {
    const qsizetype start = i;
    bool escaped = false;
    ++i;
    while (i < n && p[i] != '"') {
        if (p[i] == '\\') {
            escaped = true;
            ++i;
        }
        ++i;
    }
    const bool closed = i < n;
    const qsizetype end = closed ? i : n;  // one past the last character of the text
    i = closed ? i + 1 : n;
    const qsizetype length = std::max<qsizetype>(0, end - start - 1);
    if (!escaped) return QString::fromUtf8(p + start + 1, length);
    const QByteArray raw = QByteArray(p + start, end - start) + '"';
    const QJsonDocument doc = QJsonDocument::fromJson("[" + raw + "]");
    return doc.array().at(0).toString();
}

}  // namespace

std::vector<JsonPath> findIntegralDecimals(const QByteArray& json) {
    std::vector<JsonPath> found;
    if (!mayHoldIntegralDecimal(json)) return found;
    const char* p = json.constData();
    const qsizetype n = json.size();
    std::vector<Frame> stack;
    const auto path = [&] {
        JsonPath out;
        out.reserve(stack.size());
        for (const Frame& f : stack) {
            if (f.object)
                out.emplace_back(f.key);
            else
                out.emplace_back(f.index);
        }
        return out;
    };
    const auto startValue = [&] {
        if (!stack.empty() && !stack.back().object && stack.back().index < 0) stack.back().index = 0;
    };
    for (qsizetype i = 0; i < n;) {
        const char c = p[i];
        switch (c) {
            case '{':
                startValue();
                stack.push_back(Frame{true, -1, QString(), true});
                ++i;
                break;
            case '[':
                startValue();
                stack.push_back(Frame{false, -1, QString(), false});
                ++i;
                break;
            case '}':
            case ']':
                if (!stack.empty()) stack.pop_back();
                ++i;
                break;
            case ',':
                if (!stack.empty()) {
                    if (stack.back().object)
                        stack.back().expectKey = true;
                    else
                        ++stack.back().index;
                }
                ++i;
                break;
            case '"': {
                const bool isKey = !stack.empty() && stack.back().object && stack.back().expectKey;
                if (!isKey) {
                    startValue();
                    // Skip the text without decoding it.
                    ++i;
                    while (i < n && p[i] != '"') i += p[i] == '\\' ? 2 : 1;
                    ++i;
                    break;
                }
                stack.back().key = readString(p, n, i);
                stack.back().expectKey = false;
                break;
            }
            default:
                if (c == '-' || isDigit(c)) {
                    startValue();
                    const qsizetype start = i;
                    bool decimal = false;
                    while (i < n && (isDigit(p[i]) || p[i] == '-' || p[i] == '+' || p[i] == '.' ||
                                     p[i] == 'e' || p[i] == 'E')) {
                        if (p[i] == '.' || p[i] == 'e' || p[i] == 'E') decimal = true;
                        ++i;
                    }
                    if (decimal) {
                        bool ok = false;
                        const double d = QByteArray::fromRawData(p + start, i - start).toDouble(&ok);
                        // Whole values Qt keeps as 64-bit integers; larger ones it leaves double.
                        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
                            found.push_back(path());
                    }
                } else {
                    ++i;
                }
        }
    }
    return found;
}

void makeDoubleAt(QVariant& value, const JsonPath& path, std::size_t from) {
    if (from >= path.size()) {
        if (value.typeId() == QMetaType::LongLong) value = double(value.toLongLong());
        return;
    }
    const JsonPathStep& step = path[from];
    if (const auto* index = std::get_if<int>(&step)) {
        if (value.typeId() != QMetaType::QVariantList) return;
        QVariantList list = value.toList();
        if (*index < 0 || *index >= list.size()) return;
        makeDoubleAt(list[*index], path, from + 1);
        value = list;
        return;
    }
    const QString& key = std::get<QString>(step);
    if (value.typeId() != QMetaType::QVariantMap) return;
    QVariantMap map = value.toMap();
    const auto it = map.find(key);
    if (it == map.end()) return;
    makeDoubleAt(*it, path, from + 1);
    value = map;
}

}  // namespace vk
