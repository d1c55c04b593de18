#pragma once

#include "domain/usecases/client_score_analytics.h"
#include "presentation/features/clients/utils/client_score_chart_math.h"

#include <QList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace vk {

class SmoothLineChart;

// "Histórico ao longo do tempo": the period chips, the figure to plot and the monthly line chart.
// The chosen period and figure stay while the tab hands in new series.
class ClientScoreEvolutionChart : public QWidget {
    Q_OBJECT
  public:
    using FilterChanged = std::function<void(ClientEvolutionFilter)>;
    static constexpr int kNarrowWidth = 420;

    ClientScoreEvolutionChart(QList<ClientEvolutionPeriod> series, FilterChanged onFilterChanged,
                              ClientEvolutionFilter initialFilter, QWidget* parent = nullptr);

    void setSeries(QList<ClientEvolutionPeriod> series);
    const QList<ClientEvolutionPeriod>& series() const { return m_series; }
    ClientEvolutionFilter filter() const { return m_filter; }
    client_score_chart_math::ClientScoreChartMetric metric() const { return m_metric; }
    void setMetric(client_score_chart_math::ClientScoreChartMetric metric);

    static QString filterLabel(ClientEvolutionFilter filter);
    QPushButton* chip(ClientEvolutionFilter filter) const;
    QComboBox* metricBox() const { return m_metricBox; }
    QLabel* emptyLabel() const { return m_empty; }
    SmoothLineChart* chart() const { return m_chart; }
    // Below 420 wide: smaller, turned labels and fewer of them.
    bool isNarrow() const { return plotWidth() < kNarrowWidth; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void pickFilter(ClientEvolutionFilter filter);
    void rebuild();
    int plotWidth() const;

    QList<ClientEvolutionPeriod> m_series;
    FilterChanged m_onFilterChanged;
    ClientEvolutionFilter m_filter;
    client_score_chart_math::ClientScoreChartMetric m_metric =
        client_score_chart_math::ClientScoreChartMetric::totalPurchased;
    QButtonGroup* m_chips = nullptr;
    QComboBox* m_metricBox = nullptr;
    QLabel* m_empty = nullptr;
    SmoothLineChart* m_chart = nullptr;
    int m_builtWidth = -1;
};

}  // namespace vk
