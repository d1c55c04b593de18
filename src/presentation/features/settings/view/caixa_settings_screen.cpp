/*
 * Builds the cash desk form and binds its controls to a controller that holds the values until
 * they are saved. A change by the user goes straight to a setter of the controller; its
 * stateChanged signal calls render(), which writes the state back into the controls with their
 * signals blocked, so the round trip ends there. Saving and loading run as coroutines started with
 * spawn, the load being queued at the end of the constructor. The choices carry a stored value
 * beside their visible label, and only the value reaches the controller.
 */
#include "presentation/features/settings/view/caixa_settings_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/settings/controller/caixa_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace caixa_settings_screen_detail {

// Each item is a pair of visible label and stored value; the value goes into the item's data,
// where selectValue() looks for it. The caller sets the object name and connects the signals.
QComboBox* addChoiceRow(QVBoxLayout* column, const QString& title, const QString& subtitle,
                        const QList<std::pair<QString, QString>>& items) {
    settings_card_parts::addHeading(column, title);
    settings_card_parts::addNote(column, subtitle);
    auto* combo = new QComboBox;
    // The heading above is a separate widget, so a screen reader needs the name on the combo
    // itself.
    combo->setAccessibleName(title);
    for (const auto& [label, value] : items) combo->addItem(label, value);
    column->addWidget(combo);
    return combo;
}

// A value stored outside the list (typed by hand into the file) is shown as it is, after the
// known ones, so saving without touching it keeps it.
void selectValue(QComboBox* combo, const QString& value, int knownCount) {
    // findData() gives -1 for an unknown value. With three known items, a stored "x" drops
    // whatever sits at index 3 or later, is added at index 3 and selected. A later "hibrido" is
    // found at index 2 and the extra item goes away. If "x" comes again instead, it is found at
    // index 3 and neither branch runs.
    int index = combo->findData(value);
    if (index < 0) {
        while (combo->count() > knownCount) combo->removeItem(combo->count() - 1);
        // The raw value serves as label and data alike, so it is found again at the next render.
        combo->addItem(value, value);
        index = combo->count() - 1;
    } else if (index < knownCount) {
        while (combo->count() > knownCount) combo->removeItem(combo->count() - 1);
    }
    // Doesn't emit activated(), the signal the constructor listens to.
    combo->setCurrentIndex(index);
}

}  // namespace caixa_settings_screen_detail

// The controller is used right away, so it must not be null. The widgets are built first, then
// connected, then rendered once before loading is queued.
CaixaSettingsScreen::CaixaSettingsScreen(CaixaSettingsController* controller, QWidget* bell,
                                         std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace parts = settings_card_parts;
    namespace d = caixa_settings_screen_detail;
    setObjectName(QStringLiteral("caixaSettingsScreen"));
    // Ties the controller's lifetime to the screen, whoever created it.
    m_controller->setParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeSettingsAppBar(QStringLiteral("Configurações do Caixa"), bell, std::move(onBack)));

    m_stack = new QStackedWidget(this);
    auto* scroll =
        settings_card_parts::addLoadingAndScrollPages(m_stack, QStringLiteral("caixaSettingsLoading"));
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(16);
    QVBoxLayout* column = nullptr;
    QFrame* card = parts::makeCard(&column);
    m_active = parts::addSwitch(column, QStringLiteral("Ativar caixa"),
                                QStringLiteral("Quando desativado, operações de caixa ficam bloqueadas."));
    m_active->setObjectName(QStringLiteral("caixaAtivoSwitch"));
    parts::addDivider(column);
    // The second string of each pair is what gets stored, so a label can be reworded but a value
    // can't be changed without orphaning saved settings. The number of entries, three here and two
    // for the operation below, is repeated in render().
    m_mode = d::addChoiceRow(
        column, QStringLiteral("Modo de caixa"),
        QStringLiteral(
            "Físico exige caixa aberto; eletrônico não exige; híbrido exige apenas para dinheiro."),
        {{QStringLiteral("Físico"), QStringLiteral("fisico")},
         {QStringLiteral("Eletrônico"), QStringLiteral("eletronico")},
         {QStringLiteral("Híbrido"), QStringLiteral("hibrido")}});
    m_mode->setObjectName(QStringLiteral("caixaModoChoice"));
    parts::addDivider(column);
    m_operation = d::addChoiceRow(
        column, QStringLiteral("Operação financeira"),
        QStringLiteral("Define se opera apenas com transferência ou também com dinheiro físico."),
        {{QStringLiteral("Somente transferência"), QStringLiteral("somente_transferencia")},
         {QStringLiteral("Transferência + dinheiro"), QStringLiteral("transferencia_e_dinheiro")}});
    m_operation->setObjectName(QStringLiteral("caixaOperacaoChoice"));
    parts::addDivider(column);
    m_requirePix =
        parts::addSwitch(column, QStringLiteral("Exigir PIX ao finalizar compra"),
                         QStringLiteral("Quando ativado, a compra só finaliza após informar os dados PIX."));
    m_requirePix->setObjectName(QStringLiteral("caixaExigirPixSwitch"));
    parts::addDivider(column);
    m_background = parts::addSwitch(
        column, QStringLiteral("Leitor em segundo plano"),
        QStringLiteral(
            "Com o Varkendal aberto (mesmo sem foco), o leitor USB abre o pagamento se o QR for desta "
            "empresa (VK…P…). QR de outro tenant é ignorado e não traz o app. Código só com número "
            "continua exigindo o app em foco."));
    m_background->setObjectName(QStringLiteral("caixaLeitorFundoSwitch"));
    list->addWidget(card);

    auto* saveRow = new QHBoxLayout;
    m_save = new QPushButton(appIcon(AppIcon::save, Qt::white, 18), QStringLiteral("Salvar configuração"),
                             content);
    m_save->setObjectName(QStringLiteral("caixaSettingsSalvar"));
    m_save->setMinimumHeight(40);
    // Blue 700 under white text (4.6:1).
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 18px;"
                       " font-weight: 600; } QPushButton:disabled { background: #90CAF9; color: #0D47A1; }") +
        focusRingRule(QStringLiteral("QPushButton"), content->palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 16px"), 8));
    // A busy indicator without a percentage, shown next to the button only while the state says a
    // save is running.
    m_saving = new QProgressBar(content);
    m_saving->setObjectName(QStringLiteral("caixaSettingsSalvando"));
    m_saving->setRange(0, 0);
    m_saving->setTextVisible(false);
    m_saving->setFixedSize(18, 18);
    saveRow->addWidget(m_save);
    saveRow->addWidget(m_saving);
    saveRow->addStretch(1);
    list->addLayout(saveRow);
    auto* hint = new QLabel(
        QStringLiteral(
            "Recomendação: use Híbrido para exigir caixa aberto somente quando a forma de pagamento for "
            "dinheiro."),
        content);
    hint->setWordWrap(true);
    hint->setProperty("vkText", QStringLiteral("bodySmall"));
    list->addWidget(hint);
    list->addStretch(1);
    scroll->setWidget(content);
    // render() expects the form at index 1 and the loading page at index 0.
    m_stack->addWidget(scroll);
    root->addWidget(m_stack, 1);

    CaixaSettingsController* c = m_controller;
    // toggled() also fires when code changes the switch, which is why render() blocks signals
    // while it sets the three switches.
    connect(m_active, &QCheckBox::toggled, c, [c](bool on) { c->setActive(on); });
    connect(m_requirePix, &QCheckBox::toggled, c, [c](bool on) { c->setRequirePixOnPurchaseFinalize(on); });
    connect(m_background, &QCheckBox::toggled, c, [c](bool on) { c->setBackgroundScanner(on); });
    // activated() fires only for a choice made by the user. The handler passes the item's data:
    // picking "Híbrido" at index 2 sends "hibrido".
    connect(m_mode, &QComboBox::activated, c,
            [c, this](int i) { c->setMode(m_mode->itemData(i).toString()); });
    connect(m_operation, &QComboBox::activated, c,
            [c, this](int i) { c->setOperationMode(m_operation->itemData(i).toString()); });
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(this, m_controller->save()); });
    connect(m_controller, &CaixaSettingsController::message, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    connect(m_controller, &CaixaSettingsController::stateChanged, this, &CaixaSettingsScreen::render);
    render();
    // Waits for the event loop, so the load begins once the constructor is done; it is dropped if
    // the screen is gone by then.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

bool CaixaSettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

void CaixaSettingsScreen::render() {
    const CaixaSettingsState& s = m_controller->state();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    {
        // Without the blockers, setting the first control would call back into the controller
        // while the others still show old values. They are released at the end of this block.
        const QSignalBlocker b1(m_active), b2(m_requirePix), b3(m_background), b4(m_mode), b5(m_operation);
        m_active->setChecked(s.active);
        m_requirePix->setChecked(s.requirePixOnPurchaseFinalize);
        m_background->setChecked(s.backgroundScanner);
        // The 3 and the 2 must match the number of entries given in the constructor. Too small a
        // number would let selectValue() remove known entries; too large a one would keep a stale
        // extra entry in the list.
        caixa_settings_screen_detail::selectValue(m_mode, s.mode, 3);
        caixa_settings_screen_detail::selectValue(m_operation, s.operationMode, 2);
    }
    // An inactive cash desk locks these two choices but leaves their values in view; the PIX and
    // reader switches stay usable.
    m_mode->setEnabled(s.active);
    m_operation->setEnabled(s.active);
    // Locked during a save, so that a second click can't start another.
    m_save->setEnabled(!s.saving && !s.loading);
    m_save->setIcon(s.saving ? QIcon() : appIcon(AppIcon::save, Qt::white, 18));
    m_saving->setVisible(s.saving);
}

}  // namespace vk
