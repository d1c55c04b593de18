/*
 * Shows one button and, when it is clicked, opens the special functions screen in a dialog over
 * the window. The dialog deletes itself on closing, and m_page, a guarded pointer, then turns
 * null. That one pointer therefore keeps a second page from opening and lets a later click build a
 * new one.
 */
#include "presentation/features/sales/view/sales_settings_view.h"

#include "core/navigation/navigator.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_special_functions_settings_screen.h"
#include "presentation/shell/app_shell.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

SalesSettingsView::SalesSettingsView(SalesShellScreen* shell, QWidget* parent)
    : QWidget(parent), m_shell(shell) {
    setObjectName(QStringLiteral("salesSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    m_card = new QPushButton(QStringLiteral("Funções especiais - compra e venda"));
    m_card->setObjectName(QStringLiteral("specialFunctionsCard"));
    m_card->setProperty("vkButton", QStringLiteral("tonal"));
    m_card->setMinimumHeight(56);
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_card, 0, Qt::AlignLeft);
    column->addStretch(1);
    connect(m_card, &QPushButton::clicked, this, &SalesSettingsView::openSpecialFunctions);
}

void SalesSettingsView::openSpecialFunctions() {
    if (m_page) return;
    QWidget* window = this->window();
    auto* page = new QDialog(window);
    page->setObjectName(QStringLiteral("specialFunctionsPage"));
    page->setWindowTitle(SalesSpecialFunctionsSettingsScreen::kTitle);
    page->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bell of the app frame the desk sits in, when there is one.
    QWidget* bell = nullptr;
    // Starts above the shell and stops at the nearest frame, even if there is no router. Without a
    // shell, a frame or a router the bell stays null, and the screen is built with that null.
    for (QWidget* w = m_shell ? m_shell->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<AppShell*>(w)) {
            if (auto* router = Navigator::instance())
                bell = new NotificationBell(frame->bellController(), *router);
            break;
        }
    }
    // The screen's callback holds a guarded pointer, so a call after the dialog is gone does
    // nothing.
    const QPointer<QDialog> guard(page);
    layout->addWidget(new SalesSpecialFunctionsSettingsScreen(bell, [guard] {
        if (guard) guard->accept();
    }));
    if (window) page->setGeometry(window->geometry());
    m_page = page;
    // Returns at once, without waiting for the page to close.
    page->open();
}

}  // namespace vk
