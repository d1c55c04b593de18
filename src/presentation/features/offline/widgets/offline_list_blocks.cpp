/*
 * Builds the plain widgets that list screens share and hands each back by pointer, while the Qt
 * parent owns it. For the scroll area the caller also gets `host` and `layout` back to fill with
 * rows, and clearOfflineList later empties such a layout so that it can be filled again.
 */
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/clear_layout.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

QProgressBar* addOfflineLoadingBlock(QVBoxLayout* layout, QWidget* parent, const QString& objectName) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // Minimum and maximum both 0 put QProgressBar in its busy mode, which shows movement without a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(220);
    layout->addStretch(1);
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return bar;
}

QWidget* makeOfflineLoadingPage(QWidget* parent, const QString& objectName) {
    auto* page = new QWidget(parent);
    addOfflineLoadingBlock(new QVBoxLayout(page), page, objectName);
    return page;
}

QLabel* addOfflineEmptyBlock(QVBoxLayout* layout, QWidget* parent, const QString& text,
                             const QString& objectName) {
    auto* empty = new QLabel(text, parent);
    empty->setObjectName(objectName);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    layout->addStretch(1);
    layout->addWidget(empty);
    layout->addStretch(1);
    return empty;
}

QScrollArea* makeOfflineListScroll(QWidget* parent, QWidget*& host, QVBoxLayout*& layout,
                                   const QMargins& margins, int spacing) {
    auto* scroll = new PageScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    host = new QWidget(scroll);
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    scroll->setWidget(host);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns autoFillBackground on for the widget it receives, so this has
    // to follow it; set earlier, it would be undone and the host would paint its own background.
    host->setAutoFillBackground(false);
    return scroll;
}

void setOfflineTextStyle(QWidget* widget, bool bold, bool italic) {
    // Starting from the current font keeps family and size; only weight and slant change.
    QFont font = widget->font();
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

void clearOfflineList(QLayout* layout) {
    clearLayout(layout, ClearedWidgets::hideThenDelete);
}

}  // namespace vk
