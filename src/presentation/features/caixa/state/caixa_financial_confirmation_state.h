#pragma once

#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/utils/caixa_amount.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vk {

// One payment part row of the dialog: its amount, sender and note as typed, and its method key.
struct CaixaPaymentSlot {
    QString value;
    QString sender;  // "Quem enviou (opcional)", sale only
    QString note;    // "Observação (opcional)", sale only
    QString method = QStringLiteral("pix");

    bool operator==(const CaixaPaymentSlot&) const = default;
};

// A receipt already registered for a sale, as the lookup listed it.
struct CaixaPaymentEvent {
    QString dateTime;
    QString method;
    CaixaAmount value;
    QString accountName;
    QString note;

    bool operator==(const CaixaPaymentEvent&) const = default;
};

// Everything the financial confirmation dialog shows and edits. Amount fields hold the texts
// as typed; the values that follow from them are computed by CaixaFinancialModel.
struct CaixaFinancialConfirmationState {
    bool isCompra = false;
    bool caixaAberto = true;
    QString orderNumberHint;
    QString partyName;
    QString dueDate;
    QString status;

    CaixaAmount valorOriginal;
    // What a sale has received before this confirmation ("valorRecebido" of the lookup).
    CaixaAmount valorRecebidoLookup;
    std::optional<QVariantMap> clientAccount;
    std::optional<QVariantMap> orderPaymentInfo;
    // The lookup's own "responsavel_trouxe_nome" and "pagamento_id", read after the info's keys.
    QVariant lookupTrouxeNome;
    QVariant lookupPagamentoId;
    CaixaAmount dividaPendente;
    CaixaAmount creditoDisponivel;

    int paymentPartCount = 1;
    int maxPaymentParts = 4;
    QList<CaixaPaymentSlot> slots;
    QList<CaixaPaymentEvent> paymentEvents;

    bool modoRestrito = false;
    QList<CashPurchaseItem> items;
    // The client's name as the lookup gives it; stands in for a payee without a name.
    QString clientName;
    // The order's prices differ from the current table (the lookup's flag or a flagged item).
    bool precosDivergemTabela = false;
    QString lastPaymentDate;

    // The purchase review of the materials: the weight and unit-price fields as typed, one
    // per item, the one tile being edited, and the baseline of the last applied review.
    QStringList itemQtyTexts;
    QStringList itemPriceTexts;
    std::optional<int> editingItemIndex;
    bool itemsDirty = false;
    CaixaAmount itemsTotal;
    CaixaAmount itemsTotalApplied;
    QList<CashPurchaseItem> itemsSnapshot;
    QString reviewReason;
    std::optional<QString> reviewError;
    bool applyingReview = false;
    bool canEditMateriais = false;

    QString abatimentoText;
    QString creditoText;
    QString descontoText;
    QString motivoDescontoText;
    bool usarAbatimento = false;
    bool usarCredito = false;

    QDateTime paymentDateTime;
    std::optional<QString> errorMessage;
    bool submitting = false;
    bool showPaymentData = false;
    bool pixQrIncludeOrderTxid = true;
    bool changingPayee = false;

    bool operator==(const CaixaFinancialConfirmationState&) const = default;
};

}  // namespace vk
