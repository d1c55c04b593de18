/*
 * Builds the weigher station as a widget around a section controller: the constructor gives the
 * controller its data sources and a set of UI callbacks, then lays out a stack with a busy page
 * and a tab page. State changes go to render(), which picks one of the two pages, while the tab
 * bodies come from factories that rebuildBodies() installs and replaces on a reset. Callbacks go
 * through guarded pointers, because tasks can finish after the station or the trading controller
 * is gone. The controller starts on the first show event, so its UI callbacks must be set before
 * then.
 */
#include "presentation/features/sales/view/balanceiro_section.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/widgets/balanceiro_operacoes_panel.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/balanceiro_printer_preferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace vk {

namespace balanceiro_section_view_detail {

// The page is returned without a parent, so whoever receives it must adopt it. Disabling the label
// only gives it the palette's muted text.
QWidget* slotNotice(const QString& name, const QString& text) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    auto* label = new QLabel(text, page);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);
    column->addWidget(label, 1);
    return page;
}

// A failed read rather than an empty list, so the chooser can tell "could not be read" from "there
// are no clients".
QCoro::Task<ReadResult<QStringList>> unread() {
    co_return ReadResult<QStringList>::failed(loadFailedMessage(QStringLiteral("os clientes")));
}

// Turns a result already at hand into a task, the form the selection dialog expects. The parameter
// is taken by value and so lives in the coroutine itself.
QCoro::Task<ReadResult<QList<QString>>> ready(ReadResult<QList<QString>> read) {
    co_return read;
}

}  // namespace balanceiro_section_view_detail

BalanceiroSection::BalanceiroSection(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("balanceiroSection"));
    // A data source given by the caller wins; otherwise the trading controller's own is borrowed,
    // not owned.
    if (!m_services.dataSource && m_services.sales) m_services.dataSource = &m_services.sales->dataSource();

    BalanceiroSectionController::Services cs;
    cs.dataSource = m_services.dataSource;
    cs.currentUserId = m_services.currentUserId;
    // The trading controller is not owned here and may go first, so the callbacks below test this
    // pointer each time they run.
    QPointer<SalesController> sales(m_services.sales);
    // Read from the state at every call, so a catalogue that arrives after construction is still
    // seen.
    cs.materials = [sales]() -> QList<MaterialItem> {
        return sales ? sales->state().materials : QList<MaterialItem>{};
    };
    cs.fetchClients = [sales]() -> QCoro::Task<ReadResult<QStringList>> {
        if (!sales) return balanceiro_section_view_detail::unread();
        return sales->dataSource().fetchClientsResult();
    };
    QPointer<BalanceiroSection> host(this);
    cs.itemTakesPhotos = []() -> QCoro::Task<bool> { return balanceiroItemTakesDvrPhotos(); };
    cs.capturePhotos =
        ownedBy(host,
                [players = m_services.players](
                    auto host) -> OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> {
                    // A hidden station takes no photos: the picker is not opened and the answer is
                    // empty.
                    if (!host || !host->isVisible()) co_return std::nullopt;
                    // The captured factory is const inside this lambda and is needed again for the
                    // next item, so a copy is what gets moved into the picker.
                    StreamPlayerFactory pickerPlayers = players;
                    std::optional<BalanceiroDvrPerfilCapturaResult> result =
                        co_await showBalanceiroDvrPerfilCapturaPicker(host.data(), std::move(pickerPlayers));
                    // The station left meanwhile: nothing is sent.
                    if (!host->isVisible()) co_return std::nullopt;
                    co_return result;
                });
    // Replaces the picker above as a whole, including its visibility checks.
    if (m_services.capturePhotos) cs.capturePhotos = m_services.capturePhotos;
    cs.machineId = m_services.machineId;
    // A child of the station, so the controller outlives the tab bodies, which hold it by
    // reference and are rebuilt during its life.
    m_controller = new BalanceiroSectionController(std::move(cs), this);

    BalanceiroSectionController::Ui ui;
    QPointer<BalanceiroSection> self(this);
    ui.showMessage = [self](const QString& text) {
        if (self) self->showMessage(text);
    };
    ui.confirm = [self](Pergunta pergunta) -> QCoro::Task<bool> {
        return showConfirmActionDialog(self.data(), std::move(pergunta.titulo), std::move(pergunta.texto),
                                       std::move(pergunta.sim), std::move(pergunta.nao), pergunta.destrutiva);
    };
    ui.chooseClient =
        [self](ReadResult<QList<QString>> choices, QStringList top,
               BalanceiroSectionController::Ui::ClientChoices reload) -> QCoro::Task<std::optional<QString>> {
        // With the station gone the answer is "nothing chosen". The inner coroutine captures
        // nothing, so its temporary lambda may end before the task is awaited.
        if (!self) return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return self->chooseClient(std::move(choices), std::move(top), std::move(reload));
    };
    ui.showFinalizedDialog = [self](QString codigo, QString cliente,
                                    JsonObject operacao) -> QCoro::Task<void> {
        if (!self) return []() -> QCoro::Task<void> { co_return; }();
        return self->showFinalizedDialog(std::move(codigo), std::move(cliente), std::move(operacao));
    };
    ui.showItemImages = [self](QString label, std::optional<QByteArray> painel,
                               std::optional<QByteArray> plataforma) {
        if (self && self->isVisible())
            showBalanceiroItemImagensDialog(self.data(), label, painel, plataforma);
    };
    // The marking tab is built on first showing; a focus request that comes earlier is dropped.
    ui.requestFocus = [self](BalanceiroSectionController::Focus target) {
        if (self && self->m_marcacao) self->m_marcacao->agendarFoco(target);
    };
    m_controller->setUi(std::move(ui));

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Added first, which makes it the stack's current page until render() decides otherwise.
    m_progress = form_parts::busyPage(this);
    m_progress->setObjectName(QStringLiteral("balanceiroOpening"));
    m_stack->addWidget(m_progress);

    m_tabsPage = new QWidget(this);
    auto* column = new QVBoxLayout(m_tabsPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new QTabBar(m_tabsPage);
    m_tabs->setObjectName(QStringLiteral("balanceiroTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(true);
    // Read after the top bar and before the tab's own parts (the load form, then the load).
    m_tabs->setProperty("vkReadingRegion", true);
    // The order of the tabs is relied on elsewhere: index 0 is the marking tab in render(), index
    // 2 reloads the finished list below, and rebuildBodies() appends its factories in this same
    // order.
    m_tabs->addTab(QStringLiteral("Marcação Pesagens"));
    m_tabs->addTab(QStringLiteral("Entrada/Saída de carga"));
    m_tabs->addTab(QStringLiteral("Operações finalizadas"));
    column->addWidget(m_tabs);
    // Starts without factories; rebuildBodies() fills it once the controller and the tab bar
    // exist.
    m_body = new TabIndexedStackBody(m_tabs, {}, m_tabsPage);
    column->addWidget(m_body, 1);
    m_stack->addWidget(m_tabsPage);
    rebuildBodies();

    // The finalized list is read again whenever its tab is chosen.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // currentChanged fires on a switch only, so a click on the tab already open does not read
        // the list again.
        if (index == 2) spawn(m_controller, m_controller->carregarOperacoesFinalizadas());
    });
    m_reset = new TabResetOnActivateMixin(this);
    m_reset->initTabResetOnActivate(m_tabs);
    // A new key means the station starts over: fresh factories replace the bodies built so far.
    connect(m_reset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this] { rebuildBodies(); });

    connect(m_controller, &StateControllerBase::stateChanged, this, &BalanceiroSection::render);
    // The rows name their materials from the trading state's catalogue.
    if (m_services.sales)
        connect(m_services.sales, &StateControllerBase::stateChanged, this, [this] {
            if (m_marcacao) m_marcacao->refresh();
        });
    // The signal reports later changes only, so the starting state has to be drawn here.
    render();
}

BalanceiroSection::~BalanceiroSection() {
    // The notice may still be open when the station goes; the guarded pointer is null if it was
    // already deleted.
    if (m_finalizedDialog) m_finalizedDialog->deleteLater();
}

BalanceiroMarcacaoTab* BalanceiroSection::marcacaoTab() const {
    return m_marcacao.data();
}

VarkenDialog* BalanceiroSection::finalizedDialog() const {
    return m_finalizedDialog.data();
}

// Installs the factories, not the widgets: each runs when its tab body is first needed, hence the
// guarded pointer instead of a plain this. m_marcacao turns null by itself when an old marking tab
// is destroyed.
void BalanceiroSection::rebuildBodies() {
    namespace d = balanceiro_section_view_detail;
    QPointer<BalanceiroSection> self(this);
    QList<TabIndexedStackBody::Factory> bodies;
    bodies.append([self]() -> QWidget* {
        if (!self) return nullptr;
        auto* tab = new BalanceiroMarcacaoTab(*self->m_controller);
        self->m_marcacao = tab;
        return tab;
    });
    bodies.append([self]() -> QWidget* {
        if (self && self->m_services.loadTab) {
            BalanceiroSectionController* controller = self->m_controller;
            QPointer<BalanceiroSectionController> guard(controller);
            // The load module keeps this callback and may call it late, so it guards the
            // controller. A newly registered load refreshes the finished operations.
            return self->m_services.loadTab([guard] {
                if (guard) spawn(guard.data(), guard->carregarOperacoesFinalizadas());
            });
        }
        return d::slotNotice(
            QStringLiteral("balanceiroCargaSlot"),
            QStringLiteral("Entrada/Saída de carga ainda não está disponível neste computador."));
    });
    bodies.append([self]() -> QWidget* {
        if (!self) return nullptr;
        // Filled anew for each build, so moving it into the panel takes nothing from m_services.
        BalanceiroOperacoesController::Services services;
        services.dataSource = self->m_services.dataSource;
        services.currentUser = self->m_services.currentUser;
        services.termoCargaSaida = self->m_services.termoCargaSaida;
        return new BalanceiroOperacoesPanel(*self->m_controller, std::move(services));
    });
    m_body->setChildren(std::move(bodies));
}

void BalanceiroSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event on every return to the view; start-up must run once only.
    if (m_started) return;
    m_started = true;
    // Not awaited: the station opens while the printer preferences are still being read.
    spawn(this, BalanceiroPrinterPreferences::ensureLoaded());
    m_controller->start();
    if (m_marcacao) m_marcacao->agendarFoco(BalanceiroSectionController::Focus::material);
}

// Runs on every state change but acts only when the page differs. Material therefore gets the
// focus once, as opening gives way to the tabs; asking for it on each change would pull the cursor
// out of the field being typed in.
void BalanceiroSection::render() {
    QWidget* page = m_controller->state().opening ? m_progress : m_tabsPage;
    if (m_stack->currentWidget() != page) {
        m_stack->setCurrentWidget(page);
        if (page == m_tabsPage && m_marcacao && m_tabs->currentIndex() == 0)
            m_marcacao->agendarFoco(BalanceiroSectionController::Focus::material);
    }
}

void BalanceiroSection::showMessage(const QString& text) {
    SnackBar::show(this, text);
}

OwnedTask<std::optional<QString>> BalanceiroSection::chooseClient(
    ReadResult<QList<QString>> choices, QStringList top,
    BalanceiroSectionController::Ui::ClientChoices reload) {
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    // A list that could not be read opens on its failed face; nothing is chosen from it.
    if (choices) options.topItems = top;
    options.topItemsLabel = QStringLiteral("Mais selecionados");
    options.compactTopItems = true;
    options.reloadItemsResult = std::move(reload);
    // This moves choices away, so the test that fills topItems has to stay above it.
    QCoro::Task<ReadResult<QList<QString>>> pending =
        balanceiro_section_view_detail::ready(std::move(choices));
    co_return co_await showSelectionDialog<QString>(this, std::move(pending),
                                                    QStringLiteral("Selecionar cliente"), std::move(options));
}

// Shows the code of a finished operation and completes when the notice is closed. A blank code
// ends it at once without a dialog.
OwnedTask<void> BalanceiroSection::showFinalizedDialog(QString codigo, QString cliente, JsonObject operacao) {
    if (codigo.trimmed().isEmpty()) co_return;

    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString nome = cliente.trimmed();
    // A blank client name drops both the heading and the name, leaving only the code.
    if (!nome.isEmpty()) {
        column->addWidget(new QLabel(QStringLiteral("Cliente:"), details));
        auto* name = new QLabel(nome, details);
        name->setObjectName(QStringLiteral("balanceiroFinalizadoCliente"));
        QFont semi = name->font();
        semi.setWeight(QFont::DemiBold);
        name->setFont(semi);
        column->addWidget(name);
    }
    column->addWidget(new QLabel(QStringLiteral("Codigo da operacao:"), details));
    auto* code = new QLabel(codigo, details);
    code->setObjectName(QStringLiteral("balanceiroFinalizadoCodigo"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont big = code->font();
    big.setPointSize(26);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    code->setFont(big);
    column->addWidget(code);
    auto* hint = new QLabel(
        QStringLiteral("Use o codigo do balanceiro para vincular no pedido de compra ou venda."), details);
    hint->setWordWrap(true);
    column->addWidget(hint);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::success;
    options.title = QStringLiteral("Operacao Finalizada");
    options.details = details;
    const QString reprint = QStringLiteral("Reimprimir lista");
    const QString copy = QStringLiteral("Copiar codigo");
    const QString ok = QStringLiteral("OK");
    // Each text serves as both label and value; the handler below tells the buttons apart by that
    // value.
    options.actions = {VarkenDialogAction{reprint, reprint, false, false},
                       VarkenDialogAction{copy, copy, false, false},
                       // The operation is finalized already: Escape only closes the notice, as "OK".
                       VarkenDialogAction{ok, ok, true, false, true}};
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setBarrierDismissible(false);
    // The dialog must survive its closing, because this coroutine is still waiting on it; it is
    // freed after the wait instead.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_finalizedDialog = dialog;
    QPointer<VarkenDialog> guard(dialog);
    BalanceiroSectionController* controller = m_controller;
    // Reprint and copy return without closing, so both can be used, in either order, before "OK"
    // falls through to closeWith(). The operation and the code are captured as copies.
    dialog->setActionHandler(
        [guard, controller, operacao, codigo, reprint, copy](const VarkenDialogAction& action) {
            if (!guard) return;
            const QString which = action.value.toString();
            if (which == reprint) {
                // The reprint may end after the notice was closed; its message is then dropped.
                spawn(guard.data(), controller->reimprimirListaDoDialogo(operacao), [guard](QString text) {
                    if (guard && guard->isVisible()) SnackBar::show(guard.data(), text);
                });
                return;
            }
            if (which == copy) {
                if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(codigo);
                SnackBar::show(guard.data(), QStringLiteral("Codigo copiado!"));
                return;
            }
            guard->closeWith(action);
        });
    // Modal through show() rather than exec(), so no nested event loop runs while the coroutine
    // waits.
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
    // Null when the dialog was destroyed during the wait, for instance together with the station.
    if (guard) guard->deleteLater();
}

// With a shell, the trading controller and both user callbacks come from it and replace what the
// caller set; without one the caller's stand. Returns null when there is no trading controller, so
// callers must test the result.
QWidget* createBalanceiroSection(SalesShellScreen* shell, BalanceiroSection::Services services,
                                 QWidget* parent) {
    if (shell) {
        services.sales = shell->sales();
        AuthController* auth = &shell->auth();
        QPointer<AuthController> guard(auth);
        // Asks the session at each call, so a login or logout after construction counts. 0 stands
        // for nobody signed in.
        services.currentUserId = [guard]() -> qint64 {
            if (!guard || !guard->state().user) return 0;
            return guard->state().user->id;
        };
        services.currentUser = [guard]() -> std::optional<UserAccount> {
            if (!guard) return std::nullopt;
            return guard->state().user;
        };
    }
    if (!services.sales) return nullptr;
    return new BalanceiroSection(std::move(services), parent);
}

}  // namespace vk
