#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QString>

namespace vk {

// A word-wrapped label that remembers its height for the last few widths it was asked about.
// QLabel lays its text out again at every question, and a scroll area over a long column of
// such labels asks each of them again, at two or three widths, whenever any one row changes:
// a keystroke in one row of a list of thousands re-measured every text of the list. The answer
// is worked out again when the text, the font, the margins or the indent change.
class MeasuredLabel : public QLabel {
  public:
    explicit MeasuredLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {
        setWordWrap(true);
    }
    explicit MeasuredLabel(QWidget* parent = nullptr) : MeasuredLabel(QString(), parent) {}

    int heightForWidth(int width) const override {
        if (text() != m_text || font() != m_font || contentsMargins() != m_margins || margin() != m_margin ||
            indent() != m_indent || !wordWrap()) {
            m_heights.clear();
            m_text = text();
            m_font = font();
            m_margins = contentsMargins();
            m_margin = margin();
            m_indent = indent();
        }
        if (!wordWrap()) return QLabel::heightForWidth(width);
        for (const QPair<int, int>& known : m_heights)
            if (known.first == width) return known.second;
        const int height = QLabel::heightForWidth(width);
        if (m_heights.size() == kWidthsKept) m_heights.removeFirst();
        m_heights.append({width, height});
        return height;
    }

  private:
    static constexpr int kWidthsKept = 4;
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable int m_margin = 0;
    mutable int m_indent = -1;
    mutable QList<QPair<int, int>> m_heights;
};

}  // namespace vk
