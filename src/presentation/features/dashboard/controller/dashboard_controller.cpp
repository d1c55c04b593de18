/*
 * Loads the dashboard's figures and publishes them, or an error text, as state. Both start and
 * recarregar lead to carregar, which checks the right, marks the state as loading, awaits a
 * summary loader and writes the outcome. A ticket taken at the start of each load ties its outcome
 * to the newest request.
 */
#include "presentation/features/dashboard/controller/dashboard_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace vk {

DashboardController::DashboardController(Services services, QObject* parent)
    : StateController<DashboardState>(DashboardState{}, parent), m_services(std::move(services)) {}

QString DashboardController::textoSemPermissao() {
    return QStringLiteral("Seu perfil não tem permissão para o Dashboard.");
}

QString DashboardController::textoFalha() {
    return QStringLiteral("Não foi possível carregar o dashboard.");
}

// A missing currentUser function counts as nobody signed in; the access rule then decides on an
// empty user.
bool DashboardController::permitido() const {
    const std::optional<UserAccount> user =
        m_services.currentUser ? m_services.currentUser() : std::optional<UserAccount>();
    return AccessControl::canAccessDashboard(user);
}

void DashboardController::start() {
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { recarregar(); });
}

void DashboardController::recarregar() {
    spawn(this, carregar());
}

OwnedTask<void> DashboardController::carregar() {
    // Whatever runs already is now stale: this load (or this refusal) decides.
    const RequestTicket::Number ticket = m_ticket.next();
    if (!permitido()) {
        update([](DashboardState& s) {
            s.carregando = false;
            s.erro = textoSemPermissao();
            s.bundle.reset();
        });
        co_return;
    }
    // The previous bundle stays in the state during the load, and also after a failed one; only a
    // refusal clears it.
    update([](DashboardState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    // Given reads take precedence over the data source. With neither, the throw below sits inside
    // the try and ends like any failed read.
    std::optional<DashboardSummaryLoader> loader;
    if (m_services.reads)
        loader.emplace(*m_services.reads);
    else if (m_services.dataSource)
        loader.emplace(*m_services.dataSource);
    std::exception_ptr error;
    std::optional<DashboardBundle> bundle;
    try {
        if (!loader) throw std::logic_error("dashboard sem fonte de dados");
        bundle = co_await loader->carregar();
    } catch (...) {
        error = std::current_exception();
    }
    // A stale load leaves without touching the state, carregando included, since that flag now
    // belongs to the newer load.
    if (!m_ticket.isLatest(ticket)) co_return;
    if (error || !bundle) {
        qDebug().noquote() << QString(QStringLiteral("Dashboard: falha ao carregar: ") +
                                      (error ? describeError(error) : QStringLiteral("sem resposta")));
        update([](DashboardState& s) {
            s.erro = textoFalha();
            s.carregando = false;
        });
        co_return;
    }
    const DashboardBundle loaded = *bundle;
    update([&loaded](DashboardState& s) {
        s.bundle = loaded;
        s.carregando = false;
        s.erro.reset();
    });
}

}  // namespace vk
