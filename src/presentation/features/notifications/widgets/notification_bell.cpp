/*
 * Draws the bell button with its count badge and builds the "Notificações" panel from the
 * controller's state. A press reloads first and then builds the panel, which is a snapshot: later
 * state changes repaint the button but leave an open panel as it is. Panel actions therefore close
 * it before they dismiss a notice, reload, navigate or open a send screen. At most one panel is
 * tracked, in m_panel, which turns null by itself once the dialog is deleted.
 */
#include "presentation/features/notifications/widgets/notification_bell.h"

#include "core/async/guarded_spawn.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pressable_card.h"
#include "services/notifications/in_app_notification_center.h"

#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace vk {

namespace notification_bell_detail {

// Worked out anew on each call, because the result depends on both the saved theme mode and the
// system's present brightness.
ResolvedTheme currentTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    return AppTheme::resolve(
        settings, AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
}

// Paints on a 40x40 logical canvas backed by 80x80 pixels. The device pixel ratio has to be set
// before the painter is created, so that the coordinates below are logical ones. A count of 0
// leaves the bell without a badge.
QPixmap badgedBell(int count, const QColor& color) {
    const int size = 40;
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QPoint(6, 8), bellPixmap(color, 26, 2));
    if (count > 0) {
        const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        // The badge is at least 16 wide, so with a corner radius of 8 a single digit sits in a
        // circle, and longer text stretches it leftwards from the right edge. A text 20 wide gives
        // 28, so the badge starts at x = 12; a text 6 wide would give 14 and is raised to 16. A
        // count of 150 reads "99+", which keeps the badge from growing over the whole bell.
        const int width = qMax(16, QFontMetrics(font).horizontalAdvance(text) + 8);
        const QRectF badge(size - width, 2, width, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
        painter.drawRoundedRect(badge, 8, 8);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    return pixmap;
}

// Returned without a parent, as divider() does: the layout it is added to hands it to the panel's
// widgets, which then own it.
QLabel* sectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("notificationSectionTitle"));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

}  // namespace notification_bell_detail

NotificationBell::NotificationBell(NotificationBellController& controller, Navigator& navigator,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_navigator(navigator) {
    setObjectName(QStringLiteral("notificationBell"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("notificationBellButton"));
    m_button->setToolTip(QStringLiteral("Notificações"));
    m_button->setAccessibleName(QStringLiteral("Notificações"));
    m_button->setAutoRaise(true);
    // The same 40x40 as the canvas of badgedBell, so the icon is not scaled down and the badge
    // text stays sharp.
    m_button->setIconSize(QSize(40, 40));
    m_button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &NotificationBell::press);
    connect(&m_controller, &NotificationBellController::stateChanged, this, &NotificationBell::refresh);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &NotificationBell::refresh);
    // The signals only tell of later changes, so the present state is painted once by hand.
    // start() comes after the connections, so that what it loads reaches refresh().
    refresh();
    m_controller.start();
}

// Runs on controller and theme changes alike, since the icon is a painted pixmap that holds both
// the count and the theme's colour. Only the button is hidden from users without permission; the
// bell widget itself stays in its layout.
void NotificationBell::refresh() {
    const NotificationBellState& s = m_controller.state();
    m_button->setVisible(s.allowed);
    const ResolvedTheme theme = notification_bell_detail::currentTheme();
    m_button->setIcon(QIcon(notification_bell_detail::badgedBell(s.badgeCount(), theme.colors.onSurface)));
}

void NotificationBell::press() {
    // The panel is opened from the completion callback, so it shows what this reload brought and
    // not the counts from before the press. Two quick presses can lead here twice; openPanel()
    // then discards the earlier dialog.
    spawn(this, m_controller.reload(), [this] { openPanel(); });
}

// The panel is modal and would block the send screen, so it goes first. Once the screen is done
// only the offline counts are read again; reminders keep the values of the last full reload.
void NotificationBell::openOfflineScreen(bool payees) {
    closePanel();
    const auto reload = [this] { spawn(this, m_controller.reloadOfflineCounts()); };
    QWidget* host = window();
    // One task per branch: a conditional between two tasks has its temporary destroyed twice by
    // this compiler.
    if (payees)
        spawn(this, openOfflinePagamentosSync(host, m_controller.offlineSender()), reload);
    else
        spawn(this, openOfflineOrdersSync(host, m_controller.offlineSender()), reload);
}

// Rejecting a dialog that has WA_DeleteOnClose also deletes it, but through the event loop. That
// is why a button inside the panel may call this from its own click handler and still use its
// captures afterwards.
void NotificationBell::closePanel() {
    if (m_panel) m_panel->reject();
}

void NotificationBell::openPanel() {
    if (m_panel) m_panel->deleteLater();
    // A copy, not a reference, so all sections and dividers below are decided from the same values
    // even if the controller's state moves on.
    const NotificationBellState s = m_controller.state();
    // The parent is the top-level window, so Qt's ownership alone would not remove the dialog when
    // only the bell is destroyed. closeWithOwner gets the bell for that, which matters because the
    // offline cards' callbacks hold a plain pointer to it.
    auto* dialog = new QDialog(window());
    closeWithOwner(dialog, this);
    m_panel = dialog;
    dialog->setObjectName(QStringLiteral("notificationsPanel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Notificações"));
    dialog->setFixedWidth(460);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(20, 16, 20, 12);
    outer->addWidget(notification_bell_detail::sectionTitle(QStringLiteral("Notificações")));

    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only the sections scroll, and the cap keeps a long list from stretching the dialog. The
    // action buttons go into the outer layout further down, so they stay in view.
    scroll->setMaximumHeight(420);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // The state carries only the number of notices; their text comes from the centre itself.
    const QList<InAppNotificationItem> notices = m_controller.center().items();
    // A failed read of the reminders counts as something to show, so the "nothing" text never
    // stands in for an error. An equal minimum and maximum turn the progress bar into a busy
    // indicator.
    if (s.nothingToShow()) {
        if (s.loading) {
            auto* busy = new QProgressBar;
            busy->setRange(0, 0);
            busy->setFixedHeight(80);
            column->addWidget(busy);
        } else {
            auto* empty = new QLabel(QStringLiteral("Nenhuma notificação no momento."));
            empty->setObjectName(QStringLiteral("notificationsEmpty"));
            column->addWidget(empty);
        }
    }
    if (s.hasPendingOffline()) {
        column->addWidget(notification_bell_detail::sectionTitle(QStringLiteral("Envios offline")));
        // A card the keys press too (Space, Enter) and a screen reader reads by its words; Enter
        // elsewhere stays the panel's "Fechar".
        const QColor surround = dialog->palette().color(QPalette::Window);
        const auto card = [column, surround](const QString& icon, const QString& title,
                                             const QString& subtitle, std::function<void()> onPress) {
            auto* button = new PressableCard(std::move(onPress), nullptr);
            button->setObjectName(QStringLiteral("offlineCard"));
            button->takeKeys(title);
            // The rule names the card's object name because QLabel is itself a QFrame: a bare
            // QFrame selector would draw the border around each label in the card too. The ring's
            // last argument matches the border's radius of 10.
            button->setStyleSheet(
                QStringLiteral("QFrame#offlineCard { border: 1px solid rgba(128,128,128,0.45); "
                               "border-radius: 10px; }") +
                focusRingRule(QStringLiteral("QFrame#offlineCard"), surround, QColor(), QString(), 10));
            auto* row = new QHBoxLayout(button);
            auto* glyph = new QLabel(icon);
            auto* texts = new QVBoxLayout;
            texts->addWidget(new QLabel(title));
            texts->addWidget(new QLabel(subtitle));
            row->addWidget(glyph);
            row->addLayout(texts, 1);
            row->addWidget(new QLabel(QStringLiteral("›")));
            button->setMinimumHeight(56);
            column->addWidget(button);
        };
        if (s.pendingOfflineOrders > 0) {
            // One order reads "1 compra offline aguardando envio", three read "3 compras offline
            // aguardando envio"; zero gets no card.
            const int n = s.pendingOfflineOrders;
            card(QStringLiteral("☁"),
                 n == 1 ? QStringLiteral("1 compra offline aguardando envio")
                        : QString::number(n) + QStringLiteral(" compras offline aguardando envio"),
                 QStringLiteral("Toque para revisar e escolher o que enviar."),
                 [this] { openOfflineScreen(false); });
        }
        if (s.pendingOfflinePayees > 0) {
            const int n = s.pendingOfflinePayees;
            card(QStringLiteral("◈"),
                 n == 1 ? QStringLiteral("1 cadastro PIX/conta aguardando envio")
                        : QString::number(n) + QStringLiteral(" cadastros PIX/conta aguardando envio"),
                 QStringLiteral("Toque para revisar e enviar."), [this] { openOfflineScreen(true); });
        }
        // Each section draws the line below itself, and only when a later section follows. With
        // offline sends and reminders but no notices there is one line; with notices between them
        // there are two. A new section has to be added to these conditions.
        if (!notices.isEmpty() || !s.reminders.isEmpty() || s.remindersError)
            column->addWidget(notification_bell_detail::divider());
    }
    if (!notices.isEmpty()) {
        column->addWidget(notification_bell_detail::sectionTitle(QStringLiteral("App")));
        for (const InAppNotificationItem& notice : notices) {
            auto* card = new QFrame;
            card->setObjectName(QStringLiteral("noticeCard"));
            card->setFrameShape(QFrame::StyledPanel);
            auto* row = new QHBoxLayout(card);
            row->addWidget(
                new QLabel(notice.kind == InAppNotificationKind::draftRecovery ? QStringLiteral("↺")
                                                                               : QStringLiteral("!")),
                0, Qt::AlignTop);
            auto* text = new QLabel(notice.title + QLatin1Char('\n') + notice.body + QLatin1Char('\n') +
                                    notice.createdAt.toString(QStringLiteral("HH:mm")));
            text->setWordWrap(true);
            row->addWidget(text, 1);
            auto* dismiss = new QToolButton;
            dismiss->setObjectName(QStringLiteral("dismissNotice"));
            setButtonAppIcon(dismiss, AppIcon::close, QStringLiteral("Dispensar"));
            dismiss->setAccessibleName(QStringLiteral("Dispensar"));
            row->addWidget(dismiss, 0, Qt::AlignTop);
            // Copied for the handler, since the list of notices is local and gone by the time of a
            // click. The panel closes after the dismissal because it would still show the removed
            // card.
            const QString id = notice.id;
            connect(dismiss, &QToolButton::clicked, this, [this, id] {
                m_controller.dismiss(id);
                closePanel();
            });
            column->addWidget(card);
        }
        if (!s.reminders.isEmpty() || s.remindersError)
            column->addWidget(notification_bell_detail::divider());
    }
    if (!s.reminders.isEmpty() || s.remindersError) {
        column->addWidget(notification_bell_detail::sectionTitle(QStringLiteral("Lembretes de pagamento")));
        // Reminders that could not be read are told with their retry, above those read before.
        QVBoxLayout* reminderColumn = column;
        // After a failed read the rows go into a widget handed to the LoadStateView, and only that
        // view is added to the column. Without an error they go straight into the column.
        if (s.remindersError) {
            auto* kept = new QWidget;
            reminderColumn = new QVBoxLayout(kept);
            reminderColumn->setContentsMargins(0, 0, 0, 0);
            reminderColumn->setSpacing(6);
            auto* failed = new LoadStateView(kept);
            failed->setObjectName(QStringLiteral("remindersLoad"));
            failed->setState(LoadState::from(false, s.remindersError, false, !s.reminders.isEmpty()));
            // Reloads without opening the panel again; the outcome shows on the bell's badge, and
            // in the panel at the next press. "Atualizar" below behaves the same way.
            connect(failed, &LoadStateView::retryRequested, this, [this] {
                closePanel();
                spawn(this, m_controller.reload());
            });
            column->addWidget(failed);
        }
        for (const PaymentReminderRow& reminder : s.reminders) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("reminderRow"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* texts = new QVBoxLayout;
            auto* name = new QLabel(reminder.nome);
            QFont bold = name->font();
            bold.setWeight(QFont::DemiBold);
            name->setFont(bold);
            texts->addWidget(name);
            texts->addWidget(new QLabel(reminder.subtitle));
            line->addLayout(texts, 1);
            if (reminder.registrarLocation) {
                auto* registrar = new QPushButton(QStringLiteral("Registrar pagamento"));
                registrar->setObjectName(QStringLiteral("registrarPagamento"));
                // Taken by value, as the reminder belongs to this function's copy of the state.
                // The modal panel is closed before navigating, or it would stay over the employees
                // page.
                const QString location = *reminder.registrarLocation;
                connect(registrar, &QPushButton::clicked, this, [this, location] {
                    closePanel();
                    m_navigator.go(location);
                });
                line->addWidget(registrar);
            }
            reminderColumn->addWidget(row);
        }
    }
    // Takes up the spare height of the resizable scroll content, so short lists stay at the top.
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // Depends on the rows and not on the error: a failed read with no earlier rows shows the
    // section without this button.
    if (!s.reminders.isEmpty()) {
        auto* employees = new QPushButton(QStringLiteral("Ver Funcionários"));
        connect(employees, &QPushButton::clicked, this, [this] {
            closePanel();
            m_navigator.go(NotificationBellController::employeesLocation());
        });
        actions->addWidget(employees);
    }
    auto* refresh = new QPushButton(QStringLiteral("Atualizar"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        closePanel();
        spawn(this, m_controller.reload());
    });
    actions->addWidget(refresh);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, &NotificationBell::closePanel);
    actions->addWidget(close);
    outer->addLayout(actions);
    // Enter, with no card or action under the keys, closes the panel, as Escape does (made
    // default once it is the panel's, so the panel keeps it as its default).
    close->setDefault(true);

    // Modality must be set before show() to take effect. show() returns at once, unlike exec(), so
    // everything after this happens in the handlers connected above.
    dialog->setModal(true);
    dialog->show();
}

}  // namespace vk
