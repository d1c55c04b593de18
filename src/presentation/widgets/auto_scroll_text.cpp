/*
 * Slides a child label under the widget's clipping edge by giving it a negative x. Changes of
 * text, size, font or style, and being shown, post one queued check, which compares the label's
 * natural width with the widget's and starts or stops the ticker only when the answer flips. Each
 * tick works out the offset from the time elapsed on the clock, not from the last offset, so a
 * late tick does not slow the slide.
 */
#include "presentation/widgets/auto_scroll_text.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace vk {

AutoScrollText::AutoScrollText(const QString& text, std::optional<QFont> style, bool selectable,
                               QWidget* parent)
    : QWidget(parent), m_selectable(selectable) {
    setObjectName(QStringLiteral("autoScrollText"));
    // The text is drawn inside this widget only; the part beyond the edge is clipped.
    setAttribute(Qt::WA_NoSystemBackground, false);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("autoScrollTextLabel"));
    m_label->setWordWrap(false);
    m_label->setTextFormat(Qt::PlainText);
    if (style) m_label->setFont(*style);
    if (selectable) {
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_label->setContextMenuPolicy(Qt::DefaultContextMenu);
    } else {
        m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyOffset(0);
    scheduleCheck();
}

AutoScrollText::~AutoScrollText() {
    m_ticker.stop();
}

QString AutoScrollText::text() const {
    return m_label->text();
}

void AutoScrollText::setText(const QString& text) {
    if (m_label->text() == text) return;
    m_label->setText(text);
    // The label is placed by hand, not by a layout, so even at offset 0 it has to be placed again
    // to take the new text's width.
    applyOffset(m_overflowing ? m_offset : 0);
    updateGeometry();
    scheduleCheck();
}

int AutoScrollText::maxScrollExtent() const {
    const int natural = m_label->sizeHint().width();
    return std::max(0, natural - width());
}

QSize AutoScrollText::sizeHint() const {
    return m_label->sizeHint();
}

QSize AutoScrollText::minimumSizeHint() const {
    // It may be narrower than its text: that is what the slide is for.
    return QSize(0, m_label->sizeHint().height());
}

void AutoScrollText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The extent shrinks as the widget widens: for a text 300 wide in a widget that grows from 200
    // to 260, an offset of 90 is cut to 40.
    applyOffset(std::min(m_offset, maxScrollExtent()));
    scheduleCheck();
}

void AutoScrollText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleCheck();
}

void AutoScrollText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) scheduleCheck();
}

void AutoScrollText::scheduleCheck() {
    // Changes made before the event loop runs share one check. The flag drops before the check
    // starts, so a change during it can queue another.
    if (m_checkQueued) return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            checkOverflow();
        },
        Qt::QueuedConnection);
}

void AutoScrollText::checkOverflow() {
    // Not laid out yet: nothing to decide.
    if (width() <= 0) return;
    const bool overflowing = maxScrollExtent() > 0;
    // A new text that still overflows keeps the running slide and its start time.
    if (overflowing == m_overflowing) return;
    m_overflowing = overflowing;
    if (overflowing)
        startSlide();
    else
        stopSlide();
}

void AutoScrollText::startSlide() {
    m_slideStartMs = Clock::instance().monotonicMs();
    m_value = 0.0;
    const QPointer<AutoScrollText> self(this);
    m_ticker.start(Clock::instance(), kTickMs, [self] {
        if (self) self->onAnimationTick();
    });
}

void AutoScrollText::stopSlide() {
    m_ticker.stop();
    m_value = 0.0;
    applyOffset(0);
}

void AutoScrollText::onAnimationTick() {
    if (!m_overflowing) return;
    const qint64 elapsed = std::max<qint64>(0, Clock::instance().monotonicMs() - m_slideStartMs);
    m_value = static_cast<double>(elapsed % kSlideMs) / static_cast<double>(kSlideMs);
    // With an extent of 300, 3550 ms after the start: 3550 % 2200 = 1350, the value is about 0.614
    // and the offset 184.
    applyOffset(static_cast<int>(std::lround(maxScrollExtent() * m_value)));
}

void AutoScrollText::applyOffset(int offset) {
    m_offset = std::max(0, offset);
    const QSize natural = m_label->sizeHint();
    // Centred vertically, or held at the top when the text is taller than the widget; never
    // narrower than the widget.
    m_label->setGeometry(-m_offset, std::max(0, (height() - natural.height()) / 2),
                         std::max(natural.width(), width()), natural.height());
    update();
}

}  // namespace vk
