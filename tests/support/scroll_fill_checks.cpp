#include "support/scroll_fill_checks.h"

#include "core/theme/contrast.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace scroll_fill_checks_detail {

constexpr int kBand = 4;

// The commonest colour of the image's pixels inside `region` (in the image's coordinates); an
// invalid colour when the region holds none.
QColor commonest(const QImage& image, const QRegion& region) {
    QHash<QRgb, int> counts;
    for (const QRect& r : region)
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return most > 0 ? QColor(best) : QColor();
}

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name;
}

}  // namespace scroll_fill_checks_detail

QStringList scrollBodiesOfAnotherColour(QWidget* root) {
    namespace d = scroll_fill_checks_detail;
    QStringList faults;
    if (!root) return faults;
    QWidget* window = root->window();
    QImage shown;
    for (QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->frameShape() != QFrame::NoFrame || !area->widget() ||
            area->property("vkOwnFill").toBool())
            continue;
        const QRect box(area->mapTo(window, QPoint(0, 0)), area->size());
        // The bands along each side, as far as the window shows them.
        const QList<QRect> sides{QRect(box.left(), box.top() - d::kBand, box.width(), d::kBand),
                                 QRect(box.left(), box.bottom() + 1, box.width(), d::kBand),
                                 QRect(box.left() - d::kBand, box.top(), d::kBand, box.height()),
                                 QRect(box.right() + 1, box.top(), d::kBand, box.height())};
        // The colour the body fills itself with: the content's, else the view's, when either fills.
        const QWidget* view = area->viewport();
        const QWidget* filler = area->widget()->autoFillBackground() ? area->widget()
                                : view->autoFillBackground()         ? view
                                                                     : nullptr;
        if (!filler) continue;
        const QColor fill = filler->palette().color(filler->backgroundRole());
        // Only the window's own colour, which the content takes unless told otherwise: a paper,
        // a picture's backdrop or a map is a fill of its own.
        const QColor windowColour = QApplication::palette().color(QPalette::Window);
        if (contrastRatio(fill, windowColour) > 1.02) continue;
        if (shown.isNull()) shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect body(view->mapTo(window, QPoint(0, 0)), view->size());
        const QColor inside = d::commonest(shown, QRegion(body));
        if (!inside.isValid() || contrastRatio(inside, fill) > 1.02) continue;
        // What the area sits in, side by side: a header of its own colour above a body of the
        // window's colour is no band, another colour on three sides is.
        int shownSides = 0;
        int otherSides = 0;
        QColor outside;
        for (const QRect& side : sides) {
            const QRect seen = side.intersected(window->rect());
            if (seen.isEmpty()) continue;
            ++shownSides;
            const QColor there = d::commonest(shown, QRegion(seen));
            if (there.isValid() && contrastRatio(inside, there) >= 1.08) {
                ++otherSides;
                outside = there;
            }
        }
        // A page between two bars, at the window's edges, lies on no panel.
        if (shownSides < 3 || otherSides < 3) continue;
        faults << d::describe(area) + QStringLiteral(": its body is %1 inside %2 around it (%3:1)")
                                          .arg(inside.name(), outside.name())
                                          .arg(contrastRatio(inside, outside), 0, 'f', 2);
    }
    return faults;
}

}  // namespace vk::test
