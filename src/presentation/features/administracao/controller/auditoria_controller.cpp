/*
 * Drives the audit tab: a filter edit writes to the state and asks for a reload, and
 * carregarAuditoria turns the state into a query and the answer back into state. Loads are
 * numbered through m_seqCarga, so an answer that is no longer the latest is dropped. Typing in the
 * number field passes through a Clock timer first, with m_timerNumero at 0 while none is pending.
 * The static functions at the end derive the header and the list mode from a state alone.
 */
#include "presentation/features/administracao/controller/auditoria_controller.h"

#include "core/async/guarded_spawn.h"
#include "infrastructure/sales/ops/admin_ops.h"
#include "presentation/features/administracao/utils/auditoria_rules.h"

#include <QPointer>
#include <QTime>

namespace vk {

namespace auditoria_controller_detail {

// Turns a blank text into "no filter". The text itself comes back untrimmed, which is why filtroDe
// trims the order number beforehand: " 42 " is sent as "42".
std::optional<QString> naoVazio(const QString& texto) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    return texto;
}

AuditLogFilter filtroDe(const AuditoriaState& s) {
    AuditLogFilter filtro;
    filtro.acao = naoVazio(s.filtroAcao);
    filtro.end = s.dataFinal;
    filtro.registroId = naoVazio(s.numero.trimmed());
    filtro.start = s.dataInicial;
    filtro.tabela = naoVazio(s.filtroTabela);
    return filtro;
}

// The answer's count: its "total" when that is an integer, else the entries received.
int totalDe(const JsonObject& resposta, int recebidos) {
    if (!resposta.contains("total")) return recebidos;
    bool ok = false;
    const int total = resposta.text("total").toInt(&ok);
    return ok ? total : recebidos;
}

// Only the value false says the log is missing; an absent key counts as available.
bool disponivel(const JsonObject& resposta) {
    const QVariant v = resposta.variant("tabelaDisponivel");
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

}  // namespace auditoria_controller_detail

AuditoriaController::AuditoriaController(Services services, QObject* parent)
    : StateController(AuditoriaState{}, parent), m_services(std::move(services)) {}

AuditoriaController::~AuditoriaController() {
    cancelarTimerNumero();
}

OwnedTask<void> AuditoriaController::carregarAuditoria() {
    namespace d = auditoria_controller_detail;
    // The right is asked again on each load, and an unset canViewAudit counts as a refusal.
    // Leaving here touches neither the sequence nor the state, so no loading mark is left behind.
    if (!m_services.dataSource || !m_services.canViewAudit || !m_services.canViewAudit()) co_return;
    SalesAdminOps* dataSource = m_services.dataSource;
    // Taken before the wait and compared after it. If load 3 is waiting when load 4 starts,
    // m_seqCarga is 4 and the answer to 3 is dropped, whichever arrives first.
    const int seq = ++m_seqCarga;
    update([](AuditoriaState& s) {
        s.carregando = true;
        s.erroCarga.reset();
    });
    // The query is fixed here; edits made during the wait do not alter it.
    const AuditLogFilter filtro = d::filtroDe(state());
    std::optional<JsonObject> resposta;
    // A failed read and an exception both leave resposta empty, so they share the error branch
    // below.
    try {
        ReadResult<JsonObject> lido = co_await dataSource->fetchAuditLog(filtro);
        if (lido) resposta = std::move(lido).value();
    } catch (...) {
    }
    // A newer load, or a closed tab, owns the screen now.
    if (seq != m_seqCarga) co_return;
    if (!resposta) {
        // Entries of an earlier load stay in the state, but lista() tests erroCarga before it
        // looks at them.
        update([](AuditoriaState& s) {
            s.carregando = false;
            s.carregou = true;
            s.erroCarga = QStringLiteral(
                "Não foi possível carregar o histórico de alterações. Verifique a conexão e tente de novo.");
        });
        co_return;
    }
    const QList<JsonObject> itens = resposta->list("itens");
    const QString mensagem = resposta->text("mensagem");
    update([&](AuditoriaState& s) {
        s.itens = itens;
        s.total = d::totalDe(*resposta, static_cast<int>(itens.size()));
        s.tabelaDisponivel = d::disponivel(*resposta);
        // An empty message clears the earlier one, so lista() falls back to the standard text if
        // the log is unavailable.
        if (mensagem.isEmpty())
            s.mensagemIndisponivel.reset();
        else
            s.mensagemIndisponivel = auditoria::mensagemAmigavelApi(mensagem);
        s.carregando = false;
        s.carregou = true;
    });
}

void AuditoriaController::recarregar() {
    spawn(this, carregarAuditoria());
}

void AuditoriaController::setArea(const QString& tabela) {
    update([&](AuditoriaState& s) { s.filtroTabela = tabela; });
    recarregar();
}

void AuditoriaController::setTipo(const QString& acao) {
    update([&](AuditoriaState& s) { s.filtroAcao = acao; });
    recarregar();
}

void AuditoriaController::cancelarTimerNumero() {
    if (m_timerNumero) Clock::instance().cancel(m_timerNumero);
    m_timerNumero = 0;
}

void AuditoriaController::numeroDigitado(const QString& texto) {
    update([&](AuditoriaState& s) { s.numero = texto; });
    // Each keystroke restarts the pause: with 450 ms, keys at 0 and 300 ms lead to one load at 750
    // ms.
    cancelarTimerNumero();
    m_timerNumero = Clock::instance().schedule(kPausaNumeroMs, this, [this] {
        // The timer has fired, so its id is dropped before the reload; otherwise numeroAgendado()
        // would stay true and a later cancel would use a spent id.
        m_timerNumero = 0;
        recarregar();
    });
}

void AuditoriaController::submeterNumero() {
    recarregar();
}

void AuditoriaController::limparNumero() {
    cancelarTimerNumero();
    update([](AuditoriaState& s) { s.numero.clear(); });
    recarregar();
}

void AuditoriaController::setDataInicial(QDate dia) {
    update([&](AuditoriaState& s) { s.dataInicial = QDateTime(dia, QTime(0, 0, 0)); });
    recarregar();
}

void AuditoriaController::setDataFinal(QDate dia) {
    update([&](AuditoriaState& s) { s.dataFinal = QDateTime(dia, QTime(23, 59, 59)); });
    recarregar();
}

OwnedTask<void> AuditoriaController::selecionarData(bool inicial) {
    if (!m_services.pickDate) co_return;
    const QDate hoje = Clock::instance().now().date();
    // A reference into the state, so it is read before the co_await and not after it, when the
    // state may have changed.
    const std::optional<QDateTime>& escolhida = inicial ? state().dataInicial : state().dataFinal;
    const QDate abertura = escolhida ? escolhida->date() : hoje;
    // The range ends on 1 January of next year: during 2025 the last day offered is 2026-01-01.
    const std::optional<QDate> dia =
        co_await m_services.pickDate(abertura, QDate(2020, 1, 1), QDate(hoje.year() + 1, 1, 1));
    if (!dia) co_return;
    if (inicial)
        setDataInicial(*dia);
    else
        setDataFinal(*dia);
}

void AuditoriaController::limparFiltros() {
    cancelarTimerNumero();
    // One update for all five filters, followed by one load; going through the setters would start
    // a load for each.
    update([](AuditoriaState& s) {
        s.numero.clear();
        s.dataInicial.reset();
        s.dataFinal.reset();
        s.filtroTabela.clear();
        s.filtroAcao.clear();
    });
    recarregar();
}

// A number made only of blanks is not active, in step with filtroDe, which sends none for it.
bool AuditoriaController::temFiltroAtivo(const AuditoriaState& s) {
    return s.dataInicial || s.dataFinal || !s.filtroTabela.isEmpty() || !s.filtroAcao.isEmpty() ||
           !s.numero.trimmed().isEmpty();
}

QString AuditoriaController::cabecalho(const AuditoriaState& s) {
    // Only the first load shows this text; a reload keeps the previous count until its answer is
    // in.
    if (s.carregando && !s.carregou) return QStringLiteral("Carregando alterações…");
    return auditoria::contagemAlteracoes(s.total);
}

AuditoriaListaVista AuditoriaController::lista(const AuditoriaState& s) {
    using Modo = AuditoriaListaVista::Modo;
    // The order of these tests sets the precedence. Progress needs an empty list, so a reload does
    // not replace entries already held; an error then outranks entries, and entries outrank the
    // texts.
    if (s.carregando && s.itens.isEmpty()) return {Modo::progresso, {}};
    if (s.erroCarga) return {Modo::erro, *s.erroCarga};
    if (s.tabelaDisponivel) {
        if (!s.itens.isEmpty()) return {Modo::lista, {}};
        return {Modo::texto, s.carregou ? QStringLiteral("Nenhuma alteração encontrada com estes filtros.")
                                        : QStringLiteral("Carregando histórico…")};
    }
    return {Modo::texto, s.mensagemIndisponivel.value_or(auditoria::textoIndisponivelPadrao())};
}

}  // namespace vk
