/*
 * Loads one month's financial summary into the controller's state and moves that state between
 * months. A load starts three reads together (the snapshot and the purchases of two comparison
 * windows), waits for all of them, then writes either a full set of figures or an error. Changing
 * month sets mesRef first and loads afterwards, because the load takes its month from the state.
 * Each load takes a number from m_ticket, and one that has been overtaken ends without touching
 * the state.
 */
#include "presentation/features/finance/controller/finance_resumo_controller.h"
#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace vk {

namespace finance_resumo_controller_detail {

// Waits for a task and keeps its failure for later, so every read started together is
// awaited before any failure is raised.
template <class T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::exception_ptr& error) {
    // The first failure stays in error and later ones are dropped, so the caller's variable must
    // outlive this task. An empty result means that this task failed.
    try {
        T value = co_await std::move(task);
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    co_return std::nullopt;
}

QString purchaseStatus() {
    return QStringLiteral("purchase");
}

QString loadError() {
    return QStringLiteral("Não foi possível carregar o resumo financeiro.");
}

}  // namespace finance_resumo_controller_detail

FinanceResumoController::FinanceResumoController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<FinanceResumoState>(FinanceResumoState{}, parent), m_dataSource(dataSource) {
    // The month is set here, before start(), so the label and the month buttons have a valid date
    // while nothing has been loaded.
    const QDate today = hoje();
    update([today](FinanceResumoState& s) { s.mesRef = primeiroDiaMes(today); });
}

// Read from the clock at each call, so the current month moves on when the date changes while the
// tab stays open.
QDate FinanceResumoController::hoje() const {
    return Clock::instance().now().toLocalTime().date();
}

void FinanceResumoController::start() {
    if (m_started) return;
    m_started = true;
    // With this as context, the timer does not fire once the controller has been destroyed.
    QTimer::singleShot(0, this, [this] { recarregar(); });
}

void FinanceResumoController::recarregar() {
    spawn(this, carregarResumo());
}

QCoro::Task<ResumoComprasPeriodo> FinanceResumoController::carregarComprasPeriodo(
    SalesLocalDataSource& dataSource, QDateTime inicio, QDateTime fim) {
    namespace d = finance_resumo_controller_detail;
    // Both requests go out before either is awaited.
    QCoro::Task<ReadResult<JsonObject>> quantidades =
        dataSource.fetchOrderMaterialQuantities(inicio, fim, d::purchaseStatus(), std::nullopt);
    QCoro::Task<ReadResult<JsonObject>> resumo =
        dataSource.fetchOrdersAppliedSummary(inicio, fim, d::purchaseStatus(), std::nullopt);
    std::exception_ptr error;
    std::optional<ReadResult<JsonObject>> q = co_await d::settle(std::move(quantidades), error);
    std::optional<ReadResult<JsonObject>> r = co_await d::settle(std::move(resumo), error);
    // Past this line neither task threw, so q and r both hold a result and can be dereferenced
    // below.
    if (error) std::rethrow_exception(error);
    // Figures that were not read are no zero figures.
    for (const ReadResult<JsonObject>* read : {&*q, &*r})
        if (!*read) throw ApiError(read->error(), read->failure().statusCode);
    co_return lerComprasPeriodo(q->value(), r->value());
}

OwnedTask<void> FinanceResumoController::carregarResumo() {
    namespace d = finance_resumo_controller_detail;
    // Taken before the first wait, so a load started later makes this one stale from that moment.
    const RequestTicket::Number ticket = m_ticket.next();
    update([](FinanceResumoState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    SalesLocalDataSource& ds = m_dataSource;
    // Copied before any wait: all three reads ask for the same month even if the user moves on
    // meanwhile.
    const QDate mes = state().mesRef;
    const QDate today = hoje();
    std::exception_ptr error;
    std::optional<FinanceSnapshot> snapshot;
    std::optional<ResumoComprasPeriodo> atual;
    std::optional<ResumoComprasPeriodo> anterior;
    try {
        QCoro::Task<ReadResult<FinanceSnapshot>> snapshotTask =
            ds.fetchFinanceSnapshot(inicioMesResumo(mes), fimMesResumo(mes), kSnapshotLimit);
        QCoro::Task<ResumoComprasPeriodo> atualTask =
            carregarComprasPeriodo(ds, inicioMesResumo(mes), fimMesComparativoAtual(mes, today));
        QCoro::Task<ResumoComprasPeriodo> anteriorTask =
            carregarComprasPeriodo(ds, inicioMesAnteriorResumo(mes), fimMesComparativoAnterior(mes, today));
        const std::optional<ReadResult<FinanceSnapshot>> read =
            co_await d::settle(std::move(snapshotTask), error);
        // A read that answers with a failure throws nothing. It leaves snapshot empty, which the
        // check below treats as a failed load, logged as "resposta incompleta".
        if (read && read->ok()) snapshot = read->value();
        atual = co_await d::settle(std::move(atualTask), error);
        anterior = co_await d::settle(std::move(anteriorTask), error);
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    // A stale load leaves carregando alone as well, since the flag now belongs to the newer load.
    if (!m_ticket.isLatest(ticket)) co_return;
    // Totals that were not read are not this month's: the failed face, never zeros.
    if (error || !snapshot || !atual || !anterior) {
        qDebug().noquote() << QString(QStringLiteral("FinanceResumo: erro ao carregar: ") +
                                      (error ? describeError(error) : QStringLiteral("resposta incompleta")));
        update([](FinanceResumoState& s) {
            s.erro = d::loadError();
            s.carregando = false;
        });
        co_return;
    }
    const FinanceSnapshot snap = *snapshot;
    const ResumoComprasPeriodo a = *atual;
    const ResumoComprasPeriodo b = *anterior;
    update([&snap, a, b](FinanceResumoState& s) {
        s.snapshot = snap;
        s.comprasAtual = a;
        s.comprasAnterior = b;
        // Derived in the same update as the snapshot, so totals and compositions change together.
        s.composicaoDespesas = composicaoDespesasResumo(snap);
        s.composicaoReceitas = composicaoReceitasResumo(snap);
        s.carregando = false;
    });
}

// Accepts any day of the month: 17 May is stored as 1 May.
void FinanceResumoController::irParaMes(const QDate& mes) {
    update([mes](FinanceResumoState& s) { s.mesRef = primeiroDiaMes(mes); });
    recarregar();
}

void FinanceResumoController::irMesAnteriorResumo() {
    irParaMes(state().mesRef.addMonths(-1));
}

void FinanceResumoController::irProximoMesResumo() {
    const std::optional<QDate> next = proximoMesResumo(state().mesRef, hoje());
    // No next month means no move and no reload.
    if (next) irParaMes(*next);
}

void FinanceResumoController::irMesAtualResumo() {
    irParaMes(hoje());
}

OwnedTask<void> FinanceResumoController::escolherMesResumo(MonthPicker picker) {
    if (!picker) co_return;
    const QDate today = hoje();
    // For a today of 10 March 2025 the first selectable day is 1 January 2015.
    const QDate first(today.year() - 10, 1, 1);
    const std::optional<QDate> chosen = co_await picker(state().mesRef, first, today);
    if (!chosen || !chosen->isValid()) co_return;
    // Does the same as irParaMes but awaits the load, so the returned task ends only when the
    // month has been read.
    update([day = *chosen](FinanceResumoState& s) { s.mesRef = primeiroDiaMes(day); });
    co_await carregarResumo();
}

}  // namespace vk
