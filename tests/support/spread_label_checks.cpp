#include "support/spread_label_checks.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace spread_label_checks_detail {

struct Place {
    QBoxLayout* column = nullptr;
    int index = -1;
};

// The layout that holds `widget` as one of its own items, searched from `layout` down.
Place placeIn(QLayout* layout, const QWidget* widget) {
    if (!layout) return {};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return {qobject_cast<QBoxLayout*>(layout), i};
        if (QLayout* inner = item->layout()) {
            const Place found = placeIn(inner, widget);
            if (found.index >= 0) return found;
        }
    }
    return {};
}

bool vertical(const QBoxLayout* box) {
    return box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
}

int visibleItems(const QLayout* layout) {
    int shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() ? !item->widget()->isHidden() : item->layout() != nullptr) ++shown;
    }
    return shown;
}

QString describe(const QLabel* label) {
    QString name = QString::fromLatin1(label->metaObject()->className());
    if (!label->objectName().isEmpty()) name += QLatin1Char('#') + label->objectName();
    return name + QStringLiteral(" \"") + label->text().simplified().left(60) + QStringLiteral("\"");
}

}  // namespace spread_label_checks_detail

QStringList spreadWrappedLabels(QWidget* root) {
    namespace d = spread_label_checks_detail;
    QStringList faults;
    if (!root) return faults;
    const auto labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (!label->isVisible() || !label->wordWrap() || label->text().trimmed().isEmpty() ||
            !label->pixmap().isNull() || label->width() <= 0)
            continue;
        QWidget* holder = label->parentWidget();
        const d::Place place = holder ? d::placeIn(holder->layout(), label) : d::Place{};
        if (!place.column || !d::vertical(place.column)) continue;
        // A lone label has no lines of its column to spread apart: the room frames it (a message
        // centred where a picture goes).
        if (d::visibleItems(place.column) < 2) continue;
        QLayoutItem* item = place.column->itemAt(place.index);
        if (item->alignment() & Qt::AlignVertical_Mask) continue;
        if (place.column->stretch(place.index) > 0) continue;
        if (label->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) continue;
        const int needed = label->heightForWidth(label->width());
        if (needed <= 0) continue;
        const int own = std::max(needed, label->minimumHeight());
        const int line = QFontMetrics(label->font()).lineSpacing();
        const int band = label->height() - own;
        if (band < line) continue;
        faults << QStringLiteral(
                      "%1 is %2 px tall where its lines need %3 px at its width of %4 px: "
                      "an empty band spreads the lines of its column")
                      .arg(d::describe(label))
                      .arg(label->height())
                      .arg(needed)
                      .arg(label->width());
    }
    return faults;
}

}  // namespace vk::test
