/*
 * Lists the payees waiting to be sent and lets the operator review, link or leave out each one.
 * The page has no partial updates: rebuild redraws the whole list from m_pending, m_loading,
 * m_busy, m_status and m_erro, so a change to one of these shows only after the next rebuild.
 * Reviews and links turn the buttons off through setBusy while they wait, and the queue is read
 * again after a review, a successful link or a dismissal. The service is held by shared_ptr
 * because work started here can outlast the dialog.
 */
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/controller/offline_payee_follow_ups.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/features/offline/widgets/offline_pagamento_send_flow.h"
#include "presentation/state/load_state.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace vk {

OfflinePagamentosSyncScreen::OfflinePagamentosSyncScreen(SalesLocalDataSource* dataSource, QWidget* parent)
    : QDialog(parent), m_service(std::make_shared<OfflinePagamentoService>(dataSource)) {
    setObjectName(QStringLiteral("offlinePagamentosSyncScreen"));
    setWindowTitle(QStringLiteral("Enviar cadastros PIX / Conta"));
    applyThemeTo(*this, OfflineTheme::theme());
    resize(760, 620);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);
    // The cards sit on the page's own dark surface, not on the scroll area's light default.
    m_load = new LoadStateView(makeOfflineListScroll(this, m_listHost, m_list, QMargins(9, 9, 9, 9)), this);
    m_load->setObjectName(QStringLiteral("offlinePagamentosSyncLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum cadastro PIX/conta aguardando envio."));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(reload()); });
    outer->addWidget(m_load, 1);
    // m_loading starts out true, so this first draw already asks for the loading face.
    rebuild();
    spawn(reload());
}

OfflinePagamentosSyncScreen::~OfflinePagamentosSyncScreen() = default;

OwnedTask<void> OfflinePagamentosSyncScreen::reload() {
    m_loading = true;
    m_erro.reset();
    rebuild();
    // Numbers the reads so that only the latest one may change the page. If read 1 is still
    // waiting when read 2 starts, m_carga is 2; read 1 then finds 1 != 2 and leaves, and read 2
    // clears m_loading when it ends.
    const int carga = ++m_carga;
    bool failed = false;
    // The result stays in a local until the number has been checked, so an overtaken read cannot
    // overwrite m_pending.
    QList<OfflinePagamentoRecord> pending;
    try {
        pending = co_await m_service->listPendingForSync();
    } catch (...) {
        // The cause is dropped: whatever was thrown, the page shows the fixed text of
        // textoFalhaCarga.
        failed = true;
    }
    if (carga != m_carga) co_return;  // closed, or a later reload runs
    // A queue that could not be read keeps what was shown and says so; it is never "Nenhum
    // cadastro PIX/conta aguardando envio.".
    if (failed)
        m_erro = textoFalhaCarga();
    else
        m_pending = pending;
    m_loading = false;
    rebuild();
}

QString OfflinePagamentosSyncScreen::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("os cadastros PIX/conta aguardando envio"));
}

// Leaving status out erases the previous text, so setBusy(false) both frees the buttons and
// removes the line, and setBusy(true) alone disables the buttons without one.
void OfflinePagamentosSyncScreen::setBusy(bool busy, std::optional<QString> status) {
    m_busy = busy;
    m_status = std::move(status);
    rebuild();
}

void OfflinePagamentosSyncScreen::rebuild() {
    // Every label and button is made anew on each call, so no pointer to one of them may be kept
    // across a rebuild.
    clearOfflineList(m_list);
    m_load->setState(LoadState::from(m_loading, m_erro, m_pending));
    // Loading, nothing waiting and a failed read are the load view's faces around the list.
    if (m_pending.isEmpty()) return;
    // Nothing is sent from a list that is being read again or could not be read.
    const bool act = !m_busy && !m_loading && !m_erro;
    // The status line is part of the list and is therefore drawn only while at least one payee is
    // pending.
    if (m_status) {
        auto* status = new QLabel(*m_status, m_listHost);
        status->setObjectName(QStringLiteral("status"));
        status->setWordWrap(true);
        m_list->addWidget(status);
    }
    auto* lead = new QLabel(
        QStringLiteral("Revise cada cadastro como no modo online. Corrija CPF invalido ou duplicado antes "
                       "de enviar, ou escolha nao importar."),
        m_listHost);
    lead->setWordWrap(true);
    m_list->addWidget(lead);
    const OfflineCardDecoration card = OfflineTheme::cardBorder();
    for (const OfflinePagamentoRecord& p : m_pending) {
        auto* frame = new QFrame(m_listHost);
        frame->setObjectName(QStringLiteral("pendingCard"));
        frame->setStyleSheet(card.styleSheet(QStringLiteral("QFrame#pendingCard")));
        auto* v = new QVBoxLayout(frame);
        auto* name = new QLabel(p.nomeCompleto, frame);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        v->addWidget(name);
        v->addWidget(new QLabel(p.displaySubtitle(), frame));
        auto* buttons = new QHBoxLayout();
        auto* send = new QPushButton(QStringLiteral("Revisar e enviar"), frame);
        auto* link = new QPushButton(QStringLiteral("Vincular existente"), frame);
        auto* skip = new QPushButton(QStringLiteral("Nao importar"), frame);
        for (QPushButton* b : {send, link, skip}) {
            b->setEnabled(act);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        v->addLayout(buttons);
        // The handlers copy the payee, because a reload replaces m_pending while the review or
        // link is still running.
        connect(send, &QPushButton::clicked, this, [this, p] { spawn(revisarEEnviar(p)); });
        connect(link, &QPushButton::clicked, this, [this, p] { spawn(vincularExistente(p)); });
        connect(skip, &QPushButton::clicked, this, [this, p] { naoImportar(p); });
        m_list->addWidget(frame);
    }
    auto* all = new QPushButton(
        QStringLiteral("Revisar todos (") + QString::number(m_pending.size()) + QLatin1Char(')'), m_listHost);
    all->setObjectName(QStringLiteral("reviewAll"));
    all->setEnabled(act);
    connect(all, &QPushButton::clicked, this, [this] { spawn(revisarTodos()); });
    m_list->addWidget(all);
    m_list->addStretch(1);
}

// Returns false when the flow ends without an id, and throws when it fails; in both cases the list
// has been read again and the page is usable first.
OwnedTask<bool> OfflinePagamentosSyncScreen::review(OfflinePagamentoRecord payee) {
    setBusy(true, QStringLiteral("Revisando ") + payee.nomeCompleto + QStringLiteral("…"));
    std::exception_ptr failure;
    std::optional<qint64> id;
    // The exception is kept for later because co_await is not allowed inside a catch handler, and
    // the reload below has to run after a failure as well.
    try {
        id = co_await revisarEEnviarPagamentoOffline(
            this, payee, m_service,
            QStringLiteral("Revisar cadastro (") + payee.nomeCompleto + QLatin1Char(')'));
    } catch (...) {
        failure = std::current_exception();
    }
    // Reads the queue while m_busy is still set, so the buttons come back only with the fresh
    // list. revisarTodos relies on m_pending being up to date when this coroutine ends.
    co_await reload();
    setBusy(false);
    if (failure) std::rethrow_exception(failure);
    co_return id.has_value();
}

OwnedTask<void> OfflinePagamentosSyncScreen::revisarEEnviar(OfflinePagamentoRecord payee) {
    co_await review(payee);
}

OwnedTask<void> OfflinePagamentosSyncScreen::revisarTodos() {
    while (true) {
        // Asks the service in each round and does not walk m_pending, which review replaces. With
        // payees 7, 8 and 9 waiting, sending 7 leaves 8 and 9 and the loop goes on; cancelling 8
        // leaves it in m_pending, so the run ends and 9 is not offered.
        const QList<OfflinePagamentoRecord> waiting = co_await m_service->listPendingForSync();
        if (waiting.isEmpty()) co_return;
        const qint64 firstId = waiting.first().id;
        // A failure inside the review is rethrown from here and ends the run too. If only the
        // reload fails, m_pending keeps its old entries, the payee among them, and the check below
        // stops the loop.
        co_await review(waiting.first());
        // A review that leaves the payee waiting (the operator cancelled it) ends the run: the
        // same payee would otherwise be offered again at once.
        for (const OfflinePagamentoRecord& p : m_pending)
            if (p.id == firstId) co_return;
    }
}

OwnedTask<void> OfflinePagamentosSyncScreen::vincularExistente(OfflinePagamentoRecord payee) {
    setBusy(true);
    OfflinePayeeSend link;
    link.service = m_service;
    link.payee = payee;
    link.asker = this;
    // Failure comes back inside the outcome and not as an exception, so there are three cases: a
    // failure, no match (no id), and a link with its server id. Only the last changes the queue
    // shown, and only it reloads.
    const OfflinePayeeSendOutcome linked = co_await linkPayeeAndFollowUp(&WriteFollowUps::instance(), link);
    const std::exception_ptr failure = linked.failure;
    const std::optional<qint64> id = linked.serverId;
    if (!failure) {
        if (!id) {
            SnackBar::show(this, QStringLiteral("Nao encontramos cadastro equivalente no sistema online."));
        } else {
            SnackBar::show(this, QStringLiteral("Vinculado ao cadastro online #") + QString::number(*id) +
                                     QLatin1Char('.'));
            co_await reload();
        }
    }
    // Must come before the rethrow, or the buttons would stay disabled after a failed link.
    setBusy(false);
    if (failure) std::rethrow_exception(failure);
}

// Returns at once; the answer arrives in the callback. The payee is captured by value there, since
// the reference may no longer be valid when the operator answers.
void OfflinePagamentosSyncScreen::naoImportar(const OfflinePagamentoRecord& payee) {
    spawn(this,
          showConfirmActionDialog(
              this, QStringLiteral("Não importar cadastro?"),
              QStringLiteral("O cadastro de ") + payee.nomeCompleto +
                  QStringLiteral(" deixará de aparecer como pendente. Pedidos offline que usam este cadastro "
                                 "poderão precisar ser "
                                 "enviados sem PIX/conta."),
              QStringLiteral("Não importar"), QStringLiteral("Cancelar"), true),
          [this, payee](bool yes) {
              if (!yes) return;
              // The reload starts from the completion callback, so the queue is read after the
              // dismissal has been written.
              spawn(this, m_service->dismissFromSyncQueue(payee), [this] { spawn(this, reload()); });
          });
}

OwnedTask<void> openOfflinePagamentosSync(QWidget* context, SalesLocalDataSource* dataSource) {
    // The dialog can be destroyed during the wait, for instance together with its parent window;
    // the QPointer then reads null and deleteLater is skipped. A null context gives a dialog
    // without a parent.
    QPointer<OfflinePagamentosSyncScreen> screen =
        new OfflinePagamentosSyncScreen(dataSource, context ? context->window() : nullptr);
    closeWithOwner(screen, context);
    screen->open();
    co_await awaitDialogFinished(screen.data());
    if (screen) screen->deleteLater();
}

}  // namespace vk
