#pragma once

#include "domain/entities/cash_desk.h"

#include <QString>

#include <optional>

namespace vk {

inline bool operator==(const CashReceivableDetails& a, const CashReceivableDetails& b) {
    return a.paymentId == b.paymentId && a.saleNumber == b.saleNumber && a.clientName == b.clientName &&
           a.status == b.status && a.valorOriginal == b.valorOriginal && a.valorRecebido == b.valorRecebido &&
           a.valorPendente == b.valorPendente && a.summary == b.summary && a.partes == b.partes;
}

// The details dialog of one receivable: loading, failed with its sentence, or the details.
struct CaixaRecebimentoDetalhesState {
    bool loading = true;
    // A proof upload runs ("Anexar" and "Substituir" wait for it).
    bool uploading = false;
    // A picture proof is being fetched (a modal progress is up).
    bool openingImage = false;
    std::optional<QString> error;
    std::optional<CashReceivableDetails> details;

    bool operator==(const CaixaRecebimentoDetalhesState&) const = default;
};

}  // namespace vk
