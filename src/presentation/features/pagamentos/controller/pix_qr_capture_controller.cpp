/*
 * Drives one capture session as a chain: iniciarSessao stores token, URL and deadline in the
 * state, then starts a one-second countdown and the polling, and a completed poll hands the key to
 * finalizarComValor. The deadline in the state is the one source of remaining time, read by the
 * countdown and by the poll guard. After a wait the code checks that the dialog is still shown
 * before it touches the screen. m_finishing keeps overlapping polls from delivering a key twice,
 * while m_closed marks the end of the controller's work, so later ticks, answers and abandon do
 * nothing more.
 */
#include "presentation/features/pagamentos/controller/pix_qr_capture_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/time/api_date_time.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/utils/pix_key_rules.h"
#include "utils/user_facing_error.h"

#include <algorithm>

namespace vk {

namespace pix_qr_capture_controller_detail {

// The cancel request outlives the dialog; its failure changes nothing.
QCoro::Task<void> cancelSessionQuietly(SalesLocalDataSource* dataSource, QString token) {
    // abandon spawns this without awaiting it, so an error has no caller to reach and ends here.
    // The token is taken by value, so the coroutine keeps its own copy once the controller is
    // gone; the data source is only pointed to and must still exist.
    try {
        (void)co_await dataSource->cancelarSessaoClientePix(token);
    } catch (...) {
    }
}

}  // namespace pix_qr_capture_controller_detail

PixQrCaptureController::PixQrCaptureController(SalesLocalDataSource& dataSource, Prompts& prompts,
                                               qint64 usuarioId, QString documento, QObject* parent)
    : StateController(PixQrCaptureState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_usuarioId(usuarioId),
      m_documento(std::move(documento)) {}

PixQrCaptureController::~PixQrCaptureController() {
    stopTimers();
}

// Milliseconds left until the stored deadline, held between 0 and 300000. A deadline ten minutes
// ahead still gives 300000, and one already past gives 0 instead of a negative count. Without a
// deadline, before the first session answer, the result is 0.
qint64 PixQrCaptureController::computeRemainingMs() const {
    if (!state().expiresAt) return 0;
    const qint64 ms = Clock::instance().now().msecsTo(*state().expiresAt);
    return std::clamp<qint64>(ms, 0, kSessionSeconds * 1000);
}

QString PixQrCaptureController::statusLine() const {
    if (state().remainingSeconds < 1) return QStringLiteral("QR Code expirado");
    return QStringLiteral("Expira em ") + formatarContagem(state().remainingSeconds);
}

// True from 60 seconds down, which includes 0, so the expired text counts as urgent too.
bool PixQrCaptureController::statusUrgent() const {
    return state().remainingSeconds <= 60;
}

void PixQrCaptureController::stopTimers() {
    m_pollTicker.stop();
    m_countdownTicker.stop();
}

// Clears the loading flag together with setting the text, so a failed start does not stay in the
// loading state.
void PixQrCaptureController::setError(const QString& text) {
    update([&](PixQrCaptureState& s) {
        s.loading = false;
        s.error = text;
    });
}

// Also serves as a restart: it stops the timers of the session before, clears its error and lowers
// m_finishing, which a refused key leaves set. The old token stays in the state until the new
// answer replaces it.
OwnedTask<void> PixQrCaptureController::iniciarSessao() {
    namespace d = pix_qr_capture_controller_detail;
    m_countdownTicker.stop();
    m_pollTicker.stop();
    m_finishing = false;
    update([](PixQrCaptureState& s) {
        s.loading = true;
        s.error.reset();
        s.remainingSeconds = kSessionSeconds;
    });
    try {
        std::optional<JsonObject> session = co_await m_dataSource.criarSessaoClientePix(m_usuarioId);
        // The dialog may have closed during the request; no state is changed and no timer starts
        // then.
        if (m_closed || !m_prompts.isShown()) co_return;
        if (!session) {
            setError(QStringLiteral("Nao foi possivel gerar o QR Code. Verifique a conexao com a API."));
            co_return;
        }
        const QString token = session->text("token");
        const QString url = session->text("url");
        if (token.isEmpty() || url.isEmpty()) {
            setError(QStringLiteral("Resposta invalida ao criar sessao."));
            co_return;
        }
        // The deadline is accepted under either key. When it is missing or cannot be parsed, the
        // session counts 300 seconds from the moment of this answer.
        std::optional<QDateTime> expires = parseApiDateTime(session->variant({"expira_em", "expiraEm"}));
        if (!expires) expires = Clock::instance().now().addSecs(kSessionSeconds);
        update([&](PixQrCaptureState& s) {
            s.token = token;
            s.url = url;
            s.expiresAt = expires;
            s.loading = false;
        });
        // Both starts need the token and deadline stored just above: with no deadline the
        // remaining time is 0, and the first poll would return at once.
        iniciarContagemRegressiva();
        iniciarPolling();
    } catch (...) {
        if (m_closed || !m_prompts.isShown()) co_return;
        setError(userFacingError(std::current_exception()));
    }
}

void PixQrCaptureController::iniciarContagemRegressiva() {
    m_countdownTicker.stop();
    // Shows the real remaining time at once instead of a second later. The division drops the
    // fraction, so 299400 ms reads as 299.
    update([this](PixQrCaptureState& s) { s.remainingSeconds = computeRemainingMs() / 1000; });
    m_countdownTicker.start(Clock::instance(), 1000, [this] { onCountdownTick(); });
}

void PixQrCaptureController::onCountdownTick() {
    if (m_closed || !m_prompts.isShown()) return;
    const qint64 remainingMs = computeRemainingMs();
    update([&](PixQrCaptureState& s) { s.remainingSeconds = remainingMs / 1000; });
    // Under 1000 ms the whole seconds are already 0, so the session ends on the tick that shows 0.
    // pollOnce uses the same limit and sends no request from then on.
    if (remainingMs >= 1000) return;
    m_pollTicker.stop();
    m_countdownTicker.stop();
    setError(QStringLiteral("Sessao expirada. Gere um novo QR Code."));
}

void PixQrCaptureController::iniciarPolling() {
    m_pollTicker.stop();
    m_pollTicker.start(Clock::instance(), kPollMs, [this] { spawn(pollOnce()); });
    // The ticker first fires after 2000 ms, so one poll is sent right away.
    spawn(pollOnce());
}

// One question to the server. The ticker does not wait for the previous answer, so several of
// these can be in flight together; the checks are therefore made before the request and again
// after it.
OwnedTask<void> PixQrCaptureController::pollOnce() {
    namespace d = pix_qr_capture_controller_detail;
    // A copy, since the state can receive another session's token during the wait and the answer
    // is compared with the token it was asked for.
    const std::optional<QString> token = state().token;
    if (!token || m_finishing || m_closed || !m_prompts.isShown() || computeRemainingMs() < 1000) co_return;
    const ReadResult<std::optional<JsonObject>> read =
        co_await m_dataSource.consultarSessaoClientePix(*token);
    if (m_closed || !m_prompts.isShown()) co_return;
    // A late answer of an older session, or one that arrived after another finished it.
    if (m_finishing || state().token != token) co_return;
    // A failed read is recorded but does not end the session; the ticker goes on and the next good
    // read clears it.
    update([&](PixQrCaptureState& s) {
        s.pollFailure = read ? std::nullopt : std::optional<QString>(read.error());
    });
    if (!read || !read.value()) co_return;
    const std::optional<JsonObject>& answer = read.value();
    const QString status = answer->text("status").toUpper();
    if (status == QLatin1String("CANCELADA")) {
        stopTimers();
        setError(QStringLiteral("Solicitacao cancelada."));
        co_return;
    }
    if (status == QLatin1String("EXPIRADA")) {
        stopTimers();
        setError(QStringLiteral("Sessao expirada. Gere um novo QR Code."));
        co_return;
    }
    if (status != QLatin1String("CONCLUIDA")) co_return;
    const QString chave = answer->text("valor_recebido");
    // A completed session without a key ends nothing; polling goes on until a key arrives or the
    // time runs out.
    if (chave.isEmpty()) co_return;
    const QString tipo = answer->text("tipo_chave_pix");
    stopTimers();
    co_await finalizarComValor(chave, tipo);
}

// Turns the received key into a result. With a known payee it is checked, added and possibly made
// the main key; with an id of 0 or less, or when the add returns no payee, the key goes back to
// the caller without a payee record.
OwnedTask<void> PixQrCaptureController::finalizarComValor(QString chave, QString tipo) {
    namespace d = pix_qr_capture_controller_detail;
    m_finishing = true;
    const ChavePixResolvida resolvida = resolverChavePixCapturada(m_documento, tipo, chave);
    if (m_usuarioId > 0) {
        // The same checks as a typed key: a key the record does not allow is shown, not stored.
        const std::optional<QString> problem =
            validarChavePixFormulario(resolvida.tipo, resolvida.chave, PixDocumentoCadastro::of(m_documento));
        if (problem) {
            // m_finishing stays set here, so the refused key is not taken up again until
            // iniciarSessao starts a new session.
            setError(*problem);
            co_return;
        }
        std::optional<UsuarioPagamentoPixResult> added;
        try {
            added = co_await m_dataSource.addPixToUsuario(m_usuarioId, resolvida.chave, resolvida.tipo);
        } catch (...) {
            if (m_closed || !m_prompts.isShown()) co_return;
            const QString message = userFacingError(std::current_exception());
            // Must be lowered before polling restarts, or each new poll would return at its first
            // check. The countdown restarts from the same stored deadline, so a retry does not
            // lengthen the session.
            m_finishing = false;
            setError(message);
            // The session is still completed: the next poll tries the save again while time
            // remains.
            iniciarContagemRegressiva();
            iniciarPolling();
            co_return;
        }
        if (m_closed || !m_prompts.isShown()) co_return;
        if (added && added->usuario) {
            const bool makeMain = co_await m_prompts.askMakeMain(resolvida.chave, resolvida.tipo);
            if (m_closed || !m_prompts.isShown()) co_return;
            PixQrCaptureResult result{resolvida.chave, resolvida.tipo, added->usuario, true, false};
            // A failure to set the main key does not undo the add: the result then keeps the payee
            // from the add and madeMain stays false.
            if (makeMain && added->pixId && *added->pixId >= 1) {
                std::optional<JsonObject> principal;
                try {
                    principal = co_await m_dataSource.setPixPrincipal(*added->pixId);
                } catch (...) {
                }
                if (m_closed || !m_prompts.isShown()) co_return;
                if (principal) {
                    result.payee = principal;
                    result.madeMain = true;
                }
            }
            // Set before finish, so an abandon call that follows the closing does not send a
            // cancel for a completed session.
            m_closed = true;
            m_prompts.finish(result);
            co_return;
        }
    }
    m_closed = true;
    m_prompts.finish(PixQrCaptureResult{resolvida.chave, resolvida.tipo, std::nullopt, false, false});
}

OwnedTask<void> PixQrCaptureController::cancelar() {
    namespace d = pix_qr_capture_controller_detail;
    // A second press while the first cancel is waiting does nothing.
    if (state().cancelling) co_return;
    update([](PixQrCaptureState& s) { s.cancelling = true; });
    stopTimers();
    const std::optional<QString> token = state().token;
    // Closed before the request, so answers of polls still in flight are dropped and abandon does
    // not cancel a second time. If the request fails the dialog still closes.
    m_closed = true;
    if (token) {
        try {
            (void)co_await m_dataSource.cancelarSessaoClientePix(*token);
        } catch (...) {
        }
    }
    if (!m_prompts.isShown()) co_return;
    m_prompts.finish(std::nullopt);
}

void PixQrCaptureController::abandon() {
    stopTimers();
    if (m_closed) return;
    m_closed = true;
    // A session that already shows an error gets no cancel, and without a token there is nothing
    // to cancel.
    if (state().token && !state().error)
        spawn(pix_qr_capture_controller_detail::cancelSessionQuietly(&m_dataSource, *state().token));
}

}  // namespace vk
