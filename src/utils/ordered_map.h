/*
 * Keeps the entries in a list, which holds order and values, beside a hash from each key to its
 * position in that list. The two must change together: a lookup goes through the hash and then
 * reads the list at that position. Appending leaves earlier positions valid, but a removal shifts
 * the later ones, so the hash is rebuilt.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace vk {

// A text-keyed map that keeps the order in which keys first arrived. Replacing a value keeps the
// key's place; removing and inserting again moves it to the end. Equal when the entries are
// equal in the same order.
template <typename V>
class OrderedMap {
  public:
    using Entry = std::pair<QString, V>;

    OrderedMap() = default;
    // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 becomes a=3,
    // b=2.
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) insert(e.first, e.second);
    }

    void insert(const QString& key, V value) {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_entries[*it].second = std::move(value);
            return;
        }
        // The size before the append is the position the new entry will get, so this line has to
        // come first.
        m_index.insert(key, m_entries.size());
        m_entries.append(Entry(key, std::move(value)));
    }

    bool remove(const QString& key) {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) return false;
        // The position is read from the hash before reindex() empties it. Removal therefore costs
        // time in proportion to the size of the map.
        m_entries.removeAt(*it);
        reindex();
        return true;
    }

    bool contains(const QString& key) const { return m_index.contains(key); }
    // The pointer leads into the list; do not keep it across a change to the map.
    const V* find(const QString& key) const {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_entries.at(*it).second;
    }
    V value(const QString& key, const V& fallback = V()) const {
        const V* v = find(key);
        return v ? *v : fallback;
    }

    QStringList keys() const {
        QStringList out;
        out.reserve(m_entries.size());
        for (const Entry& e : m_entries) out.append(e.first);
        return out;
    }
    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    // The hash follows from the entries, so comparing the lists is enough.
    bool operator==(const OrderedMap& other) const { return m_entries == other.m_entries; }

  private:
    void reindex() {
        m_index.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i) m_index.insert(m_entries.at(i).first, i);
    }

    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

}  // namespace vk
