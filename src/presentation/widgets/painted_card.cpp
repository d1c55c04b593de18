/*
 * Paints the parts of a card straight onto a painter: panel, text and buttons. A panel goes
 * through paintCardPanel to a pixmap shared in QPixmapCache, which drawCardPanel fills on a miss.
 * Text is first split into lines, then measured, then drawn, and the three steps agree only if
 * they use the same font. Buttons are drawn by the style of a probe widget, whose look is read
 * afresh at each call.
 */
#include "presentation/widgets/painted_card.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vk {

void drawCardPanel(QPainter* p, const QRect& box, const QColor& fill, const QColor& border, bool shadow) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen reaches half a pixel to each side of its path, so the half-pixel inset makes
    // the border cover whole pixels inside the box.
    const QRectF panel = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    if (shadow) {
        // Black at 4 % under the box, spread by a few fading rings.
        p->setPen(Qt::NoPen);
        // The widest ring comes first and the alpha grows inwards: 1, 3, 4 and 5 out of 255 for
        // rings 4 to 1. Ring 4 reaches 2 pixels out on each side and, with the shift of 2, up to 4
        // below, which is what kPaintedPanelShadow reserves. A wider ring or a longer shift needs
        // more room there, or panelPixmap cuts it off.
        for (int ring = 4; ring >= 1; --ring) {
            p->setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255 * 0.02 * (5 - ring) / 4.0))));
            p->drawRoundedRect(
                panel.translated(0, 2).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0),
                12 + ring / 2.0, 12 + ring / 2.0);
        }
    }
    p->setPen(QPen(border, 1));
    p->setBrush(fill);
    p->drawRoundedRect(panel, 12, 12);
    p->restore();
}

namespace painted_card_detail {

// The panel drawn once per size, colours and pixel ratio: the antialiased rings of the shadow
// cost more than the rest of a card, and the cards of a list mostly share their size.
QPixmap panelPixmap(const QSize& size, const QColor& fill, const QColor& border, bool shadow, qreal ratio) {
    // Whatever changes the picture has to be part of the key, or a card would get another card's
    // panel. The cache is shared by the whole process, hence the long prefix.
    const QString key = QStringLiteral("vk_painted_card_panel_%1x%2_%3_%4_%5_%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(shadow ? 1 : 0)
                            .arg(ratio);
    QPixmap pixmap;
    // The cache may drop a pixmap at any time, so a miss is ordinary and simply draws the panel
    // again.
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    const QMargins room = kPaintedPanelShadow;
    // The shadow's room is added around the box: 100 by 50 becomes 104 by 55, and at ratio 2 the
    // pixmap has 208 by 110 pixels.
    const QSize whole = size.grownBy(room);
    pixmap = QPixmap((QSizeF(whole) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawCardPanel(&p, QRect(QPoint(room.left(), room.top()), size), fill, border, shadow);
    // Painting has to end before the pixmap is shared with the cache.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace painted_card_detail

void paintCardPanel(QPainter* p, const QRect& box, const QColor& fill, const QColor& border, bool shadow) {
    if (box.isEmpty()) return;
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Moving back by the left and top room puts the panel itself exactly on the box. The shadow
    // then falls outside the box, so the caller's clip must leave it space.
    p->drawPixmap(box.topLeft() - QPoint(kPaintedPanelShadow.left(), kPaintedPanelShadow.top()),
                  painted_card_detail::panelPixmap(box.size(), fill, border, shadow, ratio));
}

QStringList paintedWrappedLines(const QString& text, const QFont& font, int width, int maxLines,
                                bool* elided) {
    QStringList lines;
    if (elided) *elided = false;
    // A width of zero or less is treated as 1, so the layout has a positive width to work with.
    const int room = std::max(1, width);
    const QFontMetrics metrics(font);
    // A text of one line that fits needs no layout (most lines of a card).
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= room) return {text.trimmed()};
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
            // The width is what breaks the line; its start and length are read only after this.
            line.setLineWidth(room);
            // This is the last line allowed, so it takes the whole rest of the paragraph and not
            // just the part that wrapped here; otherwise the elision would see nothing to cut.
            // With maxLines 2 this happens once one line is stored. With maxLines 0 it never does.
            if (maxLines > 0 && lines.size() == maxLines - 1) {
                const QString rest = paragraph.mid(line.textStart()).trimmed();
                const QString shown = metrics.elidedText(rest, Qt::ElideRight, room);
                // The flag is also set when later paragraphs are dropped, even if this line fits
                // whole.
                if (elided && (shown != rest || i + 1 < paragraphs.size())) *elided = true;
                lines.append(shown);
                layout.endLayout();
                return lines;
            }
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // A paragraph that gave no line still counts as an empty one, so blank lines of the text
        // keep their height.
        if (!any) lines.append(QString());
    }
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

// The first line counts its height and each further one a line spacing: three lines with height 16
// and spacing 18 take 16 + 2 * 18 = 52. The list must hold at least one line, as
// paintedWrappedLines ensures.
int paintedLinesHeight(const QStringList& lines, const QFontMetrics& metrics) {
    return metrics.height() + (static_cast<int>(lines.size()) - 1) * metrics.lineSpacing();
}

void drawPaintedLines(QPainter* p, const QRect& box, const QStringList& lines, const QFontMetrics& metrics,
                      bool centred) {
    int y = centred ? box.top() + (box.height() - paintedLinesHeight(lines, metrics)) / 2 : box.top();
    for (const QString& line : lines) {
        p->drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    line);
        y += metrics.lineSpacing();
    }
}

namespace painted_card_detail {

// The room a push button leaves its text at that width (its icon, its padding and frame).
int textRoom(QAbstractButton* probe, int width) {
    // What the size hint adds to the text is taken as fixed: a hint of 100 for a text of 60 means
    // 40 of chrome, leaving 50 in a box 90 wide. The result is negative in a box narrower than the
    // chrome.
    const int chrome = probe->sizeHint().width() - probe->fontMetrics().horizontalAdvance(probe->text());
    return width - chrome;
}

}  // namespace painted_card_detail

void paintProbeButton(QPainter* p, QAbstractButton* probe, const QRect& box, PaintedButtonState state) {
    // A style sheet takes hold when the widget is polished, so this comes before the style, fonts
    // and size hint are read.
    probe->ensurePolished();
    QStyle* style = probe->style();
    const auto states = [&](QStyleOption& option) {
        // initFrom copies the probe's palette, font metrics, rectangle and state, so it must run
        // first; the box and the painted state then replace the probe's own.
        option.initFrom(probe);
        option.rect = box;
        const bool live = state.enabled;
        // The state is assigned and not added to, which drops the flags of the hidden probe. A
        // press counts only while the button is enabled.
        option.state = live && state.pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (live)
            option.state |= QStyle::State_Enabled;
        else
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        if (live && state.hovered) option.state |= QStyle::State_MouseOver;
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
        p->save();
        style->drawComplexControl(QStyle::CC_ToolButton, &option, p, tool);
        p->restore();
        return;
    }
    QStyleOptionButton option;
    states(option);
    if (auto* push = qobject_cast<QPushButton*>(probe); push && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    option.icon = probe->icon();
    option.iconSize = probe->iconSize();
    const int room = painted_card_detail::textRoom(probe, box.width());
    const QString text = probe->text();
    // The style draws the text it is given, so it is shortened here first. A text exactly as wide
    // as the room stays whole.
    option.text = room >= probe->fontMetrics().horizontalAdvance(text)
                      ? text
                      : probe->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room));
    p->save();
    style->drawControl(QStyle::CE_PushButton, &option, p, probe);
    p->restore();
}

void showPaintedToolTip(const QPoint& globalPos, const QString& tip, QWidget* widget) {
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, tip, widget);
}

void paintKeyboardRing(QPainter* p, const QRect& box, const QColor& color, qreal radius) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, 2));
    p->setBrush(Qt::NoBrush);
    // The 2-pixel pen reaches 1 pixel to each side of its path, so the inset of 1 keeps the ring
    // inside the box.
    p->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), radius, radius);
    p->restore();
}

QList<QRect> equalButtonBoxes(const QRect& row, int count, int spacing) {
    QList<QRect> boxes;
    if (count <= 0) return boxes;
    // Only the gaps between buttons are taken off. A row 101 wide with 3 buttons and spacing 5
    // leaves 91: widths 31, 30 and 30, starting at 0, 36 and 71, and the last one ends exactly at
    // 101.
    const int room = row.width() - spacing * (count - 1);
    int x = row.left();
    for (int i = 0; i < count; ++i) {
        // The pixels left over go to the first buttons, one each, as a box layout shares them.
        const int width = room / count + (i < room % count ? 1 : 0);
        boxes.append(QRect(x, row.top(), width, row.height()));
        x += width + spacing;
    }
    return boxes;
}

}  // namespace vk
