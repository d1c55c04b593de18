#include "services/ponto/ponto_sync_service.h"

#include "services/ponto/henry_session.h"

namespace vk {

QCoro::Task<PontoOperacaoResultado> PontoSyncService::testarAutenticacao(PontoDispositivoConfig device) {
    HenrySession session(device.host, device.porta, device.usuarioLogin, device.senhaLogin);
    PontoOperacaoResultado result;
    try {
        co_await session.conectar();
        co_await session.autenticar();
        result = PontoOperacaoResultado{true, QStringLiteral("Autenticacao OK"), QStringLiteral("000")};
    } catch (const std::exception& e) {
        result = PontoOperacaoResultado::erro(QString::fromUtf8(e.what()));
    } catch (...) {
        result = PontoOperacaoResultado::erro(QStringLiteral("Falha desconhecida na autenticacao."));
    }
    session.desconectar();
    co_return result;
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::capturarBiometria() {
    co_return PontoOperacaoResultado{
        false,
        QStringLiteral(
            "A biometria facial deve ser cadastrada no proprio REP (menu do equipamento). A integracao TCP "
            "deste Evo retorna erro 015."),
        QStringLiteral("015")};
}

}  // namespace vk
