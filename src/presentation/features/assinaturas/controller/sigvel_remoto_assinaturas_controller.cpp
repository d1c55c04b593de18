/*
 * Loads remote signature documents through a SigvelRemoteClient, keeps them with the filter and
 * the busy flags in the screen's state, and creates, cancels, opens and shares them. Each request
 * is spawned as a coroutine whose callbacks change the state or emit a signal. Creating and
 * cancelling do not edit the list locally; they call carregar and take what the service then
 * returns. The static functions read single fields of a document's JSON and tolerate missing or
 * oddly typed values, so the screen can show incomplete documents.
 */
#include "presentation/features/assinaturas/controller/sigvel_remoto_assinaturas_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/json/json.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "utils/coupon_sharing.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <stdexcept>

namespace vk {

namespace sigvel_remoto_assinaturas_detail {

// A missing field, a null and a document that is no object all give an empty string. Values that
// are not strings come back as their JSON text, so 42 gives "42" and true gives "true".
QString campoTexto(const JsonObject& d, const char* chave) {
    const Json& o = d.json();
    if (!o.is_object()) return {};
    const auto it = o.find(chave);
    if (it == o.end() || it->is_null()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    return toQString(it->dump());
}

// The parameters are taken by value because the coroutine outlives the call that starts it; the
// shared pointer keeps the client alive while the request is pending.
QCoro::Task<JsonObject> lerDetalhe(std::shared_ptr<SigvelRemoteClient> client, qint64 id, JsonObject doc) {
    try {
        co_return co_await client->obterRemoto(id);
    } catch (...) {
        // A detail that cannot be read falls back to what the list showed, without a word.
    }
    co_return doc;
}

// Owned by the screen it shares over: a screen closed while the PDF downloads shares nothing.
OwnedTask<void> compartilharPdf(std::shared_ptr<SigvelRemoteClient> client, QPointer<QObject> contexto,
                                qint64 id, QString titulo) {
    const QByteArray bytes = co_await client->baixarPdfRemoto(id);
    // The share takes the bytes themselves: no copy of a signed document is left on disk, and
    // the one the user saves goes where the user chose.
    const QString nome = SigvelRemotoAssinaturasController::nomePdfCompartilhado(
        id, Clock::instance().now().toMSecsSinceEpoch());
    ReceiptShareUi* share = ReceiptShareUi::instance();
    // Tested after the download because the screen may have closed meanwhile. The exception
    // reaches baixarPdf's error callback like a failed download.
    if (!share || !contexto) throw std::runtime_error("compartilhamento indisponivel");
    // The caller passes the result of titulo, which already replaces a missing title with
    // "Documento"; this fallback is for a title that is present but blank.
    const QString assunto =
        titulo.trimmed().isEmpty() ? QStringLiteral("Assinatura remota") : titulo.trimmed();
    QList<CouponWhatsAppAttachment> anexos;
    anexos << CouponWhatsAppAttachment{nome, bytes, QStringLiteral("application/pdf")};
    co_await share->shareWithAttachments(contexto, assunto, assunto, anexos);
}

// The company name is fetched first and is optional, but a failure of criarRemoto is not caught
// here and reaches the caller's error callback.
QCoro::Task<JsonObject> enviarDocumento(std::shared_ptr<SigvelRemoteClient> client,
                                        std::function<QCoro::Task<QString>()> nomeEmpresa,
                                        SigvelRemoteClient::NovoRemoto documento) {
    if (nomeEmpresa) {
        try {
            const QString nome = (co_await nomeEmpresa()).trimmed();
            // A blank name leaves the field as the document brought it.
            if (!nome.isEmpty()) documento.nomeEmpresa = nome;
        } catch (...) {
            // Without the company profile the document simply goes without its name.
        }
    }
    co_return co_await client->criarRemoto(std::move(documento));
}

}  // namespace sigvel_remoto_assinaturas_detail

namespace srad = sigvel_remoto_assinaturas_detail;

// The client is built from m_services, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_services must stay declared
// before m_client.
SigvelRemotoAssinaturasController::SigvelRemotoAssinaturasController(Services services, QObject* parent)
    : StateController<SigvelRemotoAssinaturasState>(SigvelRemotoAssinaturasState{}, parent),
      m_services(std::move(services)),
      m_client(std::make_shared<SigvelRemoteClient>(m_services.sigvel)) {}

SigvelRemotoAssinaturasController::~SigvelRemotoAssinaturasController() = default;

// Clears the last error but keeps the old documents, which stay visible during the load and also
// after a failed one.
void SigvelRemotoAssinaturasController::carregar() {
    update([](SigvelRemotoAssinaturasState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    // When loads overlap, only the latest may write. If a second load starts before the first has
    // answered, the first answer is ignored, and carregando stays true until the second one ends.
    const auto ticket = m_ticket.next();
    spawn(
        this, m_client->listarRemotos(),
        [this, ticket](QList<JsonObject> docs) {
            if (!m_ticket.isLatest(ticket)) return;
            update([&](SigvelRemotoAssinaturasState& s) {
                s.carregando = false;
                s.documentos = std::move(docs);
            });
            anunciarCriado();
        },
        [this, ticket](std::exception_ptr e) {
            if (!m_ticket.isLatest(ticket)) return;
            const QString texto =
                userFacingError(e, QStringLiteral("Nao foi possivel carregar as assinaturas remotas."));
            update([&](SigvelRemotoAssinaturasState& s) {
                s.carregando = false;
                s.erro = texto;
            });
            // Announced after a failed reload too: the document exists by then, and its response
            // must not be lost because the list could not be read.
            anunciarCriado();
        });
}

// Does nothing unless criar has left a response. A load that was overtaken returns before this
// call, so the response waits for the latest load.
void SigvelRemotoAssinaturasController::anunciarCriado() {
    if (!m_criado) return;
    // The response is taken out and the member reset before the signal: a slot that starts another
    // load must not find it again and announce it twice. Moving alone would leave the optional
    // engaged.
    const JsonObject resposta = std::move(*m_criado);
    m_criado.reset();
    Q_EMIT criado(resposta);
}

void SigvelRemotoAssinaturasController::setFiltro(const QString& filtro) {
    update([&](SigvelRemotoAssinaturasState& s) { s.filtro = filtro; });
}

// The document's status is lowered but the filter is not, so a filter has to be in lower case, as
// filtros supplies it. A status of "ASSINADO" matches "assinado". Documents with an unknown status
// are reached through the filter for all.
QList<JsonObject> SigvelRemotoAssinaturasController::filtrados() const {
    const SigvelRemotoAssinaturasState& s = state();
    if (s.filtro == QLatin1String(kSigvelFiltroTodos)) return s.documentos;
    QList<JsonObject> out;
    for (const JsonObject& d : s.documentos)
        if (status(d).toLower() == s.filtro) out << d;
    return out;
}

bool SigvelRemotoAssinaturasController::podeCriar() const {
    // Without a currentUser service the check runs with no user.
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    return AccessControl::canGenerateOrderTermo(user);
}

void SigvelRemotoAssinaturasController::abrirDetalhe(const JsonObject& documento) {
    const qint64 numero = id(documento);
    // id gives 0 for a missing or unreadable number; such a document is ignored and no signal
    // follows.
    if (numero <= 0) return;
    // No error callback is needed for the request, because lerDetalhe catches its failure and
    // returns the document from the list instead.
    spawn(this, srad::lerDetalhe(m_client, numero, documento),
          [this](JsonObject doc) { Q_EMIT detalhePronto(doc); });
}

// Success reloads the list so that the new status comes from the service; a failure only raises a
// notice and leaves the list untouched.
void SigvelRemotoAssinaturasController::cancelar(qint64 id) {
    spawn(
        this, m_client->cancelarRemoto(id),
        [this] {
            carregar();
            Q_EMIT aviso(QStringLiteral("Documento cancelado."));
        },
        [this](std::exception_ptr e) {
            Q_EMIT aviso(userFacingError(e, QStringLiteral("Falha ao cancelar.")));
        });
}

void SigvelRemotoAssinaturasController::baixarPdf(const JsonObject& documento) {
    // The share needs a living object to belong to: the controller's parent if it has one,
    // otherwise the controller itself.
    QObject* contexto = parent() ? parent() : this;
    spawn(this,
          srad::compartilharPdf(m_client, QPointer<QObject>(contexto), id(documento), titulo(documento)), {},
          [this](std::exception_ptr e) {
              Q_EMIT aviso(userFacingError(e, QStringLiteral("Nao foi possivel baixar o PDF.")));
          });
}

void SigvelRemotoAssinaturasController::abrirPdf(const JsonObject& documento) {
    // Reads the raw field and not titulo, whose "Documento" for a missing title would keep this
    // method's own fallback from applying.
    const QString texto = srad::campoTexto(documento, "titulo").trimmed();
    const QString titulo = texto.isEmpty() ? QStringLiteral("Documento assinado") : texto;
    spawn(
        this, m_client->baixarPdfRemoto(id(documento)),
        [this, titulo](QByteArray bytes) { Q_EMIT pdfPronto(titulo, bytes); },
        [this](std::exception_ptr e) {
            Q_EMIT aviso(userFacingError(e, QStringLiteral("Nao foi possivel abrir o PDF.")));
        });
}

// True means that the request was started, not that the document exists; the outcome comes later
// as criado or aviso. False means that another creation is still running and this form was
// ignored.
bool SigvelRemotoAssinaturasController::criar(const JsonObject& formulario) {
    if (state().criando) return false;
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    SigvelRemoteClient::NovoRemoto doc;
    doc.titulo = srad::campoTexto(formulario, "titulo");
    doc.texto = srad::campoTexto(formulario, "texto");
    const QString tipo = srad::campoTexto(formulario, "tipo");
    doc.tipo = tipo.isEmpty() ? QString::fromLatin1(sigvel_remoto_tipo::termo) : tipo;
    const Json& f = formulario.json();
    const auto ttl = f.is_object() ? f.find("ttl") : f.end();
    // Only a JSON integer is accepted. A form with 30 gives 30, while "30" as text, 30.5 or no
    // value at all gives 60.
    doc.ttlMinutos = ttl != f.end() && ttl->is_number_integer() ? ttl->get<int>() : 60;
    if (user) {
        doc.operador = user->displayName();
        doc.usuarioId = user->id;
    }
    const auto estrutura = f.is_object() ? f.find("estrutura") : f.end();
    if (estrutura != f.end() && estrutura->is_object()) doc.estrutura = JsonObject(*estrutura);

    // Set before the spawn, so that a second call is refused from here on and the callbacks, which
    // clear the flag, have the last word.
    update([](SigvelRemotoAssinaturasState& s) { s.criando = true; });
    spawn(
        this, srad::enviarDocumento(m_client, m_services.nomeEmpresa, std::move(doc)),
        [this](JsonObject resposta) {
            update([](SigvelRemotoAssinaturasState& s) { s.criando = false; });
            // The new code shows once the list holds the new document.
            m_criado = std::move(resposta);
            // The response is stored before this call because the load's callbacks pick it up
            // through anunciarCriado.
            carregar();
        },
        [this](std::exception_ptr e) {
            update([](SigvelRemotoAssinaturasState& s) { s.criando = false; });
            Q_EMIT aviso(userFacingError(e, QStringLiteral("Falha ao criar documento remoto.")));
        });
    return true;
}

// Apart from the first, these are the lower-case status values that filtrados compares with;
// another spelling would match nothing.
QStringList SigvelRemotoAssinaturasController::filtros() {
    return {QString::fromLatin1(kSigvelFiltroTodos),
            QStringLiteral("aguardando"),
            QStringLiteral("em_uso"),
            QStringLiteral("assinado"),
            QStringLiteral("expirado"),
            QStringLiteral("cancelado")};
}

QString SigvelRemotoAssinaturasController::rotuloFiltro(const QString& filtro) {
    if (filtro == QLatin1String(kSigvelFiltroTodos)) return QStringLiteral("Todos");
    return rotuloStatus(filtro);
}

// Known values match in whatever case: "EM_USO" gives "Em uso". An unknown status is shown in its
// own spelling, not lowered, and an empty one as a dash.
QString SigvelRemotoAssinaturasController::rotuloStatus(const QString& status) {
    const QString s = status.toLower();
    if (s == u"aguardando") return QStringLiteral("Aguardando");
    if (s == u"em_uso") return QStringLiteral("Em uso");
    if (s == u"assinado") return QStringLiteral("Assinado");
    if (s == u"expirado") return QStringLiteral("Expirado");
    if (s == u"cancelado") return QStringLiteral("Cancelado");
    return status.isEmpty() ? QStringLiteral("—") : status;
}

// Must know the same status values as rotuloStatus; one added only there would get its label here
// with the tone outro.
SigvelStatusTom SigvelRemotoAssinaturasController::tom(const QString& status) {
    const QString s = status.toLower();
    if (s == u"aguardando" || s == u"em_uso") return SigvelStatusTom::aberto;
    if (s == u"assinado") return SigvelStatusTom::assinado;
    if (s == u"expirado" || s == u"cancelado") return SigvelStatusTom::encerrado;
    return SigvelStatusTom::outro;
}

QString SigvelRemotoAssinaturasController::status(const JsonObject& d) {
    return srad::campoTexto(d, "status");
}

// Only a missing or null title is replaced; an empty string stays empty. contains has to come
// before the index, since a const JSON object cannot be indexed with a key it lacks.
QString SigvelRemotoAssinaturasController::titulo(const JsonObject& d) {
    const Json& o = d.json();
    const bool presente = o.is_object() && o.contains("titulo") && !o["titulo"].is_null();
    return presente ? srad::campoTexto(d, "titulo") : QStringLiteral("Documento");
}

// The camel-case key wins whenever it is not null, even if blank; otherwise the snake-case key is
// read. With a null codigoAcesso and " AB1 " in codigo_acesso the result is "AB1".
QString SigvelRemotoAssinaturasController::codigo(const JsonObject& d) {
    const Json& o = d.json();
    const bool temCamel = o.is_object() && o.contains("codigoAcesso") && !o["codigoAcesso"].is_null();
    return srad::campoTexto(d, temCamel ? "codigoAcesso" : "codigo_acesso").trimmed();
}

// Takes the number as JSON number or text, as campoTexto turns 17 and "17" into the same string.
// Anything that is not a whole number, such as "17.0" or "abc", gives 0.
qint64 SigvelRemotoAssinaturasController::id(const JsonObject& d) {
    bool ok = false;
    const qint64 n = srad::campoTexto(d, "id").trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The status part is always there, while the code and the date appear only if they can be read.
// Code "AB1" with status "em_uso" and no date gives "AB1 · Em uso".
QString SigvelRemotoAssinaturasController::subtitulo(const JsonObject& d) {
    QStringList partes;
    const QString c = codigo(d);
    if (!c.isEmpty()) partes << c;
    partes << rotuloStatus(status(d));
    if (const std::optional<QDateTime> criado = parseIsoDateTime(srad::campoTexto(d, "criadoEm")))
        partes << criado->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return partes.join(QStringLiteral(" · "));
}

bool SigvelRemotoAssinaturasController::temPdfAssinado(const JsonObject& d) {
    const Json& o = d.json();
    // Only a real JSON true counts, not 1 or "true". The type is tested first because get<bool>
    // throws on another type.
    const bool temPdf =
        o.is_object() && o.contains("temPdf") && o["temPdf"].is_boolean() && o["temPdf"].get<bool>();
    return temPdf && status(d).toLower() == u"assinado";
}

// These two status values are the ones tom reports as aberto, so the two methods have to change
// together.
bool SigvelRemotoAssinaturasController::podeCancelar(const JsonObject& d) {
    const QString s = status(d).toLower();
    return s == u"aguardando" || s == u"em_uso";
}

// The time in milliseconds tells repeated shares of one document apart: id 7 at 1000 gives
// "sigvel_remoto_7_1000.pdf".
QString SigvelRemotoAssinaturasController::nomePdfCompartilhado(qint64 id, qint64 epochMs) {
    return QStringLiteral("sigvel_remoto_") + QString::number(id) + QLatin1Char('_') +
           QString::number(epochMs) + QStringLiteral(".pdf");
}

}  // namespace vk
