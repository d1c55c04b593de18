#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/production_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The production wizard: its steps, the outputs and costs lists, every check (each shows its
// message and stops the step) and the one submission of a press or a dismantling.
class ProductionController : public StateController<ProductionState> {
    Q_OBJECT
  public:
    struct Services {
        // The login remembered on this machine (AuthPreferences unless a test gives its own).
        std::function<QCoro::Task<std::optional<QString>>()> rememberedLogin;
        // The signed-in user's login, when someone is signed in.
        std::function<std::optional<QString>()> signedInLogin;
        // A broken rule or a failed submission, shown in a snack bar of the wizard.
        std::function<void(QString)> showMessage;
    };

    ProductionController(QList<InventoryItem> items, SalesLocalDataSource& dataSource, Services services,
                         QObject* parent = nullptr);

    const QList<InventoryItem>& items() const { return m_items; }

    // --- Navigation ------------------------------------------------------------------------------
    void selecionarTipo(ProducaoTipo tipo);
    void go(WizardStep step);
    void voltar();
    // The footer's primary button of the current step: checks it, then moves on or submits.
    void primaryAction();

    // --- Checks (each shows its message on failure) ----------------------------------------------
    bool validarOrigem();
    bool validarSaidas();
    bool validarCustosPerda();

    // --- Outputs and costs ------------------------------------------------------------------------
    void adicionarSaidaDesmanche();
    void removeTarget(int index);
    void addCusto();
    void removeCusto(int index);

    // --- Candidates of the four material searches -------------------------------------------------
    QList<InventoryItem> origemCandidates() const;
    QList<InventoryItem> prensaCandidates() const;
    QList<InventoryItem> saidaCandidates() const;
    QList<InventoryItem> reclassCandidates() const;

    // --- Fields -----------------------------------------------------------------------------------
    void setOrigem(std::optional<InventoryItem> item);
    void setProdutoPrensa(std::optional<InventoryItem> item);
    void setSaidaSelecionada(std::optional<InventoryItem> item);
    void setMaterialReclassificacao(std::optional<InventoryItem> item);
    void setOrigemQuantidade(const QString& text);
    void setObservacao(const QString& text);
    void setPesoFinal(const QString& text);
    void setSaidaQuantidade(const QString& text);
    void setFaltouQuantidade(const QString& text);
    void setValorRecuperado(const QString& text);
    void setCustoValor(const QString& text);
    void setCustoDescricao(const QString& text);
    void setDestinoPerda(const QString& code);
    void setCustoTipo(const QString& code);

    // Checks everything again and sends the production; one at a time.
    OwnedTask<void> submit();

  Q_SIGNALS:
    // The server recorded the production: the message to show where the wizard was opened.
    void produced(QString message);

  private:
    void message(const QString& text);
    OwnedTask<QString> usuario();

    QList<InventoryItem> m_items;
    SalesLocalDataSource& m_dataSource;
    Services m_services;
};

}  // namespace vk
