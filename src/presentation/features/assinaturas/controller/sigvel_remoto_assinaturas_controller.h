#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "presentation/features/assinaturas/state/sigvel_remoto_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SigvelRemoteClient;

// How a status is coloured: the two open ones in the primary colour, a signed one green, the
// two closed ones in the error colour, anything else muted.
enum class SigvelStatusTom { aberto, assinado, encerrado, outro };

// The rules of "Assinaturas remotas": the documents the signing service holds for the company,
// the status filter, one document's detail, its cancellation and signed PDF, and the creation
// of a new document. Every answer is applied only while the controller (owned by the page)
// exists.
class SigvelRemotoAssinaturasController : public StateController<SigvelRemotoAssinaturasState> {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        // The company name a new document carries (blank for none); none given: no name.
        std::function<QCoro::Task<QString>()> nomeEmpresa;
        // Where the signing service is asked (the company server unless given).
        CompanyApiOptions sigvel;
    };

    explicit SigvelRemotoAssinaturasController(Services services, QObject* parent = nullptr);
    ~SigvelRemotoAssinaturasController() override;

    // Reads the list again; a failure keeps the list shown before and sets the error text.
    void carregar();
    void setFiltro(const QString& filtro);
    // The documents of the chosen filter, in the order received.
    QList<JsonObject> filtrados() const;

    // The signed-in user may create documents (asked again at every press).
    bool podeCriar() const;

    // Fetches the document in full (the list's own record when that fails) and announces it
    // with detalhePronto; a document without a number opens nothing.
    void abrirDetalhe(const JsonObject& documento);
    // Cancels the document, then reloads the list; "Documento cancelado." or the failure.
    void cancelar(qint64 id);
    // Writes the signed PDF to the temporary folder and hands it to the share sheet.
    void baixarPdf(const JsonObject& documento);
    // Fetches the signed PDF for the preview (pdfPronto).
    void abrirPdf(const JsonObject& documento);
    // Sends the form's document ("titulo", "texto", "tipo", "ttl", "estrutura") with the user and
    // the company, reloads the list and announces the reply with criado. One at a time: false
    // (nothing sent) while another creation runs.
    bool criar(const JsonObject& formulario);

    // The filter values in chip order, and each one's label.
    static QStringList filtros();
    static QString rotuloFiltro(const QString& filtro);
    // The label of a status ("—" when blank, the status itself when unknown).
    static QString rotuloStatus(const QString& status);
    static SigvelStatusTom tom(const QString& status);
    static QString status(const JsonObject& documento);
    static QString titulo(const JsonObject& documento);
    // "codigoAcesso", else "codigo_acesso", trimmed.
    static QString codigo(const JsonObject& documento);
    // The document number; 0 when missing or not an integer.
    static qint64 id(const JsonObject& documento);
    // The non-empty ones of code, status label and creation time, joined by " · ".
    static QString subtitulo(const JsonObject& documento);
    static bool temPdfAssinado(const JsonObject& documento);
    static bool podeCancelar(const JsonObject& documento);
    // The name a downloaded PDF is shared under: "sigvel_remoto_<id>_<ms>.pdf".
    static QString nomePdfCompartilhado(qint64 id, qint64 epochMs);

    static QString textoSemPermissao() {
        return QStringLiteral("Sem permissao para criar termo/recibo remoto.");
    }

  Q_SIGNALS:
    // A short message for the snack bar.
    void aviso(const QString& texto);
    void detalhePronto(const JsonObject& documento);
    void pdfPronto(const QString& titulo, const QByteArray& bytes);
    void criado(const JsonObject& resposta);

  private:
    void anunciarCriado();

    Services m_services;
    // A created document whose code waits for the list to be read again.
    std::optional<JsonObject> m_criado;
    // Shared with the requests under way, which may outlive the page.
    std::shared_ptr<SigvelRemoteClient> m_client;
    RequestTicket m_ticket;
};

}  // namespace vk
