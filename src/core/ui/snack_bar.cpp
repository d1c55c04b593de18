/*
 * Floats one message bar over a window, as a child widget of that window. Showing a bar dismisses
 * the one current() finds, places the new one and has the clock dismiss it later. Resizes of the
 * window and moves of the focus both lead to reposition(). A dismissed bar lives on until the
 * event loop deletes it, so m_dismissed is what keeps it from being found as the current one.
 */
#include "core/ui/snack_bar.h"

#include "core/theme/contrast.h"
#include "core/time/clock.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QRegion>

namespace vk {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
}  // namespace

QColor SnackBar::defaultBackground() {
    return QColor(0x32, 0x32, 0x32);
}

SnackBar::SnackBar(QWidget* host, const QString& text, const QColor& background)
    : QFrame(host), m_background(background) {
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    // Whichever of white and near-black reads better on the background.
    const QColor dark(0x1F, 0x1F, 0x1F);
    const QColor foreground =
        contrastRatio(background, dark) > contrastRatio(background, Qt::white) ? dark : QColor(Qt::white);
    setStyleSheet(
        QStringLiteral("#snackBar { background: %1; border-radius: 8px; } #snackBar QLabel { color: %2; }")
            .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    layout->addWidget(m_label);
    host->installEventFilter(this);
    // A bar never lies over the control the keys are on: Tab may reach one under it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // now is null when the application loses the focus; the bar then stays where it is.
        if (now && !m_dismissed && now->window() == parentWidget()) reposition();
    });
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, int durationMs,
                         std::optional<QColor> background) {
    if (!anchor) return nullptr;
    QWidget* host = anchor->window();
    if (SnackBar* shown = current(host)) shown->dismiss();
    auto* bar = new SnackBar(host, text, background.value_or(defaultBackground()));
    // Placed before it is shown, so that it does not appear first at a new widget's default place.
    bar->reposition();
    bar->QWidget::show();
    bar->raise();
    // The bar may be gone before its time is up, deleted after an earlier dismissal or along with
    // its window; the guard is then null.
    QPointer<SnackBar> guard(bar);
    Clock::instance().schedule(durationMs, bar, [guard] {
        if (guard) guard->dismiss();
    });
    return bar;
}

SnackBar* SnackBar::current(QWidget* anchor) {
    if (!anchor) return nullptr;
    // Bars are children of the window itself; a deeper search would also find those of dialogs
    // parented to it.
    const auto bars = anchor->window()->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly);
    for (SnackBar* bar : bars)
        if (!bar->m_dismissed) return bar;
    return nullptr;
}

QString SnackBar::text() const {
    return m_label->text();
}

void SnackBar::dismiss() {
    if (m_dismissed) return;
    m_dismissed = true;
    hide();
    // Deletion waits for the event loop, so code still running on the bar can finish.
    deleteLater();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) reposition();
    return QFrame::eventFilter(watched, event);
}

void SnackBar::reposition() {
    QWidget* host = parentWidget();
    if (!host) return;
    // A window 1000 wide gets a bar of 640 at x = 180, one 400 wide a bar of 368 at x = 16; below
    // 32 the width stops at 0.
    const int width = std::max(0, std::min(kMaxWidth, host->width() - 2 * kMargin));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const QRect bottom((host->width() - width) / 2, host->height() - kMargin - height, width, height);
    // At the bottom, unless the focused control lies under it there and not at the top.
    QRect focused;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != this && host->isAncestorOf(focus)) {
        // Just the part in view counts, so a control scrolled out of sight does not move the bar.
        const QRect inView = focus->visibleRegion().boundingRect();
        if (!inView.isEmpty()) focused = QRect(focus->mapTo(host, inView.topLeft()), inView.size());
    }
    const QRect top(bottom.x(), kMargin, width, height);
    // With no focused control in view the rectangle is null and meets neither place, so the bar
    // goes to the bottom; a control that reaches both places leaves it there too.
    setGeometry(focused.intersects(bottom) && !focused.intersects(top) ? top : bottom);
}

}  // namespace vk
