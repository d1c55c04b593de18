#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

namespace vk {

// A transient message floating at the bottom of a window. One per window: showing a new one
// hides the one already there. It goes away by itself after its duration (on vk::Clock).
class SnackBar : public QFrame {
    Q_OBJECT
  public:
    static constexpr int defaultDurationMs = 4000;

    using QWidget::show;
    // Shows text over the anchor's window; background none is the standard dark tone.
    // Returns the snack bar, or null without an anchor.
    static SnackBar* show(QWidget* anchor, const QString& text, int durationMs = defaultDurationMs,
                          std::optional<QColor> background = std::nullopt);
    // The snack bar now shown over the anchor's window, or null.
    static SnackBar* current(QWidget* anchor);
    static QColor defaultBackground();

    QString text() const;
    QColor background() const { return m_background; }
    bool isDismissed() const { return m_dismissed; }
    void dismiss();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SnackBar(QWidget* host, const QString& text, const QColor& background);
    void reposition();

    QLabel* m_label = nullptr;
    QColor m_background;
    bool m_dismissed = false;
};

}  // namespace vk
