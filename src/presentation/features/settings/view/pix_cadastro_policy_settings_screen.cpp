/*
 * Builds a settings page with two switches for each of three items and keeps it in step with its
 * controller. A toggle goes to the controller's setters, and render() copies the controller's
 * state back into the widgets on every stateChanged. Two buttons start the same save(); the
 * controller's saved signal then shows a success dialog and runs the close callback. The first
 * load is queued from the constructor, so the page renders once before any loading starts.
 */
#include "presentation/features/settings/view/pix_cadastro_policy_settings_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "presentation/features/settings/controller/pix_cadastro_policy_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/card_columns_layout.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

namespace vk {

// Creates all the widgets before the first render(), which uses the stack, switches, error label,
// buttons and progress bar without null checks. A widget that render() touches must therefore be
// created above that call.
PixCadastroPolicySettingsScreen::PixCadastroPolicySettingsScreen(
    PixCadastroPolicySettingsController* controller, QWidget* bell, std::function<void()> close,
    QWidget* parent)
    : QWidget(parent), m_controller(controller), m_close(std::move(close)) {
    namespace parts = settings_card_parts;
    using Item = PixCadastroPolicySettingsController::Item;
    setObjectName(QStringLiteral("pixCadastroPolicySettingsScreen"));
    // As a child of the page the controller is deleted with it, so the caller must not delete it
    // or hand it to a second page.
    m_controller->setParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The callback was already moved out of the close parameter by the initializer list, so from
    // here on only m_close may be used.
    QFrame* bar = makeSettingsAppBar(QStringLiteral("Cadastro Conta/PIX (compra)"), bell, m_close);
    m_topSave = new QToolButton(bar);
    m_topSave->setObjectName(QStringLiteral("pixPolicyTopSalvar"));
    m_topSave->setText(QStringLiteral("Salvar"));
    m_topSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // QLayout itself has no addWidget() that appends to a row, hence the cast. If the bar used
    // another kind of layout, the button would remain its child but would not be positioned.
    if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) row->addWidget(m_topSave);
    root->addWidget(bar);

    m_stack = new QStackedWidget(this);
    // The loading page has to be at index 0 and the scroll page at index 1, because render() and
    // isShowingLoading() address them by number.
    auto* scroll = settings_card_parts::addLoadingAndScrollPages(m_stack);
    auto* content = new QWidget;
    // The cards fill the page's width, two a row on a wide page; the texts and the save row
    // each take a row of their own.
    auto* list = new CardColumnsLayout(content, 12);
    list->setContentsMargins(16, 16, 16, 16);
    auto* intro = new QLabel(
        QStringLiteral("Essas regras valem para toda a empresa. Qualquer app ou dispositivo logado "
                       "nesta conta recebe a mesma política."),
        content);
    intro->setWordWrap(true);
    list->addFullRow(intro);
    auto* scope = new QLabel(
        QStringLiteral(
            "Aplica-se ao cadastro Conta/PIX na finalização da compra — não ao cadastro da tela Clientes."),
        content);
    scope->setWordWrap(true);
    scope->setProperty("vkText", QStringLiteral("bodySmall"));
    list->addFullRow(scope);
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("pixPolicyErro"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    m_error->hide();
    list->addFullRow(m_error);

    const struct {
        Item item;
        const char* title;
        const char* description;
    } blocks[] = {
        {Item::endereco, "Endereço", "Endereço principal do titular Conta/PIX."},
        {Item::foto, "Foto do titular", "Foto de identificação no cadastro Conta/PIX."},
        {Item::documento, "Documento com foto",
         "PDF/foto de documento. Só Master/Gerente visualizam e enviam."},
    };
    for (const auto& block : blocks) {
        // The enum value picks the slot in both switch arrays, and render() fills slots 0, 1 and 2
        // from endereco, foto and documento. Item must keep that numbering, otherwise a switch
        // would show one item's rule and change another's. A further item needs larger arrays and
        // a new entry in render() as well.
        const int index = static_cast<int>(block.item);
        QVBoxLayout* column = nullptr;
        QFrame* card = parts::makeCard(&column);
        parts::addHeading(column, QString::fromUtf8(block.title));
        parts::addNote(column, QString::fromUtf8(block.description));
        m_aceitar[index] =
            parts::addSwitch(column, QStringLiteral("Aceitar finalizar sem este dado"),
                             QStringLiteral("Desligado = obrigatório (bloqueia a compra se faltar)."));
        // The slot number ends the object name, so slot 1 gives pixPolicyAceitar1 and, below,
        // pixPolicyAvisar1.
        m_aceitar[index]->setObjectName(QStringLiteral("pixPolicyAceitar%1").arg(index));
        parts::addDivider(column);
        m_avisar[index] =
            parts::addSwitch(column, QStringLiteral("Exibir aviso se estiver faltando"),
                             QStringLiteral("Mesmo podendo seguir, avisa o operador na finalização."));
        m_avisar[index]->setObjectName(QStringLiteral("pixPolicyAvisar%1").arg(index));
        list->addWidget(card);
        PixCadastroPolicySettingsController* c = m_controller;
        // Copied out of the loop variable because the lambdas outlive the iteration; a captured
        // reference to block would dangle.
        const Item item = block.item;
        connect(m_aceitar[index], &QCheckBox::toggled, c, [c, item](bool on) { c->setAceitarSem(item, on); });
        connect(m_avisar[index], &QCheckBox::toggled, c, [c, item](bool on) { c->setAvisar(item, on); });
    }

    auto* saveRow = new QHBoxLayout;
    m_save = new QPushButton(appIcon(AppIcon::save, Qt::white, 18), QStringLiteral("Salvar"), content);
    m_save->setObjectName(QStringLiteral("pixPolicySalvar"));
    m_save->setMinimumHeight(40);
    // Blue 700 under white text (4.6:1).
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 18px; font-weight: 600; } QPushButton:disabled { background: #90CAF9; "
                       "color: #0D47A1; }") +
        focusRingRule(QStringLiteral("QPushButton"), content->palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 16px"), 8));
    m_saving = new QProgressBar(content);
    // A range of 0 to 0 puts the bar in Qt's busy mode, which shows activity without a percentage.
    m_saving->setRange(0, 0);
    m_saving->setTextVisible(false);
    m_saving->setFixedSize(18, 18);
    saveRow->addWidget(m_save);
    saveRow->addWidget(m_saving);
    saveRow->addStretch(1);
    list->addFullRow(saveRow);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    // Shared by both buttons. render() disables the two together while the state says saving,
    // which keeps a second click from starting another save.
    auto save = [this] { spawn(this, m_controller->save()); };
    connect(m_save, &QPushButton::clicked, this, save);
    connect(m_topSave, &QToolButton::clicked, this, save);
    // Closing comes last because the callback may take the page away, and nothing after it uses a
    // member. The check is needed since calling an empty std::function throws.
    connect(m_controller, &PixCadastroPolicySettingsController::saved, this, [this](const QString& message) {
        VarkenFeedback::showSaveSuccessDialog(window(), message);
        if (m_close) m_close();
    });
    connect(m_controller, &PixCadastroPolicySettingsController::stateChanged, this,
            &PixCadastroPolicySettingsScreen::render);
    render();
    // The queued call runs once control is back in the event loop, after the constructor has
    // returned. With this as its context, Qt drops the call if the page is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

bool PixCadastroPolicySettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

// Rewrites every state-dependent widget from the controller's state, so it can run at any time and
// any number of times. The widgets hold no setting of their own that has to be merged.
void PixCadastroPolicySettingsScreen::render() {
    const PixCadastroPolicySettingsState& s = m_controller->state();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    // Same order as the switch slots: endereco is 0, foto is 1, documento is 2.
    const PixCadastroFieldPolicy items[] = {s.policy.endereco, s.policy.foto, s.policy.documento};
    for (int i = 0; i < 3; ++i) {
        // Without the blockers setChecked() would emit toggled, and the value just read would be
        // sent back to the controller as if the user had changed it. They last for one pass of the
        // loop.
        const QSignalBlocker b1(m_aceitar[i]), b2(m_avisar[i]);
        m_aceitar[i]->setChecked(items[i].aceitarSem);
        m_avisar[i]->setChecked(items[i].avisar);
        m_aceitar[i]->setEnabled(!s.loadFailed);
        // The warning matters only when the purchase may go on without the item. With aceitarSem
        // false and avisar true, the second switch stays checked but greyed out, so its value is
        // still visible.
        m_avisar[i]->setEnabled(items[i].aceitarSem && !s.loadFailed);
    }
    m_error->setText(s.error.value_or(QString()));
    m_error->setVisible(s.error.has_value());
    // A failed load counts as busy too: the policy in the state was then not read from storage,
    // and saving it could overwrite the real rules. The buttons come back once a later state has
    // all three flags false.
    const bool busy = s.loading || s.saving || s.loadFailed;
    m_save->setEnabled(!busy);
    m_topSave->setEnabled(!busy);
    // Only the app bar button changes its text; the lower one keeps its label and has the progress
    // bar beside it.
    m_topSave->setText(s.saving ? QStringLiteral("Salvando…") : QStringLiteral("Salvar"));
    m_saving->setVisible(s.saving);
}

}  // namespace vk
