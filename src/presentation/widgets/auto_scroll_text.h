#pragma once

#include "core/time/clock.h"

#include <QFont>
#include <QWidget>

#include <optional>

class QLabel;

namespace vk {

// One line of text that slides sideways by itself when it does not fit: from its start to its
// end at constant speed in 2.2 seconds, whatever its length, then back to the start at once.
// A text that fits stands still. Whether it fits is decided after each change of text or size
// (a queued check, as after a frame); the slide runs on the process-wide Clock. The user
// cannot scroll it; a selectable one still lets the text be selected and copied.
class AutoScrollText : public QWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kSlideMs = 2200;
    static constexpr qint64 kTickMs = 16;

    explicit AutoScrollText(const QString& text, std::optional<QFont> style = std::nullopt,
                            bool selectable = false, QWidget* parent = nullptr);
    ~AutoScrollText() override;

    QString text() const;
    void setText(const QString& text);
    bool selectable() const { return m_selectable; }

    bool isOverflowing() const { return m_overflowing; }
    // How far the text can move: its natural width beyond the visible width (0 when it fits).
    int maxScrollExtent() const;
    int scrollOffset() const { return m_offset; }
    // Where the slide is, 0 to 1 (0 while still).
    double animationValue() const { return m_value; }

    // After a change: whether the text overflows now; starts or stops the slide on a change.
    void checkOverflow();
    // One tick of the slide: the offset follows the animation value.
    void onAnimationTick();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void scheduleCheck();
    void startSlide();
    void stopSlide();
    void applyOffset(int offset);

    QLabel* m_label = nullptr;
    bool m_selectable = false;
    bool m_overflowing = false;
    bool m_checkQueued = false;
    double m_value = 0.0;
    int m_offset = 0;
    qint64 m_slideStartMs = 0;
    ClockTicker m_ticker;
};

}  // namespace vk
