#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/entities/material_item.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/balanceiro_section_state.h"
#include "presentation/features/sales/state/line_row_data.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/state/pergunta.h"
#include "services/dvr/balanceiro_dvr_captura.h"
#include "utils/image_upload_compress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The weigher station's work: one live operation on the server at a time, resumed or opened
// for the logged-in weigher, items marked into it (material and typed weight), corrected and
// deleted, the client named, the operation finalized under its code or cancelled, and each
// weighing's ticket sent to the weigher printer. Every change goes to the server at once and
// the station shows what the server answers. What needs the screen (messages, questions, the
// client picker, the finalized-code dialog, focus) goes through Ui; every step after a wait
// stops silently once the controller is gone.
class BalanceiroSectionController : public StateController<BalanceiroSectionState> {
    Q_OBJECT
  public:
    enum class Focus { material, quantity };

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        // The logged-in user's id; 0 without one.
        std::function<qint64()> currentUserId;
        // The trading state's material catalogue.
        std::function<QList<MaterialItem>()> materials;
        // Client names for the picker; a failed read is told, never an empty list.
        std::function<QCoro::Task<ReadResult<QStringList>>()> fetchClients;
        // The server search of the material field; the data source's active materials when empty.
        MaterialFetch fetchMaterialsLive;
        // Whether a new item takes photos (the DVR flag of the weigher preferences).
        std::function<QCoro::Task<bool>()> itemTakesPhotos;
        // The capture picker: the chosen camera profile and its panel and platform JPEG files,
        // or none when no profile exists or the weigher left it (the item is then not saved).
        std::function<QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>>()> capturePhotos;
        // Re-encodes a photo for the upload; the QImage JPEG encoder when empty.
        ImageUploadCompressor compressor;
        // This computer's id (resolveMachineId when empty).
        std::function<QCoro::Task<QString>()> machineId;
    };

    struct Ui {
        std::function<void(const QString&)> showMessage;
        // A destructive question.
        std::function<QCoro::Task<bool>(Pergunta)> confirm;
        // The client picker: the choices as read (a failed read opens it on its failed face), the
        // top items, and the read again behind "Tentar novamente"; the chosen name or none.
        using ClientChoices = std::function<QCoro::Task<ReadResult<QList<QString>>>()>;
        std::function<QCoro::Task<std::optional<QString>>(ReadResult<QList<QString>>, QStringList,
                                                          ClientChoices)>
            chooseClient;
        // "Operacao Finalizada": code, client name, the finalize answer; completes when closed.
        std::function<QCoro::Task<void>(QString, QString, JsonObject)> showFinalizedDialog;
        // Moves the focus after the current frame, when the field does not already have it.
        std::function<void(Focus)> requestFocus;
        // "Imagens — " and the label: the panel and platform photos that could be loaded.
        std::function<void(QString, std::optional<QByteArray>, std::optional<QByteArray>)> showItemImages;
    };

    // Row actions of the lines table, by item.
    struct RowActions {
        std::function<void(const BalanceiroItem&)> edit;
        std::function<void(const BalanceiroItem&)> remove;
        std::function<void(const BalanceiroItem&)> viewPhotos;
    };

    explicit BalanceiroSectionController(Services services, QObject* parent = nullptr);
    ~BalanceiroSectionController() override;

    void setUi(Ui ui) { m_ui = std::move(ui); }
    MaterialLiveSearch& liveSearch() const { return *m_liveSearch; }
    MaterialFetch fetchMaterialsLive() const;
    QList<MaterialItem> materials() const;
    SalesLocalDataSource* dataSource() const { return m_services.dataSource; }

    // Resumes the weigher's open operation and loads the operation lists.
    void start();

    // --- The live operation -------------------------------------------------------------------
    OwnedTask<void> inicializarOperacao(bool forceNew = false);
    void applyOperacaoPayload(const JsonObject& operacao);
    OwnedTask<void> atualizarOperacaoPorCodigo();
    void limparCamposItemAtual();
    void limparFormularioAtual();
    OwnedTask<void> iniciarNovaOperacao();
    OwnedTask<void> finalizarPesagem();
    OwnedTask<void> persistirClienteBalanceiro(bool limpar = false);
    OwnedTask<void> selecionarClienteBalanceiro();
    void limparClienteBalanceiro();
    OwnedTask<void> cancelarOperacaoAtual();

    // --- Deletion and the list of weighings ---------------------------------------------------
    OwnedTask<void> excluirOperacaoPorCodigo(QString codigo, bool skipConfirmation);
    void removerOperacaoLocal(const QString& codigo);
    OwnedTask<void> imprimirListaPesagensOperacaoPorCodigo(QString codigo);
    // Never throws: false without lines, without a printer or on a printer error.
    static QCoro::Task<bool> imprimirListaPesagensOperacao(JsonObject operacao,
                                                           QList<MaterialItem> materials);
    // The dialog's "Reimprimir lista": the message to show.
    OwnedTask<QString> reimprimirListaDoDialogo(JsonObject operacao);
    OwnedTask<void> carregarOperacoesRecentes();
    OwnedTask<void> carregarOperacoesFinalizadas();

    // --- The marking form ---------------------------------------------------------------------
    void setMaterialText(const QString& text);
    void setQuantityText(const QString& text);
    void aplicarMaterialBalanceiro(const MaterialItem& material);
    OwnedTask<std::optional<MaterialItem>> resolveMaterialInputBalanceiro(QString text);
    OwnedTask<void> confirmarMaterialBalanceiroNoCampo();
    OwnedTask<bool> validarFormularioAdicionarItem();
    // "Adicionar" and Enter in the quantity field: a new item, or the correction under way.
    OwnedTask<void> adicionarItemEmTempoReal();
    int numeroItemBalanceiro(qint64 itemId) const;
    // Started, never awaited by the flows; failures are ignored.
    static QCoro::Task<void> imprimirCupomItemBalanceiro(int numero, QString nome, double pesoKg,
                                                         bool correcao = false);
    std::vector<LineRowData> buildBalanceiroLineRows(const RowActions& actions) const;

    // --- Item photos --------------------------------------------------------------------------
    static constexpr qint64 kFotoSemCompressaoBytes = 409600;
    // Compresses and sends both photos of a new item (three attempts each), then refreshes the
    // operation and deletes the files; false once the operation was deleted or replaced
    // meanwhile (the files then stay) or when a photo could not be sent.
    OwnedTask<bool> enviarImagensBalanceiroEmSegundoPlano(QString codigo, qint64 itemId,
                                                          QString arquivoPainel, QString arquivoPlataforma);
    // The file's bytes, re-encoded as JPEG above 400 KiB (its own bytes when that fails).
    static QByteArray compressBalanceiroImage(const QString& arquivo,
                                              const ImageUploadCompressor& compressor = {});
    void selecionarPerfilDvrBalanceiro(const BalancaDvrPerfil& perfil);
    // The row's "Ver imagens do item": loads the item's panel and platform photos and shows them.
    OwnedTask<void> mostrarImagensItemBalanceiro(BalanceiroItem item, QString label);
    void carregarItemParaEdicao(const BalanceiroItem& item);
    OwnedTask<void> excluirItemBalanceiro(qint64 itemId);

    // "12.5 kg": one decimal, a point.
    static QString pesoLinhaTexto(double peso);
    // The weight typed in the quantity field (pt_BR as typed: "2.310,5" is 2310.5); 0 when unreadable.
    static double pesoDigitado(const QString& text);
    // Flows still waiting on the server: saves, deletions, finalizing and client stores.
    int pendingTasks() const { return m_pending + m_background; }

  private:
    void message(const QString& text) const;
    void focus(Focus target) const;
    void setBusy(bool busy);
    void resetOperacaoLocal();
    OwnedTask<void> aplicarRespostaOuAtualizar(std::optional<JsonObject> answer);
    OwnedTask<void> salvarNovoItem(qint64 materialId, double peso, QString nome, QString codigo);
    OwnedTask<void> salvarCorrecao(qint64 itemId, qint64 materialId, double peso, QString nome,
                                   QString codigo);

    OwnedTask<std::optional<JsonObject>> enviarFoto(std::function<bool()> valido, QString codigo,
                                                    qint64 itemId, QString tipo, QByteArray bytes,
                                                    QString filename);

    Services m_services;
    Ui m_ui;
    MaterialLiveSearch* m_liveSearch = nullptr;
    int m_pending = 0;     // saves, deletions, finalizing: one at a time
    int m_background = 0;  // client stores, never awaited by the flows
};

}  // namespace vk
