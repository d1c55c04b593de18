#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "platform/device_position.h"
#include "presentation/features/coletas/state/coletas_nova_state.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class ColetasRemoteDataSource;

// The collection wizard's rules: the five steps and their way back, the truck filter and
// choice, the checklist gate, the creation on the server (or as a local collection queued on
// the device), the cargo lines and their form, the photos and the finish. The screen asks the
// driver the dialogs' questions and calls in here with the answers.
class ColetasNovaController : public StateController<ColetasNovaState> {
    Q_OBJECT
  public:
    using MotoristaSource = std::function<std::optional<QString>()>;
    enum class Origem { camera, galeria };

    static constexpr qint64 kFlashMs = 1400;
    static constexpr qint64 kPosicaoLimiteMs = 15000;
    static constexpr int kMaxSugestoes = 8;

    // motorista: the signed-in driver's name, none when nobody is signed in; `api`: the
    // collections API (the company server unless given).
    explicit ColetasNovaController(MotoristaSource motorista = {}, CompanyApiOptions api = {},
                                   QObject* parent = nullptr);
    ~ColetasNovaController() override;

    OwnedTask<void> loadBase();
    // The trucks and the catalogue as loaded; the wizard is ready to start.
    void aplicarBase(QList<JsonObject> veiculos, QList<JsonObject> materiais);

    // "1/5 Caminhão" ... "5/5 Fotos e finalizar"; "Nova coleta" while loading.
    QString tituloStep() const;
    static QString tituloStep(int step);
    // The app bar's back arrow: closes on the truck step, keeps the materials step.
    void voltar();
    // Whether the app bar carries "Trocar cliente" and "Cancelar coleta".
    bool acoesColeta() const { return state().step >= 3; }

    // Step 1.
    void setBuscaVeiculo(const QString& texto);
    QList<JsonObject> veiculosFiltrados() const;
    static QString rotuloVeiculo(const JsonObject& veiculo);
    static std::optional<qint64> idVeiculo(const JsonObject& veiculo);
    // False (nothing changes) for a truck whose id is not a whole number.
    bool selecionarVeiculo(const JsonObject& veiculo);

    // Step 2.
    bool check(const QString& chave) const;
    void setCheck(const QString& chave, bool marcado);
    bool checklistOk() const;
    // Returns at once while a previous run is still sending the checklist.
    OwnedTask<void> avancarChecklist();
    void trocarCaminhao();

    // Step 3.
    void setClienteTexto(const QString& texto);
    OwnedTask<void> criarComCliente();
    // The device's position, none when refused, failing or not there within 15 s.
    OwnedTask<std::optional<PositionFix>> loc();

    // Steps 4 and 5: the answer of the "Trocar cliente" dialog; the cancel after "Cancelar
    // coleta" was confirmed.
    OwnedTask<void> trocarCliente(QString nome);
    QString textoCancelar() const;
    OwnedTask<void> cancelarColeta();

    // Step 4.
    double totalPeso() const;
    QList<JsonObject> materiaisFiltrados(const QString& query) const;
    std::optional<JsonObject> findMaterialByName(const QString& name) const;
    void setMaterialTexto(const QString& texto);
    void setPesoTexto(const QString& texto);
    void setDescricaoTexto(const QString& texto);
    void setLoteMisto(bool loteMisto);
    // Returns at once while a previous confirmation is still running.
    OwnedTask<void> confirmarItemForm();
    void limparFormItem();
    void carregarEdicao(int index);
    OwnedTask<void> removerItem(int index);
    void irParaFotos();
    // The flash card's opacity now: full for 55 % of the run, then an ease-out fade.
    double flashOpacity() const;

    // Step 5.
    OwnedTask<void> pickFoto(Origem origem, QObject* contexto = nullptr);
    void removerFoto(int index);
    void voltarMateriais();
    // "Finalizar sem itens?" is asked first when there is neither a line nor a photo.
    bool precisaConfirmarFinalizar() const;
    OwnedTask<void> finalizarCampo();
    // The queued record of a local collection at its finish.
    JsonObject payloadLocal() const;

    // Reading and writing weights.
    static std::optional<double> lerPeso(const QString& texto);
    static QString formatoPeso3(double kg);   // "#,##0.###"
    static QString formatoPeso2(double kg);   // "#,##0.##"
    static QString pesoParaCampo(double kg);  // "1234,5"
    static QString detalheFlash(const ItemLinha& linha);
    static QString badgeItens(int quantidade);
    static QString textoTotal(double kg);
    static JsonObject linhaJson(const ItemLinha& linha);

    // What the local collection's queue entry is, once queued.
    std::optional<QString> filaEntradaId() const { return m_filaEntradaId; }

  Q_SIGNALS:
    // A transient message for the driver.
    void mensagem(const QString& texto);
    // The wizard ends: with the result true after a cancel or a finish.
    void fechar(bool resultado);

  private:
    OwnedTask<void> runConfirmar();
    // A stored queue that did not read was kept aside by the last change: the operator is told.
    void contarFilaGuardadaAParte();
    void playItemFlash(const ItemLinha& linha, bool isEdit);

    MotoristaSource m_motorista;
    // The catalogue names lower-cased as stored, and trimmed too, read once per load: the filter
    // runs at every keystroke.
    QStringList m_nomesBusca;
    QStringList m_nomesExatos;
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
    std::optional<QString> m_filaEntradaId;
    QSet<QString> m_fotosRegistradas;
    bool m_checklistEmCurso = false;
    bool m_confirmando = false;
    quint64 m_flashRodada = 0;
    qint64 m_flashInicioMs = 0;
    Clock::TimerId m_flashTimer = 0;
};

}  // namespace vk
