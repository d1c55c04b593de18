/*
 * Draws a drum of text options and turns it by drag, fling, tap, mouse wheel or keys until one
 * option rests in the middle. A fractional m_position, counted in options, drives layout, look and
 * painting: 1.5 lies midway between options 1 and 2. Input leads to animateToIndex, which ticks
 * frames from the shared Clock and ends in onAnimComplete, where the owner's callback runs if the
 * resting index differs from the last one reported. The lens and text styles trail behind through
 * tweens that syncLook retargets, on a ticker of their own. Slot widths must be measured before
 * syncLook reads them.
 */
#include "presentation/widgets/wheel_selector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vk {

namespace wheel_selector_detail {

// The share of a fling's speed left after one second: the speed at time t is v * 0.12^t.
constexpr double kFrictionDrag = 0.12;
constexpr double kFlingStep = 0.016;
constexpr double kFlingHorizon = 0.85;
constexpr double kVelocityTolerance = 0.001;
constexpr qint64 kVelocityWindowMs = 100;
constexpr qint64 kStoppedPointerMs = 40;
constexpr double kDragSlop = 2.0;
constexpr double kLensHeight = 44.0;
// Counted in options from the centre: at rest two neighbours show on each side, and the third
// appears once the drum has turned 0.4 towards it.
constexpr double kHiddenBeyond = 2.6;

// Font sizes are given in logical pixels; Qt's point sizes assume 72 per inch of 96 px.
QFont fontOfPixels(QFont font, double px, int weight) {
    font.setPointSizeF(px * 0.75);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

// k runs from 0 (all a) to 1 (all b). Alpha is blended too, which paintEvent uses to go from faint
// resting text to opaque white.
QColor mix(const QColor& a, const QColor& b, double k) {
    auto lerp = [k](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * k)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Text kept this far from either end of the drum, clear of its rounding.
constexpr double kEndClearance = 8.0;
// Options never drawn closer together than this share of their slots.
constexpr double kLeastSqueeze = 0.5;

// How close an option at that distance from the centre is drawn to the centre's look (0..1).
double closeness(double distance) {
    // The centre's look is gone 1.35 options away; at distance 1 the remaining 0.26 is eased to
    // about 0.59.
    return WheelSelector::easeOutCubic(std::clamp(1.0 - distance / 1.35, 0.0, 1.0));
}

// The scale of an option's text at that distance from the centre, with the settle flash.
double scaleAt(double distance, double pulse) {
    const double g = closeness(distance);
    // Far text is drawn at 0.82 of its size and centred text at 1.12; a full pulse lifts the
    // centre to 1.17 * 1.05, about 1.23.
    return (0.82 + (1.12 + 0.05 * pulse - 0.82) * g) * (1 + 0.05 * pulse);
}

// Round half away from zero, as the drum's nearest option is defined.
int roundAway(double v) {
    // A bare cast would cut towards zero. Here 1.5 gives 2 and -0.5 gives -1, which nearestIndex
    // then clamps to 0.
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// What a screen reader hears of the drum: a choice box (one option of a few, turned with the
// arrows) under its name, its value the option at rest; a plain widget would read as a filler.
class WheelSelectorAccessible : public QAccessibleWidget {
  public:
    explicit WheelSelectorAccessible(WheelSelector* drum) : QAccessibleWidget(drum, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        const auto* drum = static_cast<const WheelSelector*>(widget());
        // Read from the last reported index and not from the moving position, so options passing
        // by during a turn do not become the value.
        const int at = drum->lastReportedIndex();
        return at >= 0 && at < drum->items().size() ? drum->items().at(at) : QString();
    }
};

// Null lets Qt go on to its other factories. Qt also tries the names of an object's base classes,
// so a subclass can arrive here under this name and the cast still holds. Qt owns the returned
// interface.
QAccessibleInterface* accessibleDrum(const QString& className, QObject* object) {
    if (className != QLatin1String(WheelSelector::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new WheelSelectorAccessible(static_cast<WheelSelector*>(object));
}

}  // namespace wheel_selector_detail

WheelSelector::WheelSelector(QStringList items, int selectedIndex, ChangedCallback onChanged, bool enabled,
                             int height, QWidget* parent)
    : QWidget(parent),
      m_items(std::move(items)),
      m_selectedIndex(selectedIndex),
      m_onChanged(std::move(onChanged)),
      m_height(height) {
    setObjectName(QStringLiteral("wheelSelector"));
    setEnabled(enabled);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A keyboard screen: the drum is reached with Tab and turned with the arrows.
    setFocusPolicy(Qt::StrongFocus);
    // Qt's accessibility asks its factories for every class it meets: the drum's, once.
    static const bool faceInstalled = [] {
        QAccessible::installFactory(&wheel_selector_detail::accessibleDrum);
        return true;
    }();
    Q_UNUSED(faceInstalled);
    // The given index may lie outside the list. The drum starts on the clamped one and counts it
    // as already reported, so the callback does not run for it.
    m_lastReported = clampIndex(selectedIndex);
    m_position = m_lastReported;
    // The widths come first, since syncLook sizes the lens from the nearest option's slot. Its
    // false makes the look jump, so the drum first appears settled.
    recomputeSlotWidths();
    syncLook(false);
    updateCursor();
}

WheelSelector::~WheelSelector() {
    m_ticker.stop();
    m_lookTicker.stop();
    Clock& clock = Clock::instance();
    // Both scheduled callbacks capture this, so neither may stay pending once the drum is gone.
    if (m_completion) clock.cancel(m_completion);
    if (m_pulseTimer) clock.cancel(m_pulseTimer);
}

// --- Owner's updates ---------------------------------------------------------------------------

void WheelSelector::setSelectedIndex(int index) {
    const int previous = m_selectedIndex;
    m_selectedIndex = index;
    // An index set during a drag or a move is recorded but does not turn the drum. Otherwise the
    // drum turns as it does for a tap, and when it comes to rest on an index not yet reported the
    // callback tells the owner of it too.
    if (index == previous || m_dragging || m_move) return;
    const int target = clampIndex(index);
    if (target != nearestIndex(m_position)) animateToIndex(target);
}

std::optional<int> WheelSelector::moveTarget() const {
    if (!m_move) return std::nullopt;
    return m_move->target;
}

std::optional<int> WheelSelector::moveDurationMs() const {
    if (!m_move) return std::nullopt;
    return m_move->durationMs;
}

// --- Geometry ----------------------------------------------------------------------------------

int WheelSelector::clampIndex(int index) const {
    const int n = static_cast<int>(m_items.size());
    // An empty list also gives 0, so a caller must check for entries before indexing with the
    // result.
    if (n == 0) return 0;
    return std::clamp(index, 0, n - 1);
}

int WheelSelector::nearestIndex(double position) const {
    return clampIndex(wheel_selector_detail::roundAway(position));
}

void WheelSelector::recomputeSlotWidths() {
    namespace d = wheel_selector_detail;
    m_slotWidths.clear();
    m_restingTextWidths.clear();
    m_selectedTextWidths.clear();
    // The first pair of fonts sizes the slot, by the wider of the two; the second pair measures
    // the text at both ends of its style change. The three vectors keep one entry per item, in
    // item order.
    const QFontMetricsF base(d::fontOfPixels(font(), 14, 500));
    const QFontMetricsF bold(d::fontOfPixels(font(), 15, 700));
    const QFontMetricsF resting(d::fontOfPixels(font(), 13, 500));
    const QFontMetricsF selected(d::fontOfPixels(font(), 14.5, 700));
    for (const QString& item : m_items) {
        const double widest = std::max(base.horizontalAdvance(item), bold.horizontalAdvance(item));
        m_slotWidths.push_back(std::max(widest + 36.0, static_cast<double>(kMinSlotWidth)));
        m_restingTextWidths.push_back(resting.horizontalAdvance(item));
        m_selectedTextWidths.push_back(selected.horizontalAdvance(item));
    }
}

// The factor that pulls the options together when the drum is narrow. It takes the tightest case
// over every resting option, not the current one, so the spacing does not change while the drum
// turns. In a drum 300 wide, room is 142; a text of half width 30 at offset 160 would end at 190,
// so the factor becomes (142 - 30) / 160 = 0.7.
double WheelSelector::squeeze() const {
    namespace d = wheel_selector_detail;
    // Every option drawn while another one rests in the middle keeps its text inside the drum's
    // ends, clear of their rounding.
    const double room = drumWidth() / 2 - d::kEndClearance;
    double factor = 1.0;
    const int n = static_cast<int>(m_slotWidths.size());
    for (int rest = 0; rest < n; ++rest) {
        for (int i = 0; i < n; ++i) {
            const double distance = std::abs(i - rest);
            if (i == rest || distance > d::kHiddenBeyond) continue;
            const double offset = std::abs(slotCenter(i) - slotCenter(rest));
            // Half the text as painted: cut 8 short of the slot, where paintEvent elides it, then
            // scaled for its distance.
            const double halfText =
                std::min(m_restingTextWidths[i], m_slotWidths[i] - 8) * d::scaleAt(distance, 0) / 2;
            if (offset > 0 && offset + halfText > room) factor = std::min(factor, (room - halfText) / offset);
        }
    }
    // A text wider than the room can make the factor negative; the lower bound catches that and
    // keeps the options apart.
    return std::clamp(factor, d::kLeastSqueeze, 1.0);
}

double WheelSelector::totalTrackWidth() const {
    double total = 0;
    for (double w : m_slotWidths) total += w;
    return total;
}

double WheelSelector::averageSlotWidth() const {
    if (m_slotWidths.empty()) return kMinSlotWidth;
    return totalTrackWidth() / static_cast<double>(m_slotWidths.size());
}

double WheelSelector::slotCenter(int index) const {
    double before = 0;
    for (int i = 0; i < index && i < static_cast<int>(m_slotWidths.size()); ++i) before += m_slotWidths[i];
    const double own = index >= 0 && index < static_cast<int>(m_slotWidths.size()) ? m_slotWidths[index] : 0;
    return before + own / 2;
}

// Slots differ in width, so the position is interpolated between two slot centres: slots of 100
// and 140 have centres 50 and 170, and position 0.25 gives 80. Past either end the result stays at
// the end slot's centre.
double WheelSelector::trackCenterAt(double position) const {
    const int n = static_cast<int>(m_slotWidths.size());
    if (n == 0) return 0;
    const int i0 = std::clamp(static_cast<int>(std::floor(position)), 0, n - 1);
    const int i1 = std::clamp(i0 + 1, 0, n - 1);
    const double t = std::clamp(position - i0, 0.0, 1.0);
    const double a = slotCenter(i0);
    const double b = slotCenter(i1);
    return a + (b - a) * t;
}

double WheelSelector::drumWidth() const {
    const double w = width();
    return std::isfinite(w) && w > 0 ? w : kDefaultWidth;
}

// Places the slot by its squeezed distance from the middle of the drum; the box itself keeps its
// full slot width. An empty rect means out of range or too far away: painting skips such an option
// and a tap cannot hit it.
QRectF WheelSelector::optionRect(int index) const {
    if (index < 0 || index >= static_cast<int>(m_slotWidths.size())) return {};
    if (std::abs(index - m_position) > wheel_selector_detail::kHiddenBeyond) return {};
    const double w = m_slotWidths[index];
    const double centre = drumWidth() / 2 + (slotCenter(index) - trackCenterAt(m_position)) * squeeze();
    return QRectF(centre - w / 2, 0, w, m_height);
}

QRectF WheelSelector::optionTextRect(int index) const {
    const QRectF box = optionRect(index);
    if (box.isEmpty()) return {};
    const double distance = std::abs(index - m_position);
    const double k = selectedStyle(index);
    // The width follows the style change: 40 at rest and 48 selected give 44 halfway. The cap of 8
    // less than the box and the scale below are the ones paintEvent uses and have to change
    // together with them.
    const double text =
        m_restingTextWidths[index] + (m_selectedTextWidths[index] - m_restingTextWidths[index]) * k;
    const double drawn = std::min(text, box.width() - 8) * wheel_selector_detail::scaleAt(distance, m_pulse);
    return QRectF(box.center().x() - drawn / 2, box.top(), drawn, box.height());
}

QSize WheelSelector::sizeHint() const {
    return QSize(kDefaultWidth, m_height);
}

QSize WheelSelector::minimumSizeHint() const {
    return QSize(kMinSlotWidth, m_height);
}

// --- Look --------------------------------------------------------------------------------------

double WheelSelector::LookTween::valueAt(qint64 nowMs) const {
    const double t = std::clamp(static_cast<double>(nowMs - startMs) / kLookMs, 0.0, 1.0);
    return from + (to - from) * WheelSelector::easeOutCubic(t);
}

void WheelSelector::LookTween::retarget(double target, qint64 nowMs) {
    // syncLook comes here on every frame of a move. Without this return an unchanged target would
    // restart the tween each time and hold it back from arriving.
    if (target == to) return;
    // The current value has to be read before to and startMs change. A tween from 0 to 1 stands at
    // 0.875 at half its time, and a turn back then starts from 0.875 without a jump.
    from = valueAt(nowMs);
    to = target;
    startMs = nowMs;
}

// Derives from m_position and m_pulse where the lens and each option's style should be heading.
// While the look ticker runs, further calls just change the targets; the ticker repaints until
// every tween has arrived and then stops itself.
void WheelSelector::syncLook(bool animate) {
    const qint64 now = Clock::instance().monotonicMs();
    const int nearest = nearestIndex(m_position);
    const double slot = m_slotWidths.empty() ? kMinSlotWidth : m_slotWidths[nearest];
    const double width = slot + 8 + 6 * m_pulse;
    const double height = wheel_selector_detail::kLensHeight + 4 * m_pulse;
    m_styles.resize(m_items.size());
    if (!animate) {
        m_lensWidth.jump(width);
        m_lensHeight.jump(height);
        m_lensGlow.jump(m_pulse);
        // The limit lies just under half an option: at position 1.5 options 1 and 2 are both 0.5
        // away and neither is styled as selected, while at 1.6 option 2 is 0.4 away and is.
        for (int i = 0; i < static_cast<int>(m_styles.size()); ++i)
            m_styles[i].jump(std::abs(i - m_position) < 0.48 ? 1.0 : 0.0);
        return;
    }
    m_lensWidth.retarget(width, now);
    m_lensHeight.retarget(height, now);
    m_lensGlow.retarget(m_pulse, now);
    for (int i = 0; i < static_cast<int>(m_styles.size()); ++i)
        m_styles[i].retarget(std::abs(i - m_position) < 0.48 ? 1.0 : 0.0, now);
    if (m_lookTicker.isActive()) return;
    m_lookTicker.start(Clock::instance(), kFrameMs, [this] {
        const qint64 t = Clock::instance().monotonicMs();
        bool running = m_lensWidth.runningAt(t) || m_lensHeight.runningAt(t) || m_lensGlow.runningAt(t);
        for (const LookTween& tween : m_styles) running = running || tween.runningAt(t);
        // Repaints before the stop below, so the frame on which the last tween arrives is drawn
        // too.
        update();
        if (!running) m_lookTicker.stop();
    });
}

QSizeF WheelSelector::lensSize() const {
    const qint64 now = Clock::instance().monotonicMs();
    return QSizeF(m_lensWidth.valueAt(now), m_lensHeight.valueAt(now));
}

double WheelSelector::selectedStyle(int index) const {
    if (index < 0 || index >= static_cast<int>(m_styles.size())) return 0;
    return m_styles[index].valueAt(Clock::instance().monotonicMs());
}

// --- Motion ------------------------------------------------------------------------------------

double WheelSelector::easeOutCubic(double t) {
    const double u = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - u * u * u;
}

int WheelSelector::durationForDistance(double distance) {
    const double d = std::abs(distance);
    // The extra 0.05 leaves slack for a position slightly off a whole option. Beyond two, each
    // option adds 80 ms: 3 gives 330, 4 gives 410, and 5 is held at 420.
    if (d <= 1.05) return 150;
    if (d <= 2.05) return 250;
    const int ms = static_cast<int>(std::lround(250.0 + 80.0 * (d - 2.0)));
    return std::clamp(ms, 250, 420);
}

// Finds where a fling would coast to, without moving the drum. It follows the slowing motion in
// steps and ends early once the speed falls below the tolerance. From position 0 at 5 options per
// second it reaches about 1.97, so the drum heads for option 2. A speed already under the
// tolerance returns the position unchanged.
double WheelSelector::flingProjection(double position, double velocity) {
    namespace d = wheel_selector_detail;
    const double logDrag = std::log(d::kFrictionDrag);
    auto x = [&](double t) { return position + velocity * (std::pow(d::kFrictionDrag, t) - 1.0) / logDrag; };
    auto done = [&](double t) {
        return std::abs(velocity * std::pow(d::kFrictionDrag, t)) < d::kVelocityTolerance;
    };
    double projected = position;
    // 0.85 / 0.016 is 53.125, so the last step is 53, at 0.848 s. The tiny addend keeps a whole
    // quotient from dropping by one through rounding.
    const int steps = static_cast<int>(std::floor(d::kFlingHorizon / d::kFlingStep + 1e-9));
    for (int k = 0; k <= steps; ++k) {
        const double t = k * d::kFlingStep;
        if (done(t)) break;
        projected = x(t);
    }
    return projected;
}

// Leaves m_position where the move had got to and reports nothing, so a new move or a drag can
// carry on from there.
void WheelSelector::stopMove() {
    m_ticker.stop();
    if (m_completion) Clock::instance().cancel(m_completion);
    m_completion = 0;
    m_move.reset();
}

// Starts from the present position, so a new target in mid-move takes over without a jump. The
// ticker just draws the frames; the end comes from a completion scheduled separately, whether or
// not a tick falls on it.
void WheelSelector::animateToIndex(int index) {
    const int target = clampIndex(index);
    const double distance = std::abs(target - m_position);
    stopMove();
    Clock& clock = Clock::instance();
    Move move;
    move.from = m_position;
    move.target = target;
    move.durationMs = durationForDistance(distance);
    move.startMs = clock.monotonicMs();
    m_move = move;
    m_ticker.start(clock, kFrameMs, [this] { onAnimTick(); });
    m_completion = clock.schedule(move.durationMs, this, [this] {
        // This id has fired, so it is cleared first: the owner's callback may start another move,
        // and its stopMove should not cancel a spent id.
        m_completion = 0;
        onAnimComplete();
    });
}

void WheelSelector::onAnimTick() {
    if (!m_move) return;
    const qint64 elapsed = Clock::instance().monotonicMs() - m_move->startMs;
    // For a move from 0 to 2 in 250 ms, 125 ms gives t = 0.5, eased to 0.875, and so position
    // 1.75. The max avoids dividing by zero, the min holds a late frame at the target.
    const double t = std::min(1.0, static_cast<double>(elapsed) / std::max(1, m_move->durationMs));
    m_position = m_move->from + (m_move->target - m_move->from) * easeOutCubic(t);
    syncLook();
    update();
}

void WheelSelector::onAnimComplete() {
    if (!m_move) return;
    m_ticker.stop();
    // The last frame may have come just before the end: the move's end value is its target.
    m_position = m_move->target;
    // The move ends before the callback runs, because setSelectedIndex does not turn the drum
    // while m_move is set. An owner that answers with the same index finds the drum already there,
    // and nothing moves.
    m_move.reset();
    const int i = nearestIndex(m_position);
    m_position = i;
    // A move that comes back to the reported option tells nobody, but still gets its pulse below.
    if (i != m_lastReported) {
        m_lastReported = i;
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent changed(this, m_items.value(i));
            QAccessible::updateAccessibility(&changed);
        }
        // The callback must not delete the drum, whose members are used right after it.
        if (m_onChanged) m_onChanged(i);
    }
    runSnapPulse();
    syncLook();
    update();
}

void WheelSelector::runSnapPulse() {
    Clock& clock = Clock::instance();
    // A second settle during a pulse starts the time again; the older timer would otherwise end
    // the new pulse early.
    if (m_pulseTimer) clock.cancel(m_pulseTimer);
    m_pulse = 1;
    m_pulseTimer = clock.schedule(kPulseMs, this, [this] {
        m_pulseTimer = 0;
        m_pulse = 0;
        syncLook();
        update();
    });
}

// Grabbing a turning drum freezes it where it is, and the target of the interrupted move is not
// reported.
void WheelSelector::handleDragStart() {
    stopMove();
    m_dragging = true;
    updateCursor();
    update();
}

void WheelSelector::handleDragUpdate(double dx) {
    if (m_slotWidths.empty()) return;
    const double n = static_cast<double>(m_slotWidths.size());
    // Pulling to the right brings back earlier options: 50 px with slots averaging 100 lowers the
    // position by 0.5. The drum can be pulled kOvershoot past its ends; the release then returns
    // it, since nearestIndex clamps.
    m_position = std::clamp(m_position - dx / averageSlotWidth(), -kOvershoot, n - 1 + kOvershoot);
    syncLook();
    update();
}

void WheelSelector::handleDragEnd(double velocityX) {
    m_dragging = false;
    m_pressed = false;
    updateCursor();
    if (std::abs(velocityX) > kFlingSpeed)
        animateWithFling(velocityX);
    else
        animateToIndex(nearestIndex(m_position));
}

// Turns the pointer's px per second into options per second, with the sign reversed: -500 at an
// average slot of 100 is 5. The projected spot is rounded and clamped, so a fling also ends on an
// option.
void WheelSelector::animateWithFling(double vx) {
    const double v = -vx / averageSlotWidth();
    stopMove();
    animateToIndex(nearestIndex(flingProjection(m_position, v)));
}

void WheelSelector::handleTapOnIndex(int index) {
    // A tap on the centred option changes nothing at rest, but during a move it makes the drum
    // settle on that option.
    if (index == nearestIndex(m_position) && !m_move) return;
    animateToIndex(index);
}

// Keys count from where the drum is heading: three quick presses of Right from option 0 lead to 3,
// even before the drum has reached 1.
int WheelSelector::targetIndex() const {
    return m_move ? m_move->target : nearestIndex(m_position);
}

// Runs the move's usual end at once, so the owner has the new index before keyPressEvent passes
// Enter on. The scheduled completion is cancelled first, or it could later end a newer move too
// soon.
void WheelSelector::settleNow() {
    if (!m_move) return;
    if (m_completion) Clock::instance().cancel(m_completion);
    m_completion = 0;
    onAnimComplete();
}

void WheelSelector::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is left out because keypad keys carry it, and on macOS the arrow keys as
    // well; with it they would count as modified and be passed on.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!isEnabled() || m_items.isEmpty() || m_dragging || others.toInt() != 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(m_items.size()) - 1;
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = std::max(0, targetIndex() - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = std::min(last, targetIndex() + 1);
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = last;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Chooses what the drum shows now; the dialog then takes Enter as from a field.
            settleNow();
            event->ignore();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Accepted even at the ends of the list, where nothing turns, so the key does not go on to a
    // parent.
    event->accept();
    if (target != targetIndex()) animateToIndex(target);
}

void WheelSelector::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void WheelSelector::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void WheelSelector::setHovering(bool hovering) {
    // Applied after the current event, and only when it still matters.
    QPointer<WheelSelector> self(this);
    QTimer::singleShot(0, this, [self, hovering] {
        if (!self || !self->isVisible() || self->m_hovering == hovering) return;
        self->m_hovering = hovering;
        self->update();
    });
}

void WheelSelector::updateCursor() {
    if (!isEnabled()) {
        unsetCursor();
        return;
    }
    setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// The pointer's speed in px per second, positive to the right, taken from the samples of the last
// 100 ms of movement. From x 100 at 1000 ms to x 160 at 1080 ms it is 60 * 1000 / 80 = 750. A
// single sample, or samples that share one timestamp, give 0 and so no fling.
double WheelSelector::releaseVelocity() const {
    namespace d = wheel_selector_detail;
    if (m_samples.size() < 2) return 0;
    const qint64 now = Clock::instance().monotonicMs();
    const Sample& last = m_samples.back();
    if (now - last.ms > d::kStoppedPointerMs) return 0;  // the pointer had stopped before the release
    const Sample* first = &last;
    for (auto it = m_samples.rbegin(); it != m_samples.rend(); ++it) {
        if (last.ms - it->ms > d::kVelocityWindowMs) break;
        first = &*it;
    }
    const qint64 dt = last.ms - first->ms;
    if (dt <= 0) return 0;
    return (last.x - first->x) * 1000.0 / static_cast<double>(dt);
}

// --- Input -------------------------------------------------------------------------------------

void WheelSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press alone does not stop a running move; that waits until the pointer has moved far
    // enough to be a drag. The samples start afresh, so an earlier gesture cannot affect this
    // one's speed.
    m_pressed = true;
    m_pressPos = event->position();
    m_lastPos = m_pressPos;
    m_samples.clear();
    m_samples.push_back({Clock::instance().monotonicMs(), m_pressPos.x()});
    event->accept();
}

void WheelSelector::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is on, so moves arrive without a button held as well.
    if (!m_pressed || !isEnabled()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF pos = event->position();
    m_samples.push_back({Clock::instance().monotonicMs(), pos.x()});
    if (!m_dragging) {
        const QPointF moved = pos - m_pressPos;
        if (std::abs(moved.x()) <= wheel_selector_detail::kDragSlop) return;
        // A mostly vertical movement is not this drum's drag.
        if (std::abs(moved.y()) > std::abs(moved.x())) {
            // From here the gesture is neither drag nor tap, since the release finds nothing
            // pressed: a movement of (3, 10) ends here, one of (3, 1) goes on as a drag.
            m_pressed = false;
            return;
        }
        handleDragStart();
        // The first update takes the whole way since the press, so the drum does not lag behind
        // the pointer by the slop.
        handleDragUpdate(moved.x());
    } else {
        handleDragUpdate(pos.x() - m_lastPos.x());
    }
    m_lastPos = pos;
    event->accept();
}

void WheelSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        handleDragEnd(releaseVelocity());
    } else {
        // A press that never became a drag is a tap, matched against where the options stand now,
        // even in mid-move.
        for (int i = 0; i < static_cast<int>(m_slotWidths.size()); ++i) {
            if (optionRect(i).contains(event->position())) {
                handleTapOnIndex(i);
                break;
            }
        }
    }
    m_samples.clear();
    event->accept();
}

void WheelSelector::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Qt counts a turn away from the user (or to the left) as positive; the drum counts the
    // scroll as content moving, so the next option comes with a turn towards the user.
    QPointF delta =
        event->pixelDelta().isNull() ? QPointF(event->angleDelta()) : QPointF(event->pixelDelta());
    const double dy = -delta.y();
    const double dx = -delta.x();
    // Accepted before the checks below, so a turn at either end of the list does not scroll what
    // lies around the drum.
    event->accept();
    if (std::abs(dy) < 0.01 && std::abs(dx) < 0.01) return;
    // One event moves one option, whatever its size: an angle of -120 gives dy = 120 and step 1.
    const int step = dy + dx > 0 ? 1 : -1;
    // Unlike the keys, the wheel counts from the nearest option: at 0.2 on the way to 1, another
    // turn aims at 1 again.
    const int nearest = nearestIndex(m_position);
    const int target = std::clamp(nearest + step, 0, std::max(0, static_cast<int>(m_items.size()) - 1));
    if (target != nearest) animateToIndex(target);
}

void WheelSelector::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled()) setHovering(true);
}

void WheelSelector::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WheelSelector::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::PaletteChange) {
        recomputeSlotWidths();
        update();
    }
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_pressed = false;
            m_hovering = false;
            if (m_dragging) {
                m_dragging = false;
                // A drum disabled in mid-drag gets no release to settle it, so it goes to the
                // nearest option here and reports that as usual.
                animateToIndex(nearestIndex(m_position));
            }
        }
        updateCursor();
        update();
    }
}

// --- Painting ----------------------------------------------------------------------------------

void WheelSelector::paintEvent(QPaintEvent*) {
    namespace d = wheel_selector_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double w = drumWidth();
    const double h = m_height;
    const bool hovering = m_hovering && isEnabled();
    const bool dragging = m_dragging && isEnabled();

    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), 26, 26);
    p.setClipPath(clip);

    // The drum's body.
    const QRectF body(0, 0, w, h);
    // A drag takes precedence over hovering; k blends the middle colour towards its lighter tone.
    const double k = dragging ? 1.0 : (hovering ? 0.55 : 0.0);
    QLinearGradient base(body.topLeft(), body.bottomLeft());
    base.setColorAt(0, QColor(0x3A, 0x3F, 0x46));
    base.setColorAt(0.5, d::mix(QColor(0x2A, 0x2E, 0x34), QColor(0x32, 0x38, 0x40), k));
    base.setColorAt(1, QColor(0x1E, 0x21, 0x26));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawRoundedRect(body, h / 2, h / 2);
    QLinearGradient sheen(body.topLeft(), QPointF(0, h / 2));
    sheen.setColorAt(0, d::withAlpha(Qt::white, dragging ? 0.14 : (hovering ? 0.10 : 0.07)));
    sheen.setColorAt(1, d::withAlpha(Qt::white, 0));
    p.setBrush(sheen);
    p.drawRoundedRect(body, h / 2, h / 2);
    QLinearGradient shade(body.bottomLeft(), QPointF(0, h * 0.55));
    shade.setColorAt(0, d::withAlpha(Qt::black, 0.35));
    shade.setColorAt(1, d::withAlpha(Qt::black, 0));
    p.setBrush(shade);
    p.drawRoundedRect(body, h / 2, h / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(d::withAlpha(Qt::white, 0.08), 1));
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), h / 2, h / 2);

    // The lens under the centred option.
    const qint64 now = Clock::instance().monotonicMs();
    const double lensW = m_lensWidth.valueAt(now);
    const double lensH = m_lensHeight.valueAt(now);
    const double glow = m_lensGlow.valueAt(now);
    const QRectF lens(w / 2 - lensW / 2, h / 2 - lensH / 2, lensW, lensH);
    // Widest and faintest first: ring 4 is 10 px wide at alpha 0.0275 without a pulse, ring 1 is
    // 2.5 px at 0.11. The strokes overlap, so the glow gathers towards the lens's edge.
    for (int ring = 4; ring >= 1; --ring) {  // the glow, in a few widening rings
        p.setPen(
            QPen(d::withAlpha(QColor(0x64, 0xB5, 0xF6), (0.22 + 0.12 * glow) / (ring * 2.0)), ring * 2.5));
        p.drawRoundedRect(lens, 22, 22);
    }
    QLinearGradient lensFill(lens.topLeft(), lens.bottomLeft());
    lensFill.setColorAt(0, d::withAlpha(QColor(0x5C, 0x8B, 0xD6), 0.18 + 0.08 * glow));
    lensFill.setColorAt(1, d::withAlpha(QColor(0x3D, 0x5A, 0x80), 0.28 + 0.06 * glow));
    p.setBrush(lensFill);
    p.setPen(QPen(d::withAlpha(QColor(0x82, 0xB1, 0xFF), 0.35 + 0.15 * glow), 1.2));
    p.drawRoundedRect(lens, 22, 22);

    // The options, the farther ones smaller, fainter and turned away.
    const QColor onSurface = palette().color(QPalette::WindowText);
    // The drum is dark in both looks, so a dark theme text would vanish on it.
    const QColor resting = onSurface.lightness() >= 128 ? onSurface : QColor(0xE6, 0xE8, 0xEC);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const QRectF box = optionRect(i);
        if (box.isEmpty()) continue;
        const double dist = std::abs(i - m_position);
        // From 1.35 options away g is 0: opacity 0.38, scale 0.82, the full turn of 0.42 radians
        // and 6 px lower. In the centre g is 1 and the text stands upright at full opacity.
        const double g = d::closeness(dist);
        const double opacity = 0.38 + 0.62 * g;
        const double scale = d::scaleAt(dist, m_pulse);
        const double turn = 0.42 * (1 - g);
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        // Perspective with a turn about the horizontal axis: y' = y cos a, w = 1 + 0.0018 y sin a.
        const QTransform turned(1, 0, 0, 0, std::cos(turn), 0.0018 * std::sin(turn), 0, 6 * (1 - g), 1);
        const QTransform scaled = QTransform::fromScale(scale, scale);
        p.save();
        // Qt applies the left factor first: the text is scaled and turned about its own centre,
        // then moved into place. That is why local is centred on the origin.
        p.setTransform(scaled * turned * t);
        p.setOpacity(opacity);
        const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        // Between the resting and the selected style, as far as the 120 ms change has gone.
        const double k = selectedStyle(i);
        const double px = 13 + (14.5 - 13) * k;
        const int weight = static_cast<int>(std::lround(500 + (700 - 500) * k));
        QFont f = d::fontOfPixels(font(), px, weight);
        p.setFont(f);
        // Elided by its unscaled width, since the scale is already in the transform.
        const QString text = QFontMetricsF(f).elidedText(m_items[i], Qt::ElideRight, box.width() - 8);
        if (k > 0) {
            p.setPen(d::withAlpha(QColor(0x64, 0xB5, 0xF6), 0.45 * 0.35 * k));
            // Four faint copies, each shifted by 1.5, form a halo. They come before the text
            // itself so that it stays sharp on top.
            for (const QPointF off : {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5)})
                p.drawText(local.translated(off), Qt::AlignCenter, text);
        }
        p.setPen(d::mix(d::withAlpha(resting, 0.72), QColor(Qt::white), k));
        p.drawText(local, Qt::AlignCenter, text);
        p.restore();
    }

    // The keyboard's ring: a light band inside the dark drum, so it reads in both looks.
    if (hasFocus()) {
        // The ring is painted last, over the options, and without the clip, whose corner radius
        // can differ from the ring's and would trim it.
        p.setClipping(false);
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x90, 0xCA, 0xF9), 3));
        p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), h / 2 - 1.5, h / 2 - 1.5);
    }
}

}  // namespace vk
