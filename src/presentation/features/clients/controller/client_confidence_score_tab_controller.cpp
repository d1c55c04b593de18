/*
 * Computes a client's confidence score and keeps what the tab shows, behind an access check.
 * loadScore() starts the calculation and two server reads together, waits for all three and
 * publishes either the complete set or one error. Each state change goes through apply(), which
 * asks the access check again. A change of period reuses the lists of the last result, so it needs
 * a finished load but no new one.
 */
#include "presentation/features/clients/controller/client_confidence_score_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

namespace vk {

namespace client_score_tab_local {

const char* const kLoadError = "Não foi possível calcular a nota de confiança.";

// Rethrowing is the way to reach the text inside an exception_ptr. The pointer must not be null,
// which loadScore() checks before calling.
void logFailure(std::exception_ptr error) {
    QString what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
        what = QStringLiteral("erro desconhecido");
    }
    qDebug().noquote() << QStringLiteral("ClientConfidenceScoreTab: erro ao calcular score: ") + what;
}

}  // namespace client_score_tab_local

ClientConfidenceScoreTabController::ClientConfidenceScoreTabController(ContactSummary client,
                                                                       SalesLocalDataSource& dataSource,
                                                                       AccessCheck canAccess, QObject* parent)
    : StateController(ClientConfidenceScoreTabState{}, parent),
      m_client(std::move(client)),
      m_dataSource(dataSource),
      m_canAccess(std::move(canAccess)) {
    refreshAccess();
}

void ClientConfidenceScoreTabController::apply(ClientConfidenceScoreTabState next) {
    // Access is decided anew for each state, so a value copied from an older state cannot survive.
    // An empty check means that access is open.
    next.accessDenied = m_canAccess && !m_canAccess();
    setState(std::move(next));
}

void ClientConfidenceScoreTabController::refreshAccess() {
    apply(state());
}

void ClientConfidenceScoreTabController::onEvolutionFilterChanged(ClientEvolutionFilter filter) {
    ClientConfidenceScoreTabState next = state();
    next.evolutionFilter = filter;
    // Before the first result the choice is just stored, and loadScore() builds the chart for it
    // when the data arrives.
    if (next.result) {
        const ClientConfidenceScoreResult& r = *next.result;
        next.evolutionSeries = ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            r.weightedCycles, filter, r.movements, Clock::instance().now(), r.evolutionOrders);
    }
    apply(std::move(next));
}

OwnedTask<void> ClientConfidenceScoreTabController::loadScore() {
    // The running flag is set after the access check and before the first wait. A refused call
    // therefore leaves it off, and a second call during a load returns here.
    if (m_running) co_return;
    refreshAccess();
    if (state().accessDenied) co_return;
    m_running = true;
    {
        ClientConfidenceScoreTabState next = state();
        next.loading = true;
        next.error.reset();
        apply(std::move(next));
    }

    const QString key = m_client.clientKey();
    // The three reads start together and are awaited one after the other.
    QCoro::Task<ClientConfidenceScoreResult> computing =
        ClientConfidenceScoreCalculator::compute(m_client, m_dataSource);
    QCoro::Task<ReadResult<CreditoEventosTimeline>> timelineRead =
        m_dataSource.fetchCreditoEventosTimeline(key);
    QCoro::Task<ReadResult<std::optional<CreditoPerfilCliente>>> profileRead =
        m_dataSource.fetchCreditoPerfilCliente(key);

    // Each wait has its own try block, so a failure in one does not keep the others from being
    // awaited. The first exception is kept for the log; a read that answers with an error sets
    // unread instead.
    std::exception_ptr failure;
    std::optional<ClientConfidenceScoreResult> result;
    std::optional<CreditoEventosTimeline> timeline;
    std::optional<CreditoPerfilCliente> profile;
    bool unread = false;
    try {
        result = co_await std::move(computing);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // A timeline or a credit model that could not be read is no empty one.
        const ReadResult<CreditoEventosTimeline> read = co_await std::move(timelineRead);
        if (read) timeline = read.value();
        unread = unread || !read;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    try {
        const ReadResult<std::optional<CreditoPerfilCliente>> read = co_await std::move(profileRead);
        // A successful read may hold no profile. That is a valid answer and does not count as
        // unread.
        if (read) profile = read.value();
        unread = unread || !read;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    // Released before the final state is published, so that a reload started in response to it is
    // not turned away.
    m_running = false;

    // Read again after the waits, because the period may have been changed while the load ran.
    ClientConfidenceScoreTabState next = state();
    next.loading = false;
    // One missing part fails the whole load. The earlier result and chart stay in the state, with
    // the error beside them.
    if (failure || unread || !result) {
        if (failure) client_score_tab_local::logFailure(failure);
        next.error = QString::fromUtf8(client_score_tab_local::kLoadError);
        apply(std::move(next));
        co_return;
    }
    // The profile read on its own comes first; the one found during the calculation fills in when
    // that read had none.
    next.creditProfile = profile ? profile : result->creditProfile;
    next.creditTimeline = timeline;
    // After a reload the chart keeps the period in force.
    next.evolutionSeries = next.evolutionFilter == ClientEvolutionFilter::m12
                               ? result->evolution
                               : ClientConfidenceScoreAnalytics::buildEvolutionSeries(
                                     result->weightedCycles, next.evolutionFilter, result->movements,
                                     Clock::instance().now(), result->evolutionOrders);
    // Moved last, since the lines above still read from the result.
    next.result = std::move(result);
    apply(std::move(next));
}

}  // namespace vk
