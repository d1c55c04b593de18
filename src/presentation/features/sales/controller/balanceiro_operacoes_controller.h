#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "domain/entities/termo_digital_item.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/balanceiro_operacoes_state.h"
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"
#include "presentation/state/pergunta.h"
#include "utils/carga_cupom_pdf.h"
#include "utils/operacao_carga_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class BalanceiroSectionController;
class SalesLocalDataSource;

// The weigher station's "Operações finalizadas": the search over the finished list the station
// holds, each row's menu, and what a load offers from there: its detail with the line photos,
// its ticket (on the weigher printer, else as an 80 mm PDF), its A4 document, its cancellation
// and its load-out term (viewed, or signed anew on the tablet). What needs the screen goes
// through Ui; every step after a wait stops once the controller is gone or the panel has left
// the screen.
class BalanceiroOperacoesController : public StateController<BalanceiroOperacoesState> {
    Q_OBJECT
  public:
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;  // the station's when null
        // The signed-in user; none without one (every right is then refused).
        std::function<std::optional<UserAccount>()> currentUser;
        // The load ticket on the weigher printer (imprimirCupomCargaComFallback when empty).
        std::function<QCoro::Task<bool>(CargaCupomDados)> imprimirCupomCarga;
        // The signing of a load-out term; the launcher registered at start-up when empty. Without
        // either, "Gerar termo" is not offered.
        std::function<QCoro::Task<bool>(TermoCargaSaidaPedido)> termoCargaSaida;
    };

    struct Ui {
        // The panel is still shown.
        std::function<bool()> montado;
        std::function<void(const QString&)> showMessage;
        // A destructive question.
        std::function<QCoro::Task<bool>(Pergunta)> confirm;
        std::function<void(QString)> copyText;
        // The load's detail with the buttons allowed; the action chosen, none for "Fechar".
        std::function<QCoro::Task<std::optional<AcaoOperacaoFinalizada>>(DetalheOperacaoCargaDados,
                                                                         QList<ItemMenuOperacao>)>
            showDetail;
        // "Gerar PDF A4": none when not confirmed, else whether to leave room for the signature.
        std::function<QCoro::Task<std::optional<bool>>()> askPdfOptions;
        // "Cupom " and the code, 80 mm.
        std::function<QCoro::Task<void>(CargaCupomDados)> showCupomPdf;
        // The preview's title and the A4 document.
        std::function<QCoro::Task<void>(QString, OperacaoCargaPdfDados)> showPdfA4;
        // The preview's title and a finished PDF.
        std::function<QCoro::Task<void>(QString, QByteArray)> showTermoPdf;
    };

    BalanceiroOperacoesController(BalanceiroSectionController& section, Services services,
                                  QObject* parent = nullptr);
    ~BalanceiroOperacoesController() override;

    void setUi(Ui ui) { m_ui = std::move(ui); }
    BalanceiroSectionController& section() const { return *m_section; }

    void setBusca(const QString& text);
    // The finished list as the search leaves it.
    QList<JsonObject> operacoesVisiveis() const;
    DireitosOperacoes direitos() const;
    QList<ItemMenuOperacao> menu(const JsonObject& entry) const;
    // A menu choice of a row; a tap on a load row is "detail".
    OwnedTask<void> executar(JsonObject entry, AcaoOperacaoFinalizada acao);
    OwnedTask<void> recarregar();

    OwnedTask<void> cancelarSaidaCargaDaLista(JsonObject entry);
    OwnedTask<void> abrirDetalheOperacaoCarga(JsonObject entry);
    OwnedTask<void> imprimirCupomOperacaoCarga(JsonObject entry);
    OwnedTask<void> gerarPdfOperacaoCarga(JsonObject entry);
    OwnedTask<void> gerarTermoCargaFinalizada(JsonObject entry);
    OwnedTask<void> visualizarTermoCargaFinalizada(JsonObject entry);

    // Flows still waiting on the server.
    int pendingTasks() const { return m_pending; }

  private:
    void message(const QString& text) const;
    bool montado() const;
    void setOcupado(bool ocupado);
    SalesLocalDataSource* dataSource() const;
    std::optional<UserAccount> user() const;
    QString usuarioLogin(const QString& fallback) const;
    // The bytes of every photo record of a line, in order; none for a record that cannot be read.
    // The failure when the line's photos could not be listed.
    OwnedTask<ReadResult<QList<std::optional<QByteArray>>>> fotosDaLinha(qint64 linhaId);
    OwnedTask<QList<TermoDigitalItemImagem>> fotosParaTermo(QList<JsonObject> registros, QString tipo);

    BalanceiroSectionController* m_section;
    Services m_services;
    Ui m_ui;
    int m_pending = 0;
};

}  // namespace vk
