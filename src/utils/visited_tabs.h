#pragma once

#include <QList>

namespace vk {

// The tabs of a lazily built tab body that were shown at least once, in the order they were.
class VisitedTabs {
  public:
    // Adds the index; answers whether it is new (its tab must be built now).
    bool visit(int index) {
        if (m_indexes.contains(index)) return false;
        m_indexes.append(index);
        return true;
    }
    bool contains(int index) const { return m_indexes.contains(index); }
    // The number of tabs changed: forgets indexes outside 0..count-1, then visits the current one.
    void trim(int count, int current) {
        m_indexes.removeIf([count](int index) { return index < 0 || index >= count; });
        visit(current);
    }
    void clear() { m_indexes.clear(); }
    const QList<int>& indexes() const { return m_indexes; }

  private:
    QList<int> m_indexes;
};

}  // namespace vk
