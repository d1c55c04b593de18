#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/dvr_config.h"
#include "domain/entities/material_item.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_state.h"
#include "presentation/state/carga_picker.h"
#include "presentation/state/pergunta.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct MotoristaSelecao;

class SalesClientsOps;
class SalesMaterialsOps;
class SalesVehicleTicketsOps;
struct PesagemTicketCabecalho;

// One line of the ticket's timeline: a title, a detail (may be empty) and the time "HH:mm:ss"
// (empty when the record has none that reads).
struct PesagemTimelineItem {
    QString titulo;
    QString detalhe;
    QString hora;
    bool operator==(const PesagemTimelineItem&) const = default;
};

// "Descargas", "Eventos" or "Midias" with its lines, in the server's order.
struct PesagemTimelineSecao {
    QString titulo;
    QList<PesagemTimelineItem> itens;
    bool operator==(const PesagemTimelineSecao&) const = default;
};

// The vehicle-weighing screen's state: one ticket per truck visit on the floor scale, the
// scale's live weight polled every 2 s, and the four cameras of the recorder. It loads the
// scale, the recorder and the operator's open ticket when started and stops polling when it
// goes. Every step after a wait stops once the controller is gone.
class PesagemVeicularController : public StateController<PesagemVeicularState> {
    Q_OBJECT
  public:
    static constexpr qint64 kPollMs = 2000;
    static constexpr qint64 kLeituraMs = 900;
    static constexpr qint64 kOnlineMs = 8000;
    static constexpr double kVariacaoMinimaKg = 0.02;
    static constexpr qint64 kReinicioStreamsMs = 280;

    static inline const QString kSemOperador = QStringLiteral("Operador nao identificado — faca login.");
    static inline const QString kBuscando = QStringLiteral("Buscando ticket aberto...");
    static inline const QString kSemTicket = QStringLiteral("Nenhum ticket aberto — crie uma nova operacao.");

    using OnPeso = std::function<void(double, std::optional<bool>)>;
    using OnStatus = std::function<void(bool, std::optional<QString>)>;

    struct Services {
        SalesVehicleTicketsOps* tickets = nullptr;
        // The client and material pickers' lists.
        SalesClientsOps* clientes = nullptr;
        SalesMaterialsOps* materiais = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // The active scale (BalancaAtivaResolver::resolver when empty).
        std::function<QCoro::Task<std::optional<BalancaConfig>>()> resolverBalanca;
        // One short read of the scale (BalancaLiveReader::lerPorDuracao when empty).
        std::function<QCoro::Task<void>(BalancaConfig, qint64, OnPeso, OnStatus)> lerBalanca;
    };

    // What needs the screen: its messages and its two questions.
    struct Ui {
        std::function<void(const QString&)> showMessage;
        // A yes/no question; true for yes.
        std::function<QCoro::Task<bool>(Pergunta)> perguntar;
        // "Cancelar operacao" with its reason: the reason typed, or none for "Voltar".
        std::function<QCoro::Task<std::optional<QString>>()> motivoCancelamento;
        // The shared searchable picker over each kind of item; none when cancelled.
        std::function<QCoro::Task<std::optional<ContactSummary>>(CargaPicker<ContactSummary>)> pickCliente;
        std::function<QCoro::Task<std::optional<MotoristaItem>>(CargaPicker<MotoristaItem>)> pickMotorista;
        std::function<QCoro::Task<std::optional<MaterialItem>>(CargaPicker<MaterialItem>)> pickMaterial;
        // The driver register on that driver (none: a new one); the saved driver or none.
        std::function<QCoro::Task<std::optional<MotoristaItem>>(std::optional<MotoristaItem>)>
            cadastroMotorista;
        // The scale and recorder registers; what was saved, or none.
        std::function<QCoro::Task<std::optional<BalancaConfig>>()> cadastroBalanca;
        std::function<QCoro::Task<std::optional<DvrCadastroResultado>>()> cadastroDvr;
    };

    explicit PesagemVeicularController(Services services, QObject* parent = nullptr);
    void setUi(Ui ui) { m_ui = std::move(ui); }
    ~PesagemVeicularController() override;

    // The three loads, in this order and without waiting for each other.
    void iniciar();
    OwnedTask<void> carregarTicketAberto();
    OwnedTask<void> carregarDvr();
    OwnedTask<void> carregarBalanca();
    // One poll of the scale; skipped without a scale and while a read runs.
    OwnedTask<void> pollLeituraBalanca();
    // The camera views come down after this turn of the event loop and back 280 ms later.
    void agendarStreams();

    void aplicarTicket(std::shared_ptr<const PesagemTicketOperacional> ticket);
    void limparFormulario(bool manterIdentificacao);
    void setFormulario(PesagemVeicularFormulario form);

    // A ticket is on screen (id 1 or more); closed ("FINALIZADO", "CANCELADO"); waiting for its
    // unload to be confirmed.
    bool temTicket() const;
    bool encerrado() const;
    bool aguardandoConfirmarDescarga() const;
    // The camera that watches the ticket's stage, and the stage's caption.
    PesagemCameraOperacional cameraDestacada() const;
    static PesagemCameraOperacional cameraParaStatus(const std::optional<QString>& status);
    static QString etapaCamera(PesagemCameraOperacional camera);

    // The ticket's life. Creating looks the operator's open ticket up again first and puts a
    // found one on screen instead; nothing is created while that lookup fails.
    OwnedTask<void> criarTicket();
    OwnedTask<bool> sincronizarCabecalho();
    // Records the weight on display; only from a scale answering now and above 0 kg.
    OwnedTask<void> capturarPeso();
    OwnedTask<void> confirmarDescarga();
    OwnedTask<void> finalizarTicket();
    OwnedTask<void> cancelarOperacao();
    OwnedTask<void> novoTicket();
    // A chosen or registered driver: name and id; an empty plate takes the driver's default.
    void aplicarMotorista(const MotoristaItem& motorista);
    // The header update, without waiting, when a ticket is on screen.
    void sincronizarSeAberto();
    // The identification's pickers; a choice sends the header when a ticket is on screen.
    OwnedTask<void> selecionarCliente();
    OwnedTask<void> selecionarMotorista();
    OwnedTask<void> cadastrarMotorista();
    // The picker's row actions; true when its list must be read again.
    OwnedTask<bool> editarMotorista(MotoristaItem motorista);
    OwnedTask<bool> excluirMotorista(MotoristaItem motorista);
    // The unload's material: its name and id, and its purchase price as "Valor / kg" when that
    // field is empty.
    OwnedTask<void> selecionarMaterial();
    void aplicarMaterial(const MaterialItem& material);
    // Reading starts over on that scale: 0 kg and offline until it answers.
    void iniciarLeitorBalanca(BalancaConfig balanca);
    // The menu's "Configurar balanca" and "Configurar DVR".
    OwnedTask<void> abrirCadastroBalanca();
    OwnedTask<void> abrirCadastroDvr();
    void aplicarDvr(const DvrCadastroResultado& resultado);
    OwnedTask<void> registrarMidiaManual(PesagemCameraOperacional camera);
    OwnedTask<void> recarregarTicket();
    // The scale's last answer is under 8 s old.
    bool balancaRespondendo() const;
    // A weight the scale reported now (zero or less shows 0 kg and still counts as an answer).
    void registrarLeitura(double kg);

    // The timeline's sections, each only when it has lines; media shows its first 12.
    static QList<PesagemTimelineSecao> timeline(const PesagemTicketOperacional& ticket);
    static constexpr int kMidiasNaTimeline = 12;

    // "#,##0.##" in pt_BR.
    static QString formatoKg(double kg);
    // A typed number (num::readTyped); 0 when it does not read.
    static double numeroDigitado(const QString& text);

    // The signed-in user's id; none without one.
    std::optional<qint64> operadorId() const;
    bool pollAtivo() const { return m_poll.isActive(); }
    // A weight read from the scale as the display keeps it: two decimals.
    static double arredondarPeso(double kg);
    // The channel a camera slot watches on the recorder.
    static int canalCamera(PesagemCameraOperacional camera, const DvrConfig& dvr);
    // The identity of a camera view: recorder id, channel, slot code, generation.
    static QString chaveCamera(PesagemCameraOperacional camera, const DvrConfig& dvr, int geracao);

  private:
    void mensagem(const QString& text);
    // The shared driver picker over this screen's form.
    MotoristaSelecao selecaoMotorista();
    void setSalvando(bool salvando);
    PesagemTicketCabecalho cabecalho() const;
    void onStatus(bool conectada);
    void atualizarOnline();

    Services m_services;
    Ui m_ui;
    ClockTicker m_poll;
    quint64 m_agendamento = 0;
};

}  // namespace vk
