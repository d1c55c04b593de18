/*
 * Runs what the trading desk needs from opening to closing. Opening queues the cache warm-ups and
 * the startup load, which goes on to the notice about restored drafts and then to the hold on the
 * live weight. One flag records whether that hold is taken, so taking and giving back stay paired
 * as the view changes and at closing. A return to the foreground reloads the trading data. Another
 * flag marks the desk as closed, and steps that resume after a wait check it before they go on.
 */
#include "presentation/features/sales/controller/sales_shell_lifecycle.h"

#include "core/app_lifecycle.h"
#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/sales_operations_weighing.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_shell_lifecycle_detail {

// Warm-ups whose answers only fill caches: a failure is logged and forgotten.
QCoro::Task<void> warmCouponFooter() {
    try {
        co_await CouponPreferences::getCustomFooterMessage();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesShell: rodapé do cupom não carregado: ") +
                                  QString::fromUtf8(e.what());
    }
}

// The reads run one after another, so a failure skips those that follow it.
QCoro::Task<void> warmCompanyData() {
    try {
        co_await CompanyPreferences::getProfile();
        co_await CompanyPreferences::getHeaderFields();
        co_await CompanyPreferences::getCouponStyle();
        co_await CompanyPreferences::getLogoBytes();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesShell: dados da empresa não carregados: ") +
                                  QString::fromUtf8(e.what());
    }
}

template <class Fn>
void queue(QObject* owner, Fn&& fn) {
    QMetaObject::invokeMethod(owner, std::forward<Fn>(fn), Qt::QueuedConnection);
}

}  // namespace sales_shell_lifecycle_detail

// Both functions look up the shared hub when they are called, not when the pair is built.
LiveWeightHolds LiveWeightHolds::processHub() {
    LiveWeightHolds holds;
    holds.reter = [] { return BalancaPesoAoVivoHub::instancia().reter(); };
    holds.liberar = [] { return BalancaPesoAoVivoHub::instancia().liberar(); };
    return holds;
}

SalesShellLifecycle::SalesShellLifecycle(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // The pair is replaced as a whole when either function is missing, so a hold is never taken in
    // one place and given back in another.
    if (!m_services.holds.reter || !m_services.holds.liberar)
        m_services.holds = LiveWeightHolds::processHub();
}

// Covers an owner that did not close the desk itself; after an earlier dispose this does nothing.
SalesShellLifecycle::~SalesShellLifecycle() {
    dispose();
}

void SalesShellLifecycle::start() {
    namespace d = sales_shell_lifecycle_detail;
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
            &SalesShellLifecycle::didChangeAppLifecycleState);
    // The logo file is read off this thread; when it cannot be read the desk says so once.
    connect(&CompanyPreferences::logoFileProblemNotifier(), &ValueNotifierBase::changed, this, [this] {
        // An empty text means there is no problem to report.
        const QString problem = CompanyPreferences::logoFileProblemNotifier().value();
        if (!problem.isEmpty() && m_services.showMessage) m_services.showMessage(problem);
    });
    // The warm-ups use nothing of this object, so they are started without it as owner.
    d::queue(this, [] { vk::spawn(d::warmCouponFooter()); });
    // The desk may be disposed between the queueing and the call, hence the check.
    d::queue(this, [this] {
        if (!m_disposed) spawn(this, runStartupLoad());
    });
    d::queue(this, [] { vk::spawn(d::warmCompanyData()); });
    // Started at once, ahead of the three queued steps.
    vk::spawn(BalancaDvrOperacaoSessao::prepararParaOperacao());
}

// The steps run in a fixed order: the notice needs the drafts that the load brings, and the hold
// comes last. A failed load does not stop the chain.
OwnedTask<void> SalesShellLifecycle::runStartupLoad() {
    // The trading controller is held weakly, since this class does not own it.
    const QPointer<SalesController> sales(m_services.sales);
    if (sales) {
        try {
            co_await sales->loadInitialData();
        } catch (const std::exception& e) {
            // The trading controller reports its own failure; the desk still takes its hold.
            qDebug().noquote() << QStringLiteral("SalesShell: carga inicial falhou: ") +
                                      QString::fromUtf8(e.what());
        } catch (...) {
            qDebug().noquote() << QStringLiteral("SalesShell: carga inicial falhou");
        }
    }
    // A desk closed during the load shows no notice and takes no hold; the flags wait.
    if (m_disposed) co_return;
    co_await showRestoredDraftNoticeIfNeeded();
    if (m_disposed) co_return;
    co_await sincronizarBalancaHubOperacoes();
    Q_EMIT startupFinished();
}

// A new pair replaces the old one; an empty function turns its shortcut into a no-op.
void SalesShellLifecycle::registerOperationShortcuts(std::function<void()> selectCounterparty,
                                                     std::function<void()> selectDvrPerfil) {
    m_selectCounterparty = std::move(selectCounterparty);
    m_selectDvrPerfil = std::move(selectDvrPerfil);
}

void SalesShellLifecycle::runSelectCounterparty() {
    // A copy: the picker may register a new pair while it runs.
    const std::function<void()> action = m_selectCounterparty;
    if (action) action();
}

void SalesShellLifecycle::runSelectDvrPerfil() {
    // Copied before the call for the same reason as above.
    const std::function<void()> action = m_selectDvrPerfil;
    if (action) action();
}

// Applies in operations only. It checks that photos are wanted and that profiles exist before
// opening the picker, and tells the operator which of the two is lacking. Closing the picker
// without a choice leaves the session's profile as it is.
OwnedTask<void> SalesShellLifecycle::handleSelectDvrPerfilShortcut() {
    if (m_disposed || !m_services.currentView || m_services.currentView() != SalesView::operations) co_return;
    const bool capture = co_await SalesOperationsWeighing::deveCapturarImagensDvr();
    // A copy held by the coroutine, so it stays usable across the waits below.
    const std::function<void(QString)> message = m_services.showMessage;
    if (!capture) {
        if (message) message(QStringLiteral("Fotos do DVR desativadas neste modo."));
        co_return;
    }
    // Must come before the list is read, which is a plain call that waits for nothing.
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    if (perfis.isEmpty()) {
        if (message) message(QStringLiteral("Cadastre perfis em Configuracoes > Balanca > DVR balancas."));
        co_return;
    }
    const std::optional<BalancaDvrPerfil> chosen = co_await showBalancaDvrPerfilPickerDialog(perfis);
    if (!chosen) co_return;
    BalancaDvrOperacaoSessao::selecionarPerfil(chosen->id);
    // For a profile named "A" with channels 1 and 2 the text is "Perfil DVR: A (canal 1 + 2)".
    if (message)
        message(QStringLiteral("Perfil DVR: ") + chosen->nome + QStringLiteral(" (canal ") +
                QString::number(chosen->canal1) + QStringLiteral(" + ") + QString::number(chosen->canal2) +
                QLatin1Char(')'));
}

// Shows the notice at most once for each desk, and only when there is something to tell and a
// callback to show it.
OwnedTask<void> SalesShellLifecycle::showRestoredDraftNoticeIfNeeded() {
    if (m_disposed || m_restoredNoticeShown || !m_services.sales || !m_services.showRestoredDraftNotice)
        co_return;
    const SalesState& s = m_services.sales->state();
    // A flag without lines does not count: with the purchase flag set but no purchases, and two
    // restored sale lines, the notice speaks of the sale only.
    const bool purchase = s.restoredPurchaseDraft && !s.purchases.isEmpty();
    const bool sale = s.restoredSaleDraft && !s.sales.isEmpty();
    if (!purchase && !sale) co_return;  // the flags stay for a later opening
    // Set before the wait, so a second call made while the notice is open returns at once.
    m_restoredNoticeShown = true;
    // The figures are copied now, because the state may change while the notice is open.
    RestoredDrafts drafts;
    drafts.purchaseRestored = purchase;
    drafts.purchaseLines = static_cast<int>(s.purchases.size());
    drafts.purchaseTotal = s.purchaseTotal();
    drafts.saleRestored = sale;
    drafts.saleLines = static_cast<int>(s.sales.size());
    drafts.saleTotal = s.saleTotal();
    const QPointer<SalesController> sales(m_services.sales);
    const std::function<QCoro::Task<void>(RestoredDrafts)> show = m_services.showRestoredDraftNotice;
    try {
        co_await show(drafts);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesShell: aviso de rascunho falhou: ") +
                                  QString::fromUtf8(e.what());
    }
    // The flags are consumed only once the operator was told.
    if (sales) sales->consumeRestoredDraftFlags();
}

// Brings the hold in line with the view given, or with the current one when none is given; without
// a view callback, operations is assumed. Repeated calls with the same outcome do nothing.
OwnedTask<void> SalesShellLifecycle::sincronizarBalancaHubOperacoes(std::optional<SalesView> view) {
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // The desk may have closed during the wait. A hold taken now would never be given back, since
    // dispose has already run.
    if (m_disposed) co_return;
    const SalesView shown =
        view.value_or(m_services.currentView ? m_services.currentView() : SalesView::operations);
    // Leaving operations for orders makes this false and gives the hold back; returning takes it
    // again. With manual quantity input the hold is not wanted in any view.
    const bool wanted = shown == SalesView::operations &&
                        SalesMobileSpecialPreferences::quantityInputMode() != SalesQuantityInputMode::manual;
    // The mark moves before the hub is awaited: an overlapping sync sees it and neither takes
    // a second hold nor gives back one that is still being taken.
    if (wanted && !m_hubHeld) {
        m_hubHeld = true;
        // The local copy keeps the callable alive until its task has finished.
        const std::function<QCoro::Task<void>()> reter = m_services.holds.reter;
        co_await reter();
    } else if (!wanted && m_hubHeld) {
        m_hubHeld = false;
        const std::function<QCoro::Task<void>()> liberar = m_services.holds.liberar;
        co_await liberar();
    }
}

void SalesShellLifecycle::didChangeAppLifecycleState(Qt::ApplicationState state) {
    // Only a return counts: the first activation of the window at start-up is no resume.
    if (state != Qt::ApplicationActive) {
        m_leftForeground = true;
        return;
    }
    if (!m_leftForeground || m_disposed || !m_services.sales) return;
    // Cleared on the first return, so going inactive and then active reloads once, and a repeated
    // active state does not reload again.
    m_leftForeground = false;
    spawn(this, m_services.sales->loadInitialData(true), std::function<void()>{},
          [](std::exception_ptr) { /* the trading controller logs its own failures */ });
}

// May be called more than once. The mark is set first, so steps still waiting stop at their next
// check.
void SalesShellLifecycle::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    if (m_hubHeld) {
        m_hubHeld = false;
        const std::function<QCoro::Task<void>()> liberar = m_services.holds.liberar;
        // Started without this object as owner, because the desk may be destroyed before the
        // release has finished.
        vk::spawn(liberar());
    }
    disconnect(&AppLifecycle::instance(), nullptr, this, nullptr);
}

}  // namespace vk
