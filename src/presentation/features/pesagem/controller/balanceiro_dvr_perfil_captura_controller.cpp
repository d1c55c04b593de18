#include "presentation/features/pesagem/controller/balanceiro_dvr_perfil_captura_controller.h"
#include "core/async/owned_task.h"

#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "utils/user_facing_error.h"

#include <QFile>
#include <QPointer>

#include <exception>

namespace vk {

BalanceiroDvrPerfilCapturaController::BalanceiroDvrPerfilCapturaController(QList<BalancaDvrPerfil> perfis,
                                                                           QObject* parent)
    : StateController<BalanceiroDvrPerfilCapturaState>({}, parent), m_perfis(std::move(perfis)) {}

void BalanceiroDvrPerfilCapturaController::mensagem(const QString& text, int ms) {
    if (m_showMessage) m_showMessage(text, ms);
}

OwnedTask<void> BalanceiroDvrPerfilCapturaController::carregar() {
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    QString senha;
    if (dvr) senha = co_await DvrPreferences::carregarSenha(dvr->id);
    update([&](BalanceiroDvrPerfilCapturaState& s) {
        s.dvr = dvr;
        s.senha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha);
        s.loading = false;
    });
}

void BalanceiroDvrPerfilCapturaController::selecionar(const QString& perfilId) {
    if (state().capturando) return;
    update([&](BalanceiroDvrPerfilCapturaState& s) { s.perfilSelecionadoId = perfilId; });
}

OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> BalanceiroDvrPerfilCapturaController::confirmar() {
    if (state().capturando || state().semDvr()) co_return std::nullopt;
    const std::optional<BalancaDvrPerfil> perfil =
        BalancaDvrPerfisPreferences::buscarPorId(state().perfilSelecionadoId);
    if (!perfil) {
        mensagem(kSemPerfil, 4000);
        co_return std::nullopt;
    }
    update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = true; });
    BalancaDvrOperacaoSessao::selecionarPerfil(perfil->id);
    mensagem(kAguardando, 2000);
    const std::optional<DvrConfig> dvr = state().dvr;
    const std::optional<QString> senha = state().senha;
    std::exception_ptr erro;
    try {
        // Both channels at once, so the two photos show the same moment on the scale.
        QCoro::Task<std::optional<QByteArray>> painelTask =
            BalanceiroDvrCaptura::capturarCanalComRetentativas(dvr, senha, perfil->canal1);
        QCoro::Task<std::optional<QByteArray>> plataformaTask =
            BalanceiroDvrCaptura::capturarCanalComRetentativas(dvr, senha, perfil->canal2);
        const std::optional<QByteArray> painel = co_await std::move(painelTask);
        const std::optional<QByteArray> plataforma = co_await std::move(plataformaTask);
        if (!painel || painel->isEmpty() || !plataforma || plataforma->isEmpty()) {
            update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
            mensagem(kFalhaFotos, 4000);
            co_return std::nullopt;
        }
        const QString arquivoPainel =
            co_await BalanceiroDvrCaptura::salvarJpegTemporario(QStringLiteral("balanceiro_painel"), *painel);
        QString arquivoPlataforma;
        try {
            arquivoPlataforma = co_await BalanceiroDvrCaptura::salvarJpegTemporario(
                QStringLiteral("balanceiro_plataforma"), *plataforma);
        } catch (...) {
            // No half pair is left behind.
            QFile::remove(arquivoPainel);
            throw;
        }
        update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
        co_return BalanceiroDvrPerfilCapturaResult{*perfil, arquivoPainel, arquivoPlataforma};
    } catch (...) {
        erro = std::current_exception();
    }
    update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
    mensagem(userFacingError(erro, kFalhaGeral), 4000);
    co_return std::nullopt;
}

}  // namespace vk
