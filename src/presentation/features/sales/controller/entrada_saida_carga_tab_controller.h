#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "domain/entities/material_item.h"
#include "domain/entities/motorista_item.h"
#include "presentation/features/sales/state/carga_picker.h"
#include "presentation/features/sales/state/entrada_saida_carga_tab_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The load arrival and exit tab of the weigher station. One load at a time is kept on the
// server as a draft of this computer: its header (direction, client, truck, driver), its
// material lines and its photos. The tab restores this computer's draft when it opens, warns
// of another computer's, writes the header after each change (one draft, one write at a time,
// the newest header last), picks and registers drivers and trucks, cancels the draft, filters
// the material suggestions and resets after a registration. What needs the screen goes
// through Ui; every step after a wait stops silently once the controller is gone.
class EntradaSaidaCargaTabController : public StateController<EntradaSaidaCargaTabState> {
    Q_OBJECT
  public:
    static constexpr int kMaxSugestoes = 40;
    static constexpr int kMaxFotosOperacao = 8;
    static inline const QString kPermissaoCaminhoes = QStringLiteral("balanceiro.caminhoes.gerenciar");

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        // The trading state's catalogue, and its reload (never fails).
        std::function<QList<MaterialItem>()> materials;
        std::function<QCoro::Task<void>()> refreshMaterials;
        // Client names; an empty list on failure.
        std::function<QCoro::Task<QStringList>()> fetchClients;
        // The signed-in user's login; none without one.
        std::function<std::optional<QString>()> usuarioLogin;
        // A right of the signed-in user (false without one).
        std::function<bool(const QString&)> hasPermission;
        // This computer's identity; resolveMachineId and the host name when not set.
        std::function<QCoro::Task<QString>()> machineId;
        std::function<QString()> hostName;
    };

    struct Ui {
        std::function<void(const QString&)> showMessage;
        // A destructive question: title, message, confirm label, cancel label.
        std::function<QCoro::Task<bool>(QString, QString, QString, QString)> confirm;
        std::function<QCoro::Task<std::optional<QString>>(CargaPicker<QString>)> pickText;
        std::function<QCoro::Task<std::optional<MotoristaItem>>(CargaPicker<MotoristaItem>)> pickMotorista;
        std::function<QCoro::Task<std::optional<JsonObject>>(CargaPicker<JsonObject>)> pickJson;
        // The driver register dialog (none: a new driver); the saved driver or none.
        std::function<QCoro::Task<std::optional<MotoristaItem>>(std::optional<MotoristaItem>)>
            cadastroMotorista;
        // The truck register dialog (none: a new truck); the saved or found truck or none.
        std::function<QCoro::Task<std::optional<JsonObject>>(std::optional<JsonObject>)> cadastroCaminhao;
        // The registration review is open and must be drawn again (its photos changed).
        std::function<void()> reviewChanged;
    };

    enum class MaterialKey { down, up, escape, other };

    explicit EntradaSaidaCargaTabController(Services services, QObject* parent = nullptr);
    ~EntradaSaidaCargaTabController() override;

    void setUi(Ui ui) { m_ui = std::move(ui); }
    SalesLocalDataSource* dataSource() const { return m_services.dataSource; }

    // --- Start-up and the draft ----------------------------------------------------------------
    // Packaging items, materials, then the draft restore; a failure shows as the load error.
    QCoro::Task<void> carregar();
    QCoro::Task<void> restaurarRascunhoSeHouver();
    // {"dispositivo_id", and "dispositivo_nome" when known}; both kept in the state.
    QCoro::Task<JsonObject> identidadeDispositivo();
    // A copy of the map with this computer's id and name, each only when not blank.
    JsonObject payloadDispositivo(const JsonObject& map) const;
    // The draft group id: the current one, else a new draft created with the header. A
    // creation already under way is shared, never repeated. Request errors are raised.
    QCoro::Task<std::optional<QString>> garantirGrupoRascunho();
    // The header as written to the draft (without the device keys).
    JsonObject cabecalhoRascunho() const;
    // Writes the header after a change, one write at a time, the newest header last. Errors
    // (also of the draft's creation) show as a message.
    QCoro::Task<void> persistirCabecalhoRascunho();
    // Header writes still under way (for the screen and the tests).
    bool escrevendoCabecalho() const { return m_headerRunning; }
    // "Cancelar": asks, discards the draft on the server and empties the tab.
    QCoro::Task<void> cancelarRascunho();
    // true, 1, or a text "1", "true", "t", "sim" (trimmed, any case).
    static bool ehVerdadeiro(const QVariant& value);
    // The direction selector: the first selected value, then the header is written.
    void selecionarSentido(const QStringList& selecao);

    // --- Driver, truck and client ------------------------------------------------------------
    QCoro::Task<void> selecionarMotorista();
    // The picker row actions (true: read the list again).
    QCoro::Task<bool> editarMotorista(MotoristaItem motorista);
    QCoro::Task<bool> excluirMotorista(MotoristaItem motorista);
    void limparMotorista();
    QCoro::Task<void> selecionarCaminhao();
    void aplicarCaminhaoSelecionado(const JsonObject& caminhao);
    static QString rotuloCaminhaoLista(const JsonObject& caminhao);
    // The register dialog for a new truck or to edit one; checks the right first.
    QCoro::Task<std::optional<JsonObject>> dialogNovoCaminhao(std::optional<JsonObject> existente);
    QCoro::Task<bool> editarCaminhao(JsonObject caminhao);
    QCoro::Task<bool> excluirCaminhao(JsonObject caminhao);
    void limparCaminhao();
    QCoro::Task<void> selecionarCliente();
    void limparCliente();

    // --- The registration's pieces -------------------------------------------------------------
    // "• material — 12,00 kg · 3 Bag" (or "sem peso"), the review's line of a material.
    static QString linhaMaterialRevisao(const ItemCargaRascunho& item);
    // Whether the line carries its own packaging (then the whole load is not asked for one).
    static bool linhaTemEmbalagem(const ItemCargaRascunho& item) { return item.temEmbalagem(); }
    // The review's term option: off for none.
    static bool exigirTermoDe(std::optional<bool> value) { return value.value_or(false); }
    QCoro::Task<void> removerFotoOperacao(qint64 imagemId);
    // After a photo is removed or added: reload the load photos, then redraw the review.
    QCoro::Task<void> atualizarFotosRevisao();
    QCoro::Task<void> carregarImagensOperacao(QString grupoId);
    QCoro::Task<void> carregarImagensLinha(QString linhaKey);
    // Empties the tab after a registration, keeping the direction just registered.
    void resetAposRegistro(const QString& sentidoRegistrado);
    // Empties the item entry (fields, selection, suggestions).
    void limparCamposItem();

    // --- The material field ----------------------------------------------------------------------
    // The catalogue offered in the material field (each name and code lower-cased once here).
    void setMateriais(QList<MaterialItem> materiais);
    // The first 40 active materials matching the trimmed search text; none for a blank one.
    QList<MaterialItem> materiaisFiltrados() const;
    // Typing: drops the selection and opens or closes the suggestions.
    void setMaterialTexto(const QString& text);
    void setQuantidadeTexto(const QString& text);
    // Takes a material: its label in the field, the suggestions closed.
    void aplicarMaterialSelecionado(const MaterialItem& material);
    // Enter in the field: the highlighted, the selected or the first matching material; false
    // when nothing matched (the message is shown).
    bool onMaterialFieldSubmitted();
    void onMaterialFocusChanged(bool hasFocus);
    // True when the key was handled (else it passes on).
    bool onMaterialKeyEvent(MaterialKey key, bool isRepeat);

  Q_SIGNALS:
    void draftCreationFinished();

  private:
    void message(const QString& text) const;
    void writeHeaderSoon();
    void resetCarga(const QString& sentido);
    QCoro::Task<QList<ImagemCargaRascunho>> listarFotos(QList<JsonObject> entradas,
                                                        QList<ImagemCargaRascunho> atuais);
    bool exigirPermissaoCaminhoes() const;

    struct MaterialBusca {
        QString nome;    // lower case
        QString codigo;  // lower case
        bool ativo = false;
    };

    Services m_services;
    Ui m_ui;
    std::vector<MaterialBusca> m_busca;  // one per material, in order
    bool m_creating = false;
    std::exception_ptr m_createError;
    bool m_headerRunning = false;
    bool m_headerDirty = false;
};

}  // namespace vk
