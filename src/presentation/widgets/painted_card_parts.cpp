/*
 * Wraps the text of a card into lines, measures and draws those lines, and draws a button from a
 * probe widget's icon, text and style. The list from paintedWrappedLines goes to
 * paintedLinesHeight for the height and to drawPaintedLines for the painting; all three need the
 * same font, or the lines no longer fit the height worked out for them. paintProbeButton stands
 * apart from these, and no call leaves state behind for the next.
 */
#include "presentation/widgets/painted_card_parts.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace vk {

// The list holds at least one line, an empty one for an empty text, so its size less one can serve
// as the number of gaps.
QStringList paintedWrappedLines(const QString& text, const QFont& font, int width, int maxLines,
                                bool* elided) {
    QStringList lines;
    if (elided) *elided = false;
    const int room = std::max(1, width);
    const QFontMetrics metrics(font);
    // A text of one line that fits needs no layout (most lines of a card).
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= room) return {text};
    // Each line of the text is wrapped on its own, as a label does at a line break.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString& paragraph = paragraphs[i];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            any = true;
            line.setLineWidth(room);
            // The last line allowed takes the whole rest of its paragraph, elided. Later
            // paragraphs are dropped, which counts as elided even without an ellipsis: "a\nb" with
            // maxLines 1 gives "a" and sets *elided.
            if (maxLines > 0 && lines.size() == maxLines - 1) {
                const QString rest = paragraph.mid(line.textStart()).trimmed();
                const QString shown = metrics.elidedText(rest, Qt::ElideRight, room);
                if (elided && (shown != rest || i + 1 < paragraphs.size())) *elided = true;
                lines.append(shown);
                layout.endLayout();
                return lines;
            }
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // Uncapped, "a\n\nb" thus comes out as three lines, the blank one kept.
        if (!any) lines.append(QString());
    }
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

// Only the gaps between lines use the line spacing: with a height of 16 and a spacing of 18, three
// lines take 16 + 2 * 18 = 52. Expects at least one line.
int paintedLinesHeight(const QStringList& lines, const QFontMetrics& metrics) {
    return metrics.height() + (static_cast<int>(lines.size()) - 1) * metrics.lineSpacing();
}

// The painter's own font and pen are used, so its font must be the one behind `metrics`. The
// bottom of `box` does not stop the drawing.
void drawPaintedLines(QPainter* p, const QRect& box, const QStringList& lines, const QFontMetrics& metrics) {
    int y = box.top();
    for (const QString& line : lines) {
        p->drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    line);
        y += metrics.lineSpacing();
    }
}

namespace painted_card_parts_detail {

// The room a push button leaves its text at that width (its icon, its padding and frame).
int textRoom(QAbstractButton* probe, int width) {
    // A size hint of 120 with a text of 80 means 40 for the rest, so a width of 100 leaves 60. A
    // very narrow width gives a negative room.
    const int chrome = probe->sizeHint().width() - probe->fontMetrics().horizontalAdvance(probe->text());
    return width - chrome;
}

}  // namespace painted_card_parts_detail

void paintProbeButton(QPainter* p, QAbstractButton* probe, const QRect& box, PaintedButtonState state) {
    probe->ensurePolished();
    QStyle* style = probe->style();
    const auto states = [&](QStyleOption& option) {
        // initFrom also writes the rectangle and the state of the hidden probe, so both are
        // replaced after it.
        option.initFrom(probe);
        option.rect = box;
        option.state = QStyle::State_Enabled | (state.pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        if (state.hovered) option.state |= QStyle::State_MouseOver;
        // The keyboard brought the focus: the styles draw the ring only then.
        if (state.focused) option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    };
    if (auto* tool = qobject_cast<QToolButton*>(probe)) {
        QStyleOptionToolButton option;
        states(option);
        if (tool->autoRaise()) option.state |= QStyle::State_AutoRaise;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = state.hovered ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.icon = tool->icon();
        option.iconSize = tool->iconSize();
        option.text = tool->text();
        option.toolButtonStyle = tool->toolButtonStyle();
        style->drawComplexControl(QStyle::CC_ToolButton, &option, p, tool);
        return;
    }
    QStyleOptionButton option;
    states(option);
    if (auto* push = qobject_cast<QPushButton*>(probe); push && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    option.icon = probe->icon();
    option.iconSize = probe->iconSize();
    // The text is cut before the style gets it; the room is held at zero for a box narrower than
    // the button's icon and padding.
    const int room = painted_card_parts_detail::textRoom(probe, box.width());
    const QString text = probe->text();
    option.text = room >= probe->fontMetrics().horizontalAdvance(text)
                      ? text
                      : probe->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room));
    style->drawControl(QStyle::CE_PushButton, &option, p, probe);
}

}  // namespace vk
