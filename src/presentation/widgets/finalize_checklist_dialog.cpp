/*
 * Runs a checklist in which items are marked one at a time, in order, each after a short hold, and
 * shows the same kind of entries as a read-only list. The model owns the rules and state, the
 * wheel paints that state and reports clicks and keys, and the dialog wires them together. A click
 * goes from the wheel to the model's toggle(), whose changed() signal makes the wheel ease its
 * cards and the dialog redraw. That redraw also starts the next item's hold, so the chain keeps
 * going without a separate driver. Both coroutines at the end build their widgets from the entries
 * and wait until the dialog is closed.
 */
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "core/async/owned_task.h"

#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vk {

namespace finalize_checklist_dialog_detail {

// Green stands for a checked card and for a button that may be pressed. The pale fills serve the
// light look only; paintEvent has its own dark fills beside them.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kPaleGreen(0xE8, 0xF5, 0xE9);
const QColor kPaleOrange(0xFF, 0xF3, 0xE0);
const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kGrey(0xBD, 0xBD, 0xBD);
// The full checked look: a tilt in radians, a raise in pixels and a size factor. place() applies
// each in proportion to checkedAmount(), so a card halfway there is drawn at scale 0.93.
constexpr double kCheckedTilt = 0.22;
constexpr double kCheckedRaise = 22.0;
constexpr double kCheckedScale = 0.86;

// Judged by the palette's window colour, not by a theme setting: lightness runs from 0 to 255, and
// the lower half counts as dark.
bool darkLook(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace finalize_checklist_dialog_detail

// --- The rules ---------------------------------------------------------------------------------

FinalizeChecklistModel::FinalizeChecklistModel(QList<FinalizeChecklistEntry> entries,
                                               const FinalizeChecklistProgress& initial, QObject* parent)
    : QObject(parent), m_entries(std::move(entries)) {
    // Resumed items are checked without any hold. They need not be contiguous: if entry 1 has a
    // new fingerprint while 0 and 2 still match, the checked set is {0, 2} and entry 1 is the next
    // required.
    for (int i = 0; i < count(); ++i) {
        const FinalizeChecklistEntry& e = m_entries[i];
        if (!e.id) continue;
        const auto it = initial.constFind(*e.id);
        if (it != initial.constEnd() && e.fingerprint && *it == *e.fingerprint) m_checked.insert(i);
    }
    // Fixed from here on: later marks and unmarks change checkedCount() but not this number, which
    // tells the dialog whether anything was resumed.
    m_resumed = checkedCount();
}

std::optional<int> FinalizeChecklistModel::countdown(int i) const {
    const auto it = m_countdown.constFind(i);
    if (it == m_countdown.constEnd()) return std::nullopt;
    return *it;
}

// The first unchecked position, found from the start each time, so a gap left by resumed progress
// is asked for before anything behind it. None means that all are checked, which is also the
// answer for an empty list.
std::optional<int> FinalizeChecklistModel::nextRequired() const {
    for (int i = 0; i < count(); ++i)
        if (!m_checked.contains(i)) return i;
    return std::nullopt;
}

bool FinalizeChecklistModel::mayUnmark(int i) const {
    if (!m_checked.contains(i)) return false;
    const std::optional<int> next = nextRequired();
    // With 0, 1 and 2 checked and 3 next, only 2 may be unmarked. With 0 next the comparison is
    // with -1, which no position equals, so nothing may be unmarked.
    if (next) return i == *next - 1;
    return i == count() - 1;
}

// A full snapshot, not a difference. A checked entry lacking an id or a fingerprint is left out
// and so cannot resume later; two checked entries sharing an id end up as one map entry.
FinalizeChecklistProgress FinalizeChecklistModel::progress() const {
    FinalizeChecklistProgress out;
    for (const int i : m_checked) {
        const FinalizeChecklistEntry& e = m_entries[i];
        if (e.id && e.fingerprint) out.insert(*e.id, *e.fingerprint);
    }
    return out;
}

// Emits nothing, because the dialog calls it from the redraw that changed() triggers, and a signal
// here would come straight back. The check on both sets makes repeated calls harmless: a running
// hold is not restarted, and an item already released gets no second one.
void FinalizeChecklistModel::scheduleDelayedMarkUnlock() {
    const std::optional<int> next = nextRequired();
    if (!next) return;
    const int p = *next;
    if (m_unlocked.contains(p) || m_countdown.contains(p)) return;
    // The hold starts at 2 and drops once per tick: after one second it reads 1, after two the
    // entry goes away and the item is unlocked. The entry is present for as long as its timer is,
    // which dropCountdown() and conferirNovamente() rely on.
    m_countdown.insert(p, kHoldSeconds);
    m_timers.insert(p, Clock::instance().schedule(kTickMs, this, [this, p] { tick(p); }));
}

void FinalizeChecklistModel::tick(int p) {
    // This timer has just fired, so its id is forgotten first; otherwise dropCountdown() could
    // later cancel an id that is no longer pending.
    m_timers.remove(p);
    // The dialog is the model's parent, and once it is hidden the ticking ends here without a new
    // timer. A model whose parent is no widget skips this check and counts on.
    auto* dialog = qobject_cast<QWidget*>(parent());
    if (dialog && !dialog->isVisible()) return;
    const auto it = m_countdown.find(p);
    if (it == m_countdown.end()) return;
    if (*it > 1) {
        --*it;
        m_timers.insert(p, Clock::instance().schedule(kTickMs, this, [this, p] { tick(p); }));
        Q_EMIT changed();
        return;
    }
    // Both sets are updated before changed() goes out. The redraw it causes calls
    // scheduleDelayedMarkUnlock(), which would begin a fresh hold if the item were in neither of
    // them.
    m_countdown.erase(it);
    m_unlocked.insert(p);
    Q_EMIT changed();
}

void FinalizeChecklistModel::dropCountdown(int p) {
    m_countdown.remove(p);
    // The pending timer is cancelled along with the number, so that an old tick cannot shorten a
    // hold started later for the same item.
    if (const auto it = m_timers.find(p); it != m_timers.end()) {
        Clock::instance().cancel(*it);
        m_timers.erase(it);
    }
}

// Two positions react: the next required item, once unlocked, is marked, and the one mayUnmark()
// allows is unmarked. Clicks on other cards, on an item still held or outside the range change
// nothing and emit nothing.
void FinalizeChecklistModel::toggle(int i) {
    if (i < 0 || i >= count()) return;
    const std::optional<int> next = nextRequired();
    if (next && i == *next) {
        if (!m_unlocked.contains(i)) return;
        m_checked.insert(i);
        // The release is used up by the mark, so an item that is unmarked later has to wait
        // through a new hold before it can be marked again.
        m_unlocked.remove(i);
        dropCountdown(i);
        // State is complete before the first signal, since the slots read it back at once.
        // changed() starts the hold of the following item, progressChanged() hands out the new
        // progress, and the wheel is asked to move last.
        Q_EMIT changed();
        Q_EMIT progressChanged();
        // No move is asked for after the last position, so the wheel stays on that card, which is
        // the one that may still be unmarked when all are checked.
        if (i < count() - 1) Q_EMIT focusRequested(i + 1, true);
        return;
    }
    if (mayUnmark(i)) {
        // The unmarked item becomes the next required one, and as it is no longer unlocked, the
        // redraw after changed() gives it a full hold.
        m_checked.remove(i);
        m_unlocked.remove(i);
        dropCountdown(i);
        Q_EMIT changed();
        Q_EMIT progressChanged();
        Q_EMIT focusRequested(i, true);
        return;
    }
}

void FinalizeChecklistModel::conferirNovamente() {
    m_checked.clear();
    m_unlocked.clear();
    // keys() returns a separate list, so dropCountdown() may remove entries from the map while the
    // loop runs. All holds are gone before changed() is emitted, and the redraw then starts a new
    // one for item 0.
    for (const int p : m_countdown.keys()) dropCountdown(p);
    Q_EMIT changed();
    Q_EMIT progressChanged();
    Q_EMIT focusRequested(0, false);
}

// --- The wheel ---------------------------------------------------------------------------------

ChecklistWheel::ChecklistWheel(FinalizeChecklistModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_anim(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("checklistWheel"));
    setAccessibleName(QStringLiteral("Itens a conferir"));
    // Painted here, it is a list of cards to a screen reader, not a filler.
    giveAccessibleRole(this, QAccessible::List);
    // The keys mark the card in front as a click on it would.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    m_anim->setDuration(kFocusMs);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toDouble();
        update();
    });
    m_lookAnim = new QVariantAnimation(this);
    m_lookAnim->setDuration(kLookMs);
    m_lookAnim->setEasingCurve(QEasingCurve::OutCubic);
    m_lookAnim->setStartValue(0.0);
    m_lookAnim->setEndValue(1.0);
    connect(m_lookAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_lookProgress = v.toDouble();
        update();
    });
    // Resumed cards begin with their target at 1 and the starting look equal to it, so they appear
    // checked at once instead of easing in when the dialog opens.
    for (int i = 0; i < m_model.count(); ++i) m_lookTo.insert(i, m_model.isChecked(i) ? 1.0 : 0.0);
    m_lookFrom = m_lookTo;
    connect(&m_model, &FinalizeChecklistModel::changed, this, &ChecklistWheel::followChecks);
}

double ChecklistWheel::checkedAmount(int position) const {
    const double from = m_lookFrom.value(position, 0.0);
    const double to = m_lookTo.value(position, 0.0);
    // Linear between the two looks, as the easing curve has already shaped m_lookProgress. From 0
    // to 1 at progress 0.5 gives 0.5; a card whose two ends are equal stays still while others
    // move.
    return from + (to - from) * m_lookProgress;
}

void ChecklistWheel::followChecks() {
    bool moved = false;
    QMap<int, double> now;
    // Taken for all cards before any target changes, since checkedAmount() reads m_lookTo. In one
    // loop a card's new target would already distort the look it is supposed to start from.
    for (int i = 0; i < m_model.count(); ++i) now.insert(i, checkedAmount(i));
    for (int i = 0; i < m_model.count(); ++i) {
        const double target = m_model.isChecked(i) ? 1.0 : 0.0;
        // changed() also arrives on each tick of a hold, when no check has moved. Restarting only
        // on a new target keeps those ticks from setting a running ease back to its beginning.
        if (m_lookTo.value(i, 0.0) != target) moved = true;
        m_lookTo.insert(i, target);
    }
    if (moved) {
        // Each card eases from where it stands now towards its new look.
        m_lookFrom = now;
        m_lookProgress = 0.0;
        m_lookAnim->stop();
        m_lookAnim->start();
    }
    update();
}

void ChecklistWheel::jumpTo(int position) {
    // Stopped first, or the next step of a running turn would overwrite the offset set below.
    m_anim->stop();
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when its
    // upper bound is below the lower one.
    m_selected = std::clamp(position, 0, std::max(0, m_model.count() - 1));
    m_offset = m_selected;
    update();
}

void ChecklistWheel::animateTo(int position) {
    // m_selected is the target at once, while m_offset follows over the animation. The dialog
    // compares m_selected with the next required item, so a redraw during the turn does not cut it
    // short.
    m_selected = std::clamp(position, 0, std::max(0, m_model.count() - 1));
    m_anim->stop();
    // Starting from the current offset lets a new turn take over from an unfinished one without a
    // jump.
    m_anim->setStartValue(m_offset);
    m_anim->setEndValue(static_cast<double>(m_selected));
    m_anim->start();
}

// Maps a position to an angle on the cylinder, 0 being the front. With a height of 500 the radius
// is 400 and the neighbouring card sits at 126 * 0.95 / 400 = 0.30 rad: about 18 deep, scaled to
// 0.93 and centred some 118 pixels below the middle. Painting and hit testing both use this, so
// what is clicked is what is drawn.
ChecklistWheel::Placement ChecklistWheel::place(int position) const {
    namespace d = finalize_checklist_dialog_detail;
    Placement out;
    const double radius = height() * kDiameterRatio / 2.0;
    if (radius <= 0) return out;
    const double theta = (position - m_offset) * kCardHeight * kSqueeze / radius;
    // A quarter turn or more from the front is the back of the cylinder. The placement returned
    // keeps its default of not visible, as it does for a widget without height.
    if (std::abs(theta) >= M_PI / 2.0) return out;
    const double depth = radius * (1.0 - std::cos(theta));
    const double perspective = 1.0 / (1.0 + kPerspective * depth);
    double scale = perspective;
    double tilt = std::cos(theta);
    double centreY = height() / 2.0 + radius * std::sin(theta);
    if (const double amount = checkedAmount(position); amount > 0.0) {
        scale *= 1.0 - (1.0 - d::kCheckedScale) * amount;
        tilt *= std::cos(d::kCheckedTilt * amount);
        centreY -= d::kCheckedRaise * perspective * amount;
    }
    const double w = (width() - 24) * scale;
    const double h = (kCardHeight - 12) * tilt * perspective;
    // Near the edge a card flattens to a sliver and is dropped. At height 500 the fifth card away
    // would be about 3.4 pixels high, so it is not drawn and takes no clicks.
    out.visible = h > 4;
    out.rect = QRectF((width() - w) / 2.0, centreY - h / 2.0, w, h);
    out.scale = scale;
    out.tilt = tilt;
    return out;
}

QRect ChecklistWheel::cardRect(int position) const {
    const Placement p = place(position);
    return p.visible ? p.rect.toAlignedRect() : QRect();
}

QString ChecklistWheel::secondLine(int i) const {
    const FinalizeChecklistEntry& e = m_model.entries().at(i);
    if (m_model.isChecked(i))
        return m_model.mayUnmark(i) ? e.subtitle + QStringLiteral(" · toque para reconferir")
                                    : QStringLiteral("Conferido");
    const std::optional<int> next = m_model.nextRequired();
    // The wait is mentioned only for the item whose turn it is; items further on show their plain
    // subtitle.
    if (next && *next == i && !m_model.isUnlocked(i))
        return e.subtitle + QStringLiteral(" · aguarde liberação do botão");
    return e.subtitle;
}

// The words "check" and "circle" are not shown: paintEvent() compares them to choose a drawing,
// while anything else is written on the pill. A change to one of these strings has to be made in
// both places.
QString ChecklistWheel::rightSide(int i) const {
    if (m_model.isChecked(i)) return QStringLiteral("check");
    const std::optional<int> next = m_model.nextRequired();
    if (next && *next == i) {
        if (m_model.isUnlocked(i)) return QStringLiteral("Marcar");
        // The fallback covers the moment before the hold has been scheduled, so the card shows the
        // full 2 rather than an empty pill.
        return QString::number(m_model.countdown(i).value_or(FinalizeChecklistModel::kHoldSeconds));
    }
    return QStringLiteral("circle");
}

void ChecklistWheel::paintEvent(QPaintEvent*) {
    namespace d = finalize_checklist_dialog_detail;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = d::darkLook(this);
    const QColor card = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const std::optional<int> next = m_model.nextRequired();
    // Far cards first, so the nearer ones cover them.
    QList<int> order;
    for (int i = 0; i < m_model.count(); ++i) order.append(i);
    // Distance is measured from the turning offset, not from m_selected, so the overlap stays
    // right in the middle of a turn.
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return std::abs(a - m_offset) > std::abs(b - m_offset); });
    for (const int i : order) {
        const Placement p = place(i);
        if (!p.visible) continue;
        const bool checked = m_model.isChecked(i);
        const bool isNext = next && *next == i;
        QColor fill = card;
        QColor border = d::kGrey;
        if (checked) {
            fill = dark ? QColor(0x1B, 0x3A, 0x1F) : d::kPaleGreen;
            border = d::kGreen;
        } else if (isNext) {
            fill = dark ? QColor(0x4A, 0x33, 0x14) : d::kPaleOrange;
        }
        if (!checked && i == m_selected) border = d::kOrange;
        // Cards fade as they tilt away: a tilt of 0.5 gives 0.6, anything from about 0.84 up is
        // opaque, and 0.25 is the floor.
        painter.setOpacity(std::clamp(p.tilt * 1.2, 0.25, 1.0));
        QPainterPath path;
        path.addRoundedRect(p.rect, 14, 14);
        painter.fillPath(path, fill);
        painter.setPen(QPen(border, checked || (!checked && i == m_selected) ? 2.0 : 1.0));
        painter.drawPath(path);

        const double s = std::min(1.0, p.tilt * p.scale + 0.1);
        // The right margin leaves room for the mark or pill. At full size the pill is centred 70
        // pixels from the edge and reaches 52 further, 122 in all, so text ending at 130 does not
        // run into it.
        const QRectF inner = p.rect.adjusted(18, 8, -130 * p.scale, -8);
        QFont titleFont = font();
        // The lower bound of 6 points applies to the other texts on the card too and keeps far
        // cards from asking for a tiny or negative size.
        titleFont.setPointSizeF(std::max(6.0, font().pointSizeF() * 1.25 * s));
        titleFont.setBold(isNext);
        QFont subFont = font();
        subFont.setPointSizeF(std::max(6.0, font().pointSizeF() * s));
        painter.setPen(text);
        painter.setFont(titleFont);
        const QFontMetricsF tm(titleFont);
        const QRectF titleRect(inner.left(), inner.center().y() - tm.height(), inner.width(), tm.height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         tm.elidedText(m_model.entries().at(i).title, Qt::ElideRight, inner.width()));
        painter.setFont(subFont);
        const QFontMetricsF sm(subFont);
        const QColor checkedText = dark ? QColor(0x81, 0xC7, 0x84) : d::kGreen;
        painter.setPen(checked ? checkedText : palette().color(QPalette::PlaceholderText));
        const QRectF subRect(inner.left(), inner.center().y() + 2, inner.width(), sm.height() * 1.2);
        painter.drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                         sm.elidedText(secondLine(i), Qt::ElideRight, inner.width()));

        const QString right = rightSide(i);
        const double size = 34 * s;
        const QPointF c(p.rect.right() - 70 * p.scale, p.rect.center().y());
        if (right == QLatin1String("check")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(d::kGreen);
            painter.drawEllipse(c, size / 2, size / 2);
            painter.setPen(QPen(Qt::white, 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(
                QPolygonF({c + QPointF(-size * 0.22, 0), c + QPointF(-size * 0.05, size * 0.18),
                           c + QPointF(size * 0.25, -size * 0.18)}));
        } else if (right == QLatin1String("circle")) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(d::kGrey, 2 * s));
            painter.drawEllipse(c, size / 2, size / 2);
        } else {
            // Only "Marcar" gets the green pill; the remaining case is the number of seconds,
            // drawn in grey as a button not yet ready.
            const bool enabled = right == QLatin1String("Marcar");
            const QRectF button(c.x() - 52 * s, c.y() - 20 * s, 104 * s, 40 * s);
            QPainterPath pill;
            pill.addRoundedRect(button, 20 * s, 20 * s);
            painter.fillPath(
                pill, enabled ? d::kGreen : (dark ? QColor(0x55, 0x55, 0x55) : QColor(0xE0, 0xE0, 0xE0)));
            painter.setPen(enabled ? QColor(Qt::white)
                                   : (dark ? QColor(0xBB, 0xBB, 0xBB) : QColor(0x75, 0x75, 0x75)));
            QFont bf = font();
            bf.setBold(true);
            bf.setPointSizeF(std::max(6.0, font().pointSizeF() * s));
            painter.setFont(bf);
            painter.drawText(button, Qt::AlignCenter, right);
        }
        // The check mark leaves a green brush behind, and drawPath() would fill the next card with
        // it when drawing the border.
        painter.setBrush(Qt::NoBrush);
    }
    if (hasFocus()) {
        // The same 2 px ring the other controls show, along the wheel's edge.
        painter.setOpacity(1.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(focusRingColor(palette().color(QPalette::Window)), 2.0));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void ChecklistWheel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the number pad arrives with the keypad modifier, so both states count as
    // unmodified. Every other key goes to the base class, which lets it travel on to the dialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only the position is reported; whether the card may be marked or unmarked is decided
            // in the model, exactly as for a click.
            if (m_model.count() > 0) Q_EMIT cardClicked(m_selected);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ChecklistWheel::mousePressEvent(QMouseEvent* event) {
    // The nearest card under the pointer.
    int best = -1;
    double bestDistance = 1e9;
    for (int i = 0; i < m_model.count(); ++i) {
        const Placement p = place(i);
        if (!p.visible || !p.rect.contains(event->position())) continue;
        // Cards overlap, so several may contain the point. The one closest to the front is taken,
        // which matches the paint order and is therefore the card seen there.
        const double distance = std::abs(i - m_offset);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best >= 0) Q_EMIT cardClicked(best);
    event->accept();
}

void ChecklistWheel::wheelEvent(QWheelEvent* event) {
    // Only the program turns the wheel.
    event->accept();
}

// --- The dialog --------------------------------------------------------------------------------

QSize FinalizeChecklistDialog::sizeForHost(const QSize& host) {
    // A window of 1366 x 768 gives 1325 x 714: the products 1325.02 and 714.24 are cut to whole
    // pixels before the limits apply.
    const int width = std::clamp(static_cast<int>(host.width() * 0.97), 360, 1450);
    const int height = std::clamp(static_cast<int>(host.height() * 0.93), 420, 1040);
    return {width, height};
}

int FinalizeChecklistDialog::wheelHeightFor(int maxContentHeight) {
    const double card = ChecklistWheel::kCardHeight;
    // The limits are 403.2 and 957.6 pixels, counted in cards. A height of 714 gives 514, and
    // anything up to 560 ends at 403.
    return static_cast<int>(std::clamp(maxContentHeight * 0.72, 3.2 * card, 7.6 * card));
}

FinalizeChecklistDialog::FinalizeChecklistDialog(
    QString confirmLabel, QString description, QList<FinalizeChecklistEntry> entries, QString operationLabel,
    bool allowRecheckAll, const FinalizeChecklistProgress& initial,
    std::function<void(FinalizeChecklistProgress)> onProgressChanged, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_onProgress(std::move(onProgressChanged)),
      m_allowRecheck(allowRecheckAll) {
    closeWithOwner(this, parent);
    namespace d = finalize_checklist_dialog_detail;
    setObjectName(QStringLiteral("finalizeChecklistDialog"));
    setWindowTitle(QStringLiteral("Checklist de conferência - ") + operationLabel);
    setModal(true);
    // The model takes the dialog as parent, which ties its lifetime to the dialog and lets tick()
    // see whether the dialog is still shown.
    m_model = new FinalizeChecklistModel(std::move(entries), initial, this);

    const QSize host = parent ? parent->window()->size() : QSize(1366, 768);
    const QSize size = sizeForHost(host);
    // Within the window it covers, when the window is smaller than the clamp's floor.
    resize(std::min(size.width(), std::max(360, host.width())),
           std::min(size.height(), std::max(420, host.height())));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("checklistTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    column->addWidget(title);
    auto* desc = new QLabel(description, this);
    desc->setObjectName(QStringLiteral("checklistDescription"));
    desc->setWordWrap(true);
    column->addWidget(desc);
    m_resumedLabel = new QLabel(this);
    m_resumedLabel->setObjectName(QStringLiteral("checklistResumed"));
    m_resumedLabel->setStyleSheet(QStringLiteral("color: #2E7D32; font-weight: 600;"));
    column->addWidget(m_resumedLabel);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("checklistCount"));
    QFont cf = m_countLabel->font();
    cf.setBold(true);
    m_countLabel->setFont(cf);
    column->addWidget(m_countLabel);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("checklistProgress"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    // A range from 0 to 0 would turn the bar into a busy indicator, hence at least 1.
    m_bar->setRange(0, std::max(1, m_model->count()));
    column->addWidget(m_bar);
    m_wheel = new ChecklistWheel(*m_model, this);
    // At least the card in front whole (a short screen at a large scale still shows the buttons).
    m_wheel->setMinimumHeight(
        std::min(wheelHeightFor(size.height()), std::max(ChecklistWheel::kCardHeight + 40, height() - 260)));
    // For a dialog 714 high the minimum above is min(514, max(166, 454)) = 454; the stretch then
    // gives the wheel the height the other rows leave over.
    column->addWidget(m_wheel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    // Enter presses the button that has the focus; the wheel takes Enter for its card.
    m_cancel->setAutoDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    m_recheck = new QPushButton(QStringLiteral("Conferir novamente"), this);
    m_recheck->setAutoDefault(true);
    m_recheck->setVisible(false);
    buttons->addWidget(m_recheck);
    m_confirm = new QPushButton(confirmLabel, this);
    m_confirm->setObjectName(QStringLiteral("checklistConfirm"));
    m_confirm->setAutoDefault(true);
    m_confirm->setIcon(appIcon(AppIcon::check, Qt::white, 18));
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #2E7D32; color: white; border: none;"
                       " border-radius: 6px; padding: 8px 18px; }"
                       "QPushButton:disabled { background-color: #9E9E9E; color: #EEEEEE; }") +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      QColor(0x2E, 0x7D, 0x32), QStringLiteral("6px 16px"), 6));
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // Progress is handed out on cancelling as well, so the caller can offer it as the initial
    // progress next time. done() is called directly because reject() is overridden to do nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        emitProgress();
        done(QDialog::Rejected);
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_model->allChecked()) return;
        emitProgress();
        done(QDialog::Accepted);
    });
    connect(m_recheck, &QPushButton::clicked, m_model, &FinalizeChecklistModel::conferirNovamente);
    connect(m_wheel, &ChecklistWheel::cardClicked, m_model, &FinalizeChecklistModel::toggle);
    // The wheel connected its own slot to changed() when it was built, and Qt calls slots in
    // connection order, so the cards have their new targets before this redraw runs.
    connect(m_model, &FinalizeChecklistModel::changed, this, &FinalizeChecklistDialog::redraw);
    connect(m_model, &FinalizeChecklistModel::progressChanged, this, &FinalizeChecklistDialog::emitProgress);
    connect(m_model, &FinalizeChecklistModel::focusRequested, this, [this](int position, bool animated) {
        if (animated)
            m_wheel->animateTo(position);
        else
            m_wheel->jumpTo(position);
        // The position asked for may already be checked. With 0 and 2 of four items resumed,
        // marking 1 asks for 2, and this redraw takes the wheel on to 3.
        redraw();
    });
    // The model emits nothing while it is built, so the first state is fetched by hand: the wheel
    // goes to the first open item, or to the last when all are checked, and redraw() starts the
    // first hold.
    m_wheel->jumpTo(m_model->nextRequired().value_or(std::max(0, m_model->count() - 1)));
    redraw();
    // The keys start where the hand does: on the card to mark.
    m_wheel->setFocus(Qt::OtherFocusReason);
}

// Derives every label, button and the bar from the model, so it can be called at any time and in
// any number. It runs on each tick of a hold too.
void FinalizeChecklistDialog::redraw() {
    const int checked = m_model->checkedCount();
    const int total = m_model->count();
    const bool resumed = m_model->resumedCount() > 0 && checked > 0;
    m_resumedLabel->setVisible(resumed);
    if (resumed)
        m_resumedLabel->setText(QStringLiteral("Progresso retomado: ") + QString::number(checked) +
                                QStringLiteral(" item(ns) já conferido(s)."));
    m_countLabel->setText(QString::number(checked) + QStringLiteral(" de ") + QString::number(total) +
                          QStringLiteral(" itens conferidos"));
    m_bar->setValue(checked);
    m_recheck->setVisible(m_allowRecheck && checked > 0);
    m_confirm->setEnabled(m_model->allChecked());
    m_model->scheduleDelayedMarkUnlock();
    // The operator always faces the item to mark.
    if (const std::optional<int> next = m_model->nextRequired(); next && m_wheel->selected() != *next)
        m_wheel->jumpTo(*next);
    m_wheel->update();
}

void FinalizeChecklistDialog::emitProgress() {
    // The callback is optional, and calling an empty std::function would throw.
    if (m_onProgress) m_onProgress(m_model->progress());
}

void FinalizeChecklistDialog::reject() {
    // A click outside or Escape does not close it; only "Cancelar" does.
}

OwnedTask<bool> showFinalizeChecklistDialog(
    QWidget* context, QString confirmLabel, QString description, QList<FinalizeChecklistEntry> entries,
    QString operationLabel, bool allowRecheckAll, FinalizeChecklistProgress initialCheckedByEntryId,
    std::function<void(FinalizeChecklistProgress)> onProgressChanged) {
    // Checked before a dialog exists, so an empty list neither shows anything nor calls
    // onProgressChanged.
    if (entries.isEmpty()) co_return true;
    // The dialog may be destroyed together with its parent while the coroutine waits. The QPointer
    // turns null in that case, and the answer is then false instead of a read from a deleted
    // object.
    QPointer<FinalizeChecklistDialog> dialog = new FinalizeChecklistDialog(
        std::move(confirmLabel), std::move(description), std::move(entries), std::move(operationLabel),
        allowRecheckAll, initialCheckedByEntryId, std::move(onProgressChanged), context);
    // open() returns at once, unlike exec(), which would run its own event loop; the waiting is
    // left to the co_await below.
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    const bool confirmed = dialog && dialog->result() == QDialog::Accepted;
    // Deleted through the event loop, since the coroutine may be resuming from inside one of the
    // dialog's own signals.
    if (dialog) dialog->deleteLater();
    co_return confirmed;
}

OwnedTask<void> showOrderItemsConsultDialog(QWidget* context, QList<FinalizeChecklistEntry> entries,
                                            QString contextChip, QString totalText) {
    if (entries.isEmpty()) {
        // The snack bar needs a visible place to appear; without one the call ends silently.
        if (context && context->isVisible())
            SnackBar::show(context, QStringLiteral("Nenhum item para conferir."), 4000);
        co_return;
    }
    // Built without a parent, as the dialog that will show it does not exist yet; it is handed
    // over through options.details.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("consultItems"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    for (int i = 0; i < entries.size(); ++i) {
        // The line comes before every row but the first, so three items get two lines and none
        // trails at the end.
        if (i > 0) {
            auto* line = new QFrame(list);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            column->addWidget(line);
        }
        auto* row = new QHBoxLayout;
        auto* number = new QLabel(QString::number(i + 1), list);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(24, 24);
        number->setStyleSheet(
            QStringLiteral("border-radius: 12px; background-color: #2E7D32; color: white;"));
        row->addWidget(number, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(entries[i].title, list);
        QFont bf = title->font();
        bf.setBold(true);
        title->setFont(bf);
        title->setWordWrap(true);
        auto* subtitle = new QLabel(entries[i].subtitle, list);
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    // A total of nothing but spaces counts as not given, so no lone "Total: " appears.
    if (!totalText.trimmed().isEmpty()) {
        auto* total = new QLabel(QStringLiteral("Total: ") + totalText, list);
        total->setObjectName(QStringLiteral("consultTotal"));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bf = total->font();
        bf.setBold(true);
        total->setFont(bf);
        column->addWidget(total);
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Conferir itens");
    options.contextChip = contextChip;
    options.message =
        QStringLiteral("Consulte pesos, quantidades e valores. Nenhuma alteração é feita aqui.");
    options.details = list;
    options.detailsMaxHeight = 360;
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("fechar"), true, false}};
    (void)co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::normal);
}

}  // namespace vk
