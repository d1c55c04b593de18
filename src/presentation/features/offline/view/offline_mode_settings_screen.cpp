/*
 * Builds the offline mode settings page and keeps it in step with its controller. User actions go
 * to the controller as asynchronous tasks; the controller changes its state and signals it, and
 * one refresh method then redraws the labels, badges and buttons from that state. The password
 * fields are the exception: their text lives only in the widgets, is read on a click and is
 * cleared after a successful save. Opening one of the two pending lists reloads the counts once
 * that task ends.
 */
#include "presentation/features/offline/view/offline_mode_settings_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vk {

namespace offline_mode_settings_detail {

// Hands back two things: the card, which the caller puts in the page, and through body the layout
// that later widgets go into. The heading already sits in that layout, so whatever the caller adds
// appears below it.
QFrame* settingsCard(const QString& title, QWidget* parent, QVBoxLayout*& body) {
    auto* card = new QFrame(parent);
    card->setProperty("vkRole", QStringLiteral("card"));
    card->setFrameShape(QFrame::StyledPanel);
    body = new QVBoxLayout(card);
    body->setContentsMargins(16, 14, 16, 14);
    body->setSpacing(8);
    auto* heading = new QLabel(title, card);
    heading->setProperty("vkText", QStringLiteral("titleMedium"));
    body->addWidget(heading);
    return card;
}

// The label serves as both visible caption and accessible name, while name becomes the object name
// by which field() finds the input. Adding the widgets to the layout moves them under the card
// that owns it, whatever parent was passed; lookups still work because findChild searches all
// descendants.
QLineEdit* secretField(const QString& label, const char* name, QWidget* parent, QVBoxLayout* into) {
    auto* caption = new QLabel(label, parent);
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(label);
    field->setMinimumHeight(38);
    caption->setBuddy(field);
    into->addWidget(caption);
    into->addWidget(field);
    return field;
}

// A link card: icon with a count badge, title, subtitle and an arrow.
QPushButton* linkCard(AppIcon icon, const QString& title, QLabel*& badge, QLabel*& subtitle, const char* name,
                      QWidget* parent) {
    // The whole card is a single push button with labels laid out inside it, which gives it
    // keyboard focus and a clicked signal without extra code. The badge and subtitle start without
    // text; showCount fills them.
    auto* card = new QPushButton(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setMinimumHeight(64);
    card->setAutoDefault(false);
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 8, 14, 8);
    auto* iconBox = new QWidget(card);
    iconBox->setFixedSize(40, 36);
    // Lets clicks on the icon and badge fall through to the button; the attribute covers child
    // widgets too. The title, subtitle and arrow need the same setting, or clicking on them might
    // not press the card.
    iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* iconLabel = new QLabel(iconBox);
    iconLabel->setPixmap(appIconPixmap(icon, card->palette().color(QPalette::ButtonText), 26));
    iconLabel->move(0, 6);
    badge = new QLabel(iconBox);
    badge->setObjectName(QString::fromLatin1(name) + QStringLiteral("Badge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: #DC2626; color: white; border-radius: 8px; font-size: 11px; "
                       "font-weight: 700; padding: 0px 4px;"));
    // Placed by hand, since the box has no layout: the 26-pixel icon starts at x 0 and the badge
    // at x 20, so the badge overlaps the icon's upper right corner.
    badge->move(20, 0);
    row->addWidget(iconBox);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(title, card);
    t->setStyleSheet(QStringLiteral("font-weight: 700;"));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    subtitle = new QLabel(card);
    subtitle->setObjectName(QString::fromLatin1(name) + QStringLiteral("Subtitle"));
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* arrow = new QLabel(card);
    arrow->setPixmap(appIconPixmap(AppIcon::chevronRight, card->palette().color(QPalette::ButtonText), 22));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    return card;
}

// Shows one pending count in both places of a link card. With 3 and " pedido(s) aguardando envio."
// the subtitle reads "3 pedido(s) aguardando envio.", so the some text must begin with a blank;
// with 0 the badge hides and the none text stands alone.
void showCount(QLabel* badge, QLabel* subtitle, int count, const QString& some, const QString& none) {
    badge->setVisible(count > 0);
    badge->setText(QString::number(count));
    // No layout manages the badge, so it must be resized by hand or a longer number such as 12
    // would be cut off at the old width.
    badge->adjustSize();
    subtitle->setText(count > 0 ? QString::number(count) + some : none);
}

}  // namespace offline_mode_settings_detail

namespace oms_detail = offline_mode_settings_detail;

// The order matters here: the controller exists before anything connects to it, and all widgets
// that refresh() touches are created before its first call.
OfflineModeSettingsScreen::OfflineModeSettingsScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = oms_detail;
    setObjectName(QStringLiteral("offlineModeSettingsScreen"));
    // Being a child of the screen, the controller is destroyed with it, and the lambdas below can
    // hold it as a plain pointer.
    m_controller = new OfflineModeSettingsController(m_services.deps, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeSettingsAppBar(QStringLiteral("Modo offline"), m_services.bell, m_services.onBack));
    auto* host = new QWidget(this);
    m_pages = new QStackedLayout(host);
    column->addWidget(host, 1);
    m_loading = makeOfflineLoadingPage(host, QStringLiteral("offlineSettingsLoading"));
    // Must be added first: refresh() selects pages by index, 0 for loading and 1 for the content.
    m_pages->addWidget(m_loading);

    auto* scroll = new PageScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    auto* list = new QVBoxLayout(m_content);
    list->setContentsMargins(20, 16, 20, 20);
    list->setSpacing(12);
    scroll->setWidget(m_content);
    m_pages->addWidget(scroll);

    // Reused for each card: every settingsCard call points it at the new card's layout, so widgets
    // have to be added before the next call.
    QVBoxLayout* body = nullptr;
    list->addWidget(d::settingsCard(QStringLiteral("Senha de acesso offline"), m_content, body));
    m_passwordLine = new QLabel(m_content);
    m_passwordLine->setObjectName(QStringLiteral("offlineSettingsPasswordLine"));
    m_passwordLine->setWordWrap(true);
    body->addWidget(m_passwordLine);
    QLineEdit* password =
        d::secretField(QStringLiteral("Nova senha offline"), "offlineNewPassword", m_content, body);
    QLineEdit* confirm =
        d::secretField(QStringLiteral("Confirmar senha"), "offlineConfirmPassword", m_content, body);
    auto* savePassword = new QPushButton(QStringLiteral("Salvar senha"), m_content);
    savePassword->setObjectName(QStringLiteral("offlineSavePassword"));
    savePassword->setProperty("vkButton", QStringLiteral("filled"));
    // Inside a dialog, an auto-default button can be triggered by Enter in a field; turning this
    // off means a save needs the button itself.
    savePassword->setAutoDefault(false);
    body->addWidget(savePassword, 0, Qt::AlignLeft);

    list->addWidget(d::settingsCard(QStringLiteral("Compra offline restrita"), m_content, body));
    auto* explain = new QLabel(
        QStringLiteral(
            "Com esta opcao ligada, a compra e o cupom impresso ocultam valores. O QR do cupom abre uma "
            "pagina que so revela os dados completos (incluindo PIX) apos a senha abaixo. Sem a senha "
            "correta, a pagina nao exibe nada."),
        m_content);
    explain->setWordWrap(true);
    body->addWidget(explain);
    m_restrictedSwitch = new QCheckBox(QStringLiteral("Ativar modo offline restrito"), m_content);
    m_restrictedSwitch->setObjectName(QStringLiteral("offlineRestrictedSwitch"));
    m_restrictedSwitch->setProperty("vkSwitch", true);
    body->addWidget(m_restrictedSwitch);
    // Left empty here; refresh() takes the text from the controller, which decides what the
    // current restricted state needs explained.
    m_restrictedHint = new QLabel(m_content);
    m_restrictedHint->setObjectName(QStringLiteral("offlineRestrictedHint"));
    m_restrictedHint->setProperty("vkText", QStringLiteral("bodySmall"));
    m_restrictedHint->setWordWrap(true);
    body->addWidget(m_restrictedHint);
    QLineEdit* reveal = d::secretField(QStringLiteral("Senha para exibir o cupom na pagina"),
                                       "offlineRevealPassword", m_content, body);
    QLineEdit* revealConfirm =
        d::secretField(QStringLiteral("Confirmar senha do cupom"), "offlineRevealConfirm", m_content, body);
    m_saveRestricted = new QPushButton(QStringLiteral("Salvar restricao e senha do cupom"), m_content);
    m_saveRestricted->setObjectName(QStringLiteral("offlineSaveRestricted"));
    m_saveRestricted->setProperty("vkButton", QStringLiteral("filled"));
    m_saveRestricted->setAutoDefault(false);
    body->addWidget(m_saveRestricted, 0, Qt::AlignLeft);

    list->addWidget(d::settingsCard(QStringLiteral("Catálogo offline"), m_content, body));
    m_catalogLine = new QLabel(m_content);
    m_catalogLine->setObjectName(QStringLiteral("offlineSettingsCatalogLine"));
    body->addWidget(m_catalogLine);
    m_refresh = new QPushButton(QStringLiteral("Atualizar materiais no aparelho"), m_content);
    m_refresh->setObjectName(QStringLiteral("offlineRefreshCatalog"));
    m_refresh->setProperty("vkButton", QStringLiteral("outlined"));
    m_refresh->setAutoDefault(false);
    body->addWidget(m_refresh, 0, Qt::AlignLeft);

    QPushButton* payees = d::linkCard(AppIcon::wallet, QStringLiteral("Cadastros PIX / Conta pendentes"),
                                      m_payeesBadge, m_payeesSubtitle, "offlinePayeesLink", m_content);
    QPushButton* orders = d::linkCard(AppIcon::outbox, QStringLiteral("Pedidos aguardando envio"),
                                      m_ordersBadge, m_ordersSubtitle, "offlineOrdersLink", m_content);
    list->addWidget(payees);
    list->addWidget(orders);
    m_message = new QLabel(m_content);
    m_message->setObjectName(QStringLiteral("offlineSettingsMessage"));
    m_message->setWordWrap(true);
    list->addWidget(m_message);
    list->addStretch(1);

    OfflineModeSettingsController* c = m_controller;
    // The saves finish later, when the fields may already be gone, so the completion handlers hold
    // guarded pointers and check them before clearing.
    QPointer<QLineEdit> p1(password), p2(confirm), r1(reveal), r2(revealConfirm);
    connect(savePassword, &QPushButton::clicked, this, [this, c, p1, p2] {
        spawn(this, c->savePassword(p1->text(), p2->text()), [p1, p2](bool saved) {
            // The fields are emptied only after a successful save. After a refused one the typed
            // text stays, so the user can correct it without starting over.
            if (saved && p1 && p2) {
                p1->clear();
                p2->clear();
            }
        });
    });
    // Changes go straight to the controller, separately from the save button, which passes on only
    // the two password texts.
    connect(m_restrictedSwitch, &QCheckBox::toggled, this, [c](bool on) { c->setRestrictedSwitch(on); });
    connect(m_saveRestricted, &QPushButton::clicked, this, [this, c, r1, r2] {
        spawn(this, c->saveRestrictedSettings(r1->text(), r2->text()), [r1, r2](bool saved) {
            if (saved && r1 && r2) {
                r1->clear();
                r2->clear();
            }
        });
    });
    connect(m_refresh, &QPushButton::clicked, this, [this, c] { spawn(this, c->refreshCatalog()); });
    connect(payees, &QPushButton::clicked, this, [this] { openAndReload(true); });
    connect(orders, &QPushButton::clicked, this, [this] { openAndReload(false); });
    // Connected before loadMeta() starts, so that no state change made by the load is missed.
    connect(m_controller, &OfflineModeSettingsController::stateChanged, this,
            &OfflineModeSettingsScreen::refresh);
    // Draws the initial state at once, since several labels and the badges have no text until this
    // runs; the load that follows brings in the stored values.
    refresh();
    spawn(this, m_controller->loadMeta());
}

// Searches all descendants by object name and returns null when no line edit has that name.
QLineEdit* OfflineModeSettingsScreen::field(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

QPushButton* OfflineModeSettingsScreen::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

// Opens the payees list when payees is true, otherwise the orders list. An opener supplied in the
// services takes precedence over the built-in screen. In each case the reload runs after the task
// ends, because entries may have been sent or removed meanwhile and the badges would show old
// counts.
void OfflineModeSettingsScreen::openAndReload(bool payees) {
    const auto reload = [this] { spawn(this, m_controller->loadMeta()); };
    // One task per branch: a conditional between two tasks has its temporary destroyed twice by
    // this compiler, which frees the send screen's coroutine while it ends.
    if (payees && m_services.openPayees)
        spawn(this, m_services.openPayees(this), reload);
    else if (payees)
        spawn(this, openOfflinePagamentosSync(this, m_services.deps.dataSource), reload);
    else if (m_services.openOrders)
        spawn(this, m_services.openOrders(this), reload);
    else
        spawn(this, openOfflineOrdersSync(this, m_services.deps.dataSource), reload);
}

// Redraws everything from the controller's state and can be called at any time after construction.
// It leaves the password fields alone, so a state change while the user is typing does not wipe
// the input.
void OfflineModeSettingsScreen::refresh() {
    namespace d = oms_detail;
    const OfflineModeSettingsState& s = m_controller->state();
    m_pages->setCurrentIndex(s.loading ? 0 : 1);
    m_passwordLine->setText(s.passwordDefined
                                ? QStringLiteral("Senha já definida. Informe uma nova para alterar.")
                                : QStringLiteral("Defina uma senha para entrar no modo offline."));
    if (m_restrictedSwitch->isChecked() != s.restricted) {
        // Without the blocker, setting the box from the state would emit toggled and send the same
        // value back to the controller as if the user had clicked.
        const QSignalBlocker block(m_restrictedSwitch);
        m_restrictedSwitch->setChecked(s.restricted);
    }
    m_restrictedHint->setText(m_controller->restrictedHint());
    // Disabled while a save runs, so a second click cannot start another; the caption shows the
    // progress.
    m_saveRestricted->setEnabled(!s.savingRestricted);
    m_saveRestricted->setText(s.savingRestricted ? QStringLiteral("Salvando…")
                                                 : QStringLiteral("Salvar restricao e senha do cupom"));
    m_catalogLine->setText(s.catalogUpdatedAt
                               ? QStringLiteral("Última atualização: ") + fmt::dateTime(*s.catalogUpdatedAt)
                               : QStringLiteral("Nunca atualizado."));
    // The same guard for the catalogue download, which also drops its icon while running.
    m_refresh->setEnabled(!s.refreshing);
    m_refresh->setIcon(
        s.refreshing ? QIcon()
                     : appIcon(AppIcon::download, m_refresh->palette().color(QPalette::ButtonText), 18));
    m_refresh->setText(s.refreshing ? QStringLiteral("Atualizando…")
                                    : QStringLiteral("Atualizar materiais no aparelho"));
    d::showCount(m_payeesBadge, m_payeesSubtitle, s.pendingPayees,
                 QStringLiteral(" cadastro(s) para revisar e enviar."),
                 QStringLiteral("Nenhum cadastro pendente."));
    d::showCount(m_ordersBadge, m_ordersSubtitle, s.pendingOrders,
                 QStringLiteral(" pedido(s) aguardando envio."), QStringLiteral("Nenhum pedido pendente."));
    // An absent message hides the label entirely, so it takes up no space in the list.
    m_message->setVisible(s.message.has_value());
    m_message->setText(s.message.value_or(QString()));
}

}  // namespace vk
