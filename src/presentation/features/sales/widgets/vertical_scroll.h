#pragma once

#include "core/ui/page_scroll_area.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>

namespace vk {

// A side of the trading desk that scrolls up and down only, and is as wide at least as what it
// holds needs (with its bar): nothing of the side is cut at its right edge, and at a large scale
// it scrolls rather than squeeze its rows. It takes no focus: its stops show the focus and it
// scrolls to them.
class VerticalScroll : public PageScrollArea {
  public:
    VerticalScroll(QWidget* content, const QString& name, QWidget* parent)
        : PageScrollArea(Qt::Vertical, parent) {
        setObjectName(name);
        setWidget(content);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    }

    QSize minimumSizeHint() const override {
        QSize hint = QScrollArea::minimumSizeHint();
        if (const QWidget* content = widget())
            hint.setWidth(content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() +
                          2 * frameWidth());
        return hint;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // What it holds asks for another width: the row lays the side out again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace vk
