/*
 * Shows the employee register next to the payments and time control tabs, and hands a row's tap,
 * key or context menu to the callbacks in the services. Loads go through the controller, whose
 * stateChanged runs render, which copies the state into the row model and the load view. The model
 * and the controller belong to the screen, while the search box, list and load view live in the
 * register tab and can be null, so code that runs later checks them first. The first page is read
 * from a queued call, once the constructor has returned, and a reminder link is handled after it.
 */
#include "presentation/features/employees/view/employees_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/navigation/navigator.h"
#include "core/time/clock.h"
#include "core/ui/theme_apply.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/row_activation.h"
#include "presentation/widgets/search_field_icon.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace vk {

namespace employees_screen_detail {

// One employee row: the avatar's letter, the name over the document and place, the next payment
// at the end, a thin divider under it.
class EmployeeRowDelegate : public QStyledItemDelegate {
  public:
    EmployeeRowDelegate(RecordListModel<Employee>& rows, QObject* parent)
        : QStyledItemDelegate(parent), m_rows(rows) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The list stretches every row to its view; a width of its own would outlast the
        // vertical bar's arrival and scroll the rows sideways under it.
        return QSize(1, 60);
    }

    // Measures the payment first and gives the name and subtitle what is left, elided to fit. In a
    // row 400 px wide that starts at x 0, the circle ends at 55, the text starts at 71 and, with
    // no payment, is 400 - 55 - 32 = 313 px wide, which leaves 16 px free at the end.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Employee* e = m_rows.recordAtIndex(index);
        // An index without a record paints nothing; returning before save() keeps the painter's
        // save and restore in balance.
        if (!e) return;
        const AppColorScheme& cores = themeOf(option.widget).colors;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (option.state & QStyle::State_MouseOver) p->fillRect(r, cores.surfaceContainerHighest);
        const QRect circulo(r.left() + 16, r.top() + 10, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(cores.primaryContainer);
        p->drawEllipse(circulo);
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(cores.onPrimaryContainer);
        p->drawText(circulo, Qt::AlignCenter, employees_screen::avatar(*e));
        QString valor;
        if (e->nextPaymentAmount) valor = fmt::money(*e->nextPaymentAmount);
        // The extra 16 px keep the text clear of the amount. Without a next payment the width is 0
        // and the text runs on to the row's margin.
        const int valorW = valor.isEmpty() ? 0 : QFontMetrics(option.font).horizontalAdvance(valor) + 16;
        const QRect texto(circulo.right() + 16, r.top() + 8, r.width() - circulo.right() - 32 - valorW,
                          r.height() - 16);
        const QString sub = employees_screen::subtitulo(*e);
        p->setPen(cores.onSurface);
        p->setFont(f);
        const QFontMetrics fm(f);
        // In a 60 px row the text box is 44 px high: with a subtitle, the name sits at the bottom
        // of the first 22 px and the subtitle starts at 24. Without one, the name is centred in
        // the whole box.
        p->drawText(sub.isEmpty() ? texto : texto.adjusted(0, 0, 0, -texto.height() / 2),
                    Qt::AlignLeft | (sub.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom),
                    fm.elidedText(e->nome, Qt::ElideRight, texto.width()));
        if (!sub.isEmpty()) {
            p->setFont(option.font);
            p->setPen(cores.onSurfaceVariant);
            p->drawText(texto.adjusted(0, texto.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        QFontMetrics(option.font).elidedText(sub, Qt::ElideRight, texto.width()));
        }
        if (!valor.isEmpty()) {
            p->setFont(option.font);
            p->setPen(cores.onSurface);
            p->drawText(QRect(r.right() - valorW - 8, r.top(), valorW, r.height()),
                        Qt::AlignRight | Qt::AlignVCenter, valor);
        }
        p->setPen(cores.outlineVariant);
        p->drawLine(QPoint(r.left() + 16, r.bottom()), QPoint(r.right() - 16, r.bottom()));
        p->restore();
    }

  private:
    // Held by reference, so the model must outlive the delegate's last paint.
    RecordListModel<Employee>& m_rows;
};

// Owned by the controller that saves.
OwnedTask<bool> salvarFuncionario(QPointer<EmployeesController> c, EmployeeCampos campos,
                                  std::optional<qint64> codigo) {
    // The controller can be destroyed while the form is still open; the save then answers false.
    if (!c) co_return false;
    co_return co_await c->upsertEmployee(codigo, std::move(campos));
}

// Owned by the screen: closed while the clocks are read, no form opens.
OwnedTask<void> abrirFormulario(QPointer<EmployeesScreen> screen, SalesLocalDataSource& dataSource,
                                QPointer<EmployeesController> c, std::optional<Employee> existing) {
    // Any failure reading the clocks opens the form without them.
    PontoDispositivoService devices(dataSource);
    const QList<PontoDispositivoConfig> lista = co_await devices.carregarLista();
    // The controller is a child of the screen, so finding it gone after the wait means the screen
    // is closing too.
    if (!c) co_return;
    // A plain lambda that returns the task, not a coroutine itself: the pointer and the fields are
    // passed by value into salvarFuncionario, so the running save does not depend on this lambda's
    // captures.
    const EmployeeSaveAction salvar = [c](EmployeeCampos campos,
                                          std::optional<qint64> codigo) -> QCoro::Task<bool> {
        return salvarFuncionario(c, std::move(campos), codigo);
    };
    const bool salvo = co_await showEmployeeColaboradorFormDialog(screen, lista, salvar, std::move(existing),
                                                                  c->state().employees);
    if (salvo) screen->reload();
}

}  // namespace employees_screen_detail

namespace es_d = employees_screen_detail;

EmployeesScreen::EmployeesScreen(SalesLocalDataSource& dataSource, EmployeesScreenServices services,
                                 QWidget* parent)
    : QWidget(parent),
      m_dataSource(dataSource),
      m_services(std::move(services)),
      m_debounce(employees_screen::kSearchDebounceMs, this) {
    setObjectName(QStringLiteral("employeesScreen"));
    // The controller and the model come before the tab stack because buildRegisterTab connects the
    // list to the model and ends in render, which reads both.
    m_controller = new EmployeesController(dataSource, this);
    m_rows = new RecordListModel<Employee>(
        {RecordColumn<Employee>::text(QStringLiteral("Nome"), [](const Employee& e) { return e.nome; })},
        this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Only the standalone form has a title row. makeBell may be unset or may return null; the row
    // then carries the title alone.
    if (!m_services.embedded) {
        auto* barra = new QHBoxLayout;
        barra->setContentsMargins(16, 12, 16, 4);
        auto* titulo = new QLabel(QStringLiteral("RH"), this);
        titulo->setObjectName(QStringLiteral("employeesTitulo"));
        titulo->setProperty("vkText", QStringLiteral("titleLarge"));
        barra->addWidget(titulo, 1);
        if (m_services.makeBell)
            if (QWidget* sino = m_services.makeBell()) barra->addWidget(sino);
        raiz->addLayout(barra);
    }
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("employeesTabs"));
    m_tabs->addTab(QStringLiteral("Colaboradores"));
    m_tabs->addTab(QStringLiteral("Pagamentos"));
    m_tabs->addTab(QStringLiteral("Controle de Ponto"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(true);
    raiz->addWidget(m_tabs);
    // The payments and time control factories capture this pointer and copies of the callbacks
    // instead of the screen. The data source itself is not copied, so it must outlive the tabs.
    SalesLocalDataSource* ds = &m_dataSource;
    UsuarioLoginFn login = m_services.usuarioLogin;
    // The order here must match the tabs added above: onTabTapped, pagamentosTab and
    // controlePontoTab rely on register 0, payments 1 and time control 2.
    m_corpo = new DefaultTabIndexedStackWithReset(
        {[this]() -> QWidget* { return buildRegisterTab(); },
         [ds, login]() -> QWidget* { return new PaymentsHistoryTab(*ds, login); },
         [ds, dispositivos = m_services.openPontoDispositivos]() -> QWidget* {
             return new ControlePontoTab(*ds, dispositivos);
         }},
        this);
    raiz->addWidget(m_corpo, 1);
    // tabBarClicked also fires for the tab that is already current, which currentChanged does not;
    // that is how a second tap refreshes the tab.
    connect(m_tabs, &QTabBar::tabBarClicked, this, &EmployeesScreen::onTabTapped);
    connect(m_controller, &EmployeesController::stateChanged, this, &EmployeesScreen::render);
    // After the set-up: the first page, then a reminder link.
    QMetaObject::invokeMethod(
        this, [this] { vk::spawn(this, abrir()); }, Qt::QueuedConnection);
}

EmployeesScreen::~EmployeesScreen() {
    // Done in the destructor's body, while m_busca and m_controller, which a waiting search
    // callback reads, still exist.
    m_debounce.dispose();
}

// Shown again after being hidden: the tab bodies start afresh on the register, whose first page
// is read again without a search text.
void EmployeesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is still false at the first showing, so the load queued by the constructor is not
    // doubled here.
    if (!m_estevOculta) return;
    m_estevOculta = false;
    // Comes before the reload, so that a search typed before the screen was hidden does not follow
    // it and replace the fresh page.
    m_debounce.dispose();
    reload();
}

void EmployeesScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising the window, and does not
    // count: on restoring it, the rows and the search stay as they were.
    if (!event->spontaneous()) m_estevOculta = true;
}

// Builds the register's widgets and points m_busca, m_lista and m_load at them. These are
// QPointers, so they turn null by themselves when the tab is destroyed, and a later build sets
// them again.
QWidget* EmployeesScreen::buildRegisterTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("employeesRegisterTab"));
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(16, 16, 16, 16);
    auto* linha = new QHBoxLayout;
    m_busca = new QLineEdit(tab);
    m_busca->setObjectName(QStringLiteral("employeesBusca"));
    m_busca->setPlaceholderText(QStringLiteral("Pesquisar por nome, CPF, cidade"));
    m_busca->setAccessibleName(QStringLiteral("Pesquisar por nome, CPF, cidade"));
    new SearchFieldIcon(m_busca, appIcon(AppIcon::search, themeOf(this).colors.onSurfaceVariant, 18));
    linha->addWidget(m_busca, 1);
    auto* novo = new QPushButton(QStringLiteral("Novo Funcionário"), tab);
    novo->setObjectName(QStringLiteral("employeesNovo"));
    novo->setAutoDefault(false);
    setButtonAppIcon(novo, AppIcon::add, QString(), 18);
    novo->setText(QStringLiteral("Novo Funcionário"));
    linha->addWidget(novo);
    l->addLayout(linha);
    m_lista = new QListView;
    m_lista->setObjectName(QStringLiteral("employeesLista"));
    m_lista->setAccessibleName(QStringLiteral("Funcionários"));
    m_lista->setModel(m_rows);
    // A view does not own its delegate, so the list is made its parent. The model stays the
    // screen's and keeps its rows when the list goes.
    m_lista->setItemDelegate(new es_d::EmployeeRowDelegate(*m_rows, m_lista));
    // Without tracking, mouse moves arrive only while a button is held; the hover fill in the
    // delegate needs them all the time.
    m_lista->setMouseTracking(true);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The keys open what a tap and a long press open, on the current row.
    m_lista->installEventFilter(this);
    // Per-pixel scrolling makes the bar's values pixels, the unit in which maybeLoadMore measures
    // the distance to the end.
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The program's loading, empty and failed faces around the list: a register that could not
    // be read is never "Nenhum funcionário encontrado.", and a failed reload keeps the rows shown.
    m_load = new LoadStateView(m_lista, tab);
    m_load->setObjectName(QStringLiteral("employeesLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum funcionário encontrado."));
    // A retry keeps the search: it loads with the text now in the box, unlike reload, which passes
    // none.
    connect(m_load, &LoadStateView::retryRequested, this, [this] {
        if (m_busca) vk::spawn(this, m_controller->loadEmployees(m_busca->text(), true));
    });
    l->addWidget(m_load, 1);

    // The text is read when the delayed callback runs, not when the key is pressed, so the load
    // uses what the box holds by then. The box may be gone in the meantime, hence the check.
    connect(m_busca, &QLineEdit::textChanged, this, [this](const QString&) {
        m_debounce.run([this] {
            if (m_busca) vk::spawn(this, m_controller->loadEmployees(m_busca->text(), true));
        });
    });
    connect(novo, &QPushButton::clicked, this, [this] { openEmployeeForm(); });
    connect(m_lista->verticalScrollBar(), &QScrollBar::valueChanged, this, &EmployeesScreen::maybeLoadMore);
    // Shared by the click and the Enter handlers below. An index without a record or an unset
    // callback does nothing.
    const auto openDetails = [this](const QModelIndex& index) {
        if (const Employee* e = m_rows->recordAtIndex(index); e && m_services.openDetails)
            m_services.openDetails(*this, *e);
    };
    connect(m_lista, &QListView::clicked, this, openDetails);
    // Enter on the current row opens it too; a double click's activation is the click's.
    keepEnterOnRows(m_lista);
    connect(m_lista, &QListView::activated, this, [this, openDetails](const QModelIndex& index) {
        if (activatedByEnter(m_lista)) openDetails(index);
    });
    // For a scroll area this position is already in viewport coordinates, as indexAt expects. A
    // point below the last row gives an invalid index, and no menu opens.
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!m_lista) return;
        if (const Employee* e = m_rows->recordAtIndex(m_lista->indexAt(at)); e && m_services.showEmployeeMenu)
            m_services.showEmployeeMenu(*this, *e);
    });
    // The controller may already hold rows or an error from before this tab was built, and no
    // stateChanged would follow to show them.
    render();
    return tab;
}

// Fills the model even while the register tab does not exist, since the model belongs to the
// screen; only the load view's part is skipped then.
void EmployeesScreen::render() {
    const EmployeesState& s = m_controller->state();
    std::vector<Employee> lista(s.employees.begin(), s.employees.end());
    m_rows->setRecords(std::move(lista));
    if (!m_load) return;
    // A failure stays told while its retry runs.
    m_load->setState(LoadState::from(s.isLoading && !s.error, s.error, s.employees));
}

// Null while the register tab does not exist, as are searchBox and list.
LoadStateView* EmployeesScreen::loadView() const {
    return m_load.data();
}

// Returning true keeps a handled key from the list. With no current row, or with the callback
// unset, the key goes on to the list as usual.
bool EmployeesScreen::eventFilter(QObject* watched, QEvent* event) {
    if (m_lista && watched == m_lista && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Employee* e = m_rows->recordAtIndex(m_lista->currentIndex());
        const bool opens = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
        // F10 needs Shift but tolerates further modifiers, while Space above opens the details
        // only when pressed alone.
        const bool menu =
            key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier);
        if (e && opens && m_services.openDetails) {
            m_services.openDetails(*this, *e);
            return true;
        }
        if (e && menu && m_services.showEmployeeMenu) {
            m_services.showEmployeeMenu(*this, *e);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EmployeesScreen::maybeLoadMore() {
    if (!m_lista || !m_busca) return;
    QScrollBar* barra = m_lista->verticalScrollBar();
    // With a maximum of 2000 and a value of 1500, 500 px remain below the view; the next page is
    // asked for only if that is not more than the paging distance.
    if (barra->maximum() - barra->value() > employees_screen::kPagingDistancePx) return;
    vk::spawn(this, m_controller->loadMoreEmployees(m_busca->text().trimmed()));
}

// Serves the tap on the first tab, the return from hiding and a saved form. It passes no search
// text to the controller.
void EmployeesScreen::reload() {
    vk::spawn(this, m_controller->loadEmployees());
}

void EmployeesScreen::onTabTapped(int index) {
    switch (index) {
        case 0:
            reload();
            return;
        case 1:
            // Null when the tab is not built yet; nothing is lost, as its constructor starts a
            // load of its own.
            if (PaymentsHistoryTab* t = pagamentosTab()) t->load();
            return;
        case 2:
            if (ControlePontoTab* t = controlePontoTab()) t->atualizarAoEntrar();
            return;
        // Qt reports -1 for a click on the bar beside the tabs.
        default:
            return;
    }
}

QLineEdit* EmployeesScreen::searchBox() const {
    return m_busca;
}

QListView* EmployeesScreen::list() const {
    return m_lista;
}

PaymentsHistoryTab* EmployeesScreen::pagamentosTab() const {
    // Looks the body up without building it; qobject_cast passes a null on.
    return qobject_cast<PaymentsHistoryTab*>(m_corpo->body()->builtTab(1));
}

ControlePontoTab* EmployeesScreen::controlePontoTab() const {
    return qobject_cast<ControlePontoTab*>(m_corpo->body()->builtTab(2));
}

// Runs in a fixed order: first page, link, route, pause, dialog. The link is kept in a local, so
// changing the route does not affect it, and an opening location without a reminder ends the task
// after the first page.
OwnedTask<void> EmployeesScreen::abrir() {
    co_await m_controller->loadEmployees();
    const std::optional<LembretePagamentoLink> link =
        employees_screen::lerLembretePagamento(m_services.location);
    if (!link) co_return;
    // The link fires once: the route loses its parameters at once.
    if (Navigator* nav = Navigator::instance()) nav->go(QStringLiteral("/sales/employees"));
    co_await Clock::instance().sleep(employees_screen::kReminderDelayMs);
    if (m_services.openPaymentDialogFromReminder) m_services.openPaymentDialogFromReminder(*this, *link);
}

// An empty `existing` opens the form for a new employee. The task receives guarded pointers to the
// screen and the controller, but the data source by reference, so that one must still exist while
// the clocks are read.
void EmployeesScreen::openEmployeeForm(std::optional<Employee> existing) {
    vk::spawn(es_d::abrirFormulario(QPointer<EmployeesScreen>(this), m_dataSource,
                                    QPointer<EmployeesController>(m_controller), std::move(existing)));
}

}  // namespace vk
