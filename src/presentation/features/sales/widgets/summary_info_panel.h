#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace vk {

// A long name in a narrow cell: shown whole when it fits, else cut with an ellipsis, the whole
// name in its tooltip and its accessible name; longNameTextOf answers the whole name.
QWidget* longNameText(QWidget* parent);
void setLongNameText(QWidget* view, const QString& text);
QString longNameTextOf(const QWidget* view);

// One captioned value of the boxed summary: the caption (a ready-made view, or the text in the
// small label style), 4 px, the value; aligned to the end or to the start.
class SummaryField : public QWidget {
    Q_OBJECT
  public:
    SummaryField(const QString& caption, QWidget* captionView, QWidget* value, bool alignEnd,
                 QWidget* parent = nullptr);
};

// The total's caption, after an eye button that shows or masks money when asked for.
QWidget* buildRotuloTotal(const QString& totalCaption, bool showMoneyToggle, bool moneyVisible,
                          const std::function<void()>& onToggleMoney, QWidget* parent);

// The order's summary above its lines: order number, counterparty, total weight, number of
// items and the total, as a prominent strip in the operation's colour or as a plain box.
class SummaryInfoPanel : public QWidget {
    Q_OBJECT
  public:
    struct Fields {
        QString orderCaption;
        QString orderText;
        QString counterpartyCaption;
        QString counterpartyText;
        QString totalCaption;
        QString totalText;
        int itemCount = 0;
        double totalWeight = 0.0;
        bool prominent = true;
        bool showTotal = true;
        std::optional<QColor> accentColor;
        bool showMoneyToggle = false;
        bool moneyVisible = true;
        std::function<void()> onToggleMoney;
    };

    static const QString kMaskedMoney;  // "••••••"

    explicit SummaryInfoPanel(QWidget* parent = nullptr);
    void setFields(Fields fields);
    const Fields& fields() const { return m_fields; }

    // The strip's weight: pt_BR "#,##0.00" and " KG" ("1.234,50 KG"); the box's weight:
    // "Peso Total: 1234.50 KG", a point and no grouping.
    static QString prominentWeightText(double totalWeight);
    static QString boxedWeightText(double totalWeight);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    // Puts the content's stops in the panel's place of the Tab chain.
    void keepStopsInPlace();
    QWidget* buildProminentGluedLayout();
    QWidget* buildInfoContainer();

    Fields m_fields;
    QWidget* m_content = nullptr;
    bool m_rebuilding = false;
};

}  // namespace vk
