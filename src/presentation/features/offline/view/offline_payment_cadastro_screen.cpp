/*
 * Lists the payees stored on this machine and lets the user create one, edit one that is not yet
 * synced, or pick one for a supplier. reload reads the store and rebuild redraws the cards from
 * m_payees, m_loading and m_erro. In selection mode a tap goes to choosePayee, which writes the
 * link, notifies the callback, records the choice and closes the dialog;
 * openOfflinePaymentCadastro then returns that choice to its caller. The online refresh runs as a
 * chain of spawned tasks and holds the service itself, so closing the screen does not cut it
 * short.
 */
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "utils/user_facing_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace offline_payment_cadastro_detail {

// The refresh holding the service (and the data source it may own) until its last write to the
// store: started by the screen, it outlives the screen when it closes meanwhile.
QCoro::Task<OfflinePagamentoSyncResult> refreshKeeping(std::shared_ptr<OfflinePagamentoService> service) {
    // The by-value parameter is copied into the coroutine frame and counts as an owner until this
    // await ends. A reference would point at the screen's m_service, which goes away with the
    // screen.
    co_return co_await service->refreshFromServer();
}

}  // namespace offline_payment_cadastro_detail

OfflinePaymentCadastroScreen::OfflinePaymentCadastroScreen(
    std::optional<qint64> supplierId, std::function<void(const OfflinePagamentoRecord&)> onSelected,
    SalesLocalDataSource* dataSource, QWidget* parent)
    : QDialog(parent),
      m_supplierId(supplierId),
      m_onSelected(std::move(onSelected)),
      m_service(std::make_shared<OfflinePagamentoService>(dataSource)) {
    setObjectName(QStringLiteral("offlinePaymentCadastroScreen"));
    setWindowTitle(QStringLiteral("Cadastro PIX / Conta"));
    applyThemeTo(*this, OfflineTheme::theme());
    resize(720, 600);

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* title = new QLabel(windowTitle(), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    bar->addWidget(title, 1);
    m_syncButton = new QToolButton(this);
    m_syncButton->setObjectName(QStringLiteral("syncOnline"));
    setButtonAppIcon(m_syncButton, AppIcon::cloudDownload, QStringLiteral("Sincronizar cadastros online"));
    bar->addWidget(m_syncButton);
    outer->addLayout(bar);

    // The cards sit on the page's own dark surface, not on the scroll area's light default.
    m_load = new LoadStateView(makeOfflineListScroll(this, m_listHost, m_list, QMargins(9, 9, 9, 9)), this);
    m_load->setObjectName(QStringLiteral("offlinePaymentCadastroLoad"));
    m_load->setEmptyText(
        QStringLiteral("Nenhum cadastro local.\nToque em \"Novo cadastro\" para criar PIX "
                       "ou conta bancaria."));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(reload()); });
    outer->addWidget(m_load, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    m_newButton = new QPushButton(QStringLiteral("Novo cadastro"), this);
    m_newButton->setObjectName(QStringLiteral("newPayee"));
    setButtonAppIcon(m_newButton, AppIcon::add, QString());
    // The tinted icon comes with an empty label; this button keeps its words beside the icon.
    m_newButton->setText(QStringLiteral("Novo cadastro"));
    bottom->addWidget(m_newButton);
    outer->addLayout(bottom);

    connect(m_newButton, &QPushButton::clicked, this, [this] { spawn(openForm(std::nullopt)); });
    connect(m_syncButton, &QToolButton::clicked, this, [this] { synchronize(); });
    rebuild();
    spawn(reload());
}

OfflinePaymentCadastroScreen::~OfflinePaymentCadastroScreen() = default;

void OfflinePaymentCadastroScreen::message(const QString& text) {
    SnackBar::show(this, text);
}

OwnedTask<void> OfflinePaymentCadastroScreen::reload() {
    m_loading = true;
    m_erro.reset();
    rebuild();
    // Each read takes the next number and may touch the page only while it is still the latest. If
    // reads 4 and 5 overlap, read 4 resumes, sees m_carga at 5 and returns without changing
    // m_payees, m_erro or m_loading, whichever of them finishes first.
    const int carga = ++m_carga;
    bool failed = false;
    QList<OfflinePagamentoRecord> payees;
    try {
        payees = co_await m_service->listLocal();
    } catch (...) {
        failed = true;
    }
    if (carga != m_carga) co_return;  // closed, or a later reload runs
    // Payees that could not be read keep what was shown and say so; they are never "Nenhum
    // cadastro local.".
    if (failed)
        m_erro = loadFailedMessage(QStringLiteral("os cadastros PIX/conta"));
    else
        m_payees = payees;
    m_loading = false;
    rebuild();
}

void OfflinePaymentCadastroScreen::rebuild() {
    clearOfflineList(m_list);
    // Comes before the return for an empty list, so the button follows m_loading there too. While
    // a read or a refresh is under way it cannot be clicked to start another.
    m_syncButton->setEnabled(!m_loading);
    m_load->setState(LoadState::from(m_loading, m_erro, m_payees));
    // Loading, no payee and a failed read are the load view's faces around the list.
    if (m_payees.isEmpty()) return;
    const OfflineCardDecoration card = OfflineTheme::cardBorder();
    for (const OfflinePagamentoRecord& p : m_payees) {
        auto* row = new QFrame(m_listHost);
        row->setObjectName(QStringLiteral("payeeCard"));
        row->setStyleSheet(card.styleSheet(QStringLiteral("QFrame#payeeCard")));
        auto* h = new QHBoxLayout(row);
        auto* text = new QPushButton(row);
        text->setObjectName(QStringLiteral("payeeTap"));
        text->setFlat(true);
        text->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        QString subtitle = p.displaySubtitle();
        // The suffix marks the payees that tapPayee lets the user edit; those without it are
        // server copies.
        if (p.pendingSync) subtitle += QStringLiteral(" · pendente sync");
        text->setText(p.nomeCompleto + QLatin1Char('\n') + subtitle);
        // Without this, a screen reader would take the button's two-line text, subtitle included,
        // as its name.
        text->setAccessibleName(p.nomeCompleto);
        h->addWidget(text, 1);
        auto* trailing = new QToolButton(row);
        // The trailing button and the card's text lead to the same result: in selection mode
        // tapPayee passes on to choosePayee, and otherwise both call tapPayee. Only the icon and
        // tip differ.
        if (isSelectionMode()) {
            trailing->setObjectName(QStringLiteral("linkPayee"));
            setButtonAppIcon(trailing, AppIcon::link, QStringLiteral("Vincular ao fornecedor"));
            connect(trailing, &QToolButton::clicked, this, [this, p] { spawn(choosePayee(p)); });
        } else {
            trailing->setObjectName(QStringLiteral("editPayee"));
            setButtonAppIcon(trailing, AppIcon::chevronRight, QStringLiteral("Editar cadastro"));
            connect(trailing, &QToolButton::clicked, this, [this, p] { spawn(tapPayee(p)); });
        }
        h->addWidget(trailing);
        connect(text, &QPushButton::clicked, this, [this, p] { spawn(tapPayee(p)); });
        m_list->addWidget(row);
    }
    // Takes up the spare height below the cards, so a short list stays at the top and is not
    // spread over the page.
    m_list->addStretch(1);
    // The cards are made after the page's bar and its "Novo cadastro".
    chainTabsInReadingOrder(this);
}

OwnedTask<void> OfflinePaymentCadastroScreen::tapPayee(OfflinePagamentoRecord payee) {
    // Tested before pendingSync, so a server copy can still be picked for a supplier although it
    // cannot be edited here.
    if (isSelectionMode()) {
        co_await choosePayee(payee);
        co_return;
    }
    // Server copies come with the snapshot and are changed only online.
    if (!payee.pendingSync) {
        message(QStringLiteral("Cadastro online: altere pela versão online."));
        co_return;
    }
    co_await openForm(payee);
}

OwnedTask<void> OfflinePaymentCadastroScreen::choosePayee(OfflinePagamentoRecord payee) {
    // A link needs a positive supplier id. With none, or with 0, nothing is written and the dialog
    // stays open.
    if (!m_supplierId || *m_supplierId <= 0) co_return;
    try {
        // The link is written before anyone hears of the choice. If it fails, the user sees the
        // reason, the dialog stays open, and neither m_onSelected nor m_chosen is touched.
        co_await m_service->linkSupplier(payee.id, *m_supplierId);
    } catch (...) {
        message(userFacingError(std::current_exception()));
        co_return;
    }
    if (m_onSelected) m_onSelected(payee);
    // Set before accept(), because closing the dialog lets openOfflinePaymentCadastro go on and
    // read chosen().
    m_chosen = payee;
    accept();
}

OwnedTask<void> OfflinePaymentCadastroScreen::openForm(std::optional<OfflinePagamentoRecord> payee) {
    // Only picks the closing message; saving works the same way for a new payee and an edited one.
    const bool isNew = !payee;
    std::optional<OfflinePagamentoRecord> saved =
        co_await OfflinePaymentFormDialog::ask(this, *m_service, payee);
    // Cancelling the form leaves the list as it is, with no reload and no message.
    if (!saved) co_return;
    // With a supplier id such as 12, the payee just saved is linked at once and the dialog closes,
    // so no reload is needed. With none, or with 0, the screen stays open and the list is read
    // again.
    if (m_supplierId && *m_supplierId > 0) {
        co_await choosePayee(*saved);
        co_return;
    }
    co_await reload();
    message(isNew ? QStringLiteral("Cadastro salvo offline.") : QStringLiteral("Cadastro atualizado."));
}

// Returns as soon as the refresh is started; the rest happens in callbacks: refresh from the
// server, then reload, then the result message. m_loading is set by hand because reload begins
// only after the server has answered, and the sync button must be off from the first moment.
void OfflinePaymentCadastroScreen::synchronize() {
    m_loading = true;
    rebuild();
    // Both helpers are copied into the callbacks, since this function's locals are gone by the
    // time the tasks finish.
    const auto ended = [this] {
        m_loading = false;
        rebuild();
    };
    // Shares the closing step with the success path, so the sync button is enabled again after an
    // error too.
    const auto failed = [this, ended](const std::exception_ptr& error) {
        message(userFacingError(error));
        ended();
    };
    spawn(
        this, offline_payment_cadastro_detail::refreshKeeping(m_service),
        [this, ended, failed](const OfflinePagamentoSyncResult& result) {
            // The list is read again before the message, so the text appears over the updated
            // cards. reload catches a failed read itself and shows it in the load view, so the
            // result message still follows in that case.
            spawn(
                this, reload(),
                [this, ended, result] {
                    // fromLocalCache decides first: when it is set, the count is not shown and the
                    // user is asked to check login and connection. Otherwise a count of 3 gives "3
                    // cadastro(s) PIX/conta enviado(s).".
                    message(
                        result.fromLocalCache
                            ? QStringLiteral("Servidor nao retornou cadastros. Verifique login e conexao.")
                            : QString::number(result.count) +
                                  QStringLiteral(" cadastro(s) PIX/conta enviado(s)."));
                    ended();
                },
                failed);
        },
        failed);
}

// Gives the chosen payee, or nothing when the dialog is closed without a choice or is gone before
// it can be asked. onSelected is called during the dialog's life, ahead of this return.
OwnedTask<std::optional<OfflinePagamentoRecord>> openOfflinePaymentCadastro(
    QWidget* context, std::optional<qint64> supplierId,
    std::function<void(const OfflinePagamentoRecord&)> onSelected) {
    QPointer<OfflinePaymentCadastroScreen> screen = new OfflinePaymentCadastroScreen(
        supplierId, std::move(onSelected), nullptr, context ? context->window() : nullptr);
    closeWithOwner(screen, context);
    screen->open();
    const bool finished = co_await awaitDialogFinished(screen.data());
    // The pointer is tested again after the wait, because the dialog may have been destroyed
    // together with the window that owns it.
    if (!finished || !screen) co_return std::nullopt;
    // Copied to a local before the screen is given up, so the returned value does not depend on
    // the dialog still existing.
    std::optional<OfflinePagamentoRecord> chosen = screen->chosen();
    screen->deleteLater();
    co_return chosen;
}

}  // namespace vk
