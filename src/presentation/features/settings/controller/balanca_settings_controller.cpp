/*
 * Keeps the scale settings state in step with BalancaPreferences and asks the user through the
 * prompts interface. Adding, editing and removing end in carregar, which rebuilds the state from
 * storage, while choosing a default stores the id and patches only that field.
 */
#include "presentation/features/settings/controller/balanca_settings_controller.h"
#include "core/async/owned_task.h"

#include "services/balanca/balanca_preferences.h"

#include <QPointer>

namespace vk {

BalancaSettingsController::BalancaSettingsController(BalancaSettingsPrompts& prompts, QObject* parent)
    : StateController<BalancaSettingsState>(BalancaSettingsState{}, parent), m_prompts(prompts) {}

// Replaces the state in one step after both reads, so the list and its default change together.
OwnedTask<void> BalancaSettingsController::carregar() {
    const QList<BalancaConfig> lista = co_await BalancaPreferences::carregarLista();
    const std::optional<QString> ativo = co_await BalancaPreferences::carregarIdAtivo();
    std::optional<QString> padrao = ativo;
    // With no stored id the first scale is shown as default: for ids A and B, A is marked, though
    // nothing is written back. An empty list leaves the default empty.
    if (!padrao && !lista.isEmpty()) padrao = lista.first().id;
    setState(BalancaSettingsState{false, lista, padrao});
}

OwnedTask<void> BalancaSettingsController::definirPadrao(QString id) {
    BalancaSettingsPrompts& prompts = m_prompts;
    co_await BalancaPreferences::salvarIdAtivo(id);
    update([&id](BalancaSettingsState& s) { s.padraoId = id; });
    prompts.mostrarMensagem(QStringLiteral("Balança padrão atualizada."));
}

OwnedTask<void> BalancaSettingsController::adicionarOuEditar(std::optional<BalancaConfig> existente) {
    BalancaSettingsPrompts& prompts = m_prompts;
    if (existente) co_await BalancaPreferences::salvarIdAtivo(existente->id);
    const std::optional<BalancaConfig> salva = co_await prompts.abrirCadastro();
    // Reloads even after a cancel, because editing has already changed the active id in storage.
    co_await carregar();
    if (salva)
        prompts.mostrarMensagem(QStringLiteral("Balança \"") + salva->nome + QStringLiteral("\" salva."));
}

// The scale is taken by value, so its id outlives the question and the reload that replaces the
// list.
OwnedTask<void> BalancaSettingsController::remover(BalancaConfig balanca) {
    BalancaSettingsPrompts& prompts = m_prompts;
    const bool confirmado = co_await prompts.confirmarRemocao(balanca.nome);
    if (!confirmado) co_return;
    co_await BalancaPreferences::remover(balanca.id);
    co_await carregar();
}

QString BalancaSettingsController::subtitulo(const BalancaConfig& balanca) const {
    QString text = balanca.rotuloConexao();
    // An empty padraoId equals no id, so no card gets the suffix then.
    if (state().padraoId == balanca.id) text += QStringLiteral(" · Padrão");
    return text;
}

}  // namespace vk
