#pragma once

#include "domain/entities/finance_records.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// What the "Hoje" tab of the finance area shows: the day's window, its totals and compositions,
// the load flags, and the composition page on screen.
struct FinanceDashboardState {
    // Today from 00:00:00 to 23:59:59, taken anew at every load.
    std::optional<QDateTime> periodoInicio;
    std::optional<QDateTime> periodoFim;
    // A load is shown as running (the panels give way to a spinner).
    bool carregando = false;
    // A load is in flight; further requests are dropped meanwhile.
    bool carregandoTotais = false;
    // When the last load that read the totals finished.
    std::optional<QDateTime> ultimaAtualizacao;
    // Why the day's totals could not be read, neither from the snapshot nor from the orders
    // (empty when they were): the figures below are then the last ones read, or none at all
    // while totaisLidos is false, and are never shown as today's.
    QString falhaTotais;
    bool totaisLidos = false;
    double totalReceitasHoje = 0.0;
    qint64 qtdComprasHoje = 0;
    qint64 qtdVendasHoje = 0;
    qint64 qtdVendasRecuperadosHoje = 0;
    // Today's purchase orders as the order page listed them, kept for the fiscal report; only
    // meaningful while comprasHojeCarregadas is set (else the report fetches them itself).
    QList<QVariantMap> comprasHoje;
    bool comprasHojeCarregadas = false;
    // The fiscal report is being prepared or shown.
    bool gerandoRelatorioFiscal = false;
    double totalComprasHoje = 0.0;
    // The day's expenses as the server counts them.
    double totalDespesasHoje = 0.0;
    double pagamentosColaboradoresHoje = 0.0;
    // Why the employee payments could not be read (empty when they were): the amount above is
    // then no fact and the panels say the part is missing.
    QString falhaPagamentosColaboradores;
    bool carregandoPagamentos = false;
    QList<FinanceTrendPoint> tendenciaReceitas;
    // Revenue per source, in the server's order.
    QList<QPair<QString, double>> composicaoReceitasHoje;
    std::optional<double> suprimentosHoje;
    // 0 "Despesas", 1 "Receitas".
    int paginaComposicaoHoje = 0;

    bool operator==(const FinanceDashboardState&) const = default;
};

}  // namespace vk
