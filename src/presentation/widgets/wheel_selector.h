#pragma once

#include "core/time/clock.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vk {

// A horizontal drum of a few text options: the user drags, flings, scrolls or taps it and the
// chosen option settles under the lit lens in the middle. The owner learns of a new choice
// only when the drum comes to rest on a different option (one call per changed settle).
// Every move runs on the process clock, so a test drives it with virtual time.
class WheelSelector : public QWidget {
    Q_OBJECT
  public:
    using ChangedCallback = std::function<void(int)>;

    static constexpr int kDefaultWidth = 320;     // when the layout gives no width
    static constexpr int kFrameMs = 16;           // animation frame
    static constexpr double kOvershoot = 0.35;    // how far a drag may go past either end
    static constexpr double kFlingSpeed = 120.0;  // px/s above which a release flings
    static constexpr int kPulseMs = 90;
    static constexpr int kMinSlotWidth = 72;

    WheelSelector(QStringList items, int selectedIndex, ChangedCallback onChanged, bool enabled = true,
                  int height = 52, QWidget* parent = nullptr);
    ~WheelSelector() override;

    // What the owner passes again when it rebuilds: a changed index moves the drum there unless
    // the user is dragging or a move is running.
    void setSelectedIndex(int index);

    const QStringList& items() const { return m_items; }
    double position() const { return m_position; }
    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    bool isMoving() const { return m_move.has_value(); }
    int lastReportedIndex() const { return m_lastReported; }
    double pulse() const { return m_pulse; }
    const std::vector<double>& slotWidths() const { return m_slotWidths; }
    // The running move's target and length; none at rest.
    std::optional<int> moveTarget() const;
    std::optional<int> moveDurationMs() const;

    double averageSlotWidth() const;
    double totalTrackWidth() const;
    double slotCenter(int index) const;
    double trackCenterAt(double position) const;
    int nearestIndex(double position) const;
    int clampIndex(int index) const;
    // Where option i's box stands now (before the look's scale and turn); empty when not drawn.
    QRectF optionRect(int index) const;
    // The part of option i's box its text covers as drawn at rest there (its resting or selected
    // style, at the scale its distance from the centre gives); empty when not drawn.
    QRectF optionTextRect(int index) const;
    // How much closer together than their slots the options are drawn, so that a drum narrower
    // than its options at either end still shows the farthest one whole (1 when it is wide enough).
    double squeeze() const;
    // The lens as drawn now: its size follows the centred option's slot and the settle flash
    // over 120 ms; and how far option i has turned to the selected text style (0..1).
    QSizeF lensSize() const;
    double selectedStyle(int index) const;
    static constexpr int kLookMs = 120;

    // The motion's formulas, kept separate so their numbers can be checked.
    static int durationForDistance(double distance);
    // Where a fling with v options per second comes to (the friction projection).
    static double flingProjection(double position, double velocity);
    static double easeOutCubic(double t);

    // What a release does with the pointer's horizontal speed (px/s).
    void handleDragEnd(double velocityX);
    void handleTapOnIndex(int index);
    // Where the drum is going: the running move's target, else the option at rest.
    int targetIndex() const;
    // Ends a running move at once on its target, reporting a changed choice as a settle does.
    void settleNow();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct Move {
        double from = 0;
        int target = 0;
        int durationMs = 0;
        qint64 startMs = 0;
    };
    struct Sample {
        qint64 ms;
        double x;
    };
    // A look value easing to its target over kLookMs.
    struct LookTween {
        double from = 0;
        double to = 0;
        qint64 startMs = 0;
        double valueAt(qint64 nowMs) const;
        bool runningAt(qint64 nowMs) const { return nowMs - startMs < kLookMs && from != to; }
        void retarget(double target, qint64 nowMs);
        void jump(double target) { from = to = target; }
    };

    void recomputeSlotWidths();
    void setHovering(bool hovering);
    void handleDragStart();
    void handleDragUpdate(double dx);
    void animateWithFling(double vx);
    void animateToIndex(int index);
    void stopMove();
    void onAnimTick();
    void onAnimComplete();
    void runSnapPulse();
    double releaseVelocity() const;
    void updateCursor();
    double drumWidth() const;
    // Points the look's tweens at what the position and the flash call for now.
    void syncLook(bool animate = true);

    QStringList m_items;
    int m_selectedIndex = 0;
    ChangedCallback m_onChanged;
    int m_height;
    double m_position = 0;
    bool m_dragging = false;
    bool m_hovering = false;
    int m_lastReported = 0;
    double m_pulse = 0;
    std::vector<double> m_slotWidths;
    std::vector<double> m_restingTextWidths;   // each option's text in the resting style
    std::vector<double> m_selectedTextWidths;  // and in the selected style
    std::optional<Move> m_move;
    ClockTicker m_ticker;
    Clock::TimerId m_completion = 0;
    Clock::TimerId m_pulseTimer = 0;
    // Pointer tracking: press point, whether the press became a drag, recent positions.
    bool m_pressed = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    std::vector<Sample> m_samples;
    LookTween m_lensWidth;
    LookTween m_lensHeight;
    LookTween m_lensGlow;
    std::vector<LookTween> m_styles;
    ClockTicker m_lookTicker;
};

}  // namespace vk
