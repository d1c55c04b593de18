#pragma once

#include "core/ui/page_scroll_area.h"
#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace vk {

namespace charts {
class PiePlot;
}

// One legend entry: a dot in the section's colour, its label and share; marked when its section
// is highlighted.
class LegendChip : public QWidget {
    Q_OBJECT
  public:
    LegendChip(QColor colour, QString text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString text() const { return m_text; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_colour;
    QString m_text;
    bool m_selected = false;
};

// The centre of the ring: "Estoque", the total in kg and the number of sections. Lets the
// pointer through to the chart.
class PieCenterInfo : public QWidget {
    Q_OBJECT
  public:
    PieCenterInfo(QString title, QString value, QString subtitle, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }
    QLabel* valueLabel() const { return m_value; }
    QLabel* subtitleLabel() const { return m_subtitle; }

  private:
    QLabel* m_title = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_subtitle = nullptr;
};

// The distribution of the stock among the six largest materials: a ring chart whose pointed
// section is reported to the screen, the centre block and the legend.
class PieCard : public PageScrollArea {
    Q_OBJECT
  public:
    struct Options {
        QList<InventoryItem> items;
        double quantityTotal = 0.0;
        std::optional<int> highlightedIndex;
        std::function<void(std::optional<int>)> onHighlight;
        std::function<QColor(int)> colorFor;
    };
    explicit PieCard(Options options, QWidget* parent = nullptr);
    ~PieCard() override;

    void setHighlightedIndex(std::optional<int> index);
    const QList<Slice>& slices() const { return m_slices; }
    // The ring's view (in words when the charts module is missing).
    QWidget* chartView() const { return m_chart; }
    PieCenterInfo* centerInfo() const { return m_center; }
    QList<LegendChip*> legendChips() const { return m_chips; }
    // Whether a section is drawn as the highlighted one.
    bool sliceIsHighlighted(int sliceIndex) const;
    // The pointer entered (state on) or left a section: reports its colour index, or none.
    void onSectionHovered(int sliceIndex, bool state);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyHighlight();
    void placeCenter();

    Options m_options;
    QList<Slice> m_slices;
    std::unique_ptr<charts::PiePlot> m_plot;  // none without the charts module
    QWidget* m_chart = nullptr;
    PieCenterInfo* m_center = nullptr;
    QList<LegendChip*> m_chips;
};

}  // namespace vk
