/*
 * Answers the layout system's size questions from the current page alone. A page change drops the
 * layout's cached state and makes the host widget ask for room again. With no current page the
 * least size is zero and no height for width is offered.
 */
#include "presentation/widgets/current_page_stack.h"

#include <QLayoutItem>

namespace vk {

CurrentPageLayout::CurrentPageLayout(QWidget* parent) : QStackedLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    // Another page asks for other room: the layout above asks again.
    connect(this, &QStackedLayout::currentChanged, this, [this] {
        invalidate();
        if (QWidget* host = parentWidget()) host->updateGeometry();
    });
}

QSize CurrentPageLayout::minimumSize() const {
    const QLayoutItem* shown = shownPage();
    return shown ? shown->minimumSize() : QSize(0, 0);
}

bool CurrentPageLayout::hasHeightForWidth() const {
    const QLayoutItem* shown = shownPage();
    return shown && shown->hasHeightForWidth();
}

int CurrentPageLayout::heightForWidth(int width) const {
    const QLayoutItem* shown = shownPage();
    if (!shown || !shown->hasHeightForWidth()) return -1;
    // The page's least height is a floor: a page that needs 40 at this width but has a least
    // height of 60 gives 60.
    return qMax(shown->heightForWidth(width), minimumSize().height());
}

int CurrentPageLayout::minimumHeightForWidth(int width) const {
    const QLayoutItem* shown = shownPage();
    if (!shown || !shown->hasHeightForWidth()) return -1;
    return qMax(shown->minimumHeightForWidth(width), minimumSize().height());
}

CurrentPageStack::CurrentPageStack(QWidget* parent) : QWidget(parent), m_pages(new CurrentPageLayout(this)) {
    connect(m_pages, &QStackedLayout::currentChanged, this, &CurrentPageStack::currentChanged);
}

}  // namespace vk
