/*
 * Runs the signing of a term on a Sigvel tablet, from opening the remote session to storing the
 * signed PDF. After iniciar() a ticker drives atualizar(), and aplicarSessao() copies each answer
 * into the shared TermoDigitalSession, which espelhar() then reflects in the page's state.
 * aceitar() fetches once more and hands over to concluirAceite, which makes and stores the PDF
 * before it tells the service. The coroutines are free functions holding shared pointers, since
 * the dialog may close during any wait; they learn of it through Vida.
 */
#include "presentation/features/orders/controller/termo_digital_session_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/http/http_error.h"
#include "core/io/atomic_file.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/termo_digital/sigvel_preferences.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "services/termo_digital/termo_digital_pdf.h"
#include "services/termo_digital/termo_speech.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

// Shared between the controller and its running coroutines. Each holds its own shared_ptr, so the
// flag can still be read after the controller is destroyed.
struct TermoDigitalSessionController::Vida {
    bool fechado = false;
};

namespace termo_digital_session_controller_detail {

using Vida = TermoDigitalSessionController::Vida;

// Rethrows the stored error to sort it by type. HttpError is caught first so that its own
// message() is shown rather than what().
QString textoDaFalha(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// The server's own words for a refused request, if it wrote any.
std::optional<QString> mensagemDoServidor(const http::HttpError& e) {
    // No response means the request got no answer, so there are no words to quote; the caller's
    // value_or then supplies its own.
    if (!e.response()) return std::nullopt;
    const JsonObject body = JsonObject::parse(e.response()->body);
    const QString m = body.text({"message", "error"});
    if (m.isEmpty()) return std::nullopt;
    return m;
}

// The outcome of abrirSessao. An id means the session is open; without one, mensagem says why, or
// is empty too when the dialog was closed meanwhile.
struct Inicio {
    std::optional<QString> sessaoId;
    QString faseWire = QStringLiteral("aguardando");
    std::optional<QString> mensagem;
};

QCoro::Task<Inicio> abrirSessao(std::shared_ptr<SigvelRemoteClient> client, std::shared_ptr<Vida> vida,
                                std::function<QByteArray(QString, QString)> corpo) {
    // Expected failures go back as a message in out, not as an exception. The tablet is chosen in
    // this order: the preferred one, else the only one online, else none. The body can be made
    // only after that, because it names both the company code and the tablet.
    Inicio out;
    TermoSpeech::preparar();
    const QString codigo =
        (co_await AuthPreferences::resolveTenantDisplayCode()).value_or(QString()).trimmed();
    if (codigo.isEmpty()) {
        out.mensagem = QStringLiteral("Codigo da empresa nao encontrado. Faca login novamente no Varkendal.");
        co_return out;
    }
    QList<JsonObject> tablets;
    try {
        tablets = co_await client->listarDispositivos();
    } catch (...) {
        out.mensagem =
            QStringLiteral("Nao foi possivel listar os tablets Sigvel. Verifique a conexao e tente de novo.");
        co_return out;
    }
    QString alvo;
    // A stored preference is binding: if that tablet is not in the list the start fails, even when
    // another one is online, so the term does not turn up on a tablet nobody chose.
    if (const std::optional<QString> preferido = co_await SigvelPreferences::carregarDeviceUuid()) {
        for (const JsonObject& t : tablets)
            if (t.text("device_uuid") == *preferido) alvo = *preferido;
        if (alvo.isEmpty()) {
            const std::optional<QString> nome = co_await SigvelPreferences::carregarDeviceNome();
            out.mensagem = QStringLiteral("O tablet Sigvel preferido") +
                           (nome ? QStringLiteral(" (") + *nome + QLatin1Char(')') : QString()) +
                           QStringLiteral(
                               " esta offline. Abra o app no tablet ou escolha outro em Configuracoes > "
                               "Varkendal Sigvel.");
            co_return out;
        }
    } else if (tablets.isEmpty()) {
        out.mensagem = QStringLiteral(
            "Nenhum Varkendal Sigvel online. Abra o app no tablet do patio e aguarde alguns segundos.");
        co_return out;
    } else if (tablets.size() == 1) {
        // With no preference, a single tablet is taken without asking; several online end in the
        // message further down.
        alvo = tablets.first().text("device_uuid");
        if (alvo.isEmpty()) {
            out.mensagem = QStringLiteral("Tablet Sigvel sem identificador. Reative o Sigvel.");
            co_return out;
        }
    } else {
        out.mensagem = QStringLiteral("Ha ") + QString::number(tablets.size()) +
                       QStringLiteral(
                           " tablets Sigvel online. Escolha qual usar em Configuracoes > Operacoes > "
                           "Varkendal Sigvel.");
        co_return out;
    }

    const QByteArray body = corpo(codigo, alvo);
    QString id;
    QString fase;
    try {
        const JsonObject reply = co_await client->criarSessao(JsonObject::parse(body));
        const JsonObject sessao = reply.object("sessao");
        id = sessao.text("id");
        fase = sessao.text("fase");
        // Thrown only to reach the std::exception handler below, which turns it into the
        // operator's message. Without an id the session could be neither polled nor cancelled.
        if (id.isEmpty()) throw std::runtime_error("API nao retornou id da sessao Sigvel");
    } catch (const http::HttpError& e) {
        // A refusal by the server is explained in its own words when it sent some.
        out.mensagem = mensagemDoServidor(e).value_or(QStringLiteral("Falha ao enviar ao Varkendal Sigvel."));
        co_return out;
    } catch (const std::exception& e) {
        out.mensagem = QStringLiteral("Falha ao iniciar Sigvel: ") + QString::fromUtf8(e.what());
        co_return out;
    }
    if (vida->fechado) {
        // The dialog went while the session was being made: take the term off the tablet.
        try {
            // Nobody is left to read a failure, so it is swallowed. The result then carries
            // neither id nor message, and no polling starts from it.
            co_await client->cancelar(id);
        } catch (...) {
        }
        co_return out;
    }
    out.sessaoId = id;
    out.faseWire = fase.isEmpty() ? QStringLiteral("aguardando") : fase;
    co_return out;
}

// The outcome of concluirAceite. ok false with an empty message means the dialog closed on the
// way, which is no failure to report.
struct Aceite {
    bool ok = false;
    QString mensagem;
};

// Only for display: a digest of 64 characters shows its first 12 and an ellipsis, while text
// shorter than 12 is shown whole.
QString hashCurto(const QString& sha) {
    return sha.size() >= 12 ? sha.left(12) + QChar(0x2026) : sha;
}

// The order number becomes part of a local file name, so anything but letters, digits, "_" and "-"
// is replaced: "12/7 A" gives "12_7_A". Without this a slash would point into another folder.
QString nomeArquivoSeguro(const QString& codigo) {
    QString limpo = codigo;
    limpo.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return limpo.isEmpty() ? QStringLiteral("carga") : limpo;
}

// Turns empty text into nullopt, so that "the server gave no code" can be tested with a plain if
// later on.
std::optional<QString> aparado(const JsonObject& o, const char* key) {
    const QString t = o.text(key);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Steps after the last poll: code, PDF, storage, accept on the service.
QCoro::Task<Aceite> concluirAceite(std::shared_ptr<SigvelRemoteClient> client, std::shared_ptr<Vida> vida,
                                   std::shared_ptr<TermoDigitalSession> session, SalesLocalDataSource* ds,
                                   QString sessaoId) {
    Aceite out;
    // The reference stays valid across the waits because the coroutine holds the shared_ptr it was
    // passed.
    TermoDigitalSession& s = *session;
    const TermoDigitalPayload& pl = s.payload;
    // Stamped before the reservation and the PDF so that both carry the same moment. A retry
    // stamps it anew.
    s.aceitoEm = Clock::instance().now();
    std::optional<QString> codigo;
    std::optional<QString> url;
    if (s.vincularPedido) {
        try {
            const std::optional<JsonObject> r = co_await ds->reservarTermoVerificacao(
                pl.orderNumber, sessaoId, pl.nomeEmpresa, pl.nomeQuemTrouxe, pl.totalPedido, s.assinadoEm,
                s.aceitoEm);
            if (r) {
                // Both stay unset if the reservation fails or returns nothing. The term is then
                // made without a validation code, and the confirmation after the upload is
                // skipped.
                codigo = aparado(*r, "codigo_validacao");
                url = aparado(*r, "url_verificacao");
            }
        } catch (...) {
            qDebug().noquote() << QStringLiteral("Termo: falha ao reservar codigo de verificacao: ") +
                                      textoDaFalha(std::current_exception());
        }
    }
    // The data source belongs to whoever opened the dialog: once the dialog is gone it may be
    // gone too, so every step after a wait looks first.
    if (vida->fechado) co_return out;
    const TermoDigitalPdfResult pdf = co_await gerarTermoDigitalPdf(s, codigo, url);
    if (vida->fechado) co_return out;
    // The time in milliseconds goes into the file name, so a retry gets a name of its own and does
    // not collide with the earlier attempt.
    const QString ms = QString::number(Clock::instance().now().toMSecsSinceEpoch());
    // Filled only when the PDF is kept on this computer; the closing message of that case names
    // it.
    QString destino;
    if (s.vincularPedido) {
        // The older terms go only once the new one is stored. Attachments that could not be read
        // name no older term: nothing is stored then, so a retry replaces what the operator agreed
        // to replace and nothing else.
        QStringList antigos;
        const ReadResult<QList<JsonObject>> anexos = co_await ds->fetchOrderAttachments(pl.orderNumber);
        if (vida->fechado) co_return out;
        if (!anexos) {
            out.mensagem = anexos.error();
            co_return out;
        }
        for (const JsonObject& a : anexos.value()) {
            const QString nome = a.text({"name", "filename"});
            // Only attachments marked as "termo" are collected, so other documents of the order
            // are left alone. One without a name is passed over, since the deletion goes by name.
            if (a.text({"tipo", "type"}).toLower() == QLatin1String("termo") && !nome.isEmpty())
                antigos << nome;
        }
        const QString arquivo =
            QStringLiteral("termo_") + pl.orderNumber + QLatin1Char('_') + ms + QStringLiteral(".pdf");
        const std::optional<JsonObject> enviado =
            co_await ds->uploadOrderAttachment(pdf.pdfBytes, arquivo, QStringLiteral("application/pdf"),
                                               pl.orderNumber, QStringLiteral("termo"));
        if (vida->fechado) co_return out;
        if (!enviado) {
            out.mensagem = QStringLiteral("PDF gerado, mas falhou o envio do anexo ao pedido.");
            co_return out;
        }
        // The server may store the file under another name. That name is the one to confirm later,
        // and the sent name stands in when the reply has none.
        const QString armazenado = enviado->text({"name", "id"}, arquivo);
        // Both names are compared, so the term just stored is not deleted along with the older
        // ones, whichever of the two it is listed under.
        for (const QString& antigo : antigos)
            if (antigo != armazenado && antigo != arquivo) {
                co_await ds->deleteOrderAttachment(antigo, pl.orderNumber);
                if (vida->fechado) co_return out;
            }
        // Ties the reserved code to the stored file and its hashes, so it has to come after the
        // upload. A failure is only logged because the PDF is already attached by then.
        if (codigo) {
            try {
                co_await ds->confirmarTermoVerificacao(
                    pl.orderNumber, *codigo, pdf.sha256Pdf, pdf.sha256Evidencia, armazenado, pl.nomeEmpresa,
                    pl.nomeQuemTrouxe, pl.totalPedido, s.assinadoEm, s.aceitoEm);
            } catch (...) {
                qDebug().noquote() << QStringLiteral("Termo: falha ao confirmar codigo de verificacao: ") +
                                          textoDaFalha(std::current_exception());
            }
            if (vida->fechado) co_return out;
        }
    } else if (s.cargaSaida && !s.rascunhoId.trimmed().isEmpty()) {
        // A cargo with a draft: the PDF goes to the server under the draft's id, with both hashes,
        // and no validation code is involved.
        const QString arquivo =
            QStringLiteral("termo_") + pl.orderNumber + QLatin1Char('_') + ms + QStringLiteral(".pdf");
        const std::optional<JsonObject> enviado =
            co_await ds->uploadSaidaCargaTermo(s.rascunhoId.trimmed(), pdf.pdfBytes, arquivo, pl.orderNumber,
                                               pdf.sha256Pdf, pdf.sha256Evidencia);
        if (vida->fechado) co_return out;
        if (!enviado) {
            out.mensagem = QStringLiteral("PDF gerado, mas falhou o envio do termo da carga.");
            co_return out;
        }
    } else {
        // No draft to hold it: the signed PDF stays on this computer rather than nowhere.
        // A signed term names the signer: folder and file are this user's only.
        const QString pasta = TermoDigitalSessionController::pastaTermosCarga();
        destino = QDir(pasta).filePath(QStringLiteral("termo_") + nomeArquivoSeguro(pl.orderNumber) +
                                       QLatin1Char('_') + ms + QStringLiteral(".pdf"));
        // Written off the UI thread: the data folder may sit on a slow disk.
        const QString arquivo = destino;
        // The job copies the folder, the path and the bytes, because it runs on another thread and
        // must not depend on anything the coroutine owns.
        const QByteArray bytes = pdf.pdfBytes;
        const auto job = [pasta, arquivo, bytes] {
            // The folder and the file get their restrictions before the first byte is written.
            // Success then needs a full write and a flush, so a disk that fills up halfway is
            // reported as a failure.
            io::ensureOwnerOnlyFolder(pasta);
            io::ensureOwnerOnlyFile(arquivo, true);
            QFile f(arquivo);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
        };
        QFuture<bool> writing = QtConcurrent::run(job);
        const bool written = co_await writing;
        // The exception leaves the coroutine and reaches the error handler in aceitar(), which
        // shows the text and lets the operator try again.
        if (!written)
            throw std::runtime_error(
                QStringLiteral("nao foi possivel gravar o PDF em %1").arg(destino).toStdString());
        if (vida->fechado) co_return out;
    }
    // Comes last on purpose: the service hears of the acceptance only once the PDF is stored. If
    // this call throws, the phase has not moved to aceito and the operator can repeat the step.
    co_await client->aceitar(sessaoId);
    s.fase = TermoDigitalFase::aceito;
    out.ok = true;
    // The message follows the same three cases as the storage above. The two sets of conditions
    // have to change together, or the operator is told of a place where the PDF is not.
    const QString hash = hashCurto(pdf.sha256Pdf);
    if (s.vincularPedido)
        out.mensagem = QStringLiteral("Termo vinculado ao pedido ") + pl.orderNumber +
                       QStringLiteral(". SHA-256: ") + hash +
                       (url ? QStringLiteral(" QR de validacao embutido.") : QString());
    else if (s.cargaSaida && !s.rascunhoId.trimmed().isEmpty())
        out.mensagem =
            QStringLiteral("Termo da carga ") + pl.orderNumber + QStringLiteral(" gravado. SHA-256: ") + hash;
    else
        out.mensagem = s.titulo + QStringLiteral(" aceito (") + pl.orderNumber +
                       QStringLiteral("). SHA-256: ") + hash +
                       QStringLiteral(". O PDF nao foi enviado ao servidor; ficou salvo em ") +
                       QDir::toNativeSeparators(destino);
    co_return out;
}

// Takes the client by shared_ptr, so it lives until the answer is in even if the controller goes
// first. An empty result is read by aplicarSessao as a session that no longer exists.
QCoro::Task<std::optional<JsonObject>> obter(std::shared_ptr<SigvelRemoteClient> client, QString id) {
    co_return co_await client->obterSessao(id);
}

// For the cancellation sent while the dialog closes: that spawn has no error handler, so nothing
// may escape from here.
QCoro::Task<void> cancelarSemFalha(std::shared_ptr<SigvelRemoteClient> client, QString id) {
    try {
        co_await client->cancelar(id);
    } catch (...) {
    }
}

}  // namespace termo_digital_session_controller_detail

namespace tdsc_d = termo_digital_session_controller_detail;

TermoDigitalSessionController::TermoDigitalSessionController(std::shared_ptr<TermoDigitalSession> session,
                                                             SalesLocalDataSource& dataSource,
                                                             CompanyApiOptions sigvel, QObject* parent)
    : StateController<TermoDigitalSessionState>(TermoDigitalSessionState{}, parent),
      m_session(std::move(session)),
      m_ds(dataSource),
      m_client(std::make_shared<SigvelRemoteClient>(std::move(sigvel))),
      m_vida(std::make_shared<Vida>()) {
    // The session handed in may already hold data, so the state is aligned with it before the page
    // reads it.
    espelhar();
}

TermoDigitalSessionController::~TermoDigitalSessionController() {
    encerrar();
}

// May run twice, from fechar() and again from the destructor; the guard makes the second call do
// nothing. Setting the flag is what stops coroutines that are still waiting.
void TermoDigitalSessionController::encerrar() {
    if (m_vida->fechado) return;
    m_vida->fechado = true;
    m_ticker.stop();
    TermoSpeech::parar();
}

void TermoDigitalSessionController::setMensagem(std::optional<QString> m) {
    update([&m](TermoDigitalSessionState& s) { s.mensagem = std::move(m); });
}

// Copies only the phase and yes/no flags; the images stay in the session, and revisaoImagens tells
// the page when to look at them again. It has to run after every change to the session that the
// page should see.
void TermoDigitalSessionController::espelhar() {
    const TermoDigitalSession& s = *m_session;
    update([&s](TermoDigitalSessionState& st) {
        st.fase = s.fase;
        st.temAssinatura = s.assinaturaPng.has_value();
        st.temSelfie = s.selfieJpeg.has_value();
        st.dadosConfirmados = s.dadosConfirmados;
    });
}

QByteArray TermoDigitalSessionController::corpoSessao(const QString& codigoCliente,
                                                      const QString& deviceUuid) const {
    const TermoDigitalPayload& pl = m_session->payload;
    Json j = Json::object();
    j["codigo_cliente"] = toStd(codigoCliente.trimmed());
    j["order_number"] = toStd(pl.orderNumber);
    j["texto_legal"] = toStd(pl.textoLegal);
    Json itens = Json::array();
    for (const TermoDigitalItem& item : pl.itens) itens.push_back(item.toJson().json());
    j["itens"] = std::move(itens);
    j["nome_quem_trouxe"] = toStd(pl.nomeQuemTrouxe);
    j["documento_quem_trouxe"] = toStd(pl.documentoQuemTrouxe);
    j["nome_beneficiario"] = toStd(pl.nomeBeneficiario);
    j["documento_beneficiario"] = toStd(pl.documentoBeneficiario);
    j["chave_pix"] = toStd(pl.chavePix);
    j["nome_empresa"] = toStd(pl.nomeEmpresa);
    // An unknown total is sent as null, not as 0, which would read as a real amount.
    j["total_pedido"] = pl.totalPedido ? Json(*pl.totalPedido) : Json(nullptr);
    j["operador"] = toStd(m_session->usuarioLogin);
    j["target_device_uuid"] = toStd(deviceUuid);
    const Json extras = pl.toSigvelApiExtras().json();
    // Merged last, so an extra with the same name as a key set above replaces it.
    for (auto it = extras.begin(); it != extras.end(); ++it) j[it.key()] = it.value();
    return dumpJson(j);
}

void TermoDigitalSessionController::iniciar() {
    // The body is built now, while the controller surely exists; the tenant code and the tablet
    // are filled in once known.
    const QByteArray modelo = corpoSessao(QString(), QString());
    // Captures only the finished bytes and not the controller, so abrirSessao can call it after a
    // wait even when the controller is gone.
    auto montar = [modelo](QString codigo, QString alvo) {
        Json j = parseJson(modelo);
        j["codigo_cliente"] = toStd(codigo);
        j["target_device_uuid"] = toStd(alvo);
        return dumpJson(j);
    };
    spawn(this, tdsc_d::abrirSessao(m_client, m_vida, montar), [this](tdsc_d::Inicio r) {
        update([&r](TermoDigitalSessionState& s) {
            // Cleared on every outcome, so the page stops showing the start even when it failed.
            s.iniciando = false;
            if (r.mensagem) s.mensagem = r.mensagem;
            if (r.sessaoId) {
                s.sessaoId = r.sessaoId;
                s.faseWire = r.faseWire;
            }
        });
        // Without a session there is nothing to poll, and the message set above is all the
        // operator sees.
        if (!r.sessaoId) return;
        m_ticker.start(Clock::instance(), 2000, [this] { atualizar(); });
        // Asks once directly instead of relying on the first tick. Should the two fall together,
        // m_pollEmCurso lets only one request out.
        atualizar();
    });
}

void TermoDigitalSessionController::atualizar() {
    // One request at a time: ticks that fall while an answer is pending are dropped, so a slow
    // connection does not pile up requests.
    if (!state().sessaoId || m_vida->fechado || m_pollEmCurso) return;
    m_pollEmCurso = true;
    // Remembers how many refusals there were when asking. Asked at 0 and answered after the count
    // went to 1, the answer is out of date and is thrown away.
    const quint64 recusasAntes = m_recusas;
    spawn(
        this, tdsc_d::obter(m_client, *state().sessaoId),
        [this, recusasAntes](std::optional<JsonObject> s) {
            // Reset before any early return, or a dropped answer would end the polling for good.
            m_pollEmCurso = false;
            // An answer asked before the last refusal would bring the refused selfie back.
            if (recusasAntes != m_recusas || m_vida->fechado) return;
            aplicarSessao(s);
        },
        [this](std::exception_ptr error) {
            // The ticker keeps running, so a lost connection costs one reading and the next tick
            // tries again.
            m_pollEmCurso = false;
            setMensagem(QStringLiteral("Falha ao espelhar Sigvel: ") + tdsc_d::textoDaFalha(error));
        });
}

void TermoDigitalSessionController::aplicarSessao(const std::optional<JsonObject>& remoto) {
    TermoDigitalSession& sess = *m_session;
    // The service no longer knows the session, which is treated like a cancellation; nothing else
    // in the local session is touched.
    if (!remoto) {
        sess.fase = TermoDigitalFase::cancelado;
        update([](TermoDigitalSessionState& s) { s.faseWire = QStringLiteral("cancelado"); });
        espelhar();
        return;
    }
    const JsonObject& s = *remoto;
    const QString wire = s.text("fase");
    const QVariant confirmado = s.variant("dados_confirmados");
    // Only a real boolean counts as confirmation; the text "true" or the number 1 does not.
    sess.dadosConfirmados = confirmado.typeId() == QMetaType::Bool && confirmado.toBool();
    bool imagens = false;
    if (const std::optional<QByteArray> a = SigvelRemoteClient::decodeDataUrl(s.text("assinatura_png"))) {
        // Compared before the assignment, since afterwards the two would always be equal.
        imagens = imagens || sess.assinaturaPng != a;
        sess.assinaturaPng = a;
    }
    const std::optional<QByteArray> selfie = SigvelRemoteClient::decodeDataUrl(s.text("selfie_jpeg"));
    if (selfie) {
        imagens = imagens || sess.selfieJpeg != selfie;
        sess.selfieJpeg = selfie;
    } else if (wire == QLatin1String("assinado") || wire == QLatin1String("em_assinatura") ||
               wire == QLatin1String("lendo") || wire == QLatin1String("aguardando")) {
        // In these phases no selfie is due, so one still held here is out of date and goes with
        // its time. In the other phases a reply without the image leaves the local copy in place.
        // The signature is never cleared this way.
        imagens = imagens || sess.selfieJpeg.has_value();
        sess.selfieJpeg.reset();
        sess.selfieEm.reset();
    }
    const auto texto = [&s](const char* key) -> std::optional<QString> {
        const QString t = s.text(key);
        if (t.isEmpty()) return std::nullopt;
        return t;
    };
    // These are overwritten by each answer, so a field missing from the reply clears the earlier
    // value.
    sess.clientIp = texto("client_ip");
    sess.userAgent = texto("user_agent");
    sess.deviceId = texto("device_id");
    sess.latitude = numeroRemoto(s, "latitude");
    sess.longitude = numeroRemoto(s, "longitude");
    sess.assinadoEm = dataRemota(s.text("assinado_em"));
    // The time moves only together with an image, so it belongs to the selfie that is held.
    if (selfie) sess.selfieEm = dataRemota(s.text("selfie_em"));
    sess.fase = faseDoWire(wire);
    update([&wire, imagens](TermoDigitalSessionState& st) {
        st.faseWire = wire;
        // Counts up only when the bytes differ, so repeated answers with the same images do not
        // look like new ones to the page.
        if (imagens) ++st.revisaoImagens;
    });
    espelhar();
}

void TermoDigitalSessionController::lerSecao(const QString& secao) {
    update([&secao](TermoDigitalSessionState& s) {
        s.lendo = true;
        s.secao = secao;
        s.mensagem.reset();
    });
    const TermoDigitalPayload payload = m_session->payload;
    // An unknown section name falls through to the last choice and reads everything in sequence.
    QCoro::Task<void> leitura = secao == QLatin1String("dados")       ? TermoSpeech::lerDados(payload)
                                : secao == QLatin1String("materiais") ? TermoSpeech::lerMateriais(payload)
                                : secao == QLatin1String("termo")     ? TermoSpeech::lerTermo(payload)
                                                                  : TermoSpeech::lerTudoEmSequencia(payload);
    const auto fim = [this] {
        update([](TermoDigitalSessionState& s) {
            // Asks the speech service instead of just clearing the flag: if another reading has
            // begun meanwhile, the state goes on showing it and keeps its section.
            s.lendo = TermoSpeech::falando();
            if (!s.lendo) s.secao.reset();
        });
    };
    spawn(
        this, std::move(leitura),
        [this, fim] {
            // A reading can end without an exception and still leave a notice, for which the
            // operator gets a message of its own.
            if (const std::optional<QString> aviso = TermoSpeech::ultimaMensagem())
                setMensagem(QStringLiteral("Leitura: ") + *aviso);
            fim();
        },
        [this, fim](std::exception_ptr error) {
            setMensagem(QStringLiteral("Falha na leitura: ") + tdsc_d::textoDaFalha(error));
            fim();
        });
}

void TermoDigitalSessionController::pararLeitura() {
    TermoSpeech::parar();
    update([](TermoDigitalSessionState& s) {
        s.lendo = false;
        s.secao.reset();
    });
}

void TermoDigitalSessionController::recusarSelfie() {
    const TermoDigitalSessionState& st = state();
    // Only a captured selfie can be refused, and not while an acceptance or another refusal is
    // under way.
    if (!st.sessaoId || st.aceitando || st.recusando || st.faseWire != QLatin1String("selfie_capturada"))
        return;
    update([](TermoDigitalSessionState& s) {
        s.recusando = true;
        s.mensagem.reset();
    });
    spawn(
        this, m_client->recusarSelfie(*st.sessaoId),
        [this] {
            // Counted as soon as the service has agreed, so an answer to an earlier poll can't put
            // the selfie back. The signature stays: only the selfie has to be taken again.
            ++m_recusas;
            m_session->selfieJpeg.reset();
            m_session->selfieEm.reset();
            m_session->fase = TermoDigitalFase::assinado;
            update([](TermoDigitalSessionState& s) {
                // Sets the phase here without waiting for the next poll, in step with the
                // session's own phase above, so the accept and refuse choices disappear at once.
                s.faseWire = QStringLiteral("assinado");
                s.recusando = false;
                ++s.revisaoImagens;
            });
            espelhar();
        },
        [this](std::exception_ptr error) {
            update([&error](TermoDigitalSessionState& s) {
                // The selfie and the phase are left as they were, so the operator can refuse again
                // or accept after all.
                s.recusando = false;
                s.mensagem = QStringLiteral("Falha ao recusar selfie: ") + tdsc_d::textoDaFalha(error);
            });
        });
}

void TermoDigitalSessionController::aceitar() {
    if (!podeAceitar()) return;
    // Set before anything is started: podeAgir() turns false, which blocks a second acceptance, a
    // refusal and closing the dialog until the sequence ends.
    update([](TermoDigitalSessionState& s) { s.aceitando = true; });
    pararLeitura();
    // The id is there because podeAceitar() has just checked it.
    const QString id = *state().sessaoId;
    const quint64 recusasAntes = m_recusas;
    // The latest evidence first, then the rest of the sequence.
    spawn(
        this, tdsc_d::obter(m_client, id),
        [this, id, recusasAntes](std::optional<JsonObject> s) {
            // An answer that a refusal has overtaken is not applied, for the same reason as in
            // atualizar().
            if (recusasAntes == m_recusas) aplicarSessao(s);
            spawn(
                this, tdsc_d::concluirAceite(m_client, m_vida, m_session, &m_ds, id),
                [this](tdsc_d::Aceite r) {
                    // The flag is released and the ticker was not stopped, so the dialog goes on
                    // following the tablet and the operator can try again. An empty message leaves
                    // the present one standing.
                    if (!r.ok) {
                        update([&r](TermoDigitalSessionState& s) {
                            s.aceitando = false;
                            if (!r.mensagem.isEmpty()) s.mensagem = r.mensagem;
                        });
                        return;
                    }
                    // The signing is over, so polling ends before the result is announced. The
                    // flag aceitando stays set, which keeps the actions blocked.
                    m_ticker.stop();
                    espelhar();
                    Q_EMIT concluido(true, r.mensagem);
                },
                [this](std::exception_ptr error) {
                    update([&error](TermoDigitalSessionState& s) {
                        s.aceitando = false;
                        s.mensagem =
                            QStringLiteral("Falha ao finalizar termo: ") + tdsc_d::textoDaFalha(error);
                    });
                });
        },
        [this](std::exception_ptr error) {
            update([&error](TermoDigitalSessionState& s) {
                s.aceitando = false;
                s.mensagem = QStringLiteral("Falha ao finalizar termo: ") + tdsc_d::textoDaFalha(error);
            });
        });
}

void TermoDigitalSessionController::fechar() {
    // Closing waits for a running acceptance or refusal, since cancelling in the middle could undo
    // on the service what is being stored here.
    if (state().aceitando || state().recusando) return;
    pararLeitura();
    m_ticker.stop();
    m_session->fase = TermoDigitalFase::cancelado;
    espelhar();
    // Started without this as its owner, so the cancellation is not tied to the controller's life.
    if (state().sessaoId) spawn(tdsc_d::cancelarSemFalha(m_client, *state().sessaoId));
    encerrar();
    Q_EMIT concluido(false, QString());
}

// Reduces the service's phases to the local ones: "lendo" and "em_assinatura" become one, and an
// unknown or empty name counts as still waiting for the client.
TermoDigitalFase TermoDigitalSessionController::faseDoWire(const QString& wire) {
    if (wire == QLatin1String("lendo") || wire == QLatin1String("em_assinatura"))
        return TermoDigitalFase::lendo;
    if (wire == QLatin1String("assinado")) return TermoDigitalFase::assinado;
    if (wire == QLatin1String("selfie_capturada")) return TermoDigitalFase::selfieCapturada;
    if (wire == QLatin1String("aceito")) return TermoDigitalFase::aceito;
    if (wire == QLatin1String("cancelado")) return TermoDigitalFase::cancelado;
    return TermoDigitalFase::aguardandoCliente;
}

// Works from the service's own phase name rather than the reduced one, so an unknown name gets a
// text of its own instead of passing for "aguardando".
QString TermoDigitalSessionController::faseLabel() const {
    const QString& w = state().faseWire;
    if (w == QLatin1String("aguardando"))
        return QStringLiteral("Aguardando confirmacao dos materiais no Sigvel");
    if (w == QLatin1String("lendo") || w == QLatin1String("em_assinatura"))
        return QStringLiteral("Materiais aceitos — cliente assinando o termo");
    if (w == QLatin1String("assinado"))
        return m_session->assinaturaPng && !m_session->selfieJpeg
                   ? QStringLiteral("Aguardando nova selfie no Sigvel")
                   : QStringLiteral("Assinatura recebida — aguardando selfie");
    if (w == QLatin1String("selfie_capturada")) return QStringLiteral("Selfie recebida — Aceitar ou Recusar");
    if (w == QLatin1String("aceito")) return QStringLiteral("Aceito e gravado");
    if (w == QLatin1String("cancelado")) return QStringLiteral("Cancelado (materiais recusados ou operador)");
    return QStringLiteral("Aguardando Varkendal Sigvel no tablet");
}

QString TermoDigitalSessionController::titulo() const {
    return m_session->titulo + QStringLiteral(" — ") + m_session->payload.orderNumber;
}

bool TermoDigitalSessionController::podeAgir() const {
    return !state().aceitando && !state().recusando;
}

bool TermoDigitalSessionController::mostraRecusar() const {
    // The phase alone is not enough: both images must be held here, because the operator decides
    // by looking at them.
    return m_session->fase == TermoDigitalFase::selfieCapturada && m_session->assinaturaPng &&
           m_session->selfieJpeg;
}

bool TermoDigitalSessionController::podeAceitar() const {
    return podeAgir() && mostraRecusar() && state().sessaoId.has_value();
}

std::optional<double> TermoDigitalSessionController::numeroRemoto(const JsonObject& s, const char* key) {
    const QVariant v = s.variant(key);
    if (!v.isValid()) return std::nullopt;
    const int type = v.typeId();
    // Numbers are taken as they are; any other type goes through its text.
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        return v.toDouble();
    // The session's coordinates: a decimal point or comma, never grouping ("-23.550" is -23.55).
    return json::readCoordinate(v.toString());
}

std::optional<QDateTime> TermoDigitalSessionController::dataRemota(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Tries the form with milliseconds first and the plain one next. The result is in local time:
    // "12:00:00Z" becomes 09:00 where the clock is three hours behind UTC. Unreadable text gives
    // nullopt, not an invalid date.
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d.toLocalTime();
}

QString TermoDigitalSessionController::pastaTermosCarga() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The platform may name no data folder; a folder in the user's home then takes its place, so
    // the path does not become relative to the working directory.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.varkendal");
    return QDir(base).filePath(QStringLiteral("termos_carga"));
}

}  // namespace vk
