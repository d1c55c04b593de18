#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// Whether a cash session is open, and which one. Values the server gives "unchanged" are kept
// as QVariant (an invalid QVariant where the server sent null or nothing).
struct CashSessionStatus {
    bool hasOpenSession = false;
    QVariant id;
    QString status;
    QString operatorName;
    QString openedAt;
    double initialBalance = 0.0;
    double finalBalance = 0.0;

    bool operator==(const CashSessionStatus&) const = default;

    // What the cash desk shows when the status cannot be read.
    static CashSessionStatus closed() {
        CashSessionStatus s;
        s.status = QStringLiteral("fechado");
        return s;
    }
};

// One past cash session.
struct CashSessionHistoryEntry {
    QVariant id;
    QVariant userId;
    double initialBalance = 0.0;
    double finalBalance = 0.0;
    QString status;
    QString openedAt;
    QString closedAt;
    QString operatorName;

    bool operator==(const CashSessionHistoryEntry&) const = default;
};

// One movement of money at the cash desk (automatic, manual entry or withdrawal, reversal).
struct CashMovement {
    QVariant id;
    QString dateTime;  // as the server wrote it
    QString type;
    double value = 0.0;
    QString user;
    QString orderNumber;
    QString clientName;
    QString orderKind;
    QString status = QStringLiteral("ATIVO");
    std::optional<QString> motivoEstorno;
    QVariant idLancamentoOrigem;  // the entry a reversal undoes
    QString observacao;
    bool podeEstornar = false;
    bool podeEditarObservacao = false;

    bool operator==(const CashMovement&) const = default;
};

// Totals of a period. "Dinheiro" counts notes and coins only, "Sessao" the open session only.
// The optional members are set only when the server's answer carried that key at all.
struct CashSummary {
    double totalEntradas = 0.0;
    double totalSaidas = 0.0;
    double saldoAtual = 0.0;
    double totalEntradasDinheiro = 0.0;
    double totalSaidasDinheiro = 0.0;
    std::optional<double> totalEntradasSessao;
    std::optional<double> totalSaidasSessao;
    std::optional<double> totalSaidasNaoDinheiroSessao;
    std::optional<double> saldoDisponivel;
    std::optional<double> saldoInicialSessao;
    std::optional<double> saldoMovimentacoesDinheiro;
    std::optional<QVariant> sessionIdAberta;  // holds an invalid QVariant when the server sent null
    std::optional<QString> sessionOpenedAt;
    std::optional<double> totalEntradasDinheiroSessao;
    std::optional<double> totalSaidasDinheiroSessao;
    std::optional<QString> startDate;
    std::optional<QString> endDate;

    bool operator==(const CashSummary&) const = default;
};

// A sale whose payment is still pending, or was received in parts.
struct CashReceivable {
    double paymentId = 0.0;
    QString saleNumber;
    QString clientName;
    QString saleDate;  // dates as the server wrote them
    QString dueDate;
    double valorOriginal = 0.0;
    double valorRecebido = 0.0;
    double valorPendente = 0.0;
    QString status;
    QString authCode;
    QString lastPaymentDate;
    bool canReceive = false;

    bool operator==(const CashReceivable&) const = default;
};

// One receivable with its summary lines and its payment parts (with their proofs) as the
// server sent them.
struct CashReceivableDetails {
    double paymentId = 0.0;
    QString saleNumber;
    QString clientName;
    QString status;
    double valorOriginal = 0.0;
    double valorRecebido = 0.0;
    double valorPendente = 0.0;
    QList<JsonObject> summary;
    QList<JsonObject> partes;
};

}  // namespace vk
