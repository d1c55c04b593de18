#pragma once

#include "core/json/json_object.h"
#include "presentation/widgets/series_line_chart.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace vk {

// "Saude do fornecedor": one supplier's rhythm (status band, figures, alert) and the monthly
// evolution of its purchase interval. Holds no state: the host builds it from the row it read
// and builds a new one when the row changes.
class FornecedorComportamentoPanel : public QFrame {
    Q_OBJECT
  public:
    struct FigureLine {
        QString label;
        QString value;
        bool operator==(const FigureLine&) const = default;
    };

    FornecedorComportamentoPanel(JsonObject item, QList<JsonObject> serie, bool tendenciaReducao,
                                 bool compact, std::function<void()> onRefresh = {},
                                 QWidget* parent = nullptr);

    // The tables of a status and of a confidence value (compared lower-cased).
    static QColor statusColor(const QString& status);
    static QString statusLabel(const QString& status);
    static QString statusEmoji(const QString& status);
    static QString confLabel(const QString& confiabilidade);
    // "2024-03" gives "Mar/24"; any other text comes back unchanged.
    static QString mesLabel(const QString& anoMes);

    // A number the server sent, through the one reader of server numbers; else none.
    static std::optional<double> readReal(const QVariant& value);
    // The "0.##" text of pt_BR (comma, at most two decimals, no grouping); "-" for none.
    static QString decimalText(std::optional<double> value);
    // A count with thousands separators.
    static QString countText(qint64 value);
    // The row's status as text ("" when null).
    static QString statusOf(const JsonObject& item);

    // What the panel shows, worked out from the row and the series.
    static QList<FigureLine> figureLines(const JsonObject& item);
    static QList<VarkendalLineChartPoint> chartPoints(const QList<JsonObject>& serie);
    static bool showsWarning(const JsonObject& item, bool tendenciaReducao);

    QLabel* statusBand() const { return m_band; }
    QLabel* warningLabel() const { return m_warning; }
    QLabel* alertLabel() const { return m_alert; }
    QToolButton* refreshButton() const { return m_refresh; }
    VarkendalSeriesLineChart* chart() const { return m_chart; }
    QLabel* chartHeading() const { return m_chartHeading; }
    // The value shown beside a figure's label, or null when that line is not shown.
    QLabel* figureValue(const QString& label) const { return m_figures.value(label); }

  private:
    QLabel* m_band = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_alert = nullptr;
    QToolButton* m_refresh = nullptr;
    QLabel* m_chartHeading = nullptr;
    VarkendalSeriesLineChart* m_chart = nullptr;
    QHash<QString, QLabel*> m_figures;
};

// A small round mark in a status's colour, drawn (never a font glyph) where the status's
// mark goes: the status colour, black for the two statuses without history.
QPixmap fornecedorStatusMark(const QString& status, int size, qreal devicePixelRatio = 1.0);

}  // namespace vk
