/*
 * Shows the client register: one tab with a searchable list that loads page by page, and a second
 * tab for payees. User actions are spawned as coroutines on the ClientsScreenController, whose
 * stateChanged signal leads back to render(), which redraws everything from the controller's
 * state. m_rendered remembers what the list was last filled with; renderRows() compares against it
 * and the row delegate takes its look from it, so both must change together. Typing goes through
 * the m_debounce timer and presses on a row through the m_hold timer. The prompts near the end
 * open a dialog over the screen, wait for it and hand the choice back to their caller.
 */
#include "presentation/features/clients/view/clients_screen.h"
#include "core/ui/dialog_owner.h"
#include "presentation/widgets/app_icon.h"

#include <algorithm>
#include <utility>

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/controller/client_form_controller.h"
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/features/clients/widgets/client_form_dialog.h"
#include "presentation/features/clients/widgets/client_row.h"
#include "presentation/features/clients/widgets/pagamento_picker_dialog.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace clients_screen_detail {

// The register's list read again with the search as typed (the detail dialog's reload). Owned by
// the screen: a screen closed meanwhile ends it, and the detail's own wait hears OwnerGone.
OwnedTask<void> reloadList(QPointer<ClientsScreen> screen) {
    // The guarded pointer is null once the screen is destroyed; there is no controller left to ask
    // then, and the task simply ends.
    if (!screen) co_return;
    ClientsScreenController& controller = screen->controller();
    // Kept as a local so the text lives in the coroutine frame for as long as the load is awaited.
    const QString search = controller.searchText();
    co_await controller.loadClients(search);
}

// The client form opened over the detail dialog for the client, until it closes. Owned by the
// screen, which is there again after the form's wait.
OwnedTask<void> editFromDetail(QPointer<ClientsScreen> screen, QWidget* host, ContactSummary client) {
    if (!screen) co_return;
    // Has to be set before openForm(): showClientFormOwned() picks the form's parent from
    // m_formHost at the moment the form is built.
    screen->setFormHost(host);
    ClientsScreenController& controller = screen->controller();
    const std::optional<ContactSummary> existing = std::move(client);
    co_await controller.openForm(existing);
    // Without this, a form opened later from the register's own button would still look for the
    // detail dialog as its parent instead of the screen.
    screen->setFormHost(nullptr);
}

}  // namespace clients_screen_detail

ClientsScreen::ClientsScreen(SalesLocalDataSource& dataSource, Services services, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_services(std::move(services)) {
    setObjectName(QStringLiteral("clientsScreen"));
    ClientsScreenController::Services cs;
    cs.currentUser = m_services.currentUser;
    cs.sales = m_services.sales;
    // The screen passes itself twice: by reference as the side that answers the controller's
    // prompts, and by pointer as the parent that owns it. The controller has to exist before the
    // connections and the first render() below.
    m_controller = new ClientsScreenController(dataSource, *this, cs, this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Only a screen that is not embedded gets a title bar, so m_closeButton is left unassigned in
    // the embedded case.
    if (!m_services.embedded) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("clientsTitleBar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 8, 8, 8);
        auto* title = new QLabel(QStringLiteral("Clientes"), bar);
        title->setProperty("vkText", QStringLiteral("titleLarge"));
        row->addWidget(title, 1);
        m_closeButton = new QToolButton(bar);
        m_closeButton->setObjectName(QStringLiteral("clientsCloseButton"));
        setButtonAppIcon(m_closeButton, AppIcon::close, QStringLiteral("Fechar"));
        m_closeButton->setAccessibleName(QStringLiteral("Fechar"));
        m_closeButton->setAutoRaise(true);
        m_closeButton->setMinimumSize(kMinIconButtonSide, kMinIconButtonSide);
        row->addWidget(m_closeButton);
        connect(m_closeButton, &QToolButton::clicked, this, [this] {
            // The close callback is optional; without one the button does nothing.
            if (m_services.close) m_services.close();
        });
        root->addWidget(bar);
    }
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("clientsTabs"));
    m_tabs->addTab(buildClientsTab(), QStringLiteral("Clientes"));
    PaymentUserManagementScreen::Options payees;
    payees.embedded = true;
    // Captured by value, so the payees tab carries its own copy of the callback and does not reach
    // back into this screen's m_services.
    const auto currentUser = m_services.currentUser;
    payees.canViewDocuments = [currentUser] {
        // The user is asked for on each call, not once at construction, so a change of user counts
        // from the next check on. Without a callback the check is made for no user at all.
        return AccessControl::canViewPagamentoDocumentos(currentUser ? currentUser() : std::nullopt);
    };
    m_payees = new PaymentUserManagementScreen(dataSource, std::move(payees), m_tabs);
    m_tabs->addTab(m_payees, QStringLiteral("Conta e PIX"));
    root->addWidget(m_tabs, 1);

    // Single shot and restarted by each keystroke in onSearchChanged(), so a burst of typing leads
    // to one load, kSearchDebounceMs after the last key.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        // The text is read when the timer fires, not when it was started, and trimmed, so "ana "
        // and "ana" ask for the same list.
        const QString query = m_search->text().trimmed();
        qDebug().noquote() << QStringLiteral("ClientsScreen: debounce busca=") + query;
        spawn(m_controller, m_controller->loadClients(query));
    });
    // Connected before start(), so that no state change made while starting is missed. The lambda
    // runs render() over the whole state; there are no finer signals here.
    connect(m_controller, &ClientsScreenController::stateChanged, this, [this] { render(); });
    // The starting point for resizeEvent(), which renders again only when the width crosses the
    // compact limit.
    m_lastCompact = isCompact();
    render();
    m_controller->start();
}

ClientsScreen::~ClientsScreen() {
    m_debounce.stop();
    // The child widgets outlive this body, as QWidget's own destructor deletes them. The search
    // field lets go of the filter first, so a focus change during teardown no longer comes here.
    if (m_search) m_search->removeEventFilter(this);
}

// Measures the top-level window, not this widget: embedded in a narrow pane of a wide window, the
// screen keeps its wide layout. A window exactly kCompactWidth wide is not compact.
bool ClientsScreen::isCompact() const {
    return window()->width() < kCompactWidth;
}

// Creates the first tab's widgets once and connects them. The header grid stays empty here,
// because renderHeader() places its widgets anew for the current width; the state-dependent texts
// and visibility come from render(), which therefore must not run before this.
QWidget* ClientsScreen::buildClientsTab() {
    namespace d = clients_screen_detail;
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);

    m_header = new QGridLayout;
    m_header->setHorizontalSpacing(8);
    m_header->setVerticalSpacing(8);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("clientsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar por nome, código ou documento"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar por nome, código ou documento"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    m_refresh = new QToolButton(page);
    m_refresh->setObjectName(QStringLiteral("clientsRefresh"));
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"));
    m_refresh->setAccessibleName(QStringLiteral("Atualizar"));
    m_refresh->setFixedSize(40, 40);
    m_create = new QPushButton(QStringLiteral("+  Cadastrar"), page);
    m_create->setAccessibleName(QStringLiteral("Cadastrar"));
    m_create->setObjectName(QStringLiteral("clientsCreate"));
    m_create->setProperty("vkButton", QStringLiteral("filled"));
    // Inside a QDialog an auto-default button would answer Enter, so that Enter typed in the
    // search field could open the form.
    m_create->setAutoDefault(false);
    m_totalCard = new QFrame(page);
    m_totalCard->setObjectName(QStringLiteral("totalAReceberCard"));
    m_totalCard->setAttribute(Qt::WA_StyledBackground, true);
    auto* card = new QVBoxLayout(m_totalCard);
    card->setContentsMargins(12, 4, 12, 4);
    card->setSpacing(0);
    m_totalLabel = new QLabel(QStringLiteral("Total a receber"), m_totalCard);
    m_totalLabel->setAlignment(Qt::AlignRight);
    m_totalValue = new QLabel(m_totalCard);
    m_totalValue->setObjectName(QStringLiteral("totalAReceberValue"));
    m_totalValue->setAlignment(Qt::AlignRight);
    card->addWidget(m_totalLabel);
    card->addWidget(m_totalValue);
    column->addLayout(m_header);

    m_topBlock = new QWidget(page);
    m_topBlock->setObjectName(QStringLiteral("topClientsBlock"));
    auto* topColumn = new QVBoxLayout(m_topBlock);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(4);
    auto* topLabel = new QLabel(QStringLiteral("Mais selecionados"), m_topBlock);
    topLabel->setProperty("vkText", QStringLiteral("labelMedium"));
    topColumn->addWidget(topLabel);
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(6);
    // The stretch stays last and pushes the chips to the left. render() inserts by index from 0:
    // three names go to 0, 1 and 2, and the stretch ends up at 3.
    m_chips->addStretch();
    topColumn->addLayout(m_chips);
    m_topBlock->hide();
    column->addWidget(m_topBlock);

    auto* listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 8);
    listColumn->setSpacing(0);
    m_model = new RecordListModel<ContactSummary>(
        {RecordColumn<ContactSummary>::text(QStringLiteral("Cliente"),
                                            [](const ContactSummary& c) { return c.nome; })},
        listPage);
    m_list = new QListView(listPage);
    m_list->setObjectName(QStringLiteral("clientsList"));
    m_list->setAccessibleName(QStringLiteral("Clientes"));
    m_list->setModel(m_model);
    // A compact row whose balance goes under its table is taller than the others.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // From the keyboard: the arrows choose a row, Enter opens its profile, the menu key (or
    // Shift+F10) its menu.
    m_list->setFocusPolicy(Qt::StrongFocus);
    // Two filters are needed: key presses arrive at the list itself, mouse events at its viewport,
    // which gets its own filter below.
    m_list->installEventFilter(this);
    // Delivers move events with no button down; listViewportEvent() needs them to repaint the menu
    // button's hover.
    m_list->setMouseTracking(true);
    // Lays the items out again when the view is resized, so that row sizes follow the new width.
    m_list->setResizeMode(QListView::Adjust);
    // The rows lie on the page's own background, as the register's always did.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setItemDelegate(new ClientRowDelegate(
        [this](int row) -> const ContactSummary* {
            // Null for a row outside the model. Otherwise the pointer leads into the model's own
            // records, so it must not be kept across a change of them.
            return row >= 0 && row < m_model->rowCount() ? &m_model->recordAt(row) : nullptr;
        },
        [this](const ContactSummary& client) { return rowLook(client); },
        [this] {
            // The delegate calls this when it wants another animation frame. The timer starts with
            // the first wish; each tick clears the flag and repaints, and a row still moving sets
            // it again during that paint. A tick that finds the flag unset stops the timer, so an
            // idle list does not keep repainting.
            m_slideFrameWanted = true;
            if (m_slide.isActive()) return;
            m_slide.start(Clock::instance(), ClientRowDelegate::kSlideTickMs, [this] {
                if (!m_slideFrameWanted) {
                    m_slide.stop();
                    return;
                }
                m_slideFrameWanted = false;
                m_list->viewport()->update();
            });
        },
        m_list));
    m_list->viewport()->installEventFilter(this);
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Set before the row is checked, so the coming release counts as the end of a hold even
        // when no history is opened.
        m_held = true;
        // The row number was taken at the press and may no longer exist when the timer fires.
        if (m_pressedRow < 0 || m_pressedRow >= m_model->rowCount()) return;
        const ContactSummary client = m_model->recordAt(m_pressedRow);
        spawn(m_controller, m_controller->showClientHistoryOptions(client));
    });
    listColumn->addWidget(m_list, 1);
    m_footer = new QLabel(QStringLiteral("Role para carregar mais clientes"), listPage);
    m_footer->setObjectName(QStringLiteral("clientsFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setProperty("vkText", QStringLiteral("bodySmall"));
    m_footerSpinner = new QProgressBar(listPage);
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
    m_footerSpinner->setRange(0, 0);
    m_footerSpinner->setTextVisible(false);
    m_footerSpinner->setFixedSize(120, 6);
    listColumn->addWidget(m_footer);
    listColumn->addWidget(m_footerSpinner, 0, Qt::AlignHCenter);
    // The loading, empty and failed faces are the program's own; a failed reload keeps the rows.
    m_body = new LoadStateView(listPage, page);
    m_body->setObjectName(QStringLiteral("clientsBody"));
    m_body->setEmptyText(QStringLiteral("Nenhum cadastro encontrado."));
    m_body->setEmptyAction(QStringLiteral("Atualizar"));
    column->addWidget(m_body, 1);

    connect(m_search, &QLineEdit::textChanged, this, &ClientsScreen::onSearchChanged);
    connect(m_refresh, &QToolButton::clicked, this, &ClientsScreen::reload);
    connect(m_body, &LoadStateView::retryRequested, this, &ClientsScreen::reload);
    connect(m_body, &LoadStateView::emptyActionRequested, this, &ClientsScreen::reload);
    connect(m_create, &QPushButton::clicked, this, [this] {
        // The coroutine takes the controller as a parameter instead of a capture: parameters are
        // copied into the coroutine frame, while captures live in the lambda object, which is gone
        // after this statement. The empty optional asks for a new client; editFromDetail() passes
        // a filled one.
        spawn(m_controller, [](ClientsScreenController* c) -> OwnedTask<void> {
            const std::optional<ContactSummary> none;
            co_await c->openForm(none);
        }(m_controller));
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClientsScreen::onClientsScroll);
    return page;
}

// Loads at once with the search as it stands, without the debounce. The refresh button, the retry
// and the empty list's action all lead here.
void ClientsScreen::reload() {
    spawn(m_controller, m_controller->loadClients(m_search->text().trimmed()));
}

QList<QWidget*> ClientsScreen::topClientChips() const {
    QList<QWidget*> out;
    for (CompactUsageChip* chip : m_topBlock->findChildren<CompactUsageChip*>()) out.append(chip);
    return out;
}

// A snapshot of the rows as the delegate draws them. Both rectangles are in viewport coordinates
// and shift with scrolling, so they hold only until the list scrolls or is laid out again.
QList<ClientsScreen::ShownRow> ClientsScreen::rows() const {
    QList<ShownRow> out;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const ContactSummary& client = m_model->recordAt(i);
        const QRect rect = m_list->visualRect(m_model->index(i, 0));
        out.append({client, ClientRowFace::of(client, rowLook(client)), rect,
                    ClientRowDelegate::menuButtonRect(rect)});
    }
    return out;
}

// Width, rights and palette come from m_rendered, not from live values, so all rows are drawn in
// the look the list was filled for. Only the price table is asked of the controller; renderRows()
// compares the assignments to notice when it may have changed.
ClientRowLook ClientsScreen::rowLook(const ContactSummary& client) const {
    ClientRowLook look;
    look.mobile = m_rendered.compact;
    look.showAccounts = m_rendered.showAccounts;
    look.dark = m_rendered.dark;
    look.table = m_controller->resolveAssignedTable(client);
    return look;
}

void ClientsScreen::renderHeader() {
    const bool compact = isCompact();
    // The widgets only leave the layout and are placed again below; they are members used across
    // renders, so they must not be deleted here.
    clearLayout(m_header, ClearedWidgets::keep);
    const bool create = m_controller->canCreate();
    const bool accounts = m_controller->canViewAccounts();
    m_create->setVisible(create);
    m_totalCard->setVisible(accounts);
    // Compact uses two rows: a spacer, refresh, create and the total card on top, with the search
    // across all four columns beneath. Wide puts the search and the same three widgets in one row.
    if (compact) {
        m_header->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
        m_header->addWidget(m_refresh, 0, 1);
        m_header->addWidget(m_create, 0, 2);
        m_header->addWidget(m_totalCard, 0, 3);
        m_header->addWidget(m_search, 1, 0, 1, 4);
        // The search goes under the buttons: Tab reads it after them.
        QWidget::setTabOrder(m_refresh, m_create);
        QWidget::setTabOrder(m_create, m_search);
    } else {
        m_header->addWidget(m_search, 0, 0);
        m_header->addWidget(m_refresh, 0, 1);
        m_header->addWidget(m_create, 0, 2);
        m_header->addWidget(m_totalCard, 0, 3);
        // Has to be set here as well: a window widened again would otherwise keep the compact
        // order, with the search after the buttons.
        QWidget::setTabOrder(m_search, m_refresh);
        QWidget::setTabOrder(m_refresh, m_create);
    }
    // Column 0 holds the search in the wide layout and the spacer in the compact one, so one
    // stretch gives the spare width to the right item in both.
    m_header->setColumnStretch(0, 1);
}

// Redraws the whole tab from the controller's state and may be called at any time after
// construction. It runs on every state change, so the costly parts, the chips and the rows, first
// compare with what is already shown.
void ClientsScreen::render() {
    namespace d = clients_screen_detail;
    const ClientsScreenState& s = m_controller->state();
    renderHeader();
    m_refresh->setEnabled(!s.loading);
    // The total receivable: error colours while something is owed.
    const bool owed = s.totalAReceber > 0.009;
    const ResolvedTheme theme = themeOf(this);
    m_totalCard->setStyleSheet(
        owed ? QStringLiteral("#totalAReceberCard { background: %1; border-radius: 8px; }")
                   .arg(theme.colors.errorContainer.name())
             : QStringLiteral("#totalAReceberCard { background: %1; border-radius: 8px; }")
                   .arg(theme.colors.surfaceContainerHigh.name()));
    const QColor valueColour = owed ? theme.colors.onErrorContainer : theme.colors.onSurface;
    m_totalLabel->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(valueColour.name()));
    m_totalValue->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 15px; color: %1;").arg(valueColour.name()));
    m_totalValue->setText(fmt::money(s.totalAReceber));

    // "Mais selecionados"
    const bool showTop =
        s.showTopClients && m_search->text().trimmed().isEmpty() && !s.topClientNames.isEmpty();
    // Chips are rebuilt only when the names differ, so an unrelated state change leaves them, and
    // a click in progress on one of them, alone.
    if (m_shownChips != s.topClientNames) {
        // deleteLater() leaves the old chips in place until the event loop runs, so
        // topClientChips() still finds them on the next line. They must leave the layout now, or
        // the new chips would share it with them.
        for (CompactUsageChip* chip : m_topBlock->findChildren<CompactUsageChip*>()) chip->deleteLater();
        for (QWidget* chip : topClientChips()) m_chips->removeWidget(chip);
        int at = 0;
        for (const QString& name : s.topClientNames) {
            auto* chip = new CompactUsageChip(
                name, [this, name] { filterClientsByName(name); }, m_topBlock);
            // A label that fits its hint exactly is elided by rounding: a few pixels spare.
            chip->ensurePolished();
            chip->setMinimumSize(chip->sizeHint() + QSize(4, 0));
            m_chips->insertWidget(at++, chip);
        }
        m_shownChips = s.topClientNames;
    }
    // Only hidden while a search is typed; the chips stay built and reappear when the field is
    // empty and the block is wanted again.
    m_topBlock->setVisible(showTop);

    m_body->setState(s.load);
    renderRows();
    // With more pages to come either the hint or the spinner shows, never both; after the last
    // page neither does.
    m_footer->setVisible(s.hasMore && !s.loadingMore);
    m_footerSpinner->setVisible(s.hasMore && s.loadingMore);
}

// Takes the cheapest of three ways to bring the model up to date: nothing when rows and look are
// unchanged, appending when only new rows follow the old ones, and a full replacement otherwise.
void ClientsScreen::renderRows() {
    const ClientsScreenState& s = m_controller->state();
    const bool compact = isCompact();
    const bool accounts = m_controller->canViewAccounts();
    const bool dark = isDarkPalette(palette());
    // The look counts besides the records, because a new width, right, palette or table assignment
    // changes how the same client is drawn. Before the first fill m_rendered.valid is false, which
    // forces the full path.
    const bool sameLook = m_rendered.valid && m_rendered.assignments == s.assignments &&
                          m_rendered.compact == compact && m_rendered.showAccounts == accounts &&
                          m_rendered.dark == dark;
    if (sameLook && m_rendered.clients == s.clients) return;
    // "Carregar mais" only adds a page after the rows on screen: the new rows alone go to the model.
    const qsizetype kept = m_rendered.clients.size();
    // With 50 rows shown and 100 in the state, the first 50 being equal, rows 50 to 99 are
    // appended. One edited client among the first 50, or a shorter list, means a full replacement.
    // The size test must come before std::equal, which reads as many new records as there are old
    // ones.
    const bool appending =
        sameLook && kept > 0 && s.clients.size() > kept &&
        std::equal(m_rendered.clients.cbegin(), m_rendered.clients.cend(), s.clients.cbegin());
    // Updated before the model is touched, since the model's change makes the view ask the
    // delegate for rows, and rowLook() must already answer with the new look.
    m_rendered = {s.clients, s.assignments, compact, accounts, dark, true};
    if (appending) {
        for (qsizetype i = kept; i < s.clients.size(); ++i) m_model->appendRecord(s.clients.at(i));
        return;
    }
    // The pressed row is a number in the old list. Forgetting it and stopping the timer keeps a
    // press begun before the replacement from acting on whichever client now has that number.
    // Appending leaves the existing numbers valid, so it returns before this.
    m_pressedRow = -1;
    m_hold.stop();
    m_model->setRecords(std::vector<ContactSummary>(s.clients.cbegin(), s.clients.cend()));
}

// Shared by the mouse and the keyboard; the position is in screen coordinates. A row outside the
// model opens nothing.
void ClientsScreen::openRowMenu(int row, QPoint globalPos) {
    if (row < 0 || row >= m_model->rowCount()) return;
    // The rights are read now, as the menu is built.
    const ContactSummary client = m_model->recordAt(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("clientRowMenu"));
    // popup() returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ClientMenuEntry& entry : m_controller->menuEntries(client)) {
        QAction* action = menu->addAction(entry.label);
        action->setData(entry.value);
        const QString value = entry.value;
        // Value and client are captured as copies, so the action applies to the client the menu
        // was opened for even if the list is reloaded underneath.
        connect(action, &QAction::triggered, this,
                [this, value, client] { spawn(m_controller, m_controller->runMenuAction(value, client)); });
    }
    m_openMenu = menu;
    menu->popup(globalPos);
}

// A tap on a row opens the profile, one on its menu button the menu; held down, the history
// (and nothing on release).
bool ClientsScreen::listViewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // False hands the event on to the view. Other buttons neither start a hold nor count as a
        // tap.
        if (mouse->button() != Qt::LeftButton) return false;
        const QPoint at = mouse->position().toPoint();
        // Empty space gives row -1, which starts no hold here and fails the test at the release.
        m_pressedRow = m_list->indexAt(at).row();
        m_held = false;
        // Holding the menu button down must not bring up the history, so the timer runs only for a
        // press elsewhere on the row.
        if (m_pressedRow >= 0 &&
            !ClientRowDelegate::menuButtonRect(m_list->visualRect(m_model->index(m_pressedRow, 0)))
                 .contains(at))
            m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // Read before it is reset. Stopping the timer here is what keeps a short tap from turning
        // into a hold after the button is up.
        const bool held = m_held;
        m_hold.stop();
        m_held = false;
        const int pressed = std::exchange(m_pressedRow, -1);
        const QPoint at = mouse->position().toPoint();
        const int row = m_list->indexAt(at).row();
        // A tap counts only if it ends on the row where it began: pressed on row 3 and released on
        // row 4, it does nothing. If renderRows() replaced the list in between, pressed is -1 and
        // matches no row.
        if (held || row < 0 || row != pressed) return false;
        const QRect menu = ClientRowDelegate::menuButtonRect(m_list->visualRect(m_model->index(row, 0)));
        if (menu.contains(at)) {
            // QRect::bottom() is the last pixel inside, so one more is the first below the button:
            // with top 10 and height 30, bottom() is 39 and the menu opens at 40.
            openRowMenu(row, m_list->viewport()->mapToGlobal(QPoint(menu.left(), menu.bottom() + 1)));
            return true;
        }
        const ContactSummary client = m_model->recordAt(row);
        spawn(m_controller, m_controller->showProfile(client));
        return true;
    }
    // The menu button's hover follows the mouse.
    if (event->type() == QEvent::MouseMove) m_list->viewport()->update();
    return false;
}

void ClientsScreen::onSearchChanged(const QString& text) {
    // Set while filterClientsByName() writes the field itself; that change is neither passed on as
    // typed text nor given a debounced load.
    if (m_suppressSearchChange) return;
    // The controller gets the text at once and untrimmed, while the load waits for the timer. A
    // reload from the detail dialog in between thus already uses the new search.
    m_controller->setSearchText(text);
    m_debounce.start();
}

bool ClientsScreen::eventFilter(QObject* watched, QEvent* event) {
    // The search field's filter is installed before the list is created, so events can arrive here
    // without a list.
    if (m_list && watched == m_list->viewport() && listViewportEvent(event)) return true;
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->currentIndex().row();
        // Without a current row the row is -1, and the key goes on to the view as usual.
        if (row >= 0 && row < m_model->rowCount()) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const ContactSummary client = m_model->recordAt(row);
                spawn(m_controller, m_controller->showProfile(client));
                return true;
            }
            // The & binds tighter than the &&, so this reads as F10 together with Shift. The menu
            // opens where a click on the row's button would put it.
            if (key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier)) {
                const QRect menu =
                    ClientRowDelegate::menuButtonRect(m_list->visualRect(m_model->index(row, 0)));
                openRowMenu(row, m_list->viewport()->mapToGlobal(QPoint(menu.left(), menu.bottom() + 1)));
                return true;
            }
        }
    }
    // Focus changes are only observed: the event still reaches the line edit, which needs it for
    // its cursor and selection.
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn) onSearchFocusChanged(true);
        if (event->type() == QEvent::FocusOut) onSearchFocusChanged(false);
    }
    return QWidget::eventFilter(watched, event);
}

void ClientsScreen::onSearchFocusChanged(bool focused) {
    if (focused) {
        // The names are fetched only for an empty field, as render() hides the block while there
        // is search text.
        if (!m_controller->state().showTopClients) m_controller->setShowTopClients(true);
        if (m_search->text().trimmed().isEmpty()) spawn(m_controller, m_controller->loadTopClientNames());
        return;
    }
    // The delay lets a tap on a chip land before the block goes away.
    QTimer::singleShot(kFocusLossDelayMs, this, [this] {
        // Checked again when the delay is over: if the focus came back meanwhile, the block stays.
        if (!m_search->hasFocus() && m_controller->state().showTopClients)
            m_controller->setShowTopClients(false);
    });
}

void ClientsScreen::filterClientsByName(const QString& name) {
    if (name.trimmed().isEmpty()) return;
    // A search typed just before would otherwise fire later and load its list over the one for
    // this name.
    m_debounce.stop();
    // setText() emits textChanged before it returns, so the flag is needed only around this one
    // call.
    m_suppressSearchChange = true;
    m_search->setText(name);
    m_suppressSearchChange = false;
    // Losing the focus also lets onSearchFocusChanged() put the chip block away after its delay.
    m_search->clearFocus();
    spawn(m_controller, m_controller->filterClientsByName(name));
}

void ClientsScreen::onClientsScroll() {
    const ClientsScreenState& s = m_controller->state();
    // Scrolling sends many values in a row; once a page is on its way, loadingMore keeps the
    // others from asking for it again.
    if (s.loading || s.loadingMore || !s.hasMore) return;
    QScrollBar* bar = m_list->verticalScrollBar();
    // Loads shortly before the end. If the maximum were 1000 and the margin 200, a value of 799
    // would do nothing and 800 would load.
    if (bar->value() < bar->maximum() - kLoadMoreMarginPx) return;
    spawn(m_controller, m_controller->loadClients(m_search->text().trimmed(), true));
}

void ClientsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rendering for each pixel of a drag would be wasteful; only crossing the compact limit
    // changes the layout.
    if (isCompact() != m_lastCompact) {
        m_lastCompact = isCompact();
        render();
    }
}

// --- Prompts --------------------------------------------------------------------------------------

QCoro::Task<bool> ClientsScreen::confirmDeletion(QString name) {
    // The prompts that wait come in pairs: this one returns the QCoro::Task, and its Owned partner
    // holds the coroutine. Arguments are taken by value and moved on, so they live in the
    // coroutine frame while the dialog is open.
    return confirmDeletionOwned(std::move(name));
}

OwnedTask<bool> ClientsScreen::confirmDeletionOwned(QString name) {
    QWidget* context = this;
    const QString title = QStringLiteral("Excluir cadastro");
    const QString message =
        QStringLiteral("Deseja remover ") + name + QStringLiteral("? Esta ação não pode ser desfeita.");
    const QString confirm = QStringLiteral("Continuar");
    const QString cancel = QStringLiteral("Cancelar");
    co_return co_await showConfirmActionDialog(context, title, message, confirm, cancel, true);
}

QCoro::Task<std::optional<QString>> ClientsScreen::askDeletionCode(QString expectedCode) {
    return askDeletionCodeOwned(std::move(expectedCode));
}

// Returns the text as typed, neither trimmed nor compared with expectedCode, which only appears in
// the message. Cancelling gives no value, whereas confirming an empty field gives an empty string;
// callers must tell the two apart.
OwnedTask<std::optional<QString>> ClientsScreen::askDeletionCodeOwned(QString expectedCode) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = form_parts::caption(QStringLiteral("Código"), box);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("deletionCodeField"));
    edit->setAccessibleName(QStringLiteral("Código"));
    column->addWidget(caption);
    column->addWidget(edit);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Confirmar exclusão");
    options.message =
        QStringLiteral("Digite o código (") + expectedCode + QStringLiteral(") para confirmar.");
    options.details = box;
    // Cancel carries an empty QVariant, whose string is not "ok", so the test after the wait takes
    // it for no answer.
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Excluir"), QStringLiteral("ok"), true, true}};
    // The dialog is a child of the screen and can be deleted with it during the wait, so it is
    // held by a guarded pointer and tested before use.
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, this);
    dialog->setObjectName(QStringLiteral("deletionCodeDialog"));
    // The typed code guards the deletion: Enter in the code field confirms it.
    if (QPushButton* confirm = dialog->actionButton(QStringLiteral("Excluir"))) confirm->setDefault(true);
    dialog->setBarrierDismissible(false);
    dialog->open();
    edit->setFocus(Qt::OtherFocusReason);
    QPointer<QLineEdit> field(edit);
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return std::nullopt;
    std::optional<QString> typed;
    if (dialog->chosenValue().toString() == QLatin1String("ok") && field) typed = field->text();
    // The wait can resume from within the dialog's own finished signal, where deleting it directly
    // would destroy the sender. The text has to be read before this.
    dialog->deleteLater();
    co_return typed;
}

QCoro::Task<std::optional<QString>> ClientsScreen::pickTable(QString clientName, QStringList tableNames,
                                                             QString current) {
    return pickTableOwned(std::move(clientName), std::move(tableNames), std::move(current));
}

OwnedTask<std::optional<QString>> ClientsScreen::pickTableOwned(QString clientName, QStringList tableNames,
                                                                QString current) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = form_parts::caption(QStringLiteral("Tabela de preços"), box);
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("assignTableCombo"));
    combo->setAccessibleName(QStringLiteral("Tabela de preços"));
    combo->addItems(tableNames);
    // indexOf() gives -1 for a table the list does not hold; the maximum turns that into 0, and
    // the first entry is shown although it is not the client's table.
    combo->setCurrentIndex(std::max(0, static_cast<int>(tableNames.indexOf(current))));
    column->addWidget(caption);
    column->addWidget(combo);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Atribuir tabela para ") + clientName;
    options.details = box;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Salvar"), QStringLiteral("save"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, this);
    dialog->setObjectName(QStringLiteral("assignTableDialog"));
    dialog->setBarrierDismissible(false);
    dialog->open();
    // Without a pick, "Salvar" keeps the current table, also one the list does not hold.
    QPointer<QComboBox> field(combo);
    bool picked = false;
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so the
    // preselected entry does not count as picked.
    connect(combo, &QComboBox::activated, combo, [&picked] { picked = true; });
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return std::nullopt;
    std::optional<QString> choice;
    // With tables A and B and a current table C, the box shows A. Saving untouched returns C,
    // choosing A returns A. If the current table is B, saving untouched returns the B shown.
    if (dialog->chosenValue().toString() == QLatin1String("save"))
        choice = (field && (picked || tableNames.contains(current))) ? field->currentText() : current;
    dialog->deleteLater();
    co_return choice;
}

QCoro::Task<std::optional<qint64>> ClientsScreen::pickPagamento(std::optional<qint64> currentId,
                                                                QString title) {
    return pickPagamentoOwned(std::move(currentId), std::move(title));
}

OwnedTask<std::optional<qint64>> ClientsScreen::pickPagamentoOwned(std::optional<qint64> currentId,
                                                                   QString title) {
    QWidget* context = this;
    co_return co_await showPagamentoPickerDialog(context, m_dataSource, currentId, title);
}

QCoro::Task<bool> ClientsScreen::showClientForm(ClientFormController* form) {
    return showClientFormOwned(form);
}

OwnedTask<bool> ClientsScreen::showClientFormOwned(ClientFormController* form) {
    // The picker callback holds this pointer and a guarded one to the screen, so it can fall back
    // on the screen as its context without using a destroyed one.
    SalesLocalDataSource* ds = &m_dataSource;
    QPointer<QWidget> host(this);
    // Over the form, which is the active modal window while it is open.
    ClientFormDialog::PickPagamento pick = [ds, host](std::optional<qint64> current) {
        QWidget* context =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : host.data();
        return showPagamentoPickerDialog(context, *ds, current);
    };
    // An open modal dialog blocks windows that are not its children, so a form opened from the
    // detail dialog has to belong to that dialog's window to accept input.
    QWidget* parent = m_formHost ? m_formHost->window() : this;
    // The form controller is only borrowed: the dialog works on it by reference, so the caller
    // must keep it alive until this task ends.
    QPointer<ClientFormDialog> dialog = new ClientFormDialog(*form, isCompact(), pick, parent);
    // The parent may be the detail dialog's window instead of the screen, so parenthood alone
    // would not tie the form to the screen's life.
    closeWithOwner(dialog, this);
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return false;
    // Only an accepted dialog counts as saved; a dialog destroyed during the wait was already
    // answered with false above.
    const bool saved = dialog->result() == QDialog::Accepted;
    dialog->deleteLater();
    co_return saved;
}

QCoro::Task<std::optional<double>> ClientsScreen::showAccountEntry(ContactSummary client) {
    return showAccountEntryOwned(std::move(client));
}

OwnedTask<std::optional<double>> ClientsScreen::showAccountEntryOwned(ContactSummary client) {
    QWidget* context = this;
    SalesLocalDataSource& ds = m_dataSource;
    co_return co_await showClientAccountEntryDialog(context, std::move(client), ds);
}

QCoro::Task<void> ClientsScreen::showClientDetail(ContactSummary client, ClientDetailMainTab tab) {
    return showClientDetailOwned(std::move(client), std::move(tab));
}

OwnedTask<void> ClientsScreen::showClientDetailOwned(ContactSummary client, ClientDetailMainTab tab) {
    QWidget* context = this;
    SalesLocalDataSource& ds = m_dataSource;
    // Both callbacks are kept by the detail dialog and may run after the screen is gone, so they
    // carry a guarded pointer instead of this. They are not coroutines themselves but call ones
    // that take it as a parameter, and so depend on no capture while waiting.
    const QPointer<ClientsScreen> self(this);
    ClientDetailScreen::Reload reload = [self]() -> QCoro::Task<void> {
        return clients_screen_detail::reloadList(self);
    };
    ClientDetailScreen::EditClient edit = [self](QWidget* host, ContactSummary c) -> QCoro::Task<void> {
        return clients_screen_detail::editFromDetail(self, host, std::move(c));
    };
    co_await openClientDetailScreen(context, std::move(client), tab, ds, m_services.currentUser,
                                    std::move(reload), std::move(edit), m_services.detail);
}

void ClientsScreen::showMessage(const QString& text) {
    SnackBar::show(this, text, SnackBar::defaultDurationMs);
}

}  // namespace vk
