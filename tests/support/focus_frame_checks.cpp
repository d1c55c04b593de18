#include "support/focus_frame_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace vk::test {

namespace focus_frame_checks_detail {

// The style the program draws with, with the focus frames it is asked for noted and, when told,
// left out. It is installed on one control at a time; the control's style sheet (its own and the
// application's) still draws everything else over it as before.
class FrameRecorder : public QProxyStyle {
  public:
    FrameRecorder() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && widget && widget == watched) {
            if (!frames.contains(option->rect)) frames << option->rect;
            if (leaveOut) return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    const QWidget* watched = nullptr;
    bool leaveOut = false;
    mutable QList<QRect> frames;
};

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    QString text;
    if (auto* tabs = qobject_cast<const QTabBar*>(w)) text = tabs->tabText(tabs->currentIndex());
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) text = combo->currentText();
    if (text.isEmpty()) text = w->accessibleName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.simplified().left(40) + QLatin1Char('"');
    return name;
}

QImage picture(QWidget* w) {
    QCoreApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of two pictures of one control differ by more than a rounding.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                          std::abs(qBlue(p[x]) - qBlue(q[x])) + std::abs(qAlpha(p[x]) - qAlpha(q[x]));
            if (d > 24) ++count;
        }
    }
    return count;
}

// The fault of one control, empty when it draws at most one focus frame.
QString faultOf(QWidget* control, FrameRecorder& recorder) {
    QPointer<QWidget> guard(control);
    const bool ownStyle = control->testAttribute(Qt::WA_SetStyle);
    QStyle* before = ownStyle ? control->style() : nullptr;
    recorder.watched = control;
    recorder.leaveOut = false;
    recorder.frames.clear();
    control->setStyle(&recorder);
    QString fault;
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (guard && control->hasFocus()) {
        const QImage withFrames = picture(control);
        const QList<QRect> frames = recorder.frames;
        if (!frames.isEmpty()) {
            recorder.leaveOut = true;
            const QImage withoutFrames = picture(control);
            control->clearFocus();
            const QImage unfocused = picture(control);
            const int frameInk = differing(withFrames, withoutFrames);
            // A ring runs along an edge; a few changed pixels are a corner or the text's cursor.
            const int ownRing = differing(withoutFrames, unfocused);
            const int enough = std::max(8, (control->width() + control->height()) / 4);
            if (frameInk > 0 && ownRing >= enough)
                fault = describe(control) +
                        QStringLiteral(
                            ": the style's focus frame is drawn beside the control's own ring "
                            "(%1 frame(s), %2 pixels of its own ring)")
                            .arg(frames.size())
                            .arg(ownRing);
            else if (frameInk > 0 && frames.size() > 1)
                fault = describe(control) + QStringLiteral(": %1 focus frames").arg(frames.size());
        }
    }
    if (guard) {
        recorder.watched = nullptr;
        control->setStyle(before);
    }
    return fault;
}

}  // namespace focus_frame_checks_detail

QStringList doubleFocusFrames(QWidget* root) {
    namespace d = focus_frame_checks_detail;
    if (!root) return {};
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : root->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->isWindow() &&
            !qobject_cast<QAbstractItemView*>(w) && !w->visibleRegion().isEmpty())
            controls << w;
    if (controls.isEmpty()) return {};
    QWidget* window = root->window();
    const bool keyboardFocus = window->testAttribute(Qt::WA_KeyboardFocusChange);
    QPointer<QWidget> focused = QApplication::focusWidget();
    // The frame shows only once the keys moved the focus, as after a Tab.
    window->setAttribute(Qt::WA_KeyboardFocusChange, true);
    // One for the whole run, kept by the application: a style a widget let go of may still be
    // asked for by a sheet's style that wrapped it, until that one goes too.
    static d::FrameRecorder* recorder = [] {
        auto* style = new d::FrameRecorder;
        style->setParent(qApp);
        return style;
    }();
    QStringList faults;
    for (const QPointer<QWidget>& control : controls) {
        if (!control || !control->isVisible()) continue;
        const QString fault = d::faultOf(control, *recorder);
        if (!fault.isEmpty()) faults << fault;
    }
    window->setAttribute(Qt::WA_KeyboardFocusChange, keyboardFocus);
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    else if (QWidget* now = QApplication::focusWidget(); now && root->isAncestorOf(now))
        now->clearFocus();
    QCoreApplication::processEvents();
    return faults;
}

}  // namespace vk::test
