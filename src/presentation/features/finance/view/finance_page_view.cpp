#include "presentation/features/finance/view/finance_page_view.h"

#include "core/theme/contrast.h"
#include "presentation/widgets/finance_kit.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vk {

namespace finance_page_view_detail {
// A drag of a fifth of the width towards a page goes there; less comes back.
constexpr double kTurnFraction = 0.2;
constexpr qint64 kFrameMs = 16;
// The band around the pages where the keyboard's ring is drawn (Left/Right turn the pages).
constexpr int kRingBand = 3;
}  // namespace finance_page_view_detail

FinanceHojePageView::FinanceHojePageView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
}

FinanceHojePageView::~FinanceHojePageView() {
    m_animation.stop();
}

void FinanceHojePageView::setPages(const QList<QWidget*>& pages) {
    // A page left behind is hidden and taken out at once: until it is deleted it would still show,
    // and be found, beside the new one (the day's empty composition beside a failed payments
    // read). Deleted later: a click on it may be what asked for the new pages.
    for (const QPointer<QWidget>& page : m_pages)
        if (page && !pages.contains(page.data())) {
            page->hide();
            page->setParent(nullptr);
            page->deleteLater();
        }
    m_pages.clear();
    for (QWidget* page : pages) {
        page->setParent(this);
        page->show();
        m_pages.append(page);
    }
    m_position = std::clamp(m_position, 0.0, std::max(0.0, double(m_pages.size() - 1)));
    placePages();
}

QWidget* FinanceHojePageView::pageAt(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).data() : nullptr;
}

int FinanceHojePageView::clampPage(int page) const {
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void FinanceHojePageView::placePages() {
    namespace d = finance_page_view_detail;
    const int w = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget* page = m_pages.at(i);
        if (!page) continue;
        const int x = static_cast<int>(std::lround((i - m_position) * w));
        page->setGeometry(x + d::kRingBand, d::kRingBand, w - 2 * d::kRingBand, height() - 2 * d::kRingBand);
        // Pages wholly out of sight are hidden so that focus and clicks never reach them.
        page->setVisible(x > -w && x < w);
    }
}

void FinanceHojePageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePages();
}

void FinanceHojePageView::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focusRingColor(financePaletteOf(this).background), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

void FinanceHojePageView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void FinanceHojePageView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void FinanceHojePageView::jumpToPage(int page) {
    m_animation.stop();
    m_position = clampPage(page);
    placePages();
}

void FinanceHojePageView::animateToPage(int page, qint64 durationMs) {
    m_target = clampPage(page);
    m_from = m_position;
    m_animationDuration = std::max<qint64>(1, durationMs);
    m_animationStart = Clock::instance().monotonicMs();
    if (std::abs(m_from - m_target) < 1e-9) {
        m_animation.stop();
        m_position = m_target;
        placePages();
        Q_EMIT pageSettled(m_target);
        return;
    }
    m_animation.start(Clock::instance(), finance_page_view_detail::kFrameMs, [this] { tick(); });
}

void FinanceHojePageView::tick() {
    const double t = std::clamp(
        double(Clock::instance().monotonicMs() - m_animationStart) / m_animationDuration, 0.0, 1.0);
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    m_position = m_from + (m_target - m_from) * easeOut.valueForProgress(t);
    placePages();
    if (t >= 1.0) {
        m_animation.stop();
        m_position = m_target;
        placePages();
        Q_EMIT pageSettled(m_target);
    }
}

void FinanceHojePageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pages.size() < 2) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_animation.stop();
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = mapFromGlobal(event->globalPosition());
    m_pressPosition = m_position;
    event->accept();
}

void FinanceHojePageView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || width() <= 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF here = mapFromGlobal(event->globalPosition());
    const double dx = here.x() - m_pressPoint.x();
    if (!m_dragging && std::abs(dx) >= QApplication::startDragDistance()) m_dragging = true;
    if (m_dragging) {
        m_position = std::clamp(m_pressPosition - dx / width(), 0.0, double(pageCount() - 1));
        placePages();
    }
    event->accept();
}

void FinanceHojePageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    const bool dragged = m_dragging;
    m_dragging = false;
    if (!dragged) {
        // A click that did not move still settles a page left between two.
        if (std::abs(m_position - std::round(m_position)) > 1e-9) animateToPage(int(std::lround(m_position)));
        return;
    }
    const double moved = m_position - m_pressPosition;
    const int start = static_cast<int>(std::lround(m_pressPosition));
    int target = start;
    if (moved >= finance_page_view_detail::kTurnFraction)
        target = static_cast<int>(std::ceil(m_position - 1e-9));
    else if (moved <= -finance_page_view_detail::kTurnFraction)
        target = static_cast<int>(std::floor(m_position + 1e-9));
    animateToPage(target);
}

}  // namespace vk
