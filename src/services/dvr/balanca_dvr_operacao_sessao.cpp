#include "services/dvr/balanca_dvr_operacao_sessao.h"

namespace vk {

namespace balanca_dvr_operacao_sessao_detail {

struct SessionState {
    QList<BalancaDvrPerfil> perfis;
    std::optional<QString> perfil;
    bool temCanais = false;
    int preparacoes = 0;
    BalancaDvrPerfilPicker picker;
};

SessionState& session() {
    static SessionState s;
    return s;
}

}  // namespace balanca_dvr_operacao_sessao_detail

QCoro::Task<QList<BalancaDvrPerfil>> BalancaDvrPerfisPreferences::ensureLoaded() {
    const QList<BalancaDvrPerfil> perfis = balanca_dvr_operacao_sessao_detail::session().perfis;
    co_return perfis;
}

void BalancaDvrPerfisPreferences::setForTests(QList<BalancaDvrPerfil> perfis) {
    balanca_dvr_operacao_sessao_detail::session().perfis = std::move(perfis);
}

void BalancaDvrPerfisPreferences::resetForTests() {
    balanca_dvr_operacao_sessao_detail::session().perfis.clear();
}

QCoro::Task<bool> BalancaDvrOperacaoSessao::temCanaisParaCaptura() {
    co_return balanca_dvr_operacao_sessao_detail::session().temCanais;
}

QCoro::Task<void> BalancaDvrOperacaoSessao::prepararParaOperacao() {
    ++balanca_dvr_operacao_sessao_detail::session().preparacoes;
    co_return;
}

void BalancaDvrOperacaoSessao::selecionarPerfil(const QString& perfilId) {
    balanca_dvr_operacao_sessao_detail::session().perfil = perfilId;
}

std::optional<QString> BalancaDvrOperacaoSessao::perfilSelecionado() {
    return balanca_dvr_operacao_sessao_detail::session().perfil;
}

int BalancaDvrOperacaoSessao::preparacoes() {
    return balanca_dvr_operacao_sessao_detail::session().preparacoes;
}

void BalancaDvrOperacaoSessao::setCanaisParaCapturaForTests(bool temCanais) {
    balanca_dvr_operacao_sessao_detail::session().temCanais = temCanais;
}

void BalancaDvrOperacaoSessao::resetForTests() {
    auto& s = balanca_dvr_operacao_sessao_detail::session();
    s.perfil.reset();
    s.temCanais = false;
    s.preparacoes = 0;
}

void setBalancaDvrPerfilPicker(BalancaDvrPerfilPicker picker) {
    balanca_dvr_operacao_sessao_detail::session().picker = std::move(picker);
}

QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(
    QList<BalancaDvrPerfil> perfis) {
    const BalancaDvrPerfilPicker picker = balanca_dvr_operacao_sessao_detail::session().picker;
    if (!picker) co_return std::nullopt;
    co_return co_await picker(std::move(perfis));
}

}  // namespace vk
