/*
 * Builds two pages: a list of fiscal profiles and the form that creates or edits one. A row click
 * or the add button calls edit, which pushes the form in its own dialog over the window. The form
 * sends its texts to its controller and, once that reports a save, calls back to the list page,
 * which shows the success message and reloads, and then closes itself. Both pages draw from their
 * controller's state: each stateChanged runs render, and each constructor also calls it once for
 * the initial state.
 */
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"

#include "core/models/record_list_model.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "presentation/features/fiscal/controller/fiscal_naturezas_controller.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

// m_close takes its copy of the close function in the initialiser list, before the body moves the
// original into the app bar. The back arrow and a finished save therefore close the page by the
// same function.
NaturezaFormPage::NaturezaFormPage(FiscalNfeDataSource& dataSource, std::optional<JsonObject> perfil,
                                   std::function<void(const JsonObject&)> onSaved,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_close(close) {
    setObjectName(QStringLiteral("naturezaFormPage"));
    m_controller = new NaturezaFormController(dataSource, std::move(perfil), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(m_controller->titulo(), nullptr, std::move(close)));

    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget(area);
    auto* centre = new QHBoxLayout(outer);
    auto* body = new QWidget(outer);
    body->setMaximumWidth(640);
    centre->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(4);

    m_error = form_parts::errorLine(QStringLiteral("naturezaFormErro"), themeOf(this).colors.error, body);
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    const QList<NaturezaCampo>& campos = NaturezaFormController::campos();
    // One field per entry of campos(), appended in that order. The position is the only link
    // between the two: textoInicial(i) fills field i, and save() sends the texts back in the same
    // sequence, so an entry skipped here would shift the ones after it.
    for (int i = 0; i < campos.size(); ++i) {
        const NaturezaCampo& campo = campos[i];
        if (!campo.secao.isEmpty()) {
            auto* heading = new QLabel(campo.secao, body);
            heading->setProperty("vkText", QStringLiteral("titleSmall"));
            heading->setContentsMargins(0, 12, 0, 4);
            column->addWidget(heading);
        }
        column->addWidget(form_parts::caption(campo.rotulo, body));
        auto* edit = new QLineEdit(m_controller->textoInicial(i), body);
        edit->setObjectName(QStringLiteral("natureza_") + QLatin1String(campo.chave));
        edit->setAccessibleName(campo.rotulo);
        if (campo.numero) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The page's dialog swallows the Enter that such a field answers, so the default button
        // set below does not start a second save.
        connect(edit, &QLineEdit::returnPressed, this, &NaturezaFormPage::save);
        m_fields.append(edit);
        column->addWidget(edit);
    }
    m_save = new QPushButton(QStringLiteral("Salvar"), body);
    m_save->setObjectName(QStringLiteral("naturezaSalvar"));
    m_save->setDefault(true);
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    column->addSpacing(16);
    column->addWidget(m_save);
    column->addStretch(1);
    area->setWidget(outer);
    layout->addWidget(area, 1);

    connect(m_save, &QPushButton::clicked, this, &NaturezaFormPage::save);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // The order matters: onSaved runs while the page is still open, and m_close then accepts the
    // dialog, which is deleted on close.
    connect(m_controller, &NaturezaFormController::salvo, this, [this, onSaved](const JsonObject& saved) {
        if (onSaved) onSaved(saved);
        if (m_close) m_close();
    });
    render();
    if (!m_fields.isEmpty()) m_fields.first()->setFocus();
}

// Finds a field by the object name the constructor gave it: "nome" looks for "natureza_nome". A
// key with no field gives null, so the caller has to check.
QLineEdit* NaturezaFormPage::field(const QString& key) const {
    for (QLineEdit* edit : m_fields)
        if (edit->objectName() == QStringLiteral("natureza_") + key) return edit;
    return nullptr;
}

void NaturezaFormPage::save() {
    QStringList texts;
    for (QLineEdit* edit : m_fields) texts << edit->text();
    m_controller->salvar(texts);
}

// While a save runs, the button is disabled and reads "Salvando…"; both revert when the state says
// it ended. The fields are not touched here, which is why typed text survives a failed save.
void NaturezaFormPage::render() {
    const NaturezaFormState& s = m_controller->state();
    m_save->setEnabled(!s.salvando);
    m_save->setText(s.salvando ? QStringLiteral("Salvando…") : QStringLiteral("Salvar"));
    m_error->setVisible(s.erro.has_value());
    m_error->setText(s.erro.value_or(QString()));
}

FiscalNaturezasScreen::FiscalNaturezasScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                                             QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource) {
    setObjectName(QStringLiteral("fiscalNaturezasScreen"));
    m_controller = new FiscalNaturezasController(dataSource, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(QStringLiteral("Naturezas / perfis"), nullptr, std::move(close)));

    using Column = RecordColumn<FiscalNaturezaLinha>;
    std::vector<Column> columns;
    columns.push_back(
        Column::text(QStringLiteral("Perfil"), [](const FiscalNaturezaLinha& l) { return l.titulo; }));
    columns.push_back(Column::text(QStringLiteral("CFOP · CSOSN · CST IBS"),
                                   [](const FiscalNaturezaLinha& l) { return l.subtitulo; }));
    // back() is the column pushed just above, so this must stay right after that push_back.
    columns.back().toolTip = [](const FiscalNaturezaLinha&) { return QStringLiteral("Editar natureza"); };
    m_model = std::make_unique<RecordListModel<FiscalNaturezaLinha>>(std::move(columns));
    m_list = makeFiscalTable(nullptr);
    m_list->setObjectName(QStringLiteral("naturezasLista"));
    m_list->setAccessibleName(QStringLiteral("Naturezas / perfis"));
    m_list->setModel(m_model.get());
    // Needs the model set first: without one the header has no section 0 to configure. The first
    // column starts at 320 pixels and can be dragged, while the last one stretches over the rest.
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_list->setColumnWidth(0, 320);
    m_load = new LoadStateView(m_list, this);
    m_load->setObjectName(QStringLiteral("naturezasCarga"));
    m_load->setEmptyText(FiscalNaturezasController::textoVazio());
    connect(m_load, &LoadStateView::retryRequested, m_controller, [c = m_controller] { c->carregar(); });
    layout->addWidget(m_load, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 8, 24, 16);
    footer->addStretch(1);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("naturezasAdicionar"));
    setButtonAppIcon(m_add, AppIcon::add, QString());
    m_add->setText(QStringLiteral("Nova natureza"));
    m_add->setProperty("vkButton", QStringLiteral("filled"));
    footer->addWidget(m_add);
    layout->addLayout(footer);

    // One gesture can raise both clicked and activated, depending on the platform. The second call
    // then finds the form already open and edit() returns at once. An index without a record opens
    // nothing.
    const auto open = [this](const QModelIndex& index) {
        if (const FiscalNaturezaLinha* l = m_model->recordAtIndex(index)) edit(l->perfil);
    };
    connect(m_list, &QTableView::clicked, this, open);
    connect(m_list, &QTableView::activated, this, open);
    connect(m_add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    // The first load waits for the event loop, so it starts after this constructor has returned.
    // With the controller as context, the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

// The form's dialog is a child of the window, not of this screen, so it would not go away with it.
// The pointer is already null if the form was closed and deleted earlier.
FiscalNaturezasScreen::~FiscalNaturezasScreen() {
    if (m_form) m_form->deleteLater();
}

void FiscalNaturezasScreen::load() {
    m_controller->carregar();
}

// At most one form at a time. m_form is a QPointer and the dialog deletes itself on close, so it
// turns null by itself and the next call can open a form again.
void FiscalNaturezasScreen::edit(std::optional<JsonObject> perfil) {
    if (m_form) return;
    const QString title = perfil ? QStringLiteral("Editar natureza") : QStringLiteral("Nova natureza");
    // The save callback holds this guarded pointer rather than `this`, because the form is deleted
    // later than the screen and could still report a save in between.
    const QPointer<FiscalNaturezasScreen> self(this);
    // Capturing by reference is fine for this builder, as pushFiscalPage runs it before returning.
    // The title was chosen above because the builder moves perfil away.
    m_form = pushFiscalPage(this, title, [&](std::function<void()> close) -> QWidget* {
        auto* page = new NaturezaFormPage(
            m_dataSource, std::move(perfil),
            // A save reloads the list; leaving without one does not.
            [self](const JsonObject&) {
                if (!self) return;
                // Over the list: the form's page closes right after.
                VarkenFeedback::showSaveSuccessDialog(self, NaturezaFormController::textoSalvo());
                self->load();
            },
            std::move(close));
        m_formPage = page;
        return page;
    });
}

// Replaces every row on each state change, then lets LoadState choose what to show from the
// loading flag, the error and the profiles.
void FiscalNaturezasScreen::render() {
    const FiscalNaturezasState& s = m_controller->state();
    std::vector<FiscalNaturezaLinha> rows(s.perfis.begin(), s.perfis.end());
    m_model->setRecords(std::move(rows));
    m_load->setState(LoadState::from(s.carregando, s.erro, s.perfis));
}

// Looks the label up by object name inside the load view; null if no child has that name.
QLabel* FiscalNaturezasScreen::emptyLabel() const {
    return m_load->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
}

}  // namespace vk
