/*
 * Walks the user through a new expense in four steps and answers whether it was saved. The form's
 * data live in the controller: the widgets' signals call its setters, its stateChanged calls
 * render(), and render() writes the whole state back to the widgets. Signals that fire for user
 * input alone, and m_rendering for the others, keep that writing from coming back as an edit.
 * Cards, tiles, combo entries and rows are compared with the m_rendered copies and remade only on
 * a difference. show() opens the dialog and waits for its end, which finish() brings about with an
 * answer.
 */
#include "presentation/features/supplies/view/nova_despesa_wizard_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/supplies/utils/despesa_icone.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace nova_despesa_dialog_detail {

// Indexed by the controller's currentStep, 0 to 3, and by the loops over the four segments, so a
// new step needs a name here as well. The accents make these UTF-8, to be read with fromUtf8.
const char* const kStepNames[] = {"Tipo de despesa", "Subtipo", "Itens ou valor", "Dados e confirmação"};

QString money(double value) {
    return fmt::money(value);
}

// Scales the font the label starts with rather than setting a fixed size: 10 pt becomes 12.5 pt.
QLabel* title(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

QLabel* lead(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* field(const QString& placeholder, QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// setText moves the cursor to the end, so it is skipped when the text already agrees. Typing a 5
// in the middle of "120" sends "1520" to the controller, the render that follows finds the same
// text, and the cursor stays after the 5.
void setTextKeepingCursor(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace nova_despesa_dialog_detail

NovaDespesaWizardDialog::NovaDespesaWizardDialog(NovaDespesaWizardController::Services services,
                                                 QList<JsonObject> categories, QList<JsonObject> items,
                                                 bool fullScreen, QWidget* parent)
    : QDialog(parent), m_fullScreen(fullScreen) {
    setObjectName(QStringLiteral("novaDespesaWizard"));
    setWindowTitle(QStringLiteral("Nova Despesa"));
    setModal(true);
    // Made before buildLayout(), which connects widgets straight to the controller, and owned by
    // the dialog.
    m_controller =
        new NovaDespesaWizardController(std::move(services), std::move(categories), std::move(items), this);
    buildLayout();
    connect(m_controller, &NovaDespesaWizardController::stateChanged, this, &NovaDespesaWizardDialog::render);
    // Nothing has emitted stateChanged yet, so the first face is drawn by hand.
    render();
    // After the first frame: the selected item's variations, then the categories when none came.
    QPointer<NovaDespesaWizardDialog> self(this);
    // Queued, so it runs when the event loop is next reached. By then the dialog may already be
    // gone, which is why the lambda holds a guarded pointer and tests it.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            spawn(self.data(), ownedBy(self, [](auto self) -> OwnedTask<void> {
                      NovaDespesaWizardController* c = &self->controller();
                      // Each wait below can outlast the dialog, and the controller goes with it.
                      // The guard is therefore tested before c is used again after a wait.
                      QPointer<NovaDespesaWizardController> guard(c);
                      co_await c->loadInlineVariations();
                      // With categories handed to the constructor this reload is skipped. With
                      // none, the variations are read again afterwards only if the reload brought
                      // some.
                      if (guard && c->state().categories.isEmpty()) co_await c->reloadCategories();
                      if (guard && !c->state().categories.isEmpty()) co_await c->loadInlineVariations();
                  })());
        },
        Qt::QueuedConnection);
}

OwnedTask<std::optional<bool>> NovaDespesaWizardDialog::show(QWidget* context,
                                                             NovaDespesaWizardController::Services services,
                                                             QList<JsonObject> categories,
                                                             QList<JsonObject> items) {
    QWidget* window = context ? context->window() : nullptr;
    // Up to and including 768 px the dialog covers the whole window; at 769 px it is a box.
    // Without a context there is no width to judge by and it is a box too.
    const bool fullScreen = window && window->width() <= 768;
    QPointer<NovaDespesaWizardDialog> dialog(new NovaDespesaWizardDialog(
        std::move(services), std::move(categories), std::move(items), fullScreen, window));
    closeWithOwner(dialog, context);
    // The dialog must outlive its own closing, because the answer is read from it after finished.
    // It is deleted by hand further down.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (fullScreen && window) {
        dialog->setGeometry(window->geometry());
    } else {
        // The height is 720 at most and stays 40 px below that of the window: a 700 px window
        // gives 660, a 900 px one gives 720. Without a window it is 640.
        dialog->resize(800, window ? std::min(720, window->height() - 40) : 640);
    }
    dialog->open();
    // open() doesn't block; this coroutine sleeps here until the dialog finishes, while the
    // application goes on running.
    co_await qCoro(dialog.data(), &QDialog::finished);
    // An empty pointer means that the dialog was destroyed during the wait. There is nothing left
    // to read, so the caller gets no answer.
    if (!dialog) co_return std::nullopt;
    const std::optional<bool> answer = dialog->result();
    dialog->deleteLater();
    co_return answer;
}

void NovaDespesaWizardDialog::reject() {
    // Escape or the window's close: no answer (never while the answer of a save is pending).
    QDialog::reject();
}

// The answer is stored before done(), since done() emits finished and whoever waits for it reads
// the answer then. Both false and no answer end as Rejected; m_result keeps the two apart.
void NovaDespesaWizardDialog::finish(std::optional<bool> answer) {
    m_result = answer;
    done(answer.value_or(false) ? Accepted : Rejected);
}

// The controller's actions return a text only when there is something to tell, so an empty
// optional shows nothing and callers can pass their result straight on.
void NovaDespesaWizardDialog::say(const std::optional<QString>& message) {
    if (message) SnackBar::show(this, *message);
}

void NovaDespesaWizardDialog::buildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(12);
    if (m_fullScreen) {
        auto* bar = new QHBoxLayout;
        auto* close = new QPushButton(this);
        close->setObjectName(QStringLiteral("novaDespesaClose"));
        close->setFlat(true);
        close->setAutoDefault(false);
        setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"));
        // This button answers false, as "Cancelar" does, unlike reject(), which leaves m_result as
        // it is.
        connect(close, &QPushButton::clicked, this, [this] { finish(false); });
        // render() enables and disables only the three buttons at the bottom, so this one follows
        // the saving state through its own connection.
        connect(m_controller, &NovaDespesaWizardController::stateChanged, close,
                [this, close] { close->setEnabled(!m_controller->state().savingExpense); });
        bar->addWidget(close);
        bar->addWidget(nova_despesa_dialog_detail::title(QStringLiteral("Nova Despesa"), this), 1);
        column->addLayout(bar);
    } else {
        column->addWidget(nova_despesa_dialog_detail::title(QStringLiteral("Nova Despesa"), this));
    }
    // Makes the widgets of both indicator forms, whatever the layout, so render() can write to all
    // of them without asking which form is in use. The code below places one form and hides the
    // other.
    buildStepIndicator();
    auto* indicator = new QWidget(this);
    auto* ind = new QVBoxLayout(indicator);
    ind->setContentsMargins(0, 0, 0, 0);
    if (m_fullScreen) {
        ind->addWidget(m_passo);
        ind->addWidget(m_progress);
        ind->addWidget(m_stepName);
    } else {
        auto* row = new QHBoxLayout;
        for (int i = 0; i < 4; ++i) {
            auto* seg = new QVBoxLayout;
            seg->addWidget(m_segments.at(i));
            seg->addWidget(m_segmentLabels.at(i));
            row->addLayout(seg, 1);
        }
        ind->addLayout(row);
    }
    // Only one form of the indicator belongs to this layout.
    for (QWidget* part : {static_cast<QWidget*>(m_passo), static_cast<QWidget*>(m_progress),
                          static_cast<QWidget*>(m_stepName)})
        part->setVisible(m_fullScreen);
    for (int i = 0; i < 4; ++i) {
        m_segments.at(i)->setVisible(!m_fullScreen);
        m_segmentLabels.at(i)->setVisible(!m_fullScreen);
    }
    column->addWidget(indicator);

    // The order of the pages is the order of the steps: render() uses currentStep directly as the
    // index. A page added in between would shift the later steps.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildStepCategory());
    m_pages->addWidget(buildStepSubcategoriaOuConfig());
    // The third step has two forms in a stack of its own: 0 asks for a value, 1 collects stock
    // items. render() picks between them with usaItensEstoque().
    m_step2 = new QStackedWidget(this);
    m_step2->addWidget(buildStepValue());
    m_step2->addWidget(buildStepItems());
    m_pages->addWidget(m_step2);
    m_pages->addWidget(buildStepDetails());
    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_pages);
    column->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    m_back = new QPushButton(QStringLiteral("Voltar"), this);
    m_back->setProperty("vkButton", QStringLiteral("text"));
    m_next = new QPushButton(QStringLiteral("Próximo"), this);
    m_next->setObjectName(QStringLiteral("novaDespesaNext"));
    m_next->setProperty("vkButton", QStringLiteral("filled"));
    // Enter goes to this button. The other two give up auto-default, or the one with the focus
    // would take over that role.
    m_next->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_back->setAutoDefault(false);
    for (QPushButton* b : {m_cancel, m_back, m_next}) actions->addWidget(b);
    // Escape answers as "Cancelar" does (nothing while a save is pending); the window's close
    // still gives no answer.
    escapePresses(this, m_cancel);
    // Enter on a card, a tile or a row's button is its own click; elsewhere it goes on.
    enterClicksFocusedButton(this);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_back, &QPushButton::clicked, this, [this] { m_controller->goBack(); });
    // The step is read at the click, so one button and one connection serve both "Próximo" and
    // "Salvar despesa". Step 3 is the last one.
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_controller->state().currentStep == 3)
            pressSave();
        else
            spawn(this, pressNext());
    });
}

void NovaDespesaWizardDialog::buildStepIndicator() {
    namespace d = nova_despesa_dialog_detail;
    m_passo = new QLabel(this);
    m_passo->setObjectName(QStringLiteral("novaDespesaPasso"));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    m_stepName = new QLabel(this);
    // A bar and a label per step, kept at equal positions in two lists; buildLayout() and render()
    // pair them by index. The shown number is one more than the index.
    for (int i = 0; i < 4; ++i) {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        m_segments << bar;
        auto* label = new QLabel(
            QString::number(i + 1) + QStringLiteral(". ") + QString::fromUtf8(d::kStepNames[i]), this);
        label->setAlignment(Qt::AlignHCenter);
        m_segmentLabels << label;
    }
}

QWidget* NovaDespesaWizardDialog::buildStepCategory() {
    namespace d = nova_despesa_dialog_detail;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->addWidget(d::title(QStringLiteral("Qual o tipo de despesa?"), page));
    col->addWidget(d::lead(QStringLiteral("Escolha a categoria que melhor descreve esta despesa."), page));
    // Left empty here; renderCategories() fills it with a card per category. The note and the
    // reload button below it stand in for the cards when there are none.
    m_categoryList = new QVBoxLayout;
    col->addLayout(m_categoryList);
    m_noCategories = new QLabel(QStringLiteral("Nenhuma categoria encontrada. Toque para recarregar."), page);
    m_noCategories->setWordWrap(true);
    col->addWidget(m_noCategories);
    m_reload = new QPushButton(QStringLiteral("Recarregar categorias"), page);
    m_reload->setProperty("vkButton", QStringLiteral("outlined"));
    m_reload->setIcon(appIcon(AppIcon::refresh, palette().color(QPalette::ButtonText), 18));
    connect(m_reload, &QPushButton::clicked, this, [this] { spawn(this, m_controller->reloadCategories()); });
    col->addWidget(m_reload, 0, Qt::AlignLeft);
    col->addStretch(1);
    return page;
}

// Holds two ways to describe the expense: subtype tiles, or check boxes set by hand. Both are
// built once, and renderSubtypes() shows what fits the chosen category.
QWidget* NovaDespesaWizardDialog::buildStepSubcategoriaOuConfig() {
    namespace d = nova_despesa_dialog_detail;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    m_subtypeTitle = d::title(QString(), page);
    m_subtypeLead = d::lead(QString(), page);
    col->addWidget(m_subtypeTitle);
    col->addWidget(m_subtypeLead);
    m_tiles = new QWidget(page);
    // The layout installs itself on m_tiles, from where renderSubtypes() fetches it again through
    // layout().
    new FlowLayout(m_tiles);
    col->addWidget(m_tiles);
    m_tracksStock = new QCheckBox(QStringLiteral("Controlar estoque"), page);
    m_tracksStock->setToolTip(
        QStringLiteral("EPIs, material de limpeza, consumíveis de escritório e similares."));
    col->addWidget(m_tracksStock, 0, Qt::AlignLeft);
    m_recurringNote =
        d::lead(QStringLiteral("Despesas recorrentes (internet, água, luz…) não controlam estoque."), page);
    col->addWidget(m_recurringNote);
    m_recurring = new QCheckBox(QStringLiteral("Repetir todo mês"), page);
    col->addWidget(m_recurring, 0, Qt::AlignLeft);
    m_dayLabel = new QLabel(QStringLiteral("Dia do mês para lançar a despesa"), page);
    col->addWidget(m_dayLabel);
    m_day = new QComboBox(page);
    m_day->setObjectName(QStringLiteral("novaDespesaDia"));
    m_day->setAccessibleName(m_dayLabel->text());
    // Day n sits at index n - 1. The handler below adds one to the index and renderSubtypes()
    // takes one off the day, so the entries must stay a gapless run starting at 1.
    for (int day = 1; day <= 31; ++day) m_day->addItem(QStringLiteral("Dia ") + QString::number(day), day);
    m_day->setToolTip(QStringLiteral("Ex.: dia 5 — todo dia 5 o valor será registrado"));
    col->addWidget(m_day, 0, Qt::AlignLeft);
    col->addStretch(1);
    // toggled also fires when render() calls setChecked, so without the m_rendering test a redraw
    // would be reported to the controller as a choice of the user.
    connect(m_tracksStock, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering) m_controller->setTracksStock(on);
    });
    connect(m_recurring, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering) m_controller->setRecurring(on);
    });
    connect(m_day, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the combo has no current entry, which would otherwise become day 0.
        if (!m_rendering && index >= 0) m_controller->setRecurrenceDay(index + 1);
    });
    return page;
}

QWidget* NovaDespesaWizardDialog::buildStepValue() {
    namespace d = nova_despesa_dialog_detail;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    m_valueTitle = d::title(QString(), page);
    m_valueLead = d::lead(QString(), page);
    col->addWidget(m_valueTitle);
    col->addWidget(m_valueLead);
    col->addWidget(new QLabel(QStringLiteral("Descrição"), page));
    m_descricao = d::field(QString(), page, "novaDespesaDescricao");
    m_descricao->setAccessibleName(QStringLiteral("Descrição"));
    col->addWidget(m_descricao);
    m_descricaoHelp = d::lead(QString(), page);
    col->addWidget(m_descricaoHelp);
    col->addWidget(new QLabel(QStringLiteral("Valor (R$)"), page));
    m_valor = d::field(QString(), page, "novaDespesaValor");
    m_valor->setAccessibleName(QStringLiteral("Valor (R$)"));
    // Only a hint for on-screen keyboards; it refuses nothing. The raw text goes to the controller
    // and is turned into a number later, as renderSummary() does with lerValor().
    m_valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(m_valor);
    col->addStretch(1);
    // textEdited fires for the user's typing and not for setText, so the fields written by
    // render() need no m_rendering test.
    connect(m_descricao, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setDescricao);
    connect(m_valor, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setValor);
    return page;
}

QWidget* NovaDespesaWizardDialog::buildStepItems() {
    namespace d = nova_despesa_dialog_detail;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    m_itemsTitle = d::title(QString(), page);
    m_itemsHint = d::lead(QString(), page);
    col->addWidget(m_itemsTitle);
    col->addWidget(m_itemsHint);
    m_item = new QComboBox(page);
    m_item->setObjectName(QStringLiteral("novaDespesaItem"));
    m_item->setToolTip(QStringLiteral("Item cadastrado"));
    m_item->setAccessibleName(QStringLiteral("Item cadastrado"));
    col->addWidget(m_item);
    // The form for a new item is grouped in one widget so that renderItems() can show or hide it
    // whole, and likewise the amounts in m_entryBox further down.
    m_novoItemBox = new QWidget(page);
    auto* novo = new QVBoxLayout(m_novoItemBox);
    novo->setContentsMargins(0, 0, 0, 0);
    m_novoNome = d::field(QStringLiteral("Nome do novo item"), m_novoItemBox, "novaDespesaNovoNome");
    m_novoUnidade = d::field(QStringLiteral("UN, CX, KG..."), m_novoItemBox, "novaDespesaNovoUnidade");
    m_novoUnidade->setToolTip(QStringLiteral("Unidade (opcional)"));
    m_novoNome->setAccessibleName(QStringLiteral("Nome do novo item"));
    m_novoUnidade->setAccessibleName(QStringLiteral("Unidade (opcional)"));
    m_cadastrar = new QPushButton(QStringLiteral("Cadastrar item"), m_novoItemBox);
    m_cadastrar->setProperty("vkButton", QStringLiteral("filled"));
    novo->addWidget(m_novoNome);
    novo->addWidget(m_novoUnidade);
    novo->addWidget(m_cadastrar, 0, Qt::AlignLeft);
    col->addWidget(m_novoItemBox);
    m_abrirNovo = new QPushButton(page);
    m_abrirNovo->setObjectName(QStringLiteral("novaDespesaAbrirNovo"));
    m_abrirNovo->setProperty("vkButton", QStringLiteral("outlined"));
    col->addWidget(m_abrirNovo, 0, Qt::AlignLeft);
    m_entryBox = new QWidget(page);
    auto* entry = new QVBoxLayout(m_entryBox);
    entry->setContentsMargins(0, 0, 0, 0);
    m_variacao = new QComboBox(m_entryBox);
    m_variacao->setToolTip(QStringLiteral("Variação (se houver)"));
    m_variacao->setAccessibleName(QStringLiteral("Variação (se houver)"));
    entry->addWidget(m_variacao);
    auto* amountLabels = new QHBoxLayout;
    amountLabels->addWidget(new QLabel(QStringLiteral("Quantidade"), m_entryBox), 1);
    amountLabels->addWidget(new QLabel(QStringLiteral("Valor unitário (R$)"), m_entryBox), 1);
    entry->addLayout(amountLabels);
    auto* amounts = new QHBoxLayout;
    m_quantidade = d::field(QStringLiteral("Quantidade"), m_entryBox, "novaDespesaQuantidade");
    m_unitario = d::field(QStringLiteral("Valor unitário (R$)"), m_entryBox, "novaDespesaUnitario");
    m_quantidade->setToolTip(QStringLiteral("Quantidade"));
    m_unitario->setToolTip(QStringLiteral("Valor unitário (R$)"));
    m_quantidade->setAccessibleName(QStringLiteral("Quantidade"));
    m_unitario->setAccessibleName(QStringLiteral("Valor unitário (R$)"));
    amounts->addWidget(m_quantidade, 1);
    amounts->addWidget(m_unitario, 1);
    entry->addLayout(amounts);
    m_adicionar = new QPushButton(QStringLiteral("Adicionar à lista"), m_entryBox);
    m_adicionar->setIcon(appIcon(AppIcon::playlistAdd, palette().color(QPalette::ButtonText), 18));
    m_adicionar->setObjectName(QStringLiteral("novaDespesaAdicionar"));
    m_adicionar->setProperty("vkButton", QStringLiteral("filled"));
    entry->addWidget(m_adicionar, 0, Qt::AlignLeft);
    col->addWidget(m_entryBox);
    m_rowsTitle = new QLabel(page);
    col->addWidget(m_rowsTitle);
    m_rowsList = new QVBoxLayout;
    col->addLayout(m_rowsList);
    m_subtotal = new QLabel(page);
    m_subtotal->setAlignment(Qt::AlignRight);
    QFont bold = m_subtotal->font();
    bold.setBold(true);
    m_subtotal->setFont(bold);
    col->addWidget(m_subtotal);
    col->addStretch(1);

    // activated comes from the user's choice alone, not from setCurrentIndex or a refill, so
    // renderItems() can set the combo freely.
    connect(m_item, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_item->itemData(index);
        // An entry without data becomes an empty optional, that is, no item, rather than an id of
        // 0.
        m_controller->selecionarItem(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
        // Started after the selection, because the variations to read are those of the item just
        // chosen.
        spawn(this, m_controller->loadInlineVariations());
    });
    connect(m_variacao, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_variacao->itemData(index);
        m_controller->selecionarVariacao(id.isValid() ? std::optional<qint64>(id.toLongLong())
                                                      : std::nullopt);
    });
    connect(m_abrirNovo, &QPushButton::clicked, m_controller, &NovaDespesaWizardController::abrirNovoItem);
    connect(m_novoNome, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setNovoItemNome);
    connect(m_novoUnidade, &QLineEdit::textEdited, m_controller,
            &NovaDespesaWizardController::setNovoItemUnidade);
    connect(m_cadastrar, &QPushButton::clicked, this, [this] { pressCadastrar(); });
    connect(m_quantidade, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setQuantidade);
    connect(m_unitario, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setValorUnitario);
    // adicionarItemNaLista() reads the amounts from the controller's state, where the edits above
    // have put them. The text it may return is shown, and a changed list comes back through
    // render().
    connect(m_adicionar, &QPushButton::clicked, this, [this] { say(m_controller->adicionarItemNaLista()); });
    return page;
}

QWidget* NovaDespesaWizardDialog::buildStepDetails() {
    namespace d = nova_despesa_dialog_detail;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->addWidget(d::title(QStringLiteral("Informações finais"), page));
    col->addWidget(d::lead(
        QStringLiteral("Opcional: fornecedor e observação. Confira o resumo antes de salvar."), page));
    m_fornecedor = d::field(QStringLiteral("Fornecedor (opcional)"), page, "novaDespesaFornecedor");
    m_fornecedor->setAccessibleName(QStringLiteral("Fornecedor (opcional)"));
    col->addWidget(m_fornecedor);
    m_dateCaption = new QLabel(page);
    col->addWidget(m_dateCaption);
    // The date and its button stand one above the other on a full-screen dialog and side by side
    // otherwise. The choice is made once, at construction.
    auto* dateRow = new QBoxLayout(m_fullScreen ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_date = new QLineEdit(page);
    m_date->setReadOnly(true);
    m_date->setObjectName(QStringLiteral("novaDespesaData"));
    m_alterar = new QPushButton(QStringLiteral("Alterar"), page);
    m_alterar->setObjectName(QStringLiteral("novaDespesaAlterar"));
    m_alterar->setProperty("vkButton", QStringLiteral("filled"));
    m_alterar->setIcon(appIcon(AppIcon::event, palette().color(QPalette::ButtonText), 18));
    dateRow->addWidget(m_date, 1);
    dateRow->addWidget(m_alterar);
    col->addLayout(dateRow);
    m_observacao = new QPlainTextEdit(page);
    m_observacao->setObjectName(QStringLiteral("novaDespesaObservacao"));
    m_observacao->setPlaceholderText(QStringLiteral("Observação (opcional)"));
    m_observacao->setAccessibleName(QStringLiteral("Observação (opcional)"));
    // Tab moves on to the next field instead of typing a tab character, so the keyboard can leave
    // the box.
    m_observacao->setTabChangesFocus(true);
    // Room for two lines of text plus 16 px for the frame and margins: a line spacing of 17 px
    // gives 50 px.
    m_observacao->setFixedHeight(m_observacao->fontMetrics().lineSpacing() * 2 + 16);
    col->addWidget(m_observacao);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("novaDespesaResumo"));
    // The summary is HTML made in renderSummary(), so names put into it have to be escaped there.
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setFrameShape(QFrame::StyledPanel);
    m_summary->setMargin(12);
    m_summary->setAutoFillBackground(true);
    m_summary->setBackgroundRole(QPalette::AlternateBase);
    col->addWidget(m_summary);
    col->addStretch(1);
    connect(m_fornecedor, &QLineEdit::textEdited, m_controller, &NovaDespesaWizardController::setFornecedor);
    // QPlainTextEdit has no signal for typed changes alone; textChanged fires for setPlainText as
    // well, hence the test of m_rendering.
    connect(m_observacao, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_rendering) m_controller->setObservacao(m_observacao->toPlainText());
    });
    connect(m_alterar, &QPushButton::clicked, this, [this] { pressAlterar(); });
    return page;
}

// Has nothing to wait for; the co_return makes it a coroutine that can be given to spawn(). When
// goNext() returns a message it is shown, and the page follows the state through render().
OwnedTask<void> NovaDespesaWizardDialog::pressNext() {
    say(m_controller->goNext());
    co_return;
}

// Success closes the dialog with true. Any other outcome leaves it open with all that was typed
// and shows the message, if there is one. During the save render() keeps the button disabled, so
// it can't be pressed twice.
void NovaDespesaWizardDialog::pressSave() {
    spawn(this, m_controller->salvar(), [this](NovaDespesaWizardController::SaveOutcome outcome) {
        if (outcome.saved) {
            finish(true);
            return;
        }
        say(outcome.message);
    });
}

void NovaDespesaWizardDialog::pressAlterar() {
    const QDate initial = m_controller->state().expenseDate.date();
    // The last date offered is 1 January two years ahead: in 2030 that is 1 January 2032. The
    // first is 1 January 2000.
    const QDate last(QDate::currentDate().year() + 2, 1, 1);
    spawn(this, pickDate(this, initial, QDate(2000, 1, 1), last), [this](std::optional<QDate> picked) {
        // Closing the picker without a date leaves the one in the state as it was.
        if (picked) m_controller->setExpenseDate(*picked);
    });
}

void NovaDespesaWizardDialog::pressCadastrar() {
    spawn(this, m_controller->cadastrarNovoItem(), [this](std::optional<QString> message) { say(message); });
}

// The choice is made first and the read follows, so the variations are those that belong to the
// state after the change.
OwnedTask<void> NovaDespesaWizardDialog::tapCategory(qint64 id) {
    m_controller->selecionarCategoria(id);
    co_await m_controller->loadInlineVariations();
}

// Writes the whole state to the widgets and can run at any time, as it keeps no account of what
// changed. m_rendering is true from the first line to the last; a return added in between would
// leave it set, and the check boxes, the day and the note would stop reaching the controller.
void NovaDespesaWizardDialog::render() {
    namespace d = nova_despesa_dialog_detail;
    m_rendering = true;
    const NovaDespesaWizardState& s = m_controller->state();
    const int step = s.currentStep;
    m_passo->setText(QStringLiteral("Passo ") + QString::number(step + 1) + QStringLiteral(" de 4"));
    // Counts the current step as reached: 25, 50, 75 and 100 for steps 0 to 3.
    m_progress->setValue((step + 1) * 25);
    m_stepName->setText(QString::fromUtf8(d::kStepNames[step]));
    for (int i = 0; i < 4; ++i) {
        // Past steps are full, the current one half full, and later ones keep a sliver of 15 so
        // that the bar remains visible. Step 2 gives 100, 100, 50, 15.
        m_segments.at(i)->setValue(i < step ? 100 : i == step ? 50 : 15);
        QFont f = m_segmentLabels.at(i)->font();
        f.setBold(i == step);
        m_segmentLabels.at(i)->setFont(f);
    }
    m_pages->setCurrentIndex(step);
    m_step2->setCurrentIndex(s.usaItensEstoque() ? 1 : 0);
    m_back->setVisible(step > 0);
    m_next->setText(step == 3
                        ? (s.savingExpense ? QStringLiteral("Salvando…") : QStringLiteral("Salvar despesa"))
                        : QStringLiteral("Próximo"));
    // While a save runs nothing can leave the step or start another save. The buttons come back
    // with the next change of state once savingExpense is false.
    for (QPushButton* b : {m_cancel, m_back, m_next}) b->setEnabled(!s.savingExpense);

    renderCategories();
    renderSubtypes();
    // Step 2, value form.
    m_valueTitle->setText(s.recurring ? QStringLiteral("Valor mensal da despesa")
                                      : QStringLiteral("Valor da despesa"));
    m_valueLead->setText(
        s.recurring ? QStringLiteral("Informe o valor que se repete todo mês nesta categoria.")
                    : QStringLiteral("Esta despesa não entra no estoque — informe descrição e valor."));
    const std::optional<JsonObject> sub = m_controller->selectedSubcategoria();
    const QString subName = sub ? sub->text("nome") : QString();
    // The subtype's name is offered only as a placeholder and a hint. It is not put into the
    // description, which stays as the user left it.
    m_descricao->setPlaceholderText(subName.isEmpty() ? QStringLiteral("Ex.: Internet, Energia elétrica")
                                                      : QStringLiteral("Ex.: ") + subName);
    m_descricaoHelp->setVisible(!subName.isEmpty());
    m_descricaoHelp->setText(QStringLiteral("Sugestão com base no subtipo: ") + subName);
    d::setTextKeepingCursor(m_descricao, s.descricao);
    d::setTextKeepingCursor(m_valor, s.valor);
    renderItems();
    // Step 3.
    d::setTextKeepingCursor(m_fornecedor, s.fornecedor);
    m_dateCaption->setText(s.recurring ? QStringLiteral("Próximo lançamento (automático)")
                                       : QStringLiteral("Data da despesa"));
    m_date->setAccessibleName(m_dateCaption->text());
    // A recurring expense has a day of the month instead of a date, so the field shows that day
    // and the button to change the date is hidden.
    m_date->setText(s.recurring ? QStringLiteral("Todo dia ") + QString::number(s.recurrenceDay)
                                : s.expenseDate.date().toString(Qt::ISODate));
    m_alterar->setVisible(!s.recurring);
    // Compared first for the same reason as the line edits: setPlainText would reset the cursor,
    // and the undo history too, at each typed character.
    if (m_observacao->toPlainText() != s.observacao) m_observacao->setPlainText(s.observacao);
    renderSummary();
    m_rendering = false;
}

void NovaDespesaWizardDialog::renderCategories() {
    const NovaDespesaWizardState& s = m_controller->state();
    // Shown only once loading is over, so the note doesn't flash up while the categories are still
    // on their way.
    m_noCategories->setVisible(!s.loadingCategories && s.categories.isEmpty());
    m_reload->setVisible(!s.loadingCategories && s.categories.isEmpty());
    // The cards depend on the list and on the choice, so either one remakes them. The flag lets
    // the first call through, when an empty list would equal the empty copy.
    if (m_categoriesRendered && s.categories == m_renderedCategories && s.categoryId == m_renderedCategoryId)
        return;
    m_categoriesRendered = true;
    m_renderedCategories = s.categories;
    // Both copies are taken before the cards are made, so a later render() with the same state
    // returns early and leaves the cards, and the focus on them, alone.
    m_renderedCategoryId = s.categoryId;
    // The old cards go at once, so none shows beside the new ones.
    clearLayout(m_categoryList, ClearedWidgets::detachThenDelete);
    for (const JsonObject& categoria : s.categories) {
        const qint64 id = categoria.integer("id");
        QString text = categoria.text("nome");
        const QString descricao = categoria.text("descricao");
        // The description becomes a second line of the same button, so the whole card is one click
        // target.
        if (!descricao.isEmpty()) text += QStringLiteral("\n") + descricao;
        auto* card = new QPushButton(text, m_pages->widget(0));
        card->setCheckable(true);
        card->setChecked(s.categoryId == id);
        card->setProperty("novaDespesaCategoria", id);
        card->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
        // The tick follows the card's chosen state, whoever turns it.
        card->setIcon(iconByState(appIcon(AppIcon::chevronRight, palette().color(QPalette::Highlight), 20),
                                  appIcon(AppIcon::checkCircle, palette().color(QPalette::Highlight), 20),
                                  20));
        card->setLayoutDirection(Qt::LeftToRight);
        // The card keeps the id rather than its position, so the click names the right category
        // whatever the order of the list.
        connect(card, &QPushButton::clicked, this, [this, id] { spawn(this, tapCategory(id)); });
        m_categoryList->addWidget(card);
    }
    // The cards are made after the wizard's buttons: Tab reads them first.
    chainTabsInReadingOrder(this);
    // Push buttons inside a dialog start as auto-default. The new cards must not be, or one with
    // the focus would take Enter's default role from "Próximo".
    noAutoDefaultButtons(this);
}

void NovaDespesaWizardDialog::renderSubtypes() {
    const NovaDespesaWizardState& s = m_controller->state();
    const QList<JsonObject> subtipos = m_controller->subcategoriasDaCategoria();
    // A category without subtypes is described by hand with the check boxes; one with subtypes
    // shows the tiles instead.
    const bool manual = subtipos.isEmpty();
    const QString categoria = m_controller->selectedCategoryName();
    m_subtypeTitle->setText(manual ? QStringLiteral("Como funciona esta despesa?")
                                   : QStringLiteral("Qual o subtipo?"));
    m_subtypeLead->setText(QStringLiteral("Categoria: ") + categoria +
                           (manual ? QString() : QStringLiteral(" — escolha o subtipo com ícone.")));
    m_tiles->setVisible(!manual);
    m_tracksStock->setVisible(manual);
    m_tracksStock->setEnabled(!s.recurring);
    m_tracksStock->setChecked(s.tracksStock);
    m_recurringNote->setVisible(manual && s.recurring);
    // With subtypes the box appears only while the expense is recurring, so that what a subtype
    // suggested can be turned off. A subtype that doesn't recur shows no box.
    m_recurring->setVisible(manual || s.recurring);
    m_recurring->setChecked(s.recurring);
    m_recurring->setToolTip(manual
                                ? QStringLiteral("Internet, água, luz, software, alimentação, contabilidade…")
                                : QStringLiteral("Sugestão do subtipo — você pode desligar se for pontual."));
    m_dayLabel->setVisible(s.recurring);
    m_day->setVisible(s.recurring);
    // Day 5 is at index 4. The change signal this may cause is dropped by the m_rendering test in
    // the handler.
    m_day->setCurrentIndex(s.recurrenceDay - 1);
    // The tiles are made once per list of subtypes and then only follow the choice, so the one
    // with the keys keeps them and a click lands on the tile it aims at.
    if (!m_subtypesRendered || subtipos != m_renderedSubtypes) {
        m_subtypesRendered = true;
        m_renderedSubtypes = subtipos;
        QLayout* flow = m_tiles->layout();
        // The old tiles go at once, so none shows beside the new ones.
        clearLayout(flow, ClearedWidgets::detachThenDelete);
        // Cleared together with the tiles, as the list holds plain pointers that would otherwise
        // point to deleted buttons in the loop below.
        m_tileButtons.clear();
        for (const JsonObject& subtipo : subtipos) {
            QString text = subtipo.text("nome");
            const QString badges = NovaDespesaWizardController::badgesDaSubcategoria(subtipo);
            if (!badges.isEmpty()) text += QStringLiteral("\n") + badges;
            auto* tile = new QPushButton(text, m_tiles);
            tile->setFixedWidth(160);
            tile->setMinimumHeight(72);
            tile->setCheckable(true);
            tile->setIconSize(QSize(28, 28));
            // The tile keeps its own copy of the subtype, so it doesn't depend on lists that a
            // later state replaces.
            connect(tile, &QPushButton::clicked, this, [this, subtipo] {
                m_controller->selecionarSubcategoria(subtipo);
                // Tested after the choice, because selecting a subtype can switch stock control on
                // or off. Without stock there are no items whose variations would be needed.
                if (m_controller->state().tracksStock) spawn(this, m_controller->loadInlineVariations());
            });
            flow->addWidget(tile);
            m_tileButtons << tile;
        }
        chainTabsInReadingOrder(this);
        noAutoDefaultButtons(this);
    }
    // Tile i belongs to subtype i, as both follow the same list. This part runs at each render,
    // unlike the making of the tiles above.
    for (qsizetype i = 0; i < m_tileButtons.size() && i < subtipos.size(); ++i) {
        const JsonObject& subtipo = subtipos.at(i);
        const std::optional<qint64> id = NovaDespesaWizardController::subcategoriaId(subtipo);
        // The id itself is tested first: two empty optionals compare equal, so without that test a
        // subtype lacking an id would look chosen whenever nothing is.
        const bool chosen = id && id == s.subcategoryId;
        QPushButton* tile = m_tileButtons.at(i);
        // A click turns a checkable button by itself; this sets it back to what the state says and
        // also unticks the tile chosen before.
        tile->setChecked(chosen);
        const QVariant icone = subtipo.variant("icone");
        // An icon given by the subtype wins. If the field is missing or null, the subtype's code
        // is used to find a picture.
        const std::optional<QString> codigo = (icone.isValid() && !icone.isNull())
                                                  ? std::optional<QString>(icone.toString())
                                                  : std::optional<QString>(subtipo.text("codigo"));
        // The picture takes the accent while its tile is the chosen one.
        const QString nome = despesaIconePorCodigo(codigo, subtipo.text("nome"));
        tile->setIcon(iconByState(appIconNamed(nome, palette().color(QPalette::PlaceholderText), 28),
                                  appIconNamed(nome, palette().color(QPalette::Highlight), 28), 28));
    }
}

void NovaDespesaWizardDialog::renderItems() {
    namespace d = nova_despesa_dialog_detail;
    const NovaDespesaWizardState& s = m_controller->state();
    const QList<JsonObject> locais = m_controller->localItems();
    const bool temItens = !locais.isEmpty();
    m_itemsTitle->setText(QStringLiteral("Itens em \"") + m_controller->selectedCategoryName() +
                          QStringLiteral("\""));
    m_itemsHint->setText(
        temItens
            ? QStringLiteral("Selecione um item cadastrado ou cadastre um novo. Informe "
                             "quantidade e valor antes de adicionar.")
            : QStringLiteral("Você ainda não cadastrou itens nesta categoria. Crie o primeiro item abaixo."));
    // The list is of no use while it is empty, and it makes way for the form while a new item is
    // being typed.
    m_item->setVisible(temItens && !s.creatingItem);
    // Refilled only when the items differ, since clear() on each render would disturb a list the
    // user has open.
    if (locais != m_renderedItems) {
        m_renderedItems = locais;
        m_item->clear();
        for (const JsonObject& item : locais) {
            const std::optional<qint64> id = NovaDespesaWizardController::subcategoriaId(item);
            // An item without an id can't be selected through the controller, so it gets no entry.
            // Positions in the combo may therefore differ from those in the list, which is why the
            // selection goes by id.
            if (id) m_item->addItem(item.text("nome"), *id);
        }
    }
    // Comes after the refill, because a combo selects its first entry by itself when it stops
    // being empty. With no chosen item, or one that isn't in the list, the index is -1 and nothing
    // is selected.
    m_item->setCurrentIndex(s.selectedItemId ? m_item->findData(*s.selectedItemId) : -1);
    m_novoItemBox->setVisible(s.creatingItem);
    d::setTextKeepingCursor(m_novoNome, s.novoItemNome);
    d::setTextKeepingCursor(m_novoUnidade, s.novoItemUnidade);
    m_abrirNovo->setVisible(!s.creatingItem);
    m_abrirNovo->setEnabled(s.categoryId.has_value());
    m_abrirNovo->setText(temItens ? QStringLiteral("Cadastrar outro item")
                                  : QStringLiteral("Cadastrar novo item de despesa"));
    m_abrirNovo->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
    // Quantity and price make sense only for a chosen item of this category, so the group needs
    // items, a selection and no new item under way.
    m_entryBox->setVisible(!s.creatingItem && s.selectedItemId && temItens);
    m_variacao->setVisible(!s.variations.isEmpty());
    if (s.variations != m_renderedVariations) {
        m_renderedVariations = s.variations;
        m_variacao->clear();
        for (const JsonObject& v : s.variations)
            if (auto id = NovaDespesaWizardController::subcategoriaId(v))
                m_variacao->addItem(v.text("descricao"), *id);
    }
    // Set from the state after the refill, like the item above. Without a chosen variation the
    // combo shows none, rather than the first.
    m_variacao->setCurrentIndex(s.selectedVariationId ? m_variacao->findData(*s.selectedVariationId) : -1);
    d::setTextKeepingCursor(m_quantidade, s.quantidade);
    d::setTextKeepingCursor(m_unitario, s.valorUnitario);
    m_rowsTitle->setText(QStringLiteral("Itens adicionados (") + QString::number(s.expenseRows.size()) +
                         QStringLiteral(")"));
    m_subtotal->setText(QStringLiteral("Subtotal: ") + d::money(m_controller->computeTotal()));
    // The cards are remade only when the rows differ, so typing a quantity doesn't rebuild the
    // list beneath it.
    if (s.expenseRows != m_renderedRows) renderRows();
}

void NovaDespesaWizardDialog::renderRows() {
    namespace d = nova_despesa_dialog_detail;
    const NovaDespesaWizardState& s = m_controller->state();
    // The copy is taken before the early return below, so an emptied list is remembered as drawn
    // too.
    m_renderedRows = s.expenseRows;
    clearLayout(m_rowsList, ClearedWidgets::detachThenDelete);
    if (s.expenseRows.isEmpty()) {
        m_rowsList->addWidget(new QLabel(QStringLiteral("Nenhum item adicionado ainda.")));
        return;
    }
    for (int i = 0; i < s.expenseRows.size(); ++i) {
        const DespesaRowItem& row = s.expenseRows.at(i);
        const double q = row.quantidade;
        const double u = row.valorUnitario;
        auto* card = new QFrame;
        card->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(card);
        auto* text = new QLabel(m_controller->tituloDaLinha(row) + QStringLiteral("\nQtd: ") +
                                fmt::compactNumber(q, 3) + QStringLiteral(" • Unit.: ") + d::money(u));
        line->addWidget(text, 1);
        // The line's total comes from the unrounded numbers and is formatted last: 2.5 at 4.00
        // each gives 10.00.
        line->addWidget(new QLabel(d::money(q * u)));
        auto* remove = new QPushButton;
        remove->setFlat(true);
        setButtonAppIcon(remove, AppIcon::deleteOutline, QStringLiteral("Remover item"));
        // The button keeps the row's position. This holds because each change of the rows remakes
        // all the cards: after row 0 of three is removed, the former rows 1 and 2 get buttons for
        // 0 and 1.
        connect(remove, &QPushButton::clicked, this, [this, i] { m_controller->removerLinha(i); });
        line->addWidget(remove);
        m_rowsList->addWidget(card);
    }
    // These buttons are made after those at the bottom, and Tab would otherwise reach them last.
    // They also need their auto-default role taken away, like the category cards.
    chainTabsInReadingOrder(this);
    noAutoDefaultButtons(this);
}

void NovaDespesaWizardDialog::renderSummary() {
    namespace d = nova_despesa_dialog_detail;
    const NovaDespesaWizardState& s = m_controller->state();
    const std::optional<JsonObject> sub = m_controller->selectedSubcategoria();
    const QString subName = sub ? sub->text("nome") : QString();
    QStringList lines;
    lines << QStringLiteral("<b>Resumo</b>");
    // The label shows rich text, so a category named "A < B" has to be escaped or part of it could
    // be read as a tag. The subtype's name gets the same treatment; the other lines are fixed text
    // and numbers.
    lines << QString(QStringLiteral("Categoria: ") + m_controller->selectedCategoryName()).toHtmlEscaped();
    if (!subName.isEmpty()) lines << QString(QStringLiteral("Subtipo: ") + subName).toHtmlEscaped();
    lines << (s.tracksStock ? QStringLiteral("Controla estoque: Sim")
                            : QStringLiteral("Controla estoque: Não"));
    if (s.recurring)
        lines << QStringLiteral("Recorrente: todo dia ") + QString::number(s.recurrenceDay) +
                     QStringLiteral(" de cada mês");
    const double valor = NovaDespesaWizardController::lerValor(s.valor);
    if (s.usaItensEstoque())
        lines << QStringLiteral("Itens: ") + QString::number(s.expenseRows.size());
    else
        lines << QStringLiteral("Valor: ") + d::money(valor);
    // The total follows the form shown in the third step: the sum of the rows for stock items, the
    // typed value otherwise. A value left over from the other form doesn't count.
    const double total = s.usaItensEstoque() ? m_controller->computeTotal() : valor;
    lines << QStringLiteral("<b>Total: ") + d::money(total) + QStringLiteral("</b>");
    m_summary->setText(lines.join(QStringLiteral("<br>")));
}

}  // namespace vk
