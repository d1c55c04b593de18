#include "support/sibling_title_checks.h"

#include "support/drawn_colours.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace vk::test {

namespace sibling_title_checks_detail {

// Two tops this close are one line of cards.
constexpr int kSameTop = 3;
// How far inside and outside a card's edge its box is read.
constexpr int kStrip = 1;

// The card (at box, in the image's coordinates) shows a box of its own: along at least two of
// its sides the window shows another colour just inside its edge than just outside it.
bool showsABox(const QImage& image, const QRect& box) {
    const int midTop = box.top() + box.height() / 4;
    const int midHeight = box.height() / 2;
    const int midLeft = box.left() + box.width() / 4;
    const int midWidth = box.width() / 2;
    struct Side {
        QRect inside;
        QRect outside;
    };
    const QList<Side> sides{
        {QRect(box.left(), midTop, kStrip, midHeight), QRect(box.left() - kStrip, midTop, kStrip, midHeight)},
        {QRect(box.right() - kStrip + 1, midTop, kStrip, midHeight),
         QRect(box.right() + 1, midTop, kStrip, midHeight)},
        {QRect(midLeft, box.top(), midWidth, kStrip), QRect(midLeft, box.top() - kStrip, midWidth, kStrip)},
        {QRect(midLeft, box.bottom() - kStrip + 1, midWidth, kStrip),
         QRect(midLeft, box.bottom() + 1, midWidth, kStrip)},
    };
    int shown = 0;
    for (const Side& side : sides) {
        if (!image.rect().contains(side.outside)) continue;
        const QColor in = commonestColour(image, side.inside);
        const QColor out = commonestColour(image, side.outside);
        if (in.isValid() && out.isValid() && coloursDiffer(in, out)) ++shown;
    }
    return shown >= 2;
}

// The card's topmost visible text (the leftmost of a line), or none.
QLabel* titleOf(QWidget* card) {
    QLabel* best = nullptr;
    QPoint bestAt;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(card) || label->text().trimmed().isEmpty()) continue;
        const QPoint at = label->mapTo(card, QPoint(0, 0));
        if (!best || at.y() < bestAt.y() || (at.y() == bestAt.y() && at.x() < bestAt.x())) {
            best = label;
            bestAt = at;
        }
    }
    return best;
}

// What makes cards one kind: their class as built (not as the meta-object says, so a card class
// without Q_OBJECT is a kind of its own) and the classes of the widgets they are made of, in
// order. Cards the same code makes agree in both; two panels side by side (a list beside its
// details) do not.
QString kindOf(const QWidget* card) {
    QString kind = QString::fromLatin1(typeid(*card).name());
    for (const QObject* child : card->children())
        if (child->isWidgetType()) kind += QLatin1Char('/') + QString::fromLatin1(typeid(*child).name());
    return kind;
}

struct Drawn {
    int pixelSize = 0;
    int weight = 0;
    bool operator==(const Drawn& o) const { return pixelSize == o.pixelSize && weight == o.weight; }
};

Drawn drawnFont(const QLabel* label) {
    const QFontInfo info(label->font());
    return {info.pixelSize(), info.weight()};
}

QString said(const Drawn& d) {
    return QStringLiteral("%1 px, weight %2").arg(d.pixelSize).arg(d.weight);
}

struct Card {
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QRect box;
};

}  // namespace sibling_title_checks_detail

QStringList unevenSiblingTitles(QWidget* root) {
    namespace d = sibling_title_checks_detail;
    QStringList faults;
    if (!root || !root->isVisible()) return faults;
    QWidget* window = root->window();
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QWidget*> parents{root};
    parents += root->findChildren<QWidget*>();
    for (QWidget* parent : std::as_const(parents)) {
        if (!parent->isVisible()) continue;
        // The cards of one class under this parent, grouped by the line they stand on.
        QHash<QString, QList<d::Card>> byClass;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible() || child->isWindow() || qobject_cast<QLabel*>(child) ||
                qobject_cast<QAbstractScrollArea*>(child) || child->property("vkTitleOfItsOwn").toBool())
                continue;
            QLabel* title = d::titleOf(child);
            if (!title) continue;
            const QRect box(child->mapTo(window, QPoint(0, 0)), child->size());
            if (!d::showsABox(shown, box)) continue;
            byClass[d::kindOf(child)].append({child, title, box});
        }
        for (const QList<d::Card>& cards : std::as_const(byClass)) {
            if (cards.size() < 2) continue;
            QList<bool> placed(cards.size(), false);
            for (int i = 0; i < cards.size(); ++i) {
                if (placed[i]) continue;
                QList<d::Card> line{cards[i]};
                placed[i] = true;
                for (int j = i + 1; j < cards.size(); ++j) {
                    if (placed[j] || std::abs(cards[j].box.top() - cards[i].box.top()) > d::kSameTop)
                        continue;
                    const bool apart = std::all_of(line.cbegin(), line.cend(), [&](const d::Card& c) {
                        return c.box.right() < cards[j].box.left() || cards[j].box.right() < c.box.left();
                    });
                    if (!apart) continue;
                    line.append(cards[j]);
                    placed[j] = true;
                }
                if (line.size() < 2) continue;
                // The row's font: the one most of its titles share (the first one's on a tie).
                QList<d::Drawn> fonts;
                for (const d::Card& c : std::as_const(line)) fonts.append(d::drawnFont(c.title));
                d::Drawn rows = fonts.first();
                qsizetype most = 0;
                for (const d::Drawn& f : std::as_const(fonts)) {
                    const qsizetype n = std::count(fonts.cbegin(), fonts.cend(), f);
                    if (n > most) {
                        most = n;
                        rows = f;
                    }
                }
                for (int k = 0; k < line.size(); ++k) {
                    if (fonts[k] == rows) continue;
                    faults << QStringLiteral(
                                  "%1: its title \"%2\" is drawn at %3, the titles of the cards beside "
                                  "it at %4")
                                  .arg(widgetName(line[k].widget), line[k].title->text(), d::said(fonts[k]),
                                       d::said(rows));
                }
            }
        }
    }
    return faults;
}

}  // namespace vk::test
