#pragma once

#include "core/time/clock.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vk {

// A row of full-width pages shown one at a time. The mouse (as well as touch, stylus and
// trackpad, which reach it as mouse drags) drags it sideways; letting go settles on a page.
// Content inside the pages that scrolls vertically never scrolls on a mouse drag, so a drag
// that starts on it still moves the pages. Moves animate on the process clock.
class FinanceHojePageView : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceHojePageView(QWidget* parent = nullptr);
    ~FinanceHojePageView() override;

    // Replaces the pages (the view takes them over), keeping the page shown.
    void setPages(const QList<QWidget*>& pages);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* pageAt(int index) const;
    // Whether there is something to page through yet (the controller is "attached").
    bool hasPages() const { return !m_pages.isEmpty(); }
    // The fractional page shown (1.5: half way from page 1 to page 2).
    double position() const { return m_position; }
    bool animating() const { return m_animation.isActive(); }
    bool dragging() const { return m_dragging; }

    // Slides to the page in durationMs with an ease-out curve, then reports it settled.
    void animateToPage(int page, qint64 durationMs = 280);
    // Shows the page at once (no report).
    void jumpToPage(int page);

  Q_SIGNALS:
    // The view came to rest on a page after a drag or an animation.
    void pageSettled(int page);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void placePages();
    void tick();
    int clampPage(int page) const;

    QList<QPointer<QWidget>> m_pages;
    double m_position = 0.0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    double m_pressPosition = 0.0;
    ClockTicker m_animation;
    qint64 m_animationStart = 0;
    qint64 m_animationDuration = 0;
    double m_from = 0.0;
    int m_target = 0;
};

}  // namespace vk
