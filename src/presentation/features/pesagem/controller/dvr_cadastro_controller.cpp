/*
 * Runs the form where a video recorder is registered, keeping every field in one DvrCadastroState
 * and reporting outcomes through the message signal. Loading fills the list of saved recorders and
 * the network prefix, then puts the active recorder with its password into the form or, without
 * one, just the last address used. A network search writes the first address found into the form.
 * Saving checks a copy of the form, stores recorder and password together and returns both; a
 * removal loads everything again.
 */
#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"
#include "core/async/owned_task.h"

#include "services/dvr/dvr_preferences.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace vk {

DvrCadastroController::DvrCadastroController(DvrVarreduraOpcoes varredura, QObject* parent)
    : StateController(DvrCadastroState{}, parent), m_varredura(std::move(varredura)) {}

// Brings a channel to the nearest end of the range kCanalMin to kCanalMax instead of refusing it.
// Both the setters and preencherFormulario pass through here, so typed and stored channels follow
// the same limits.
int DvrCadastroController::clampCanal(int canal) {
    return std::clamp(canal, kCanalMin, kCanalMax);
}

OwnedTask<void> DvrCadastroController::carregar() {
    const QList<DvrConfig> salvos = co_await DvrPreferences::carregarLista();
    const std::optional<DvrConfig> ativo = co_await DvrPreferences::carregarAtivo();
    const std::optional<QString> ultimoIp = co_await DvrPreferences::carregarUltimoIp();
    const std::optional<QString> prefixo =
        co_await IntelbrasDvrService::detectarPrefixoRedeLocal(m_varredura);
    update([&](DvrCadastroState& s) {
        s.salvos = salvos;
        // The detected prefix goes in before the active recorder is loaded, so a prefix stored
        // with that recorder replaces it. If none is detected, the field keeps its value.
        if (prefixo && !prefixo->isEmpty()) s.prefixoRede = *prefixo;
    });
    if (ativo) {
        // Goes through editarSalvo because the configuration does not carry the password, which is
        // read separately by id.
        co_await editarSalvo(*ativo);
        co_return;
    }
    // Only the address is proposed; editandoId is not touched, so this does not turn the form into
    // an edit.
    if (ultimoIp && !ultimoIp->isEmpty()) setIp(*ultimoIp);
}

// Setting editandoId is what makes the next salvar keep this recorder's id instead of creating a
// new one.
void DvrCadastroController::preencherFormulario(const DvrConfig& dvr, const QString& senha) {
    update([&](DvrCadastroState& s) {
        s.nome = dvr.nome;
        s.ip = dvr.ip;
        s.usuario = dvr.usuario;
        s.senha = senha;
        // A recorder saved without a prefix keeps the one the field already shows.
        if (dvr.prefixoRede && !dvr.prefixoRede->isEmpty()) s.prefixoRede = *dvr.prefixoRede;
        s.canalTara = clampCanal(dvr.canalTara);
        s.canalBruto = clampCanal(dvr.canalBruto);
        s.streamLeve = dvr.streamLeve;
        s.editandoId = dvr.id;
    });
}

// The password is read before anything is shown, so the form never pairs this recorder with the
// password of the previous one. The parameter is a copy because it is used again after the wait.
OwnedTask<void> DvrCadastroController::editarSalvo(DvrConfig dvr) {
    const QString senha = co_await DvrPreferences::carregarSenha(dvr.id);
    preencherFormulario(dvr, senha);
}

// Clears the id so that the next salvar creates a record. The network prefix stays, since it
// describes the local network and not one recorder; the saved and found lists stay as well.
void DvrCadastroController::novoCadastro() {
    update([](DvrCadastroState& s) {
        s.editandoId.reset();
        s.nome = QStringLiteral("DVR Intelbras");
        s.ip.clear();
        s.usuario = QStringLiteral("admin");
        s.senha.clear();
        s.canalTara = 1;
        s.canalBruto = 2;
        s.streamLeve = false;
    });
}

QString DvrCadastroController::rotuloSalvo(const DvrConfig& dvr) {
    return dvr.nome + QStringLiteral(" (") + dvr.ip + QStringLiteral(")");
}

QString DvrCadastroController::rotuloDescoberto(const DvrDispositivoDescoberto& device) {
    QStringList portas;
    for (const int p : device.portas) portas.append(QString::number(p));
    return device.ip + QStringLiteral(" (") + portas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

OwnedTask<void> DvrCadastroController::buscarNaRede() {
    // The flag is raised before the wait below, so a second press during the search ends here.
    if (state().buscando) co_return;
    update([](DvrCadastroState& s) {
        s.buscando = true;
        s.descobertos.clear();
    });
    const QString typed = state().prefixoRede.trimmed();
    // A blank field is passed as none, not as an empty prefix.
    const std::optional<QString> prefixo = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    const QList<DvrDispositivoDescoberto> found =
        co_await IntelbrasDvrService::descobrirDispositivos(prefixo, m_varredura);
    update([&](DvrCadastroState& s) {
        s.buscando = false;
        s.descobertos = found;
        // An empty result leaves a typed address alone, which is why the message can ask for
        // manual entry.
        if (!found.isEmpty()) s.ip = found.first().ip;
    });
    if (found.isEmpty()) {
        Q_EMIT message(
            QStringLiteral("Nenhum DVR Intelbras localizado. Informe o IP manualmente ou tente de novo."));
        co_return;
    }
    QStringList portas;
    for (const int p : found.first().portas) portas.append(QString::number(p));
    Q_EMIT message(QStringLiteral("DVR Intelbras encontrado em ") + found.first().ip +
                   QStringLiteral(" (portas ") + portas.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

void DvrCadastroController::usarDescoberto(int index) {
    // The list is emptied when a new search starts, so an index from an older chip may no longer
    // exist.
    if (index < 0 || index >= state().descobertos.size()) return;
    setIp(state().descobertos.at(index).ip);
}

// Reloading either puts the active recorder into the form, which changes editandoId, or leaves the
// form as it was. Only in the second case can the removed id still be there, and the form is then
// reset so that a later save does not reuse it.
OwnedTask<void> DvrCadastroController::excluir(QString id) {
    co_await DvrPreferences::remover(id);
    co_await carregar();
    // No recorder left to take the form: it starts a new registration.
    if (state().editandoId == id) novoCadastro();
}

void DvrCadastroController::alternarOcultarSenha() {
    update([](DvrCadastroState& s) { s.ocultarSenha = !s.ocultarSenha; });
}

OwnedTask<std::optional<DvrCadastroResultado>> DvrCadastroController::salvar() {
    // The checks and the record work on this copy, so typing during the wait cannot alter what is
    // saved or returned.
    const DvrCadastroState form = state();
    if (form.salvando) co_return std::nullopt;
    const QString nome = form.nome.trimmed();
    const QString ip = form.ip.trimmed();
    const QString usuario = form.usuario.trimmed();
    if (nome.isEmpty() || ip.isEmpty() || usuario.isEmpty()) {
        Q_EMIT message(QStringLiteral("Preencha nome, IP e usuário do DVR."));
        co_return std::nullopt;
    }
    // Trimmed only for the test: three spaces count as no password, while " abc " passes and keeps
    // its spaces.
    if (form.senha.trimmed().isEmpty()) {
        Q_EMIT message(QStringLiteral("Informe a senha do DVR para conectar."));
        co_return std::nullopt;
    }
    update([](DvrCadastroState& s) { s.salvando = true; });
    DvrConfig dvr;
    // An edited recorder keeps its id; a new one gets a random UUID without braces.
    dvr.id = form.editandoId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dvr.nome = nome;
    dvr.ip = ip;
    dvr.usuario = usuario;
    dvr.canalTara = form.canalTara;
    dvr.canalBruto = form.canalBruto;
    const QString prefixo = form.prefixoRede.trimmed();
    // A blank prefix stays unset, which preencherFormulario later takes as a sign to leave the
    // field alone.
    if (!prefixo.isEmpty()) dvr.prefixoRede = prefixo;
    dvr.streamLeve = form.streamLeve;
    std::exception_ptr error;
    try {
        // The password is stored as typed: spaces around it are part of it.
        co_await DvrPreferences::upsert(dvr, form.senha);
        qDebug().noquote() << QStringLiteral("DvrCadastro: salvo id=") + dvr.id + QStringLiteral(" ip=") +
                                  dvr.ip + QStringLiteral(" usuario=") + dvr.usuario;
    } catch (...) {
        // Stored so that the one update below lowers salvando on both paths.
        error = std::current_exception();
    }
    update([&](DvrCadastroState& s) {
        s.salvando = false;
        // After a first save the form edits the stored record, so saving again reuses its id
        // instead of adding a second recorder. After a failure the id stays as it was.
        if (!error) s.editandoId = dvr.id;
    });
    if (error) {
        Q_EMIT message(
            userFacingError(error, QStringLiteral("Nao foi possivel salvar o gravador de video.")));
        co_return std::nullopt;
    }
    // The password travels beside the configuration, exactly as typed and stored.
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
// Limited on entry, because salvar copies the channel from the form without checking it again.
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
