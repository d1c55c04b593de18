#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// One side (purchases or sales) of a period.
struct DashboardSideSummary {
    double valorTotal = 0.0;  // reais
    double pesoKg = 0.0;
    qint64 pedidos = 0;

    bool operator==(const DashboardSideSummary&) const = default;
};

// One purchased material of a period: the most bought or the biggest spend.
struct DashboardMaterialHighlight {
    QString material;  // trimmed
    double quantidadeKg = 0.0;
    double valorTotal = 0.0;

    // Something worth showing: a name and a positive quantity or value (a NaN is not positive).
    bool temDados() const;
    // The highlight used when no material qualifies.
    static DashboardMaterialHighlight vazio() { return {}; }

    bool operator==(const DashboardMaterialHighlight&) const = default;
};

struct DashboardPeriodSummary {
    DashboardSideSummary compras;
    DashboardSideSummary vendas;
    DashboardMaterialHighlight maisComprado;
    DashboardMaterialHighlight maiorGasto;

    bool operator==(const DashboardPeriodSummary&) const = default;
};

// One load: today, the current calendar month, and when both arrived (local time).
struct DashboardBundle {
    DashboardPeriodSummary hoje;
    DashboardPeriodSummary mes;
    QDateTime atualizadoEm;

    bool operator==(const DashboardBundle&) const = default;
};

// A local window [inicio, fim] of one period.
struct DashboardWindow {
    QDateTime inicio;
    QDateTime fim;

    bool operator==(const DashboardWindow&) const = default;
};

// Gathers the dashboard's figures: per period, the purchase and sale totals and the purchase
// quantities per material, all eight reads in flight together. Keeps nothing between calls.
// The reads never fail toward it (the server down gives zeros); an answer that is not an
// object is an error that leaves carregar.
class DashboardSummaryLoader {
  public:
    // The two server reads (start, end, status), so a test can hand in odd answers.
    struct Reads {
        std::function<QCoro::Task<JsonObject>(QDateTime, QDateTime, QString)> appliedSummary;
        std::function<QCoro::Task<JsonObject>(QDateTime, QDateTime, QString)> materialQuantities;
    };

    explicit DashboardSummaryLoader(SalesLocalDataSource& dataSource);
    explicit DashboardSummaryLoader(Reads reads);

    QCoro::Task<DashboardBundle> carregar();
    QCoro::Task<DashboardPeriodSummary> carregarPeriodo(QDateTime inicio, QDateTime fim);

    // The windows of one reading of the clock: today from 00:00:00 to 23:59:59, and the month
    // from day 1 at 00:00:00 to its last day at 23:59:59.
    static DashboardWindow janelaHoje(const QDateTime& agora);
    static DashboardWindow janelaMes(const QDateTime& agora);

    // Most bought first, biggest spend second, from a purchase quantities answer.
    static std::array<DashboardMaterialHighlight, 2> destaquesCompra(const JsonObject& resposta);

    // Lenient readers of the server's values: an integer as is, a real truncated toward zero,
    // a text holding a decimal integer; anything else 0.
    static qint64 paraInt(const QVariant& value);
    // A number; a text with "," read as "." ("1234,56" is 1234.56, "1.234,56" does not parse);
    // anything else 0.
    static double paraDouble(const QVariant& value);

  private:
    Reads m_reads;
};

}  // namespace vk
