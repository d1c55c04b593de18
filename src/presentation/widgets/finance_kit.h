#pragma once

#include "core/theme/finance_palette.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace vk {

// The finance look: a few stateless pieces that read FinancePalette from the look in force each
// time they paint, so a change of look recolours them at once. Screens of other areas reuse
// them so their panels and cards look like the finance ones.

// The palette of the look in force at that widget.
FinancePalette financePaletteOf(const QWidget* widget);

// A font and a colour.
struct FinanceTextStyle {
    QFont font;
    QColor color;
};

// Puts the style on a label (its own small sheet, so the application's label rules give way).
void applyFinanceTextStyle(QLabel* label, const FinanceTextStyle& style);
// A label in that colour, pixel size and weight (QFont::Weight values).
QLabel* financeLabel(const QString& text, const QColor& color, int pixelSize, int weight,
                     QWidget* parent = nullptr);
void styleFinanceLabel(QLabel* label, const QColor& color, int pixelSize, int weight);
// The tabs of a finance tab bar standing on `surround`: the labels in the secondary text colour,
// the current one in the text colour over the accent's 3 px line and, while the bar has the
// keyboard, ringed (the padding gives the ring's width back, so nothing moves).
QString financeTabsSheet(const FinancePalette& p, const QColor& surround);

class FinanceDashboardTheme {
  public:
    FinanceDashboardTheme() = delete;
    // The large title in the palette's text colour, extra bold.
    static FinanceTextStyle tituloSecao(const QWidget* context);
    // The medium body text in the palette's secondary text colour.
    static FinanceTextStyle subtituloSecao(const QWidget* context);
};

// The palette's background behind a screen.
class FinanceScreenBackground : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceScreenBackground(QWidget* child = nullptr, QWidget* parent = nullptr);
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* m_child = nullptr;
};

// The rounded panel that frames every block of content: the panel colour, a 1-pixel border,
// radius 12, and in the light look a faint shadow (drawn inside the widget's own margin, so
// both looks lay out alike).
class FinanceDarkPanel : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceDarkPanel(QWidget* child = nullptr, std::optional<QMargins> insets = std::nullopt,
                              QWidget* parent = nullptr);
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    // The painted box inside the widget (the rest is room for the shadow).
    QRect panelRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* m_child = nullptr;
};

// The share bar of a composition entry: 8 high and rounded, the track in the palette's raised
// colour, filled to the share (clamped to 0 ... 1) in the entry's colour.
class FinanceShareBar : public QWidget {
    Q_OBJECT
  public:
    FinanceShareBar(double share, QColor color, QWidget* parent = nullptr);
    double share() const { return m_share; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double m_share;
    QColor m_color;
};

// The decorative rising line along the bottom of a KPI card; it shows no data.
class FinanceSparkline : public QWidget {
    Q_OBJECT
  public:
    explicit FinanceSparkline(QWidget* parent = nullptr);
    // The twelve fixed heights, as fractions of the strip's height.
    static const QList<double>& heights();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A gradient card with a caption, a big figure, an optional caption under it, an icon drawn
// faintly in the corner and, when tall enough, the sparkline. Tappable only with an action.
class FinanceGradientKpiCard : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        QString value;  // already formatted by the caller
        std::optional<QString> subtitle;
        QList<QColor> gradient;  // at least one; the shadow takes the last
        QString icon;            // Material icon name
        std::function<void()> onTap;
        double height = 118;
        bool compact = false;
    };

    explicit FinanceGradientKpiCard(Options options, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setSubtitle(const std::optional<QString>& subtitle);
    const Options& options() const { return m_options; }

    // What the layout rules give for these options.
    static bool showsSparkline(double height, bool compact) { return !compact && height >= 100; }
    static bool showsSubtitle(const std::optional<QString>& subtitle, bool compact) {
        return !compact && subtitle && !subtitle->trimmed().isEmpty();
    }
    bool tappable() const { return static_cast<bool>(m_options.onTap); }

    QLabel* titleLabel() const { return m_title; }
    QLabel* valueLabel() const { return m_value; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    FinanceSparkline* sparkline() const { return m_sparkline; }
    QLabel* iconLabel() const { return m_icon; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void layoutChildren();
    QMargins insets() const;

    Options m_options;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_subtitle = nullptr;
    FinanceSparkline* m_sparkline = nullptr;
    bool m_pressed = false;
    bool m_hovered = false;
};

// Previous month / the month label (click to pick) / next month, inside a panel.
class FinanceMonthSelector : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString label;
        std::function<void()> onPrevious;
        std::function<void()> onNext;
        std::function<void()> onPick;
        bool nextEnabled = false;
    };
    explicit FinanceMonthSelector(Options options, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setNextEnabled(bool enabled);
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QWidget* pickArea() const { return m_pick; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    Options m_options;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QWidget* m_pick = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_hint = nullptr;
};

}  // namespace vk
