#pragma once

// What the order page reader's files share (include from them only): the page's local days,
// its bytes as the one-pass reader scans them, the texts its rows share, and the readers of
// single values both the rows and the page use.
#include "core/json/json.h"
#include "core/json/json_scanner.h"
#include "infrastructure/sales/orders_page_parser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QTime>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk::orders_page_parser_detail {

qint64 asInt(const Json& value);
double asDouble(const Json& value);
Json toJson(const QJsonValue& value);
const Json* present(const Json& object, std::initializer_list<const char*> keys);

// The local days a page's times fall on, each worked out once per page. Turning a local
// wall-clock time into an instant goes through the C library's time-zone code, which checks the
// zone file again on every call; done for every row it cost more than the rest of the page.
class LocalDays {
  public:
    struct Day {
        qint64 midnight = 0;   // the instant of the day's local midnight, as Qt reads it
        bool valid = false;    // that midnight exists (a clock change can skip it)
        bool uniform = false;  // one UTC offset from the first to the last millisecond
    };

    const Day& of(QDate date) {
        const auto it = m_days.constFind(date.toJulianDay());
        if (it != m_days.constEnd()) return *it;
        const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
        const QDateTime end(date, QTime(23, 59, 59, 999), Qt::LocalTime);
        Day day;
        day.midnight = start.toMSecsSinceEpoch();
        day.valid = start.isValid();
        day.uniform = day.valid && end.isValid() && start.date() == date && start.time() == QTime(0, 0) &&
                      end.date() == date && end.time() == QTime(23, 59, 59, 999) &&
                      end.toMSecsSinceEpoch() - day.midnight == 86'399'999;
        return *m_days.insert(date.toJulianDay(), day);
    }

    // The day a "yyyy-MM-dd" text writes, read as the API reader reads it (a day past the end of
    // its month runs on into the next); not valid when no such day is. Each text once a page.
    const Day& ofWritten(int year, int month, int day) {
        const qint64 key = (qint64(year) * 13 + month) * 32 + day;
        Written& slot = m_written[std::size_t(key) % m_written.size()];
        if (slot.key == key) return slot.day;
        const QDate base = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
        slot = Written{key, base.isValid() ? of(base) : Day{}};
        return slot.day;
    }

  private:
    // The texts read last, by their fields: a page's rows fall on a few days.
    struct Written {
        qint64 key = -1;
        Day day;
    };
    QHash<qint64, Day> m_days;
    std::array<Written, 64> m_written;
};

// One member of a row in the page's bytes.
struct ScannedMember {
    quint32 keyAt = 0;  // in the body, or in ScannedPage::keys when the key was written with escapes
    quint32 keySize = 0;
    quint32 valueAt = 0;
    quint32 valueSize = 0;
    json::JsonScanner::Kind kind = json::JsonScanner::Kind::null;
    quint8 keyBit = 0;  // the key's bit in its row's key bits
    bool keyUnescaped = false;
    bool escaped = false;  // a text value with escapes
    bool ascii = true;     // a text value of ASCII bytes only
};

inline bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0);
}

// A page's bytes and where each row's members are in them; the page's rows share it.
struct ScannedPage {
    QByteArray bytes;
    std::vector<ScannedMember> members;  // row after row
    std::string keys;                    // the keys written with escapes, unescaped

    QByteArrayView keyOf(const ScannedMember& m) const {
        if (m.keyUnescaped) return QByteArrayView(keys.data() + m.keyAt, m.keySize);
        return QByteArrayView(bytes.constData() + m.keyAt, m.keySize);
    }
    json::JsonScanner::Value valueOf(const ScannedMember& m) const {
        return {m.valueAt, m.valueSize, m.kind, m.escaped, m.ascii};
    }
};

// The bit of a key, as UTF-8 bytes, in a scanned row's key bits: from its length and three of
// its bytes, so that neither the scan nor a look-up reads the whole key for it.
inline quint8 scannedKeyBit(QByteArrayView key) {
    const qsizetype n = key.size();
    if (n == 0) return 0;
    const auto byte = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(key[i])); };
    return quint8((unsigned(n) * 7u + byte(0) * 3u + byte(n / 2) * 5u + byte(n - 1)) & 63u);
}

// A member's value in the page's bytes; undefined (no such member) without a page. It answers
// what the row readers ask of a QJsonValue.
struct ScannedValue {
    const ScannedPage* page = nullptr;
    json::JsonScanner::Value value;

    bool isUndefined() const { return !page; }
    bool isString() const { return page && value.kind == json::JsonScanner::Kind::string; }
    QString toString() const {
        return isString() ? json::JsonScanner::decodeString(page->bytes, value) : QString();
    }
};

// A text value trimmed, as the row keeps it.
QString trimmedText(const QJsonValue& v);
QString trimmedText(const ScannedValue& v);

// The short texts a page repeats row after row (the operator, the kind, a regular client),
// each decoded once: the rows share one copy instead of allocating their own. Keyed by the
// value's bytes in the page, which outlive the reading.
class SharedTexts {
  public:
    QString of(const ScannedValue& v) {
        if (v.value.size > kLongest) return trimmedText(v);
        const std::string_view bytes(v.page->bytes.constData() + v.value.at, std::size_t(v.value.size));
        const auto it = m_texts.find(bytes);
        if (it != m_texts.end()) return it->second;
        QString text = trimmedText(v);
        if (m_texts.size() < kMostTexts) m_texts.emplace(bytes, text);
        return text;
    }
    QString of(const QJsonValue& v) { return trimmedText(v); }

  private:
    static constexpr qsizetype kLongest = 64;
    static constexpr std::size_t kMostTexts = 1024;
    std::unordered_map<std::string_view, QString> m_texts;
};

// The keys and short text values a page's maps repeat (the same keys in every row and item
// line, the same material or operator), each decoded once: the maps share one copy of each
// instead of allocating their own, a page of maps being mostly small blocks. Keyed by the bytes
// in the page, which outlive the maps' building.
// The member a row holds its item lines under, which OrderItemLines::leftOut leaves out.
inline QString itemLinesKey() {
    return QStringLiteral("items");
}

class MapTexts {
  public:
    // A key as its UTF-8 bytes (unescaped). shared tells whether the text is the one this page
    // keeps for those bytes (the same text for every map), or one of its own.
    QString key(QByteArrayView utf8, bool* shared = nullptr) {
        const std::string_view bytes(utf8.data(), std::size_t(utf8.size()));
        const auto it = m_keys.find(bytes);
        if (shared) *shared = true;
        if (it != m_keys.end()) return it->second;
        QString text = QString::fromUtf8(utf8.data(), utf8.size());
        if (m_keys.size() < kMostTexts)
            m_keys.emplace(bytes, text);
        else if (shared)
            *shared = false;
        return text;
    }
    // A text value as written in bytes (escapes included), decoded.
    QString text(QByteArrayView bytes, const json::JsonScanner::Value& value) {
        if (value.size > kLongest) return json::JsonScanner::decodeString(bytes, value);
        const std::string_view written(bytes.data() + value.at, std::size_t(value.size));
        const auto it = m_texts.find(written);
        if (it != m_texts.end()) return it->second;
        QString text = json::JsonScanner::decodeString(bytes, value);
        if (m_texts.size() < kMostTexts) m_texts.emplace(written, text);
        return text;
    }

    // The order in which an object's keys, as key() gave them, go into its map (the map's own
    // order), or nothing when two of them read the same. The objects of a page repeat a few
    // shapes (every item line writes the same keys in the same order), so each shape is sorted
    // once and known again by its keys' shared text, without comparing a letter.
    // shared: every key is the page's own text for it (key() said so). Nothing for more than
    // 255 keys.
    const std::vector<quint8>* orderOf(const QString* keys, std::size_t count, bool shared) {
        return shapeOrder(keys, count, shared, false);
    }
    // The same for a row's map, where a key read again is left out (the first one stays).
    const std::vector<quint8>* rowOrderOf(const QString* keys, std::size_t count, bool shared) {
        return shapeOrder(keys, count, shared, true);
    }

  private:
    struct Shape {
        std::vector<const void*> keys;  // the keys' shared texts, as written
        std::vector<quint8> order;
        bool firstOnly = false;  // a key read again is left out, else it gives no order
        bool twice = false;      // a key written twice, and no order
    };
    const std::vector<quint8>* shapeOrder(const QString* keys, std::size_t count, bool shared,
                                          bool firstOnly);
    static constexpr qsizetype kLongest = 64;
    static constexpr std::size_t kMostTexts = 4096;
    static constexpr std::size_t kMostShapes = 16;
    std::unordered_map<std::string_view, QString> m_keys;
    std::unordered_map<std::string_view, QString> m_texts;
    std::vector<Shape> m_shapes;
    std::size_t m_lastShape = 0;
    Shape m_unshared;  // the order of keys not all shared, worked out each time
};

// What the rows of one page share while it is read.
struct PageReading {
    LocalDays days;
    SharedTexts texts;
};

}  // namespace vk::orders_page_parser_detail
