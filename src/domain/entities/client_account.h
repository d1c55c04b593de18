#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One movement of a client's current account.
struct ClientAccountEntry {
    qint64 id = 0;
    qint64 clienteId = 0;
    QString tipoMovimento;
    double valor = 0.0;
    std::optional<QDateTime> dataMovimento;
    std::optional<double> saldoApos;  // the balance after it
    std::optional<qint64> pedidoId;
    std::optional<QString> tipoPedido;
    std::optional<qint64> usuarioId;
    std::optional<QString> origem;
    std::optional<QString> observacao;
    std::optional<QDateTime> criadoEm;
    bool podeMarcarPermuta = false;
    QString status = QStringLiteral("ATIVO");
    std::optional<qint64> idLancamentoOrigem;  // the movement this one reverses or derives from
    std::optional<QString> motivoEstorno;
    bool podeEstornar = false;
    std::optional<qint64> prazoDias;
    std::optional<QDateTime> dataLimite;
    std::optional<double> pedidoTotal;
    std::optional<double> abatimentoTotalPedido;
    std::optional<double> percentualAbatimentoPedido;

    bool isEstornado() const { return status.toUpper() == QLatin1String("ESTORNADO"); }
    bool operator==(const ClientAccountEntry&) const = default;
};

// A sale of the client that may be paid by barter.
struct EligiblePermutaSale {
    qint64 numeroPedido = 0;
    double total = 0.0;
    std::optional<QDateTime> dataHora;

    bool operator==(const EligiblePermutaSale&) const = default;
};

// A sale that may not be paid by barter, and why.
struct BlockedPermutaSale {
    qint64 numeroPedido = 0;
    double total = 0.0;
    QString motivoBloqueio;

    bool operator==(const BlockedPermutaSale&) const = default;
};

// A client's current account: balance, movements in the server's order and barter candidates.
struct ClientAccountStatement {
    qint64 clienteId = 0;
    QString nome;
    double saldoContaCorrente = 0.0;
    QList<ClientAccountEntry> movimentos;
    QList<EligiblePermutaSale> vendasElegiveisPermuta;
    QList<BlockedPermutaSale> vendasBloqueadasPermuta;

    bool operator==(const ClientAccountStatement&) const = default;
};

// The outcome of writing a movement.
struct ClientAccountEntryCreateResult {
    double saldoContaCorrente = 0.0;    // the balance after it
    std::optional<qint64> movimentoId;  // at least 1 when known

    bool operator==(const ClientAccountEntryCreateResult&) const = default;
};

}  // namespace vk
