#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/fiscal/state/fiscal_dev_states.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class FiscalNfeDataSource;

// Simulated issuing on the tenant's API, without a certificate or the tax authority.
class FiscalMockEmissaoController : public StateController<FiscalMockEmissaoState> {
    Q_OBJECT
  public:
    explicit FiscalMockEmissaoController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    // The order number typed (trimmed digits; anything else sends none) and the switch.
    void emitir(const QString& numeroPedido, bool simularRejeicao);
    void loadHist();

    // The result card's lines, when the reply holds a "documento" object.
    static std::optional<QStringList> linhasResultado(const std::optional<JsonObject>& resposta);
    static QString tituloHistorico(const JsonObject& documento);
    static QString subtituloHistorico(const JsonObject& documento);

  private:
    FiscalNfeDataSource& m_dataSource;
};

// The developer's view of the fiscal service. The three actions share one busy flag; each
// successful one refreshes the screen.
class FiscalMsDevController : public StateController<FiscalMsDevState> {
    Q_OBJECT
  public:
    static constexpr int kPolls = 10;
    static constexpr int kPollIntervalMs = 500;

    explicit FiscalMsDevController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void refresh();
    void saveNum(const QString& serie, const QString& ultimoNumero);
    // The picked file's bytes (none: nothing picked) and the password as typed.
    void uploadCert(const std::optional<QByteArray>& conteudo, bool escolhido, const QString& senha);
    void enqueue(const QString& serie);

    static QString linhaSaude(const std::optional<JsonObject>& saude);
    // The series typed (1 when blank or not a whole number) and the last number (0).
    static qint64 lerSerie(const QString& texto);
    static qint64 lerUltimoNumero(const QString& texto);
    // The test issue's payload, keys in the service's order.
    static JsonObject payloadTeste(qint64 serie);
    static QString linhaNumeracao(const JsonObject& entrada);
    static QString tituloCertificado(const JsonObject& certificado);
    static QString subtituloCertificado(const JsonObject& certificado);
    static QString tituloRequisicao(const JsonObject& requisicao);
    static QString subtituloRequisicao(const JsonObject& requisicao);

  Q_SIGNALS:
    // The green feedback of a finished action.
    void sucesso(const QString& mensagem);
    // A plain snack (a check that stopped an action, or a failure).
    void aviso(const QString& mensagem);
    // The certificate went through: the password field is emptied.
    void certificadoEnviado();

  private:
    FiscalNfeDataSource& m_dataSource;
};

// The fiscal hub's probe: the fiscal API's status, then the issuer (only to learn whether the
// tenant's tables exist).
class FiscalNfeHubController : public StateController<FiscalNfeHubState> {
    Q_OBJECT
  public:
    explicit FiscalNfeHubController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void probe();

    static QString linhaStatus(const std::optional<JsonObject>& status);
    static QString textoAvisoSchema();

  private:
    FiscalNfeDataSource& m_dataSource;
};

}  // namespace vk
