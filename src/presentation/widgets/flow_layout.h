#pragma once

#include <QLayout>
#include <QList>

namespace vk {

// Lays its items left to right and wraps them onto new rows when the width runs out, `spacing`
// apart both ways. Hidden widgets take no room; an item wider than the row is narrowed to it. An
// item shorter than its row sits on the row's middle line when it is a text or has a set height
// (a caption between chips), at the top when it may grow (a card), or where its alignment says.
class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;
    // Every item of a row as tall as the row's tallest (cards of one row then end level).
    void setUniformRowHeight(bool on) { m_uniformRows = on; }

  private:
    static Qt::Alignment rowAlignment(const QLayoutItem* item);
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap = 10;
    bool m_uniformRows = false;
};

}  // namespace vk
