#pragma once

#include "domain/usecases/client_score_analytics.h"
#include "domain/usecases/client_score_records.h"
#include "presentation/widgets/app_icon.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vk {

// The colours that carry meaning on the score screens.
namespace client_score_colors {
inline const QColor amber{0xFF, 0xA0, 0x00};
inline const QColor green{0x38, 0x8E, 0x3C};
inline const QColor red{0xD3, 0x2F, 0x2F};
inline const QColor orange{0xF5, 0x7C, 0x00};
inline const QColor indigo{0x30, 0x3F, 0x9F};
// The same hue, darkened or lightened until it reads on the widget's background.
QColor readable(const QColor& ink, const QWidget* on);
}  // namespace client_score_colors

// One figure of a metric grid: the label small above the value in bold.
struct ClientScoreMetricItem {
    QString label;
    QString value;
    std::optional<QColor> color;

    bool operator==(const ClientScoreMetricItem&) const = default;
};

// Tiles 72 high, two columns from 600 wide on, one below; it never scrolls by itself.
class ClientScoreMetricGrid : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTwoColumnWidth = 600;
    static constexpr int kTileHeight = 72;

    explicit ClientScoreMetricGrid(QList<ClientScoreMetricItem> items, QWidget* parent = nullptr);

    const QList<ClientScoreMetricItem>& items() const { return m_items; }
    int columns() const { return m_columns; }
    static int columnsFor(int width) { return width >= kTwoColumnWidth ? 2 : 1; }
    // The value label of the item with that label, or null.
    QLabel* valueLabel(const QString& label) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place(int columns);

    QList<ClientScoreMetricItem> m_items;
    QList<QFrame*> m_tiles;
    QGridLayout* m_grid = nullptr;
    int m_columns = 0;
};

// A card with a tile (icon, bold title) that shows its content below when expanded.
class ClientScoreCollapsibleBlock : public QFrame {
    Q_OBJECT
  public:
    ClientScoreCollapsibleBlock(const QString& title, AppIcon icon, QWidget* child,
                                bool initiallyExpanded = false, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QWidget* child() const { return m_child; }
    QToolButton* toggle() const { return m_toggle; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refreshIcons();

    QString m_title;
    AppIcon m_icon;
    QWidget* m_child = nullptr;
    QToolButton* m_toggle = nullptr;
    bool m_expanded = false;
    bool m_restyling = false;
};

// A horizontal bar filled to a share (clamped to 0..1) in one colour, its track faint.
class ClientScoreBar : public QWidget {
    Q_OBJECT
  public:
    ClientScoreBar(double share, QColor color, int thickness, QWidget* parent = nullptr);
    double share() const { return m_share; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double m_share;
    QColor m_color;
    int m_thickness;
};

// One sub-index: the title, a bar to value/100 with "N/100", "emoji label" and a description.
class ClientScoreDisciplineGauge : public QWidget {
    Q_OBJECT
  public:
    ClientScoreDisciplineGauge(const ClientDisciplineIndex& index, const QString& title,
                               const QString& description, QWidget* parent = nullptr);
    ClientScoreBar* bar() const { return m_bar; }
    QLabel* valueLabel() const { return m_value; }
    QLabel* statusLabel() const { return m_status; }

  private:
    ClientScoreBar* m_bar = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_status = nullptr;
};

// The seller's recommendation in a box tinted with its level's colour, one marked line per reason.
class ClientScoreRecommendationCard : public QFrame {
    Q_OBJECT
  public:
    explicit ClientScoreRecommendationCard(ClientManagerialRecommendation recommendation,
                                           QWidget* parent = nullptr);
    // Green for apto, orange for cautela, the look's error red for the rest.
    static QColor levelColor(ClientRecommendationLevel level);
    QLabel* headline() const { return m_headline; }
    QLabel* limitLine() const { return m_limit; }
    // Per reason: its mark (an icon label, object name "positive" or "negative") and its text.
    const QList<std::pair<QLabel*, QLabel*>>& reasonRows() const { return m_reasons; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ClientManagerialRecommendation m_recommendation;
    QLabel* m_headline = nullptr;
    QLabel* m_limit = nullptr;
    QList<std::pair<QLabel*, QLabel*>> m_reasons;
};

// The score as a 72 by 72 ring filled to score/1000, the number in the middle.
class ClientScoreBadge : public QWidget {
    Q_OBJECT
  public:
    ClientScoreBadge(int score, QColor color, QWidget* parent = nullptr);
    int score() const { return m_score; }
    double fill() const;
    QSize sizeHint() const override { return {72, 72}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_score;
    QColor m_color;
};

// The band above the tab's blocks: the badge, five lines and four key figures (side by side
// from 720 wide, as wrapping chips below).
class ClientScoreExecutiveHeader : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWideWidth = 720;

    struct Data {
        int score = 0;
        QString classification;
        QString classificationEmoji;
        ClientScoreReliability reliability;
        QString basisText;
        double limit = 0.0;
        int averagePayDays = 0;
        double openAmount = 0.0;
        QString situationLabel;
        QString situationEmoji;
        QColor scoreColor;
    };

    explicit ClientScoreExecutiveHeader(Data data, QWidget* parent = nullptr);

    const Data& data() const { return m_data; }
    bool isWide() const { return m_wide; }
    QWidget* metricsRow() const { return m_metrics; }
    QWidget* chipsRow() const { return m_chips; }
    QLabel* titleLine() const { return m_title; }
    QLabel* classificationLine() const { return m_classification; }
    QLabel* reliabilityLine() const { return m_reliability; }
    // The four figures as "label: value", in the row in force.
    QStringList figureTexts() const;

    static QString reliabilityText(const ClientScoreReliability& reliability);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyWidth(int width);

    Data m_data;
    bool m_wide = true;
    QLabel* m_title = nullptr;
    QLabel* m_classification = nullptr;
    QLabel* m_reliability = nullptr;
    QWidget* m_metrics = nullptr;
    QWidget* m_chips = nullptr;
};

// "Acesso restrito": what the tab shows to someone who may not see the score.
class ClientScoreAccessDenied : public QWidget {
    Q_OBJECT
  public:
    explicit ClientScoreAccessDenied(QWidget* parent = nullptr);
};

// "-" below one day, else "N dia(s)".
QString clientScoreDaysText(int days);

}  // namespace vk
