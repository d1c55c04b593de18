#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// A method and amount of a payment (only parts with a method and a positive value are kept).
struct CashPaymentPart {
    QString method;
    double value = 0.0;

    bool operator==(const CashPaymentPart&) const = default;
};

// One line of a purchase as the cashier sees it before paying, and as a corrected line sent
// back for review.
struct CashPurchaseItem {
    std::optional<qint64> id;
    std::optional<qint64> materialId;
    QString material;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double total = 0.0;
    double saleUnitPrice = 0.0;
    double custoMedio = 0.0;
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<QString> tipoDesconto;
    bool precoDiverge = false;
    // The price table's price (the server calls it "vigente" or "tabela"; both are this).
    double precoTabela = 0.0;
    // The price entered on the order.
    double precoInserido = 0.0;

    double precoVigente() const { return precoTabela; }
    bool operator==(const CashPurchaseItem&) const = default;
};

// The payment of an order found by its receipt code or by payment id.
struct CashPaymentLookup {
    QString kind;  // "compra" for a purchase
    bool modoRestrito = false;
    QList<CashPurchaseItem> items;
    bool precosDivergemTabela = false;
    QString tabelaPrecosNome;
    QString tabelaPrecosFonte;
    bool pagamentoUsaFotografia = false;
    std::optional<qint64> clienteId;  // only when above 0
    double paymentId = 0.0;
    QString number;  // the order number
    QString name;    // the counterparty
    // The client's name as the payment carries it, in either member; none when absent.
    std::optional<QString> clientName;
    std::optional<QString> cliente;
    double value = 0.0;
    double valorOriginal = 0.0;
    double valorDesconto = 0.0;
    QString motivoDesconto;
    double valorFinal = 0.0;
    double valorCreditoUtilizado = 0.0;
    double valorRecebido = 0.0;
    double valorPendente = 0.0;
    QString paymentMethod;
    QList<CashPaymentPart> paymentParts;
    QString status;
    QString dueDate;
    QString lastPaymentDate;  // a sale's last receipt, as the server writes it
    // Also true for a blocked payment: the cashier shows blockedMessage and the orders list
    // counts the order as paid.
    bool alreadyPaid = false;
    bool blocked = false;
    QString blockedMessage;
    // The server's objects as it sent them; none when the member is absent or not an object.
    std::optional<JsonObject> clientAccount;
    std::optional<JsonObject> orderPaymentInfo;
    // Who brought the material and the payee's id as the lookup carries them at its own level
    // ("responsavel_trouxe_nome", else "responsavelTrouxeNome"; "pagamento_id"), as sent;
    // invalid when absent or null. The order payment info's own keys come before these.
    QVariant responsavelTrouxeNome;
    QVariant pagamentoId;
    QString authCode;
    QString confirmedBy;
    QString confirmedByFirstName;
    QString confirmedByLastName;
};

// The answer to a purchase corrected at the cashier.
struct CashPurchaseReviewResult {
    QString status;
    QString orderNumber;
    double total = 0.0;
    std::optional<CashPaymentLookup> payment;  // the payment after the review
};

// One part of a payment being confirmed; empty texts are not sent.
struct CashConfirmationPart {
    QString method;
    double value = 0.0;
    QString accountName;
    QString note;
    QString paidAt;

    bool operator==(const CashConfirmationPart&) const = default;
};

}  // namespace vk
