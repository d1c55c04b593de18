#include "presentation/widgets/bottom_sheet.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace bottom_sheet_detail {

// The sheet's surface with its rounded top corners; its top strip moves it.
class Surface : public QWidget {
  public:
    Surface(BottomSheet* owner, QColor color, int radius)
        : QWidget(owner), m_color(std::move(color)), m_radius(radius) {
        setObjectName(QStringLiteral("bottomSheetSurface"));
        setAttribute(Qt::WA_StyledBackground, false);
    }
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const double k = m_radius;
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + k);
        path.quadTo(r.left(), r.top(), r.left() + k, r.top());
        path.lineTo(r.right() + 1 - k, r.top());
        path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + k);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, m_color.isValid() ? m_color : palette().color(QPalette::Window));
    }

  private:
    QColor m_color;
    int m_radius;
};

constexpr int kDragStrip = 28;

}  // namespace bottom_sheet_detail

BottomSheet* BottomSheet::open(QWidget* anchor, QWidget* content, Options options) {
    QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window) return nullptr;
    if (BottomSheet* shown = openOver(anchor)) shown->dismiss();
    auto* sheet = new BottomSheet(window, content, std::move(options));
    sheet->show();
    sheet->raise();
    if (content) content->setFocus(Qt::OtherFocusReason);
    return sheet;
}

BottomSheet* BottomSheet::openOver(const QWidget* anchor) {
    const QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window) return nullptr;
    for (BottomSheet* sheet : window->findChildren<BottomSheet*>(Qt::FindDirectChildrenOnly))
        if (!sheet->m_closing) return sheet;
    return nullptr;
}

BottomSheet::BottomSheet(QWidget* window, QWidget* content, Options options)
    : QWidget(window), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    setFocusPolicy(Qt::StrongFocus);
    m_previousFocus = QApplication::focusWidget();
    m_fraction = std::clamp(m_options.initialFraction, 0.05, 1.0);
    auto* surface = new bottom_sheet_detail::Surface(this, m_options.surface, m_options.cornerRadius);
    m_sheet = surface;
    m_sheet->installEventFilter(this);
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(0, 0, 0, 0);
    m_content = content;
    if (m_content) {
        m_content->setParent(m_sheet);
        column->addWidget(m_content);
        // Presses on the content's top strip also move the sheet.
        m_content->installEventFilter(this);
    }
    window->installEventFilter(this);
    relayout();
}

void BottomSheet::setHeightFraction(double fraction) {
    m_fraction = std::clamp(fraction, 0.0, std::clamp(m_options.initialFraction, 0.05, 1.0));
    relayout();
}

void BottomSheet::relayout() {
    QWidget* window = parentWidget();
    if (!window) return;
    setGeometry(window->rect());
    const int height = std::max(1, static_cast<int>(window->height() * m_fraction));
    m_sheet->setGeometry(0, window->height() - height, window->width(), height);
}

void BottomSheet::dismiss() {
    if (m_closing) return;
    m_closing = true;
    hide();
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    if (m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT dismissed();
    deleteLater();
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) relayout();
        return false;
    }
    if (watched != m_sheet && watched != m_content) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint inSheet = m_sheet->mapFrom(static_cast<QWidget*>(watched), e->position().toPoint());
            if (e->button() == Qt::LeftButton && inSheet.y() < bottom_sheet_detail::kDragStrip) {
                m_dragging = true;
                m_dragStartY = e->globalPosition().y();
                m_dragStartFraction = m_fraction;
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            if (!m_dragging || !parentWidget()) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            const double dy = e->globalPosition().y() - m_dragStartY;
            const double h = std::max(1, parentWidget()->height());
            setHeightFraction(m_dragStartFraction - dy / h);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_dragging) return false;
            m_dragging = false;
            if (m_fraction < m_options.minFraction - 1e-9) dismiss();
            return true;
        }
        default:
            return false;
    }
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    if (!m_sheet->geometry().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vk
