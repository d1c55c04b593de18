#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

#include <array>
#include <utility>

namespace vk {

// A QLabel that keeps the heights it gave for the last widths asked. Nested layouts ask a
// wrapped text for its height again at every level of nesting, each time at another width or
// through another path, and QLabel lays the whole text out anew for each answer: a history of
// event cards measured its texts some seven times each. The answer is QLabel's own; it is kept
// only while what it depends on (text, font, margins, indent, frame, alignment, wrapping,
// format, direction, minimum size) stays as it was.
class WrappedTextLabel : public QLabel {
  public:
    explicit WrappedTextLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

  private:
    struct Inputs {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        int alignment = 0;
        bool wrap = false;
        int format = 0;
        int interaction = 0;
        int direction = 0;
        QSize minimum;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;

    static constexpr int kKept = 4;
    mutable Inputs m_inputs;
    mutable std::array<std::pair<int, int>, kKept> m_heights{};  // width, height
    mutable int m_count = 0;
    mutable int m_next = 0;
};

}  // namespace vk
