#include "support/sliding_text_checks.h"

#include "support/screen_checks.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace vk::test {

namespace sliding_text_checks_detail {

// A pixel of antialiasing past an edge hides nothing.
constexpr double kSlack = 1.0;

bool cutShort(const QString& text) {
    const QString t = text.trimmed();
    return t.contains(QChar(0x2026)) || t.contains(QStringLiteral("..."));
}

}  // namespace sliding_text_checks_detail

QRectF shownInk(const PaintedText& text) {
    return text.clip.isNull() ? text.ink : text.ink.intersected(text.clip);
}

bool slidesOnPurpose(QAbstractItemView* view, const QModelIndex& index, const PaintedText& text,
                     const QRect& cell) {
    namespace d = sliding_text_checks_detail;
    QAbstractItemDelegate* delegate = view ? view->itemDelegateForIndex(index) : nullptr;
    if (!delegate || !delegate->property("vkSlidingTexts").toBool()) return false;
    const QString shown = text.text.simplified();
    if (shown.isEmpty() || d::cutShort(shown) || isValueText(shown)) return false;
    // Only a clip of the delegate's own, inside its cell, slides a text.
    const QRectF clip = text.clip;
    if (clip.isNull() || !QRectF(cell).adjusted(-d::kSlack, -d::kSlack, d::kSlack, d::kSlack).contains(clip))
        return false;
    // A box a few letters wide at least, so the name reads as it passes.
    if (clip.width() < 3 * QFontMetricsF(text.font, view->viewport()).averageCharWidth()) return false;
    // Cut at its sides only: every line of it shows its whole height.
    if (text.ink.top() < clip.top() - d::kSlack || text.ink.bottom() > clip.bottom() + d::kSlack)
        return false;
    // The whole text, as the pointer over the box shows it.
    const QPoint at = clip.toAlignedRect().intersected(view->viewport()->rect()).center();
    return itemTipAt(view, index, at).simplified().contains(shown);
}

}  // namespace vk::test
