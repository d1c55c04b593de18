/*
 * Keeps the full text apart and gives the label a version cut to its present width. That version
 * is worked out again when the text, line limit, size, font or style changes.
 */
#include "presentation/widgets/eliding_label.h"

#include "presentation/widgets/painted_card.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QStringList>

#include <algorithm>

namespace vk {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // The size hint follows the cut text, so a width policy that heeded it would hold the label to
    // its cut width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
    setFullText(text);
}

void ElidingLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    setAccessibleName(text);
    capWidth();
    refit();
}

void ElidingLabel::setAtMostItsText(bool atMost) {
    m_atMostText = atMost;
    if (!atMost) setMaximumWidth(QWIDGETSIZE_MAX);
    capWidth();
}

void ElidingLabel::capWidth() {
    if (!m_atMostText) return;
    const QMargins m = contentsMargins();
    // Text 80 wide with no margins caps the label at 81, a pixel more than the text needs.
    setMaximumWidth(fontMetrics().horizontalAdvance(m_full) + m.left() + m.right() + 2 * margin() + 1);
}

void ElidingLabel::setMaxLines(int lines) {
    // Zero or a negative count is taken as one line.
    m_maxLines = std::max(1, lines);
    // Its lines are its own breaks, each within the room: wrapping only lets the height follow.
    setWordWrap(m_maxLines > 1);
    refit();
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void ElidingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        capWidth();
        refit();
    }
}

void ElidingLabel::refit() {
    const int room = contentsRect().width();
    QString shown = m_full;
    if (room > 0 && m_maxLines > 1)
        shown = paintedWrappedLines(m_full, font(), room, m_maxLines).join(QLatin1Char('\n'));
    else if (room > 0)
        shown = fontMetrics().elidedText(m_full, Qt::ElideRight, room);
    // Setting the same text again would ask the layout for nothing new, so it is skipped.
    if (text() != shown) setText(shown);
}

}  // namespace vk
