/*
 * Draws the profile list from the controller's state and turns button presses and row activations
 * into controller tasks. Every state change runs render(), which refills the table model only when
 * the state counts as loaded. Opening and deleting answer through spawn callbacks, where a
 * returned text is a failure and goes to a snack bar. The table's selection decides whether
 * "Excluir" is enabled, and m_editor keeps a second editor from opening while one is up.
 */
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "presentation/features/user_management/utils/perfil_editor_rules.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/widgets/load_state_view.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace {
constexpr int kPerfisNoticeMs = 4000;
}  // namespace

PerfisPermissoesScreen::PerfisPermissoesScreen(std::shared_ptr<PerfisDataSource> dataSource, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("perfisPermissoesScreen"));
    m_controller = new PerfisPermissoesController(std::move(dataSource), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Has no parent yet: it is handed to LoadStateView further down, and that view, not this page,
    // goes into the screen's own layout.
    m_listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(16, 16, 16, 16);
    listLayout->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* intro = new QLabel(
        QStringLiteral("Perfis definem o que cada usuário pode fazer em cada tela. Master tem acesso total e "
                       "não usa perfil. Após alterar, o usuário precisa entrar de novo para atualizar."),
        m_listPage);
    intro->setWordWrap(true);
    QFont introFont = intro->font();
    introFont.setPixelSize(13);
    intro->setFont(introFont);
    header->addWidget(intro, 1);
    m_delete = new QPushButton(QStringLiteral("Excluir"), m_listPage);
    m_delete->setObjectName(QStringLiteral("perfisExcluir"));
    m_delete->setProperty("vkButton", QStringLiteral("outlined"));
    m_delete->setEnabled(false);
    header->addWidget(m_delete);
    m_new = new QPushButton(QStringLiteral("Novo perfil"), m_listPage);
    m_new->setObjectName(QStringLiteral("perfisNovo"));
    m_new->setProperty("vkButton", QStringLiteral("filled"));
    header->addWidget(m_new);
    listLayout->addLayout(header);

    using Column = RecordColumn<PerfilResumo>;
    std::vector<Column> columns;
    columns.push_back(Column::text(QStringLiteral("Perfil"), [](const PerfilResumo& p) { return p.nome; }));
    columns.push_back(Column::text(QStringLiteral("Código · permissões"),
                                   [](const PerfilResumo& p) { return perfil_editor::rowSubtitle(p); }));
    // QTableView::setModel takes no ownership, so the unique_ptr remains the owner. The model is
    // destroyed with the screen's members, before QWidget's destructor deletes the table.
    m_model = std::make_unique<RecordListModel<PerfilResumo>>(std::move(columns));
    m_list = new QTableView(m_listPage);
    m_list->setObjectName(QStringLiteral("perfisLista"));
    m_list->setAccessibleName(QStringLiteral("Perfis"));
    // Installs a new selection model on the table, so the connection to selectionModel() further
    // down has to come after it. A later setModel would leave that connection on the old one.
    m_list->setModel(m_model.get());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for what follows; the arrows move between its rows.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 320);
    listLayout->addWidget(m_list, 1);
    // The loading and failed faces are the program's own; a failed reload keeps the list.
    m_pages = new LoadStateView(m_listPage, this);
    m_pages->setObjectName(QStringLiteral("perfisLoad"));
    layout->addWidget(m_pages);

    connect(m_pages, &LoadStateView::retryRequested, this, [this] { load(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(m_new, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    // Qt emits activated for Enter and, depending on the platform, for a double click too. One
    // double click can therefore call openEditor twice, through this connection and the next; the
    // checks on m_editor there leave one dialog.
    connect(m_list, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (const PerfilResumo* perfil = m_model->recordAtIndex(index)) openEditor(*perfil);
    });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const PerfilResumo* perfil = m_model->recordAtIndex(index)) openEditor(*perfil);
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // System profiles are never deleted: the button stays off for them.
        const PerfilResumo* perfil = selected();
        m_delete->setEnabled(perfil && !perfil->sistema);
    });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Drawn once by hand, because the connection above reacts only to later changes.
    render();
    // Starts the load from the event loop, after the constructor has returned. With this as
    // context the timer does nothing if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

// Defaulted here and not in the header, where RecordListModel is only declared: the unique_ptr
// needs the complete type to delete the model.
PerfisPermissoesScreen::~PerfisPermissoesScreen() = default;

PerfilEditorDialog* PerfisPermissoesScreen::editor() const {
    return m_editor.data();
}

// Has no result callback: what comes of the load reaches the screen through stateChanged and
// render().
void PerfisPermissoesScreen::load() {
    spawn(this, m_controller->load());
}

// Null when no row is selected. The list allows a single selection, so the first row is the only
// one; the pointer should not be kept across a refill of the model.
const PerfilResumo* PerfisPermissoesScreen::selected() const {
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return m_model->recordAtIndex(rows.first());
}

void PerfisPermissoesScreen::deleteSelected() {
    const PerfilResumo* chosen = selected();
    if (!chosen) return;
    // Copied because the question is awaited: a reload in the meantime can replace the model's
    // records and leave the pointer dangling.
    const PerfilResumo perfil = *chosen;
    PerfisPermissoesController* controller = m_controller;
    // The coroutine captures nothing and takes all it needs as parameters. Parameters are kept in
    // the coroutine frame, while captures would vanish with the lambda object once this method
    // returns.
    auto task = [](QWidget* context, QPointer<PerfisPermissoesController> c,
                   PerfilResumo p) -> OwnedTask<std::optional<QString>> {
        // A system profile goes straight to remove(), and a text that comes back is shown like any
        // other failure.
        if (!p.sistema) {
            const bool yes = co_await showConfirmActionDialog(
                context, QStringLiteral("Excluir perfil"),
                QStringLiteral("Excluir o perfil \"") + p.nome + QStringLiteral("\"?"),
                QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true);
            // The screen may have closed while the question was open.
            if (!yes || !c) co_return std::nullopt;
        }
        co_return co_await c->remove(p);
    };
    // An empty result stands both for a declined question and for a removal without failure text,
    // so the callback stays silent in either case.
    spawn<std::optional<QString>>(this, task(this, QPointer<PerfisPermissoesController>(controller), perfil),
                                  [this](std::optional<QString> failure) {
                                      if (failure) SnackBar::show(this, *failure, kPerfisNoticeMs);
                                  });
}

void PerfisPermissoesScreen::openEditor(std::optional<PerfilResumo> perfil) {
    if (m_editor) return;
    spawn<std::variant<PerfilEditorDraft, QString>>(
        this, m_controller->openEditor(std::move(perfil)),
        [this](std::variant<PerfilEditorDraft, QString> opened) {
            if (const QString* failure = std::get_if<QString>(&opened)) {
                SnackBar::show(this, *failure, kPerfisNoticeMs);
                return;
            }
            // Checked again because the draft is fetched asynchronously: two requests can both
            // pass the first check, and the one that answers second is dropped here.
            if (m_editor) return;
            m_editor =
                new PerfilEditorDialog(*m_controller, std::get<PerfilEditorDraft>(std::move(opened)), this);
            // Closing deletes the dialog, which sets the QPointer to null; that is what lets
            // openEditor work again.
            m_editor->setAttribute(Qt::WA_DeleteOnClose);
            m_editor->setModal(true);
            m_editor->show();
        });
}

void PerfisPermissoesScreen::render() {
    const auto& s = m_controller->state();
    // rowCount() is read before the refill, so it tells whether an earlier list is still on show.
    const LoadState load = LoadState::from(s.isLoading, s.errorMessage, false, m_model->rowCount() > 0);
    if (load.isLoaded()) {
        m_model->setRecords(std::vector<PerfilResumo>(s.perfis.begin(), s.perfis.end()));
        // A model reset in Qt clears the selection without emitting selectionChanged, so the
        // button is switched off by hand to match.
        m_delete->setEnabled(false);
    }
    m_pages->setState(load);
}

}  // namespace vk
