#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/settings/state/balanca_settings_state.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// What the scale settings screen asks its operator; the page answers with its dialogs, tests
// answer directly.
class BalancaSettingsPrompts {
  public:
    virtual ~BalancaSettingsPrompts() = default;
    // The registration dialog; the saved scale, or none when it was cancelled.
    virtual QCoro::Task<std::optional<BalancaConfig>> abrirCadastro() = 0;
    // "Remover balança"; true only for "Remover".
    virtual QCoro::Task<bool> confirmarRemocao(QString nome) = 0;
    virtual void mostrarMensagem(const QString& text) = 0;
};

// The scale settings screen's logic: every change goes to the scale preferences first and the
// screen then loads again from them.
class BalancaSettingsController : public StateController<BalancaSettingsState> {
    Q_OBJECT
  public:
    explicit BalancaSettingsController(BalancaSettingsPrompts& prompts, QObject* parent = nullptr);

    OwnedTask<void> carregar();
    // The radio of a scale: stores it as the active scale.
    OwnedTask<void> definirPadrao(QString id);
    // Without a scale: "Adicionar balança". With one: "Editar", which first makes it the active
    // scale so that the dialog opens on it (it stays the default when the dialog is cancelled).
    OwnedTask<void> adicionarOuEditar(std::optional<BalancaConfig> existente = std::nullopt);
    // "Remover", after the question.
    OwnedTask<void> remover(BalancaConfig balanca);

    // The subtitle of a scale's card.
    QString subtitulo(const BalancaConfig& balanca) const;

  private:
    BalancaSettingsPrompts& m_prompts;
};

}  // namespace vk
