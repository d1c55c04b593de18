/*
 * Shows the fiscal materials in a filtered table and edits one of them at a time in a dialog.
 * Controller state reaches the screen through render(), which loads the records into the model,
 * sets the proxy's filter and then derives the load view from the rows left. A click goes from a
 * shown row through the proxy to its record, and runEdit() builds the dialog and returns while it
 * is open. When the dialog finishes, a continuation reads the fields and hands the edit to the
 * controller, whose result comes back as a signal. m_dialog marks that a dialog is open and blocks
 * a second one.
 */
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "presentation/features/fiscal/controller/fiscal_materiais_controller.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace fiscal_materiais_screen_detail {

// In milliseconds: a failure notice stays for 4 seconds.
constexpr int kAvisoMs = 4000;

// Adds a caption and its input to the column and returns the input. The caption is repeated as the
// accessible name because the label is a separate widget.
QLineEdit* field(QVBoxLayout* column, QWidget* parent, const QString& caption, const QString& text,
                 const QString& name) {
    column->addWidget(form_parts::caption(caption, parent));
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    column->addWidget(edit);
    return edit;
}

// Rebuilds the list from scratch, so it can run again when profiles arrive later. An option
// without an id gets an invalid QVariant, which runEdit() reads back as no profile chosen.
void preencherPerfis(QComboBox* perfil, const QList<FiscalPerfilOpcao>& opcoes, std::optional<qint64> atual) {
    perfil->clear();
    for (const FiscalPerfilOpcao& opcao : opcoes) {
        perfil->addItem(opcao.nome, opcao.id ? QVariant(*opcao.id) : QVariant());
        // The item just added is the last one, hence count() - 1: with ids none, 5, 9 and atual 9,
        // the third pass selects index 2. Without a match the combo box keeps its first item
        // selected.
        if (opcao.id && atual && *opcao.id == *atual) perfil->setCurrentIndex(perfil->count() - 1);
    }
}

}  // namespace fiscal_materiais_screen_detail

namespace fmsd = fiscal_materiais_screen_detail;

FiscalMateriaisScreen::FiscalMateriaisScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalMateriaisScreen"));
    m_controller = new FiscalMateriaisController(dataSource, this);

    m_filter = new QToolButton;
    m_filter->setObjectName(QStringLiteral("fiscalMateriaisFiltro"));
    m_filter->setPopupMode(QToolButton::InstantPopup);
    m_filter->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_filter->setAccessibleName(QStringLiteral("Filtro"));
    auto* menu = new QMenu(m_filter);
    menu->setObjectName(QStringLiteral("fiscalMateriaisFiltroMenu"));
    for (const auto& [value, text] : FiscalMateriaisController::opcoesFiltro()) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        // Keeps the filter's number on the action so that render() can find the one to tick.
        action->setData(static_cast<int>(value));
        connect(action, &QAction::triggered, m_controller,
                [c = m_controller, value = value] { c->setFiltro(value); });
    }
    m_filter->setMenu(menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(QStringLiteral("Materiais fiscais"), m_filter, std::move(close)));

    using Column = RecordColumn<FiscalMaterialLinha>;
    std::vector<Column> columns;
    columns.push_back(
        Column::text(QStringLiteral("Material"), [](const FiscalMaterialLinha& l) { return l.titulo; }));
    columns.push_back(Column::text(QStringLiteral("Código · NCM · perfil"),
                                   [](const FiscalMaterialLinha& l) { return l.subtitulo; }));
    Column chip = Column::text(QStringLiteral("Situação"), [](const FiscalMaterialLinha& l) {
        return FiscalMateriaisController::textoChip(l);
    });
    chip.alignment = Qt::AlignCenter;
    chip.background = [](const FiscalMaterialLinha& l) { return FiscalMateriaisController::corChip(l); };
    // Dark ink on the light chip in either look.
    chip.foreground = [](const FiscalMaterialLinha&) { return QColor(0x21, 0x21, 0x21); };
    columns.push_back(std::move(chip));
    m_model = std::make_unique<RecordListModel<FiscalMaterialLinha>>(std::move(columns));
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model.get());
    m_list = makeFiscalTable(nullptr);
    m_list->setObjectName(QStringLiteral("fiscalMateriaisLista"));
    m_list->setAccessibleName(QStringLiteral("Materiais fiscais"));
    m_list->setModel(m_proxy);
    // The last section must not stretch, or it would outgrow its fixed 130 pixels; the first two
    // columns share the remaining width.
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_list->setColumnWidth(2, 130);
    m_load = new LoadStateView(m_list, this);
    m_load->setObjectName(QStringLiteral("fiscalMateriaisCarga"));
    m_load->setEmptyText(QStringLiteral("Nenhum material."));
    connect(m_load, &LoadStateView::retryRequested, m_controller, [c = m_controller] { c->carregar(); });
    layout->addWidget(m_load, 1);

    // The index belongs to the proxy, so its row counts shown rows. Where the platform activates
    // items on a single click, both signals fire, and edit() ignores the second because m_dialog
    // is already set.
    const auto open = [this](const QModelIndex& index) { edit(index.row()); };
    connect(m_list, &QTableView::clicked, this, open);
    connect(m_list, &QTableView::activated, this, open);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &FiscalMateriaisController::salvo, this,
            [this](const QString& message) { VarkenFeedback::showSaveSuccessDialog(this, message); });
    connect(m_controller, &FiscalMateriaisController::falhou, this,
            [this](const QString& message) { SnackBar::show(this, message, fmsd::kAvisoMs); });
    render();
    // Queued so that loading begins after construction; the controller as context cancels the call
    // if it is deleted before then.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

FiscalMateriaisScreen::~FiscalMateriaisScreen() {
    if (m_dialog) m_dialog->deleteLater();
}

VarkenDialog* FiscalMateriaisScreen::editDialog() const {
    return m_dialog;
}

// Walks the proxy and maps back to the model, so the result has the filter applied and follows the
// order on screen.
QList<FiscalMaterialLinha> FiscalMateriaisScreen::shownRows() const {
    QList<FiscalMaterialLinha> out;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        out.append(m_model->recordAt(m_proxy->sourceRow(row)));
    return out;
}

void FiscalMateriaisScreen::render() {
    const FiscalMateriaisState& s = m_controller->state();
    // Records are replaced when the list differs, so a change of filter or loading flag doesn't
    // reset the model. m_filled forces the first pass, where an empty list would equal the still
    // empty m_shown.
    if (!m_filled || s.materiais != m_shown) {
        m_shown = s.materiais;
        m_filled = true;
        m_model->setRecords(std::vector<FiscalMaterialLinha>(s.materiais.begin(), s.materiais.end()));
    }
    // Copied because the predicate stays in the proxy after this call and must not refer to
    // controller state.
    const FiscalMateriaisFiltro filtro = s.filtro;
    m_proxy->setRecordPredicate<FiscalMaterialLinha>(
        [filtro](const FiscalMaterialLinha& l) { return FiscalMateriaisController::passaFiltro(l, filtro); });
    m_filter->setText(FiscalMateriaisController::textoFiltro(filtro));
    // setChecked() doesn't emit triggered, the signal connected to setFiltro(), so moving the tick
    // here can't start another filter change.
    for (QAction* action : m_filter->menu()->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(filtro));
    // Has to follow the predicate, since it counts what the filter let through: with 8 materials
    // and none passing, linhas is false and the view is told there are no rows.
    const bool linhas = m_proxy->rowCount() > 0;
    m_load->setState(LoadState::from(s.carregando, s.erro, !linhas, linhas));
}

// Looked up by object name inside the load view, so the result is null if no label there carries
// that name.
QLabel* FiscalMateriaisScreen::emptyLabel() const {
    return m_load->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
}

QLabel* FiscalMateriaisScreen::failedLabel() const {
    // Above the rows kept from an earlier answer, or on its own page.
    return m_load->findChild<QLabel*>(m_load->state().hasContent ? QStringLiteral("loadStateNoticeText")
                                                                 : QStringLiteral("loadStateFailedText"));
}

// Does nothing while a dialog is open or when the row is out of range. The shown row must be
// mapped first: if the filter leaves source rows 2 and 5, shown row 1 is record 5.
void FiscalMateriaisScreen::edit(int shownRow) {
    if (m_dialog || shownRow < 0 || shownRow >= m_proxy->rowCount()) return;
    runEdit(m_model->recordAt(m_proxy->sourceRow(shownRow)));
}

// Opens the dialog and returns without waiting for the answer. The lambdas that run later hold
// their own copies of linha, because the list may be reloaded in the meantime.
void FiscalMateriaisScreen::runEdit(const FiscalMaterialLinha& linha) {
    namespace d = fiscal_materiais_screen_detail;
    // Profiles never read are no list to choose from: the material keeps its own until they are.
    const bool semPerfis = !m_controller->state().perfisLidos;
    const QList<FiscalPerfilOpcao> opcoes =
        semPerfis ? FiscalMateriaisController::opcoesPerfilSemLista(linha)
                  : FiscalMateriaisController::opcoesPerfil(linha, m_controller->state().perfis);
    const JsonObject& m = linha.material;

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    FiscalMaterialEditFields fields;
    fields.ncm = d::field(column, form, QStringLiteral("NCM"), fiscal::textoCampo(m, "ncm"),
                          QStringLiteral("fiscalMaterialNcm"));
    fields.cfopSaida = d::field(column, form, QStringLiteral("CFOP saida (override)"),
                                fiscal::textoCampo(m, "cfop_saida"), QStringLiteral("fiscalMaterialCfop"));
    fields.csosn = d::field(column, form, QStringLiteral("CSOSN (override)"), fiscal::textoCampo(m, "csosn"),
                            QStringLiteral("fiscalMaterialCsosn"));
    fields.unidadeFiscal =
        d::field(column, form, QStringLiteral("Unidade fiscal"), fiscal::textoCampo(m, "unidade_fiscal"),
                 QStringLiteral("fiscalMaterialUnidade"));
    column->addWidget(form_parts::caption(QStringLiteral("Natureza / perfil"), form));
    fields.perfil = new QComboBox(form);
    fields.perfil->setObjectName(QStringLiteral("fiscalMaterialPerfil"));
    fields.perfil->setAccessibleName(QStringLiteral("Natureza / perfil"));
    // Taken once from the original row and reused when the profiles arrive, so both fillings
    // select the same profile.
    const std::optional<qint64> atual = FiscalMateriaisController::naturezaInicial(linha);
    d::preencherPerfis(fields.perfil, opcoes, atual);
    column->addWidget(fields.perfil);
    if (semPerfis) {
        // An explicit disable sets WA_ForceDisabled on the box itself; the stateChanged handler
        // below uses that mark to tell that the real list hasn't been filled in yet.
        fields.perfil->setEnabled(false);
        auto* linhaAviso = new QHBoxLayout;
        linhaAviso->setSpacing(8);
        fields.avisoPerfis = form_parts::errorLine(QStringLiteral("fiscalMaterialPerfisAviso"),
                                                   themeOf(this).colors.error, form);
        fields.avisoPerfis->setWordWrap(true);
        fields.avisoPerfis->setText(FiscalMateriaisController::textoFalhaPerfis());
        fields.avisoPerfis->show();
        linhaAviso->addWidget(fields.avisoPerfis, 1);
        fields.tentarPerfis = new QPushButton(QStringLiteral("Tentar novamente"), form);
        fields.tentarPerfis->setObjectName(QStringLiteral("fiscalMaterialPerfisRetry"));
        fields.tentarPerfis->setProperty("vkButton", QStringLiteral("outlined"));
        // Inside a dialog a push button is auto-default, so without this Enter in a text field
        // could trigger the retry.
        fields.tentarPerfis->setAutoDefault(false);
        linhaAviso->addWidget(fields.tentarPerfis, 0, Qt::AlignVCenter);
        column->addLayout(linhaAviso);
        FiscalMateriaisController* c = m_controller;
        // The next connection uses form as its context, so it ends with the form and its captured
        // widget pointers aren't used after that.
        connect(fields.tentarPerfis, &QPushButton::clicked, c, [c] { c->recarregarPerfis(); });
        // Once the profiles are read the choice opens, with the material's own still selected.
        connect(c, &StateControllerBase::stateChanged, form,
                [c, linha, atual, perfil = fields.perfil, aviso = fields.avisoPerfis,
                 tentar = fields.tentarPerfis] {
                    const FiscalMateriaisState& st = c->state();
                    // Blocked while a reading runs, so clicks don't stack requests, and available
                    // again if that reading ends without profiles.
                    tentar->setEnabled(!st.carregandoPerfis);
                    // Still locked: disabled on its own, not through the dialog.
                    if (!st.perfisLidos || !perfil->testAttribute(Qt::WA_ForceDisabled)) return;
                    fiscal_materiais_screen_detail::preencherPerfis(
                        perfil, FiscalMateriaisController::opcoesPerfil(linha, st.perfis), atual);
                    // Also clears WA_ForceDisabled, so later state changes stop at the test above
                    // and don't refill the list over the user's choice.
                    perfil->setEnabled(true);
                    aviso->hide();
                    tentar->hide();
                });
    }
    fields.erro =
        form_parts::errorLine(QStringLiteral("fiscalMaterialErro"), themeOf(this).colors.error, form);
    fields.erro->setWordWrap(true);
    column->addWidget(fields.erro);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = FiscalMateriaisController::tituloEdicao(linha);
    options.details = form;
    // The second string is the action's value; the handler and the code after closing both compare
    // it with "salvar", so the spellings must agree.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QStringLiteral("cancelar"), false, false},
        VarkenDialogAction{QStringLiteral("Salvar"), QStringLiteral("salvar"), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("fiscalMaterialDialog"));
    // With this handler an action closes the dialog through closeWith() alone. "Cancelar" skips
    // the refusal test and goes straight there.
    dialog->setActionHandler([dialog, linha, erro = fields.erro](const VarkenDialogAction& action) {
        if (action.value.toString() == u"salvar") {
            // A row the server cannot be asked to save keeps the dialog open and says why.
            if (const std::optional<QString> refusal = FiscalMateriaisController::refusaSalvar(linha)) {
                erro->setText(*refusal);
                erro->show();
                return;
            }
        }
        dialog->closeWith(action);
    });
    m_dialog = dialog;
    m_fields = fields;
    // open() doesn't block: m_dialog and m_fields are set beforehand, and the code below runs
    // while the dialog is on screen.
    dialog->open();
    fields.ncm->setFocus();
    // Tells the continuation whether the dialog still exists; the raw pointers in fields can't
    // tell that themselves.
    const QPointer<VarkenDialog> guard(dialog);
    // The bool is ignored, as the decision comes from chosenValue(). A dialog finished without an
    // action whose value is "salvar" saves nothing.
    spawn(this, awaitDialogFinished(dialog), [this, guard, fields, linha](bool) {
        // Cleared before the early return, so edit() can open another dialog even if this one was
        // destroyed while waiting.
        m_dialog = nullptr;
        // The inputs belong to the dialog's form, so if the dialog is gone the pointers in fields
        // must not be touched.
        if (!guard) return;
        const bool salvar = guard->chosenValue().toString() == u"salvar";
        // Collects plain values before the dialog is released, so the save doesn't depend on its
        // widgets.
        FiscalMaterialEdicao edicao;
        edicao.ncm = fields.ncm->text();
        edicao.cfopSaida = fields.cfopSaida->text();
        edicao.csosn = fields.csosn->text();
        edicao.unidadeFiscal = fields.unidadeFiscal->text();
        const QVariant chosen = fields.perfil->currentData();
        // An option without an id leaves naturezaId unset, while one holding 7 sets it to 7. A box
        // still disabled gives its current option too, so the material's own entry is what gets
        // read.
        if (chosen.isValid()) edicao.naturezaId = chosen.toLongLong();
        // Drops the screen's pointers before the widgets behind them are deleted.
        m_fields = {};
        guard->deleteLater();
        if (salvar) m_controller->salvar(linha, edicao);
    });
}

}  // namespace vk
