/*
 * Keeps two camera channel numbers as text in the preference store and fills gaps from the active
 * recorder. Loading and saving go through one helper each, so both channels follow the same rule
 * on the way in and on the way out.
 */
#include "services/dvr/balanca_dvr_canais_preferences.h"

#include "services/dvr/dvr_preferences.h"
#include "utils/preference_store.h"

namespace vk {

namespace balanca_dvr_canais_preferences_detail {

// The key is taken by value, so the coroutine owns its copy while suspended.
QCoro::Task<std::optional<int>> carregar(QString key) {
    const std::optional<QString> text = co_await PreferenceStore::getString(key);
    if (!text) co_return std::nullopt;
    bool ok = false;
    const int canal = text->trimmed().toInt(&ok);
    // " 3 " reads as 3, while "", "abc", "0" and "-2" all read as no channel.
    if (!ok || canal < 1) co_return std::nullopt;
    co_return canal;
}

QCoro::Task<void> salvar(QString key, std::optional<int> canal) {
    if (!canal || *canal < 1) {
        co_await PreferenceStore::remove(key);
        co_return;
    }
    co_await PreferenceStore::setString(key, QString::number(*canal));
}

}  // namespace balanca_dvr_canais_preferences_detail

QCoro::Task<std::optional<int>> BalancaDvrCanaisPreferences::carregarCanalPainel() {
    return balanca_dvr_canais_preferences_detail::carregar(kCanalPainel);
}

QCoro::Task<std::optional<int>> BalancaDvrCanaisPreferences::carregarCanalPlataforma() {
    return balanca_dvr_canais_preferences_detail::carregar(kCanalPlataforma);
}

QCoro::Task<void> BalancaDvrCanaisPreferences::salvarCanalPainel(std::optional<int> canal) {
    return balanca_dvr_canais_preferences_detail::salvar(kCanalPainel, canal);
}

QCoro::Task<void> BalancaDvrCanaisPreferences::salvarCanalPlataforma(std::optional<int> canal) {
    return balanca_dvr_canais_preferences_detail::salvar(kCanalPlataforma, canal);
}

QCoro::Task<BalancaDvrCanaisResolvido> BalancaDvrCanaisPreferences::resolverCanais() {
    BalancaDvrCanaisResolvido canais;
    canais.canalPainel = co_await carregarCanalPainel();
    canais.canalPlataforma = co_await carregarCanalPlataforma();
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    if (dvr) {
        // Each channel falls back on its own, and a stored one wins. With panel 2 stored, no
        // platform, and a recorder with tare 5 and gross 6, the result is panel 2 and platform 6.
        if (!canais.canalPainel && dvr->canalTara >= 1) canais.canalPainel = dvr->canalTara;
        if (!canais.canalPlataforma && dvr->canalBruto >= 1) canais.canalPlataforma = dvr->canalBruto;
    }
    co_return canais;
}

}  // namespace vk
