/*
 * Loads the list of fiscal documents and drives the screen of a single one, turning JSON replies
 * into state, display texts and result signals. Both controllers follow the same load path: mark
 * the state as loading, number the request, then apply the reply only if its number is still the
 * latest. In the detail controller, the correction letter, the cancellation and the two downloads
 * share the ocupado flag, so one runs at a time. Their outcome leaves by signal and not through
 * the state, and none of them reloads the document.
 */
#include "presentation/features/fiscal/controller/fiscal_documentos_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/state/load_state.h"

namespace vk {

FiscalDocumentosController::FiscalDocumentosController(FiscalNfeDataSource& dataSource, QObject* parent)
    : StateController<FiscalDocumentosState>(FiscalDocumentosState{}, parent), m_dataSource(dataSource) {}

void FiscalDocumentosController::refresh() {
    update([](FiscalDocumentosState& s) {
        s.carregando = true;
        // Clearing the error here keeps the message of an earlier failed load from showing beside
        // the new attempt.
        s.erro.reset();
    });
    // Each request keeps its own number. With two quick refreshes numbered 1 and 2, reply 1 finds
    // m_carga at 2 and is dropped, whichever order they arrive in, and carregando stays true until
    // reply 2 lands.
    const int carga = ++m_carga;
    spawn(this, m_dataSource.listDocumentosResult(), [this, carga](ReadResult<QList<JsonObject>> docs) {
        if (carga != m_carga) return;  // a later load is running
        update([&](FiscalDocumentosState& s) {
            s.carregando = false;
            // A list that could not be read keeps the documents shown and says so; it is never
            // "Nenhum documento fiscal ainda.".
            if (!docs) {
                s.erro = textoFalhaCarga();
                return;
            }
            s.documentos = std::move(docs).value();
        });
    });
}

QString FiscalDocumentosController::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("os documentos fiscais"));
}

QString FiscalDocumentosController::titulo(const JsonObject& d) {
    return QStringLiteral("NF ") + fiscal::textoOuTraco(d, "numero") + QStringLiteral(" · Série ") +
           fiscal::textoOuTraco(d, "serie");
}

QString FiscalDocumentosController::subtitulo(const JsonObject& d) {
    return QStringLiteral("Pedido ") + fiscal::textoOuTraco(d, "external_pedido_id") + QLatin1Char('\n') +
           fiscal::textoOuTraco(d, "chave_acesso");
}

QString FiscalDocumentosController::status(const JsonObject& d) {
    return fiscal::textoOuTraco(d, "status");
}

FiscalStatusTom FiscalDocumentosController::tom(const QString& status) {
    // The match is exact and case-sensitive, so "Autorizado" or the dash shown for an absent
    // status falls through to outro.
    if (status == u"autorizado") return FiscalStatusTom::autorizado;
    if (status == u"cancelado") return FiscalStatusTom::cancelado;
    if (status == u"rejeitado") return FiscalStatusTom::rejeitado;
    return FiscalStatusTom::outro;
}

bool FiscalDocumentosController::isMock(const JsonObject& d) {
    const Json& o = d.json();
    // The lookup below needs an object, so any other JSON value counts as not simulated.
    if (!o.is_object()) return false;
    const auto it = o.find("mock");
    // Only a JSON boolean true marks a simulated document; the number 1 or the text "true" does
    // not.
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

std::optional<qint64> FiscalDocumentosController::id(const JsonObject& d) {
    return fiscal::lerInteiroTexto(fiscal::textoCampo(d, "id"));
}

QString FiscalDocumentosController::textoVazio() {
    return QStringLiteral("Nenhum documento fiscal ainda.");
}

FiscalDocumentoDetailController::FiscalDocumentoDetailController(FiscalNfeDataSource& dataSource, qint64 id,
                                                                 QObject* parent)
    : StateController<FiscalDocumentoDetailState>(FiscalDocumentoDetailState{}, parent),
      m_dataSource(dataSource),
      m_id(id) {}

void FiscalDocumentoDetailController::load() {
    update([](FiscalDocumentoDetailState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    const int carga = ++m_carga;
    // The reply has two levels: the outer result says whether the read worked, the inner optional
    // whether it brought a reply. A read that worked with nothing inside still replaces resposta,
    // and documento() then yields none.
    spawn(this, m_dataSource.getDocumentoResult(m_id),
          [this, carga](ReadResult<std::optional<JsonObject>> reply) {
              if (carga != m_carga) return;  // a later load is running
              update([&](FiscalDocumentoDetailState& s) {
                  s.carregando = false;
                  // A document that could not be read is never "not found": what was shown
                  // stays, and the screen says the read failed.
                  if (!reply) {
                      s.erro = textoFalhaCarga();
                      return;
                  }
                  s.resposta = std::move(reply).value();
              });
          });
}

QString FiscalDocumentoDetailController::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("o documento"));
}

std::optional<JsonObject> FiscalDocumentoDetailController::documento(const std::optional<JsonObject>& r) {
    // No reply, a reply that is not an object, and a "documento" that is missing or not an object
    // all end as none, so the caller has a single case to handle.
    if (!r || !r->json().is_object()) return std::nullopt;
    const auto it = r->json().find("documento");
    if (it == r->json().end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

QList<JsonObject> FiscalDocumentoDetailController::eventos(const std::optional<JsonObject>& r) {
    return r ? r->list("eventos") : QList<JsonObject>();
}

bool FiscalDocumentoDetailController::podeCorrigir(const JsonObject& d, bool masterOuGerente) {
    return masterOuGerente && fiscal::textoCampo(d, "status") == u"autorizado";
}

bool FiscalDocumentoDetailController::textoSuficiente(const QString& texto) {
    // The limit is inclusive and outer spaces do not count: 14 letters followed by 5 spaces
    // measure 14 and are refused, 15 letters pass.
    return texto.trimmed().size() >= kMinimoTexto;
}

namespace fiscal_documentos_detail {

// Shared by both actions, which differ only in title and fallback text. The title depends on "ok"
// alone, while the text takes the first present of resultado.x_motivo, "error" and the fallback.
// So {"ok": false, "error": "X"} gives the title "Falha" with the text "X".
FiscalAcaoResultado resultado(const std::optional<JsonObject>& r, const QString& titulo,
                              const QString& fallback) {
    // The order of the tests matters: the reply must exist and be an object before "ok" is looked
    // up in it. A missing "ok" becomes a null value, which is not true.
    const bool ok = r && r->json().is_object() && json::isTrue(r->json().value("ok", Json()));
    FiscalAcaoResultado out;
    out.titulo = ok ? titulo : QStringLiteral("Falha");
    out.texto = fallback;
    if (!r) return out;
    const JsonObject resultado = r->object("resultado");
    if (resultado.contains("x_motivo"))
        out.texto = fiscal::textoCampo(resultado, "x_motivo");
    else if (r->contains("error"))
        out.texto = fiscal::textoCampo(*r, "error");
    return out;
}

}  // namespace fiscal_documentos_detail

FiscalAcaoResultado FiscalDocumentoDetailController::resultadoCce(const std::optional<JsonObject>& r) {
    return fiscal_documentos_detail::resultado(r, QStringLiteral("CC-e"), QStringLiteral("CC-e processada."));
}

FiscalAcaoResultado FiscalDocumentoDetailController::resultadoCancelamento(
    const std::optional<JsonObject>& r) {
    return fiscal_documentos_detail::resultado(r, QStringLiteral("Cancelamento"),
                                               QStringLiteral("Solicitacao processada."));
}

QString FiscalDocumentoDetailController::nomeArquivo(Download kind, qint64 id) {
    // Id 42 gives danfe_42.pdf or nfe_42.xml.
    return kind == Download::danfe ? QStringLiteral("danfe_") + QString::number(id) + QStringLiteral(".pdf")
                                   : QStringLiteral("nfe_") + QString::number(id) + QStringLiteral(".xml");
}

QString FiscalDocumentoDetailController::textoNaoEncontrado() {
    return QStringLiteral("Documento nao encontrado.");
}

// Common path of cce() and cancelar(). True means only that the request was started; its outcome
// arrives later through the resultado signal. Text that is too short, or a call while another
// action runs, returns false without touching the state or sending a signal.
bool FiscalDocumentoDetailController::enviar(const QString& texto, bool cancelamento) {
    const QString trimmed = texto.trimmed();
    if (state().ocupado || !textoSuficiente(trimmed)) return false;
    // Set before the request starts, so a second click is stopped by the check above while the
    // first is still pending.
    update([](FiscalDocumentoDetailState& s) { s.ocupado = true; });
    auto task = cancelamento ? m_dataSource.cancelarDocumento(m_id, trimmed)
                             : m_dataSource.registrarCce(m_id, trimmed);
    spawn(this, std::move(task), [this, cancelamento](std::optional<JsonObject> reply) {
        // The flag is released before the signal goes out, so a slot that starts another action
        // directly is not turned away as busy.
        update([](FiscalDocumentoDetailState& s) { s.ocupado = false; });
        Q_EMIT resultado(cancelamento ? resultadoCancelamento(reply) : resultadoCce(reply));
    });
    return true;
}

bool FiscalDocumentoDetailController::cce(const QString& texto) {
    return enviar(texto, false);
}

bool FiscalDocumentoDetailController::cancelar(const QString& texto) {
    return enviar(texto, true);
}

void FiscalDocumentoDetailController::download(Download kind) {
    // Unlike enviar(), a refused download gives the caller no sign: no return value and no signal.
    if (state().ocupado) return;
    update([](FiscalDocumentoDetailState& s) { s.ocupado = true; });
    auto task =
        kind == Download::danfe ? m_dataSource.downloadDanfeBytes(m_id) : m_dataSource.downloadXmlBytes(m_id);
    spawn(this, std::move(task), [this, kind](std::optional<QByteArray> bytes) {
        update([](FiscalDocumentoDetailState& s) { s.ocupado = false; });
        // The signal is sent even when no bytes came, so the receiver must check them before
        // writing a file. The captured kind keeps the name matched to the request made.
        Q_EMIT arquivo(nomeArquivo(kind, m_id), bytes);
    });
}

}  // namespace vk
