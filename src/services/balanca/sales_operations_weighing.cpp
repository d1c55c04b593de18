#include "services/balanca/sales_operations_weighing.h"

#include "services/dvr/balanca_dvr_operacao_sessao.h"

namespace vk {

SalesQuantityInputMode SalesOperationsWeighing::effectiveQuantityInputMode() {
    return SalesMobileSpecialPreferences::quantityInputMode();
}

bool SalesOperationsWeighing::operacoesUsamBalanca() {
    return effectiveQuantityInputMode() != SalesQuantityInputMode::manual;
}

bool SalesOperationsWeighing::operacoesExibemPreviewDvr() {
    return operacoesUsamBalanca();
}

QCoro::Task<bool> SalesOperationsWeighing::deveCapturarImagensDvr() {
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    if (!operacoesUsamBalanca()) co_return false;
    co_return co_await BalancaDvrOperacaoSessao::temCanaisParaCaptura();
}

}  // namespace vk
