#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace vk {

// A small rounded chip with a history mark and a label: one of the "most selected" shortcuts of
// a picker. It acts when the pointer goes down on it, not on release.
class CompactUsageChip : public QWidget {
    Q_OBJECT
  public:
    CompactUsageChip(QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    // The label as drawn at the chip's present width: whole, or cut with "…" when too long.
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QFont labelFont() const;
    // The hover tint fades in and out over 200 ms.
    void fadeHover(double target);

    QString m_label;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    QVariantAnimation* m_hover = nullptr;
};

}  // namespace vk
