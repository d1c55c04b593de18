#pragma once

#include <QLayout>
#include <QList>

namespace vk {

// Lays a page's cards in reading order: one column while the page is narrower than
// `twoColumnWidth`, two equal columns from that width on, filled row by row (left, then right),
// each row as tall as its taller card with both cards top-aligned. An item added with
// `addFullRow` takes a row of its own across both columns (action rows, notes, a wide preview),
// and so does a card left without a partner before one or at the end. The page width
// is the width of the scroll area the layout stands in, when it stands in one, so the choice
// does not flip as a vertical scroll bar comes and goes; otherwise the layout's own width.
// Hidden widgets take no room.
class CardColumnsLayout : public QLayout {
  public:
    static constexpr int kTwoColumnWidth = 1280;

    explicit CardColumnsLayout(QWidget* parent = nullptr, int spacing = 16);
    ~CardColumnsLayout() override;

    void addItem(QLayoutItem* item) override;
    // A widget on a row of its own, across the columns.
    void addFullRow(QWidget* widget);
    void addFullRow(QLayout* layout);
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    // The number of columns the cards take at a layout width (1 or 2).
    int columnsFor(int width) const;

  private:
    struct Entry {
        QLayoutItem* item = nullptr;
        bool fullRow = false;
    };
    int arrange(const QRect& rect, bool apply) const;

    QList<Entry> m_items;
    int m_gap = 16;
    bool m_nextFullRow = false;
};

}  // namespace vk
