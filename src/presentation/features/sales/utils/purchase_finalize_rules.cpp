/*
 * Decides whether a purchase may be finalized, turns the dialog's answer into submission values
 * and finds the payee the dialog can open with. The checks, texts and mappings depend on their
 * arguments alone, while the two loaders are coroutines that read through SalesController. For an
 * edited order, its header goes through purchaseBootstrapSavedMap into pixInfoFromSavedMap;
 * otherwise the counterparties are asked. PurchaseFinalizeLock raises the flag
 * purchaseFinalizeRefusal looks at, so the refusal has to be asked before the lock is taken.
 */
#include "presentation/features/sales/utils/purchase_finalize_rules.h"

#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/state/purchase_section_state.h"
#include "presentation/features/sales/state/sales_state.h"

#include <exception>

namespace vk {

namespace purchase_finalize_rules_detail {

std::optional<QString> nonBlankTrimmed(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A text without digits gives an empty string, not none, so "given without digits" stays distinct
// from "not given"; "1234-5" gives "12345".
std::optional<QString> digitsOnly(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString out;
    for (const QChar c : *text)
        if (c.isDigit()) out += c;
    return out;
}

}  // namespace purchase_finalize_rules_detail

// These names must match the ones receiptPreferenceFromName compares with; "viewOnly" comes back
// through its fallback.
QString receiptPreferenceName(ReceiptPreference value) {
    switch (value) {
        case ReceiptPreference::viewOnly:
            return QStringLiteral("viewOnly");
        case ReceiptPreference::none:
            return QStringLiteral("none");
        case ReceiptPreference::printReceipt:
            break;
    }
    return QStringLiteral("printReceipt");
}

// An empty optional equals no text, so it needs no check of its own; the comparison is case
// sensitive.
ReceiptPreference receiptPreferenceFromName(const std::optional<QString>& name) {
    if (name == QStringLiteral("printReceipt")) return ReceiptPreference::printReceipt;
    if (name == QStringLiteral("none")) return ReceiptPreference::none;
    return ReceiptPreference::viewOnly;
}

int receiptPreferenceWheelIndex(ReceiptPreference value) {
    switch (value) {
        case ReceiptPreference::printReceipt:
            return 1;
        case ReceiptPreference::none:
            return 2;
        case ReceiptPreference::viewOnly:
            break;
    }
    return 0;
}

// The inverse of receiptPreferenceWheelIndex, to be changed together with it; an index other than
// 1 or 2, -1 included, counts as viewOnly.
ReceiptPreference receiptPreferenceFromWheelIndex(int index) {
    if (index == 1) return ReceiptPreference::printReceipt;
    if (index == 2) return ReceiptPreference::none;
    return ReceiptPreference::viewOnly;
}

std::optional<QString> purchaseFinalizeRefusal(const PurchaseSectionState& tab, const SalesState& sales) {
    // Asked before the submitting flags, so a running finalize gets its own message even while it
    // is submitting.
    if (tab.finalizeInProgress) return QStringLiteral("Aguarde: finalização em andamento.");
    if (tab.submitting || sales.isFinalizingOperation)
        return QStringLiteral("Aguarde a operação anterior terminar.");
    return std::nullopt;
}

std::optional<QString> purchaseMixWarningMessage(const std::optional<QString>& client,
                                                 const std::optional<QString>& supplier) {
    namespace d = purchase_finalize_rules_detail;
    const std::optional<QString> c = d::nonBlankTrimmed(client);
    const std::optional<QString> s = d::nonBlankTrimmed(supplier);
    // The names are compared after trimming but with their case: "Ana " and "Ana" ask nothing,
    // "ANA" and "Ana" do.
    if (!c || !s || *c == *s) return std::nullopt;
    return QStringLiteral("Há um cliente selecionado no fluxo de vendas: \"") + *c +
           QStringLiteral("\". Deseja continuar a compra com o fornecedor \"") + *s + QStringLiteral("\"?");
}

bool purchaseNeedsPixCadastroGate(const FinalizePurchaseResult& result) {
    // A record without an id, or with zero or a negative one, does not count; one person with a
    // positive id is enough to open the gate.
    const auto hasId = [](const std::optional<PixInfo>& p) { return p && p->id && *p->id > 0; };
    return hasId(result.pixInfo) || hasId(result.trouxePixInfo);
}

FinalizePurchaseInput purchaseSubmissionValues(const std::optional<QString>& linkedWeigherCode,
                                               const FinalizePurchaseResult& result, bool restricted) {
    namespace d = purchase_finalize_rules_detail;
    FinalizePurchaseInput in;
    // A blank code leaves the field at its default; " ab1 " is sent as "AB1".
    if (std::optional<QString> code = d::nonBlankTrimmed(linkedWeigherCode))
        in.balanceiroCodigo = code->toUpper();
    in.timestamp = result.purchaseDateTime;
    in.modoRestrito = restricted;
    // Set before the early return below, so whoever brought the material is sent even when the
    // answer has no payee.
    if (result.trouxePixInfo) in.responsavelTrouxePagamentoId = result.trouxePixInfo->id;
    if (!result.pixInfo) return in;
    const PixInfo& p = *result.pixInfo;
    const bool random = p.type == pix_labels::aleatoria;
    const bool account = p.type == pix_labels::conta;
    in.conta = d::digitsOnly(p.account);
    in.tipoConta = p.accountType;
    in.agencia = d::digitsOnly(p.agency);
    in.bancoCodigo = p.bankCode;
    if (account) in.bankContact = p.phone;
    in.bancoNome = p.bankName;
    in.pagamentoId = p.id;
    // A bank account passes here too, so its phone goes out both as bankContact and as contatoPix.
    if (!random) in.contatoPix = p.phone;
    in.cpfCnpj = p.cpfCnpj;
    if (random)
        in.chavePix = pix_labels::aleatoria;
    else if (!account)
        in.chavePix = p.key;
    in.pixKeyType = p.type;
    if (!random) in.nomePix = p.name;
    return in;
}

QString purchaseSuccessMessage(qint64 orderNumber, const std::optional<QString>& authenticationCode) {
    const QString number = QString::number(orderNumber);
    QString message =
        QStringLiteral("Compra registrada com sucesso (pedido ") + number + QStringLiteral(").");
    const QString code = authenticationCode.value_or(QString()).trimmed();
    // Compared as trimmed text: order 152 with code "152" gets no addition, with code "A9" it
    // does.
    if (!code.isEmpty() && code != number)
        message += QStringLiteral(" Código legado: ") + code + QLatin1Char('.');
    return message;
}

std::optional<JsonObject> purchaseBootstrapSavedMap(const JsonObject& header) {
    if (header.isEmpty()) return std::nullopt;
    JsonObject saved;
    const auto put = [&](const char* to, JsonObject::Keys from) {
        const QVariant value = header.variant(from);
        // An invalid or null value leaves its key out of the saved map altogether.
        if (value.isValid() && !value.isNull()) saved.set(to, value);
    };
    put("id", {"pagamento_id", "pagamentoId"});
    put("nome_completo", {"nome_pix", "beneficiario", "nome"});
    put("chave_pix", {"chave_pix", "pix"});
    put("tipo_chave_pix", {"tipo_chave_pix", "pixKeyType"});
    put("telefone", {"telefone", "contato_pix", "pix_contato"});
    for (const char* key : {"cpf_cnpj", "banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"})
        put(key, {key});
    // A stated tipo_pagamento wins. Without one, a single bank trace is enough for "banco", for
    // example only an agency; left unset, pixInfoFromSavedMap would ask for bank code, agency and
    // account together before reading a bank account.
    QString kind = header.text("tipo_pagamento").toLower();
    if (kind.isEmpty()) {
        const QString keyType = header.text({"tipo_chave_pix", "pixKeyType"}).toLower();
        if (keyType == QStringLiteral("conta bancaria") || !header.text("banco_nome").isEmpty() ||
            !header.text("agencia").isEmpty() || !header.text("conta").isEmpty())
            kind = QStringLiteral("banco");
    }
    if (!kind.isEmpty()) saved.set("tipo_pagamento", kind);
    return saved;
}

// The state is taken by value so the coroutine keeps its own copy across each co_await; the
// controller is only referenced and must outlive the task.
OwnedTask<ReadResult<std::optional<PixInfo>>> loadPixInfoFromPurchaseCounterparty(SalesController& controller,
                                                                                  SalesState state) {
    const QString supplier = state.selectedSupplier.value_or(QString()).trimmed();
    if (!isUnknownCounterparty(supplier)) {
        ReadResult<std::optional<PixInfo>> found =
            co_await loadPixInfoFromCounterpartyPagamentoId(controller, supplier);
        // A supplier's payee that could not be read is never passed over for the client's.
        if (!found || found.value()) co_return found;
    }
    const QString client = state.selectedClient.value_or(QString()).trimmed();
    // A client with the supplier's name is skipped, since the same lookup has just found no payee.
    if (!isUnknownCounterparty(client) && client != supplier)
        co_return co_await loadPixInfoFromCounterpartyPagamentoId(controller, client);
    co_return std::optional<PixInfo>();
}

OwnedTask<ReadResult<std::optional<PixInfo>>> loadPurchasePixBootstrap(SalesController& controller,
                                                                       SalesState state) {
    const QString editing = state.editingOrderNumber.value_or(QString()).trimmed();
    if (editing.isEmpty()) co_return co_await loadPixInfoFromPurchaseCounterparty(controller, state);
    const ReadResult<std::optional<JsonObject>> order = co_await controller.fetchOrderForEditing(editing);
    if (!order) co_return order.failure();
    // An order that is not found, or one with an empty header, ends without a payee; the
    // counterparties are asked only when no order is being edited.
    if (!order.value()) co_return std::optional<PixInfo>();
    const std::optional<JsonObject> saved = purchaseBootstrapSavedMap(order.value()->object("header"));
    if (!saved) co_return std::optional<PixInfo>();
    co_return pixInfoFromSavedMap(saved);
}

PurchaseFinalizeLock::PurchaseFinalizeLock(PurchaseSectionController& tab) : m_tab(&tab) {
    tab.setFinalizeInProgress(true);
}

// Clears the submitting flag as well, though the constructor does not set it, because either flag
// left on would keep purchaseFinalizeRefusal refusing. The QPointer turns null once the controller
// is destroyed, hence the check first.
PurchaseFinalizeLock::~PurchaseFinalizeLock() {
    if (!m_tab) return;
    m_tab->setFinalizeInProgress(false);
    m_tab->setSubmitting(false);
}

}  // namespace vk
