#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "domain/entities/material_item.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/termo_digital_item.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/entrada_saida_carga_tab_state.h"
#include "presentation/state/carga_picker.h"
#include "presentation/state/pergunta.h"
#include "utils/carga_cupom_pdf.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

struct MotoristaSelecao;

class FilePicker;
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
        // Client names, telling a failed read from none.
        std::function<QCoro::Task<ReadResult<QStringList>>()> fetchClients;
        // The signed-in user's login; none without one.
        std::function<std::optional<QString>()> usuarioLogin;
        // A right of the signed-in user (false without one).
        std::function<bool(const QString&)> hasPermission;
        // This computer's identity; resolveMachineId and the host name when not set.
        std::function<QCoro::Task<QString>()> machineId;
        std::function<QString()> hostName;
        // The image chooser for load photos (FilePicker::instance() when none).
        FilePicker* filePicker = nullptr;
        // The load ticket on the weigher printer (imprimirCupomCargaComFallback when none).
        std::function<QCoro::Task<bool>(CargaCupomDados)> imprimirCupomCarga;
        // The driver's load-exit term on the tablet: true once signed and accepted. Without
        // one the review offers no term.
        std::function<QCoro::Task<bool>(TermoCargaSaidaPedido)> termoCargaSaida;
    };

    // What the registration review closes with.
    struct ConfirmacaoRegistro {
        std::optional<bool> confirmado;
        bool exigirTermo = false;
    };
    struct ResultadoConfirmacao {
        bool exigirAssinaturaTermo = false;
        bool ok = false;
    };
    // The document offer's answer: "nao", "cupom" or "pdf_a4", and the A4 signature space.
    struct EscolhaImpressao {
        QString escolha;
        bool assinatura = false;
    };

    // What the packaging dialog gives back when saved: the chosen item and the typed quantity.
    struct EmbalagemEscolha {
        std::optional<qint64> itemId;
        QString quantidade;
    };

    struct Ui {
        std::function<void(const QString&)> showMessage;
        // The packaging dialog: heading, the items with balance, the preselected item and the
        // prefilled quantity; none when it was closed without saving.
        std::function<QCoro::Task<std::optional<EmbalagemEscolha>>(QString, QList<JsonObject>,
                                                                   std::optional<qint64>, QString)>
            escolherEmbalagem;
        // The focus goes back to the material field.
        std::function<void()> focusMaterial;
        // The photo dialog of a line (by its key), shown until closed.
        std::function<QCoro::Task<void>(QString)> fotosLinha;
        // The phone upload dialog with the session's link, shown until closed.
        std::function<QCoro::Task<void>(QString)> sessaoFotos;
        // The registration review (the term option only when a term can be signed).
        std::function<QCoro::Task<std::optional<ConfirmacaoRegistro>>(bool)> confirmarRegistro;
        // A plain yes/no question.
        std::function<QCoro::Task<bool>(Pergunta)> perguntar;
        // "Imprimir documento?" with its text; none when dismissed.
        std::function<QCoro::Task<std::optional<EscolhaImpressao>>(QString)> escolherImpressao;
        // The ticket's 80 mm PDF preview, and the A4 document (with the driver's signature space).
        std::function<QCoro::Task<void>(CargaCupomDados)> mostrarCupomPdf;
        std::function<QCoro::Task<void>(CargaCupomDados, bool)> mostrarPdfA4;
        // Told after every registration, before the document is offered.
        std::function<void()> onRegistrado;
        // A destructive question.
        std::function<QCoro::Task<bool>(Pergunta)> confirm;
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
    OwnedTask<void> carregar();
    OwnedTask<void> restaurarRascunhoSeHouver();
    // {"dispositivo_id", and "dispositivo_nome" when known}; both kept in the state.
    OwnedTask<JsonObject> identidadeDispositivo();
    // A copy of the map with this computer's id and name, each only when not blank.
    JsonObject payloadDispositivo(const JsonObject& map) const;
    // The draft group id: the current one, else a new draft created with the header. A
    // creation already under way is shared, never repeated. Request errors are raised.
    OwnedTask<std::optional<QString>> garantirGrupoRascunho();
    // The header as written to the draft (without the device keys).
    JsonObject cabecalhoRascunho() const;
    // Writes the header after a change, one write at a time, the newest header last. Errors
    // (also of the draft's creation) show as a message.
    OwnedTask<void> persistirCabecalhoRascunho();
    // Header writes still under way (for the screen and the tests).
    bool escrevendoCabecalho() const { return m_headerRunning; }
    // "Cancelar": asks, discards the draft on the server and empties the tab.
    OwnedTask<void> cancelarRascunho();
    // true, 1, or a text "1", "true", "t", "sim" (trimmed, any case).
    static bool ehVerdadeiro(const QVariant& value);
    // The direction selector: the first selected value, then the header is written.
    void selecionarSentido(const QStringList& selecao);

    // --- Driver, truck and client ------------------------------------------------------------
    OwnedTask<void> selecionarMotorista();
    // The picker row actions (true: read the list again).
    OwnedTask<bool> editarMotorista(MotoristaItem motorista);
    OwnedTask<bool> excluirMotorista(MotoristaItem motorista);
    void limparMotorista();
    OwnedTask<void> selecionarCaminhao();
    void aplicarCaminhaoSelecionado(const JsonObject& caminhao);
    static QString rotuloCaminhaoLista(const JsonObject& caminhao);
    // The register dialog for a new truck or to edit one; checks the right first.
    OwnedTask<std::optional<JsonObject>> dialogNovoCaminhao(std::optional<JsonObject> existente);
    OwnedTask<bool> editarCaminhao(JsonObject caminhao);
    OwnedTask<bool> excluirCaminhao(JsonObject caminhao);
    void limparCaminhao();
    OwnedTask<void> selecionarCliente();
    void limparCliente();

    // --- Lines ------------------------------------------------------------------------------------
    // "Adicionar": checks the truck, the material and the weight, starts the draft when needed
    // and writes the line on the server; the line appears once the server gave its row.
    OwnedTask<void> adicionarItem();
    // Removes a line, first on the server when it has a row there.
    OwnedTask<void> removerItem(int index);
    // The packaging of a line, edited through the packaging dialog and written to its row.
    OwnedTask<void> escolherEmbalagemLinha(QString linhaKey);
    // The packaging dialog and its checks: {"embalagem_item_id", "embalagem_nome",
    // "embalagem_qtd"}, or none (cancelled, incomplete, or nothing with balance).
    OwnedTask<std::optional<JsonObject>> dialogSelecionarEmbalagem(QString titulo,
                                                                   std::optional<qint64> itemIdInicial,
                                                                   std::optional<double> qtdInicial);
    // The load's date and time for the lines added from now on (seconds dropped).
    void setInicio(const QDateTime& quando);
    // "12.5 kg", "12.0 kg" or "sem peso".
    static QString textoPesoLinha(const ItemCargaRascunho& item);
    // "3 Bag" for a line with packaging, else "Bags/pallets (opcional)".
    static QString textoEmbalagemLinha(const ItemCargaRascunho& item);
    // A packaging item as the dialog lists it: "Bag (saldo 5)".
    static QString rotuloEmbalagem(const JsonObject& item);
    // The quantity typed in a load field (num::readTyped: "12,5" is 12.5, "1.500" is 1500);
    // none when it does not read.
    static std::optional<double> lerQuantidade(const QString& text);

    // --- Photos ---------------------------------------------------------------------------------
    static constexpr int kMaxFotosLinha = 2;
    static constexpr qint64 kPollSessaoMs = 3000;
    // Reloads the line's photos, then shows its photo dialog (lines with a row only).
    OwnedTask<void> abrirImagensLinha(QString linhaKey);
    // Deletes a photo of a line on the server, then reloads the line's photos.
    OwnedTask<void> removerFotoLinha(QString linhaKey, qint64 imagemId);
    // The phone upload session: created, shown with its link, polled every 3 seconds while
    // shown, cancelled when the dialog closes; the lines' photos are reloaded after it.
    OwnedTask<void> abrirQrImagensLinha(QString linhaKey);
    // Whether a session's poll is running (for the screen and the tests).
    bool sessaoFotosAtiva() const { return m_sessaoTicker.isActive(); }
    // One photo of the whole load picked from a file, uploaded to the draft.
    OwnedTask<void> adicionarFotoOperacao();
    // The file name a load photo is sent under: ".png"/".jpeg"/".jpg" become ".jpg", any other
    // name gets ".jpg" appended, a blank one becomes "carga_<ms>.jpg".
    static QString nomeArquivoFotoCarga(const QString& picked, qint64 nowMs);
    // Bytes to upload as JPEG: JPEG bytes unchanged, other images re-encoded (quality 90);
    // none for bytes that are not an image.
    static std::optional<QByteArray> jpegParaUpload(const QByteArray& bytes);

    // --- Registration ------------------------------------------------------------------------------
    // "Registrar": the review, the whole-load packaging, the marker, the driver's term for an
    // exit, then the draft is finalized, the tab reset and the document offered.
    OwnedTask<void> finalizar();
    bool termoDisponivel() const { return static_cast<bool>(m_services.termoCargaSaida); }
    // Whether a registration is on its way (from the review on).
    bool registrando() const { return m_registrando; }
    OwnedTask<ResultadoConfirmacao> confirmarRegistroOperacao();
    // The whole-load packaging: the map, an empty map for "Não", none to stop.
    OwnedTask<std::optional<JsonObject>> perguntarEmbalagemCarga();
    // The marker picker over active employees; none when cancelled.
    OwnedTask<std::optional<JsonObject>> escolherResponsavel();
    CargaCupomDados montarCupomCargaAtual(const JsonObject& embalagemCarga, const QString& marcador) const;
    OwnedTask<void> oferecerImpressaoCupomCarga(CargaCupomDados cupom);
    // The review's summary of the load: label and value pairs, in order.
    QList<QPair<QString, QString>> resumoConfirmacao() const;

    // --- The registration's pieces -------------------------------------------------------------
    // "• material — 12,00 kg · 3 Bag" (or "sem peso"), the review's line of a material.
    static QString linhaMaterialRevisao(const ItemCargaRascunho& item);
    // Whether the line carries its own packaging (then the whole load is not asked for one).
    static bool linhaTemEmbalagem(const ItemCargaRascunho& item) { return item.temEmbalagem(); }
    // The review's term option: off for none.
    static bool exigirTermoDe(std::optional<bool> value) { return value.value_or(false); }
    OwnedTask<void> removerFotoOperacao(qint64 imagemId);
    // After a photo is removed or added: reload the load photos, then redraw the review.
    OwnedTask<void> atualizarFotosRevisao();
    OwnedTask<void> carregarImagensOperacao(QString grupoId);
    OwnedTask<void> carregarImagensLinha(QString linhaKey);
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
    // One call to the server. A raised error shows as its message, an empty answer (false,
    // none) as `falha` when one is given; both give the empty answer, as does a controller gone
    // during the wait (then nothing is shown and the caller stops too).
    template <class Result>
    OwnedTask<Result> chamarServidor(std::function<QCoro::Task<Result>()> call, QString falha = {});
    // A call whose error counts as a refusal: an error or a false answer shows `recusa` and
    // gives false (nothing is shown once the controller is gone).
    OwnedTask<bool> chamarOuRecusar(std::function<QCoro::Task<bool>()> call, QString recusa);
    // The signed-in login a body carries: "unknown" without one.
    QString usuarioLoginPayload() const;
    void writeHeaderSoon();
    // After a header field is emptied: written only once there is (or is coming) a draft.
    void writeHeaderIfDraft();
    void resetCarga(const QString& sentido);
    OwnedTask<QList<ImagemCargaRascunho>> listarFotos(QList<JsonObject> entradas,
                                                      QList<ImagemCargaRascunho> atuais);
    // A line's photos read again from its row, those already downloaded kept.
    OwnedTask<ReadResult<QList<ImagemCargaRascunho>>> lerFotosLinha(qint64 saidaCargaId,
                                                                    QList<ImagemCargaRascunho> atuais);
    bool exigirPermissaoCaminhoes() const;
    // The chosen or saved driver in the header, then the header is written.
    void aplicarMotorista(const MotoristaItem& motorista);
    // The shared driver picker over this tab's header.
    MotoristaSelecao selecaoMotorista();
    // "Excluir o motorista X?" and the like: the logical deletion's question.
    OwnedTask<bool> confirmarExclusao(QString titulo, QString pergunta);
    // The driver's load-exit term of the current load.
    TermoCargaSaidaPedido pedidoTermoSaida(const JsonObject& embalagemCarga, const QString& marcador,
                                           const QString& usuario) const;
    // The body that finalizes the draft (with the device keys).
    JsonObject corpoFinalizacao(const JsonObject& responsavel, const QString& marcador,
                                const QString& usuario, const QString& sentido,
                                const JsonObject& embalagemCarga) const;

    struct MaterialBusca {
        QString nome;    // lower case
        QString codigo;  // lower case
        bool ativo = false;
        // An active material whose name or code holds the (lower-case) query.
        bool casa(const QString& query) const {
            return ativo && (nome.contains(query) || codigo.contains(query));
        }
    };

    OwnedTask<void> pollSessao(QString token, QStringList chaves);
    QList<ItemCargaRascunho> linhasPorChave(const QStringList& chaves) const;
    // The server row of the first line with this key; none without one.
    std::optional<qint64> saidaDaLinha(const QString& linhaKey) const;

    Services m_services;
    ClockTicker m_sessaoTicker;
    bool m_registrando = false;
    Ui m_ui;
    std::vector<MaterialBusca> m_busca;  // one per material, in order
    bool m_creating = false;
    std::exception_ptr m_createError;
    bool m_headerRunning = false;
    bool m_headerDirty = false;
};

}  // namespace vk
