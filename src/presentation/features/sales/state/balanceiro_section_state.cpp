/*
 * Derives the weigher station's total weight and client texts afresh from the held fields on each
 * call; the unidentified flag wins over whatever the client field contains.
 */
#include "presentation/features/sales/state/balanceiro_section_state.h"

namespace vk {

double BalanceiroSectionState::pesoTotalOperacao() const {
    double total = 0.0;
    for (const BalanceiroItem& item : itens) total += item.peso;
    return total;
}

QString BalanceiroSectionState::nomeClienteAtual() const {
    if (clienteNaoIdentificado) return kBalanceiroClienteNaoIdentificado;
    const QString nome = clienteNome.trimmed();
    return nome.isEmpty() ? QStringLiteral("—") : nome;
}

// A blank field stays empty here, without the dash nomeClienteAtual puts in.
QString BalanceiroSectionState::clienteNomeParaApi() const {
    if (clienteNaoIdentificado) return kBalanceiroClienteNaoIdentificado;
    return clienteNome.trimmed();
}

}  // namespace vk
