/*
 * Answers height queries from a small ring of width and height pairs, valid only while a snapshot
 * of the label's properties, taken afresh on each query, equals the stored one.
 */
#include "presentation/widgets/wrapped_text_label.h"

namespace vk {

WrappedTextLabel::WrappedTextLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedTextLabel::Inputs WrappedTextLabel::inputs() const {
    Inputs in;
    in.text = text();
    in.font = font();
    in.contents = contentsMargins();
    in.margin = margin();
    in.indent = indent();
    in.frame = frameWidth();
    in.alignment = static_cast<int>(alignment());
    in.wrap = wordWrap();
    in.format = static_cast<int>(textFormat());
    in.interaction = static_cast<int>(textInteractionFlags());
    in.direction = static_cast<int>(layoutDirection());
    in.minimum = minimumSize();
    return in;
}

int WrappedTextLabel::heightForWidth(int width) const {
    Inputs now = inputs();
    // One difference makes all kept heights stale, so the count and the write position restart
    // together.
    if (!(now == m_inputs)) {
        m_inputs = std::move(now);
        m_count = 0;
        m_next = 0;
    } else {
        for (int i = 0; i < m_count; ++i)
            if (m_heights[i].first == width) return m_heights[i].second;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    // After widths 100, 200, 300 and 400 the position is back at 0, so 500 replaces 100.
    m_next = (m_next + 1) % kKept;
    if (m_count < kKept) ++m_count;
    return height;
}

}  // namespace vk
