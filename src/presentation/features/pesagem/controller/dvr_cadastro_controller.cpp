#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"

#include "services/dvr/dvr_preferences.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace vk {

DvrCadastroController::DvrCadastroController(QObject* parent) : StateController(DvrCadastroState{}, parent) {}

int DvrCadastroController::clampCanal(int canal) {
    return std::clamp(canal, kCanalMin, kCanalMax);
}

QCoro::Task<void> DvrCadastroController::carregar() {
    QPointer<DvrCadastroController> self(this);
    const std::optional<DvrConfig> ativo = co_await DvrPreferences::carregarAtivo();
    if (!self) co_return;
    if (ativo) {
        const QString senha = co_await DvrPreferences::carregarSenha(ativo->id);
        if (self) preencherFormulario(*ativo, senha);
        co_return;
    }
    const std::optional<QString> ultimoIp = co_await DvrPreferences::carregarUltimoIp();
    const std::optional<QString> prefixo = co_await IntelbrasDvrService::detectarPrefixoRedeLocal();
    if (!self) co_return;
    update([&](DvrCadastroState& s) {
        if (ultimoIp && s.ip.isEmpty()) s.ip = *ultimoIp;
        if (prefixo && s.prefixoRede.isEmpty()) s.prefixoRede = *prefixo;
    });
}

void DvrCadastroController::preencherFormulario(const DvrConfig& dvr, const QString& senha) {
    update([&](DvrCadastroState& s) {
        s.nome = dvr.nome;
        s.ip = dvr.ip;
        s.usuario = dvr.usuario;
        s.senha = senha;
        s.prefixoRede = dvr.prefixoRede.value_or(QString());
        s.canalTara = clampCanal(dvr.canalTara);
        s.canalBruto = clampCanal(dvr.canalBruto);
        s.streamLeve = dvr.streamLeve;
        s.editandoId = dvr.id;
    });
}

QCoro::Task<std::optional<DvrCadastroResultado>> DvrCadastroController::salvar() {
    const DvrCadastroState form = state();
    if (form.salvando) co_return std::nullopt;
    const QString nome = form.nome.trimmed();
    const QString ip = form.ip.trimmed();
    const QString usuario = form.usuario.trimmed();
    if (nome.isEmpty() || ip.isEmpty() || usuario.isEmpty()) {
        Q_EMIT message(QStringLiteral("Preencha nome, IP e usuário do DVR."));
        co_return std::nullopt;
    }
    if (form.senha.trimmed().isEmpty()) {
        Q_EMIT message(QStringLiteral("Informe a senha do DVR para conectar."));
        co_return std::nullopt;
    }
    update([](DvrCadastroState& s) { s.salvando = true; });
    QPointer<DvrCadastroController> self(this);
    DvrConfig dvr;
    dvr.id = form.editandoId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dvr.nome = nome;
    dvr.ip = ip;
    dvr.usuario = usuario;
    dvr.canalTara = form.canalTara;
    dvr.canalBruto = form.canalBruto;
    const QString prefixo = form.prefixoRede.trimmed();
    if (!prefixo.isEmpty()) dvr.prefixoRede = prefixo;
    dvr.streamLeve = form.streamLeve;
    std::exception_ptr error;
    try {
        // The password is stored as typed: spaces around it are part of it.
        co_await DvrPreferences::upsert(dvr, form.senha);
        qDebug().noquote() << QStringLiteral("DvrCadastro: salvo id=") + dvr.id + QStringLiteral(" ip=") +
                                  dvr.ip + QStringLiteral(" usuario=") + dvr.usuario;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return std::nullopt;
    update([&](DvrCadastroState& s) {
        s.salvando = false;
        if (!error) s.editandoId = dvr.id;
    });
    if (error) {
        Q_EMIT message(
            userFacingError(error, QStringLiteral("Nao foi possivel salvar o gravador de video.")));
        co_return std::nullopt;
    }
    co_return DvrCadastroResultado{dvr, form.senha};
}

void DvrCadastroController::setNome(const QString& v) {
    update([&](DvrCadastroState& s) { s.nome = v; });
}
void DvrCadastroController::setIp(const QString& v) {
    update([&](DvrCadastroState& s) { s.ip = v; });
}
void DvrCadastroController::setUsuario(const QString& v) {
    update([&](DvrCadastroState& s) { s.usuario = v; });
}
void DvrCadastroController::setSenha(const QString& v) {
    update([&](DvrCadastroState& s) { s.senha = v; });
}
void DvrCadastroController::setPrefixoRede(const QString& v) {
    update([&](DvrCadastroState& s) { s.prefixoRede = v; });
}
void DvrCadastroController::setCanalTara(int v) {
    update([&](DvrCadastroState& s) { s.canalTara = clampCanal(v); });
}
void DvrCadastroController::setCanalBruto(int v) {
    update([&](DvrCadastroState& s) { s.canalBruto = clampCanal(v); });
}
void DvrCadastroController::setStreamLeve(bool v) {
    update([&](DvrCadastroState& s) { s.streamLeve = v; });
}

}  // namespace vk
