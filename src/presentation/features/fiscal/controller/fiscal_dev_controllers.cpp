/*
 * Drives three developer-facing fiscal screens: mock issuing, the fiscal service with its
 * numbering, certificates and queue, and a hub that probes the API. Each controller keeps its
 * screen's state, starts requests on a shared FiscalNfeDataSource through spawn, and writes the
 * answer back with update. Actions that change data set ocupado first and clear it when the answer
 * arrives, so a second one is refused meanwhile. Replies are optional JSON objects, and the static
 * text methods turn them into display lines that tolerate absent members. The data source is held
 * by reference and must outlive the controllers.
 */
#include "presentation/features/fiscal/controller/fiscal_dev_controllers.h"
#include "core/async/owned_task.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"

#include <QPointer>

namespace vk {

namespace fiscal_dev_detail {

// Strict reading of a flag: no reply, a reply that is not an object and an absent member all count
// as false, so callers can test a raw reply directly.
bool isTrueAt(const std::optional<JsonObject>& o, const char* key) {
    return o && o->json().is_object() && json::isTrue(o->json().value(key, Json()));
}

// A member's text form as the service wrote it; "null" when absent.
QString rawText(const JsonObject& o, const char* key) {
    // Absent and null members give the same text, so the status lines built from this show "null"
    // in a gap instead of dropping the field.
    const Json& object = o.json();
    if (!object.is_object()) return QStringLiteral("null");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return QStringLiteral("null");
    return json::textForm(*it);
}

struct MsSnapshot {
    std::optional<JsonObject> saude;
    QList<JsonObject> numeracao;
    QList<JsonObject> certificados;
    QList<JsonObject> requisicoes;
};

// Reads the four parts one after another and returns them as one snapshot, so the screen changes
// once, with all parts together. The wait is the sum of the four requests.
QCoro::Task<MsSnapshot> lerMs(FiscalNfeDataSource* ds) {
    MsSnapshot s;
    s.saude = co_await ds->getMsHealth();
    s.numeracao = co_await ds->listNumeracao();
    s.certificados = co_await ds->listCertificados();
    s.requisicoes = co_await ds->listRequisicoes();
    co_return s;
}

struct Enfileirado {
    std::optional<qint64> id;
    std::optional<QString> statusInicial;
    std::optional<JsonObject> ultima;  // the last poll's reply
    bool respondeu = false;            // some poll answered
};

// Takes requisicao.status out of a reply. Any gap on the way, from a missing reply to a null
// status, gives no value, which callers treat differently from a status that is present but not
// final.
std::optional<QString> statusOf(const std::optional<JsonObject>& reply) {
    if (!reply) return std::nullopt;
    const Json& o = reply->json();
    const auto it = o.is_object() ? o.find("requisicao") : o.end();
    if (!o.is_object() || it == o.end() || !it->is_object()) return std::nullopt;
    const auto status = it->find("status");
    if (status == it->end() || status->is_null()) return std::nullopt;
    return json::textForm(*status);
}

bool isFinal(const std::optional<QString>& status) {
    return status && (*status == u"concluido" || *status == u"erro");
}

// Queues the test issue and follows it: at most ten polls, 500 ms apart on the clock, ending at
// a final status. Owned by the screen's controller (taken first: the data source is a QObject
// too), so the polls end once it is gone.
OwnedTask<Enfileirado> enfileirar([[maybe_unused]] QPointer<QObject> alive, FiscalNfeDataSource* ds,
                                  JsonObject payload) {
    // The payload is a by-value parameter because the coroutine outlives the call that starts it;
    // a reference to the caller's temporary would dangle after the first wait.
    Enfileirado out;
    const std::optional<JsonObject> reply = co_await ds->enqueueRequisicao(std::move(payload));
    if (reply) {
        const JsonObject requisicao = reply->object("requisicao");
        if (requisicao.isObject() && !requisicao.isEmpty())
            out.id = fiscal::lerInteiroTexto(fiscal::textoCampo(requisicao, "id"));
        out.statusInicial = statusOf(reply);
    }
    // Without an id there is nothing to poll. The result goes back with the initial status, if
    // there was one, for the failure message.
    if (!out.id) co_return out;
    for (int i = 0; i < FiscalMsDevController::kPolls; ++i) {
        // The wait comes before each poll, so the first one runs 500 ms after queueing, and ten
        // polls without a final status take at least 5 s plus the time of the requests.
        co_await Clock::instance().sleep(FiscalMsDevController::kPollIntervalMs);
        // Each poll replaces the previous reply, even with an empty one, while respondeu stays
        // true once a poll has answered.
        out.ultima = co_await ds->getRequisicao(*out.id);
        if (out.ultima) out.respondeu = true;
        if (isFinal(statusOf(out.ultima))) break;
    }
    co_return out;
}

}  // namespace fiscal_dev_detail

namespace fdd = fiscal_dev_detail;

// --- Mock issuing ---------------------------------------------------------------------------

FiscalMockEmissaoController::FiscalMockEmissaoController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalMockEmissaoState>(FiscalMockEmissaoState{}, parent), m_dataSource(dataSource) {}

// Sends one mock issue and shows its reply. The order number goes as an optional, so a text that
// is not a number is sent as no number. The history is read again after each answer, whether or
// not a reply came.
void FiscalMockEmissaoController::emitir(const QString& numeroPedido, bool simularRejeicao) {
    if (state().ocupado) return;
    update([](FiscalMockEmissaoState& s) { s.ocupado = true; });
    spawn(this, m_dataSource.mockEmitir(fiscal::lerInteiroTexto(numeroPedido), simularRejeicao),
          [this](std::optional<JsonObject> reply) {
              update([&](FiscalMockEmissaoState& s) {
                  s.ocupado = false;
                  s.ultimaResposta = std::move(reply);
              });
              loadHist();
          });
}

void FiscalMockEmissaoController::loadHist() {
    spawn(this, m_dataSource.listMockDocs(), [this](QList<JsonObject> docs) {
        update([&](FiscalMockEmissaoState& s) { s.historico = std::move(docs); });
    });
}

// Gives four lines in a fixed order, result, key, protocol and reason, from the reply's documento
// object. Without such an object there is no value, which lets a caller tell "nothing to show"
// from a document with empty fields.
std::optional<QStringList> FiscalMockEmissaoController::linhasResultado(const std::optional<JsonObject>& r) {
    if (!r || !r->json().is_object()) return std::nullopt;
    const auto it = r->json().find("documento");
    if (it == r->json().end() || !it->is_object()) return std::nullopt;
    const JsonObject doc(*it);
    return QStringList{QStringLiteral("Resultado: ") + fiscal::textoCampo(doc, "status"),
                       QStringLiteral("Chave: ") + fiscal::textoOuTraco(doc, "chave_acesso"),
                       QStringLiteral("Protocolo: ") + fiscal::textoOuTraco(doc, "protocolo"),
                       fiscal::textoCampo(doc, "x_motivo")};
}

QString FiscalMockEmissaoController::tituloHistorico(const JsonObject& d) {
    return fiscal::textoCampo(d, "status") + QStringLiteral(" · pedido ") +
           fiscal::textoOuTraco(d, "numero_pedido");
}

QString FiscalMockEmissaoController::subtituloHistorico(const JsonObject& d) {
    // A document with an access key is identified by it; one without shows the reason text
    // instead.
    return d.contains("chave_acesso") ? fiscal::textoCampo(d, "chave_acesso")
                                      : fiscal::textoCampo(d, "x_motivo");
}

// --- The fiscal service ---------------------------------------------------------------------

FiscalMsDevController::FiscalMsDevController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalMsDevState>(FiscalMsDevState{}, parent), m_dataSource(dataSource) {}

// One line on the service's health. No reply means the service is unavailable, while gaps inside a
// reply are shown as such: an empty object gives "ok=null sefaz=null mock=null tpAmb=2 port=null".
// Just tpAmb has a default, used when the member is absent.
QString FiscalMsDevController::linhaSaude(const std::optional<JsonObject>& h) {
    if (!h) return QStringLiteral("MS indisponivel");
    const QString tpAmb =
        h->contains("sefaz_tp_amb") ? fdd::rawText(*h, "sefaz_tp_amb") : QStringLiteral("2");
    return QStringLiteral("ok=") + fdd::rawText(*h, "ok") + QStringLiteral(" sefaz=") +
           fdd::rawText(*h, "sefaz") + QStringLiteral(" mock=") + fdd::rawText(*h, "mock") +
           QStringLiteral(" tpAmb=") + tpAmb + QStringLiteral(" port=") + fdd::rawText(*h, "port");
}

// Text that is not a whole number falls back to series 1. lerUltimoNumero below falls back to 0 in
// the same way, so neither stops the request.
qint64 FiscalMsDevController::lerSerie(const QString& texto) {
    return fiscal::lerInteiroTexto(texto).value_or(1);
}

qint64 FiscalMsDevController::lerUltimoNumero(const QString& texto) {
    return fiscal::lerInteiroTexto(texto).value_or(0);
}

// Builds a test request with one fixed item whose amounts agree: 10 KG at 1.5 is 15.0. If the
// quantity or the price changes, v_prod must change with it. Just the series comes from the
// caller.
JsonObject FiscalMsDevController::payloadTeste(qint64 serie) {
    Json item = Json::object();
    item["c_prod"] = "TESTE";
    item["descricao"] = "Item mock Fase 2";
    item["ncm"] = "72044900";
    item["cfop"] = "5102";
    item["u_com"] = "KG";
    item["q_com"] = 10;
    item["v_un_com"] = 1.5;
    item["v_prod"] = 15.0;
    Json payload = Json::object();
    payload["ambiente"] = 2;
    payload["serie"] = serie;
    payload["itens"] = Json::array({item});
    return JsonObject(std::move(payload));
}

QString FiscalMsDevController::linhaNumeracao(const JsonObject& e) {
    return QStringLiteral("Serie ") + fdd::rawText(e, "serie") + QStringLiteral(" · ultimo ") +
           fdd::rawText(e, "ultimo_numero") + QStringLiteral(" · amb ") + fdd::rawText(e, "ambiente");
}

QString FiscalMsDevController::tituloCertificado(const JsonObject& c) {
    return QStringLiteral("Cert #") + fdd::rawText(c, "id") + QStringLiteral(" · ") +
           fiscal::textoCampo(c, "subject_cn");
}

QString FiscalMsDevController::subtituloCertificado(const JsonObject& c) {
    return QStringLiteral("ativo=") + fdd::rawText(c, "ativo") + QStringLiteral(" cnpj=") +
           fiscal::textoOuTraco(c, "cnpj");
}

QString FiscalMsDevController::tituloRequisicao(const JsonObject& r) {
    return QStringLiteral("#") + fdd::rawText(r, "id") + QLatin1Char(' ') + fdd::rawText(r, "status");
}

QString FiscalMsDevController::subtituloRequisicao(const JsonObject& r) {
    return QStringLiteral("doc=") + fiscal::textoOuTraco(r, "documento_id") + QStringLiteral(" · ") +
           fiscal::textoCampo(r, "erro");
}

// Reads the service's whole state again and replaces all four parts in one update. The other
// actions here call it after they finish, so the lists show what the service now holds.
void FiscalMsDevController::refresh() {
    update([](FiscalMsDevState& s) { s.carregando = true; });
    spawn(this, fdd::lerMs(&m_dataSource), [this](fdd::MsSnapshot snap) {
        update([&](FiscalMsDevState& s) {
            s.carregando = false;
            s.saude = linhaSaude(snap.saude);
            s.numeracao = std::move(snap.numeracao);
            s.certificados = std::move(snap.certificados);
            s.requisicoes = std::move(snap.requisicoes);
        });
    });
}

void FiscalMsDevController::saveNum(const QString& serie, const QString& ultimoNumero) {
    if (state().ocupado) return;
    update([](FiscalMsDevState& s) { s.ocupado = true; });
    spawn(this, m_dataSource.saveNumeracao(lerSerie(serie), lerUltimoNumero(ultimoNumero)),
          [this](std::optional<JsonObject> reply) {
              // Cleared before the reply is examined, so the screen is free again whatever the
              // answer was. Success is announced first, and the lists are reloaded after that.
              update([](FiscalMsDevState& s) { s.ocupado = false; });
              if (!fdd::isTrueAt(reply, "ok")) return;
              Q_EMIT sucesso(QStringLiteral("Numeracao salva no MS."));
              refresh();
          });
}

// Checks in order: busy or no file chosen ends silently, an unreadable or empty file and then an
// empty password each give a notice. Just after these is the screen marked busy, so none of the
// early returns can leave it locked.
void FiscalMsDevController::uploadCert(const std::optional<QByteArray>& conteudo, bool escolhido,
                                       const QString& senha) {
    if (state().ocupado || !escolhido) return;
    if (!conteudo || conteudo->isEmpty()) {
        Q_EMIT aviso(QStringLiteral("Nao foi possivel ler o PFX."));
        return;
    }
    // A password of blanks is a password: it goes as typed.
    if (senha.isEmpty()) {
        Q_EMIT aviso(QStringLiteral("Informe a senha do certificado."));
        return;
    }
    update([](FiscalMsDevState& s) { s.ocupado = true; });
    // The file travels as Base64 text. Base64 is plain ASCII, so the Latin-1 conversion loses
    // nothing.
    spawn(this, m_dataSource.uploadCertificado(QString::fromLatin1(conteudo->toBase64()), senha),
          [this](std::optional<JsonObject> reply) {
              update([](FiscalMsDevState& s) { s.ocupado = false; });
              if (fdd::isTrueAt(reply, "ok")) {
                  Q_EMIT certificadoEnviado();
                  Q_EMIT sucesso(QStringLiteral("Certificado armazenado cifrado no MS (sem SEFAZ ainda)."));
                  refresh();
                  return;
              }
              // The service's own error text is shown if the reply has one; with no reply, or no
              // such member, the notice reads "Falha: upload".
              const QString erro = reply && reply->contains("error") ? fiscal::textoCampo(*reply, "error")
                                                                     : QStringLiteral("upload");
              Q_EMIT aviso(QStringLiteral("Falha: ") + erro);
          });
}

// Queues a test issue, waits for enfileirar to follow it and reports the outcome once. The screen
// stays busy during all the polls, and the lists are reloaded at the end of every path.
void FiscalMsDevController::enqueue(const QString& serie) {
    if (state().ocupado) return;
    update([](FiscalMsDevState& s) { s.ocupado = true; });
    spawn(this, fdd::enfileirar(QPointer<QObject>(this), &m_dataSource, payloadTeste(lerSerie(serie))),
          [this](fdd::Enfileirado out) {
              update([](FiscalMsDevState& s) { s.ocupado = false; });
              const std::optional<QString> status = out.ultima ? fdd::statusOf(out.ultima) : std::nullopt;
              const QString falha = QStringLiteral("Falha ao enfileirar a emissão de teste: ");
              // The cases run from least to most known: no id, no readable status in the last
              // poll, a final error, then any other status. The later branches may read the status
              // and the last reply because the earlier ones have ruled out their absence.
              if (!out.id) {
                  Q_EMIT aviso(falha + out.statusInicial.value_or(QStringLiteral("sem resposta")));
              } else if (!out.respondeu || !status) {
                  Q_EMIT aviso(falha + QStringLiteral("sem resposta"));
              } else if (*status == u"erro") {
                  Q_EMIT aviso(falha + *status);
              } else {
                  QString message = QStringLiteral("Requisicao ") + QString::number(*out.id) +
                                    QStringLiteral(" → ") + *status;
                  // Just a finished request is reported as a success, with the access key on a
                  // second line when the document has one.
                  if (*status == u"concluido") {
                      const QString chave =
                          fiscal::textoCampo(out.ultima->object("documento"), "chave_acesso");
                      if (!chave.isEmpty()) message += QStringLiteral("\nChave: ") + chave;
                      Q_EMIT sucesso(message);
                  } else {
                      // Ten polls without a final status: told plainly, not as a success.
                      Q_EMIT aviso(message);
                  }
              }
              refresh();
          });
}

// --- The hub ----------------------------------------------------------------------------------

FiscalNfeHubController::FiscalNfeHubController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalNfeHubState>(FiscalNfeHubState{}, parent), m_dataSource(dataSource) {}

namespace fiscal_dev_detail {

// Asks for the service status and then the issuer, and returns both so that the hub updates its
// line and its warning together.
QCoro::Task<QPair<std::optional<JsonObject>, std::optional<JsonObject>>> sondar(FiscalNfeDataSource* ds) {
    std::optional<JsonObject> status = co_await ds->getStatus();
    // Shown only: the schema warning; an issuer that could not be read warns of nothing.
    std::optional<JsonObject> emitente = (co_await ds->getEmitente()).valueOr(std::optional<JsonObject>());
    co_return qMakePair(std::move(status), std::move(emitente));
}

}  // namespace fiscal_dev_detail

// The flags are read in order of weight: without ok the rest is ignored, and sefaz wins over mock.
// For example, ok and mock true with sefaz absent gives "API fiscal DEV ativa (mock=true,
// SEFAZ=off)".
QString FiscalNfeHubController::linhaStatus(const std::optional<JsonObject>& status) {
    if (!fdd::isTrueAt(status, "ok")) return QStringLiteral("API fiscal indisponivel ou desligada");
    if (fdd::isTrueAt(status, "sefaz"))
        return QStringLiteral("API fiscal DEV — SEFAZ homologacao tpAmb=2 (sem producao)");
    return QStringLiteral("API fiscal DEV ativa (mock=") +
           (fdd::isTrueAt(status, "mock") ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", SEFAZ=off)");
}

QString FiscalNfeHubController::textoAvisoSchema() {
    return QStringLiteral("Schema pendente: execute migration_nfe_fase1_config.sql no tenant.");
}

// Probes the service and sets both texts of the hub from the answers. The warning is cleared when
// the schema is not reported as pending, so one from an earlier probe does not linger after the
// migration has run.
void FiscalNfeHubController::probe() {
    spawn(this, fdd::sondar(&m_dataSource),
          [this](QPair<std::optional<JsonObject>, std::optional<JsonObject>> answers) {
              update([&](FiscalNfeHubState& s) {
                  s.status = linhaStatus(answers.first);
                  if (FiscalNfeDataSource::isSchemaPendente(answers.second))
                      s.aviso = textoAvisoSchema();
                  else
                      s.aviso.reset();
              });
          });
}

}  // namespace vk
