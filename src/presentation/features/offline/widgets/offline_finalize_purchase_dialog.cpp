/*
 * Shows the last step of an offline purchase: the order's summary, the payee and a final yes/no
 * question. The payees are loaded before any widget exists, and a failed load ends the flow
 * without a dialog. Once it is open, button clicks start coroutines that share one DialogState,
 * change it and call redraw() to update the labels. The dialog closes with the value "finalize"
 * after the operator confirms, and the awaiting function turns that value into a result. A hook,
 * when given, takes the place of the matching built-in step.
 */
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/selection_dialog.h"
#include "utils/coupon_preferences.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vk {

namespace offline_finalize_dialog_detail {

// Used for the dialog's payee line and for the rows of the selection list, so both read alike.
QString payeeText(const std::optional<OfflinePagamentoRecord>& payee) {
    if (!payee) return QStringLiteral("Nenhum pagamento selecionado");
    return payee->nomeCompleto + QStringLiteral(" · ") + payee->displaySubtitle();
}

// The details scroll only when the screen is too short for them. A scroll area keeps the
// height it was first given, so a longer payee or the error line pushed the cards under a scroll
// bar with room to spare on the screen: its height follows the details up to the cap, and the
// dialog grows with it.
class DetailsHeightFollower : public QObject {
  public:
    // Being a child of the scroll area, it lives as long as the area does and needs no other
    // owner. The first follow() sets a height at once if the viewport already has a width.
    DetailsHeightFollower(QScrollArea* scroll, QWidget* details, int cap)
        : QObject(scroll), m_scroll(scroll), m_details(details), m_cap(cap) {
        details->installEventFilter(this);
        scroll->viewport()->installEventFilter(this);
        follow();
    }

  protected:
    // A LayoutRequest on the details means their content changed, such as a longer payee or the
    // error line appearing. A viewport resize may change the width and so the wrapping of the
    // texts. Both events are passed on, not consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == m_details && event->type() == QEvent::LayoutRequest) ||
            (watched == m_scroll->viewport() && event->type() == QEvent::Resize))
            follow();
        return QObject::eventFilter(watched, event);
    }

  private:
    void follow() {
        const int width = m_scroll->viewport()->width();
        // Before the first layout there may be no width to measure against; the resize that brings
        // one calls this again.
        if (width <= 0) return;
        // Wrapped labels need more height when narrower, so the height for the current width is
        // asked first. The size hint is the fallback when the layout has no such height.
        int wanted = m_details->hasHeightForWidth() ? m_details->heightForWidth(width) : -1;
        if (wanted < 0) wanted = m_details->sizeHint().height();
        // The frame is added before the cap applies: details of 300 with a frame of 1 want 302,
        // and a cap of 240 leaves 240 and a scroll bar.
        const int height = std::min(wanted + 2 * m_scroll->frameWidth(), m_cap);
        // Setting the height resizes the viewport, which calls follow() again. Stopping when
        // nothing changed ends that loop.
        if (height == m_scroll->minimumHeight() && height == m_scroll->maximumHeight()) return;
        m_scroll->setMinimumHeight(height);
        m_scroll->setMaximumHeight(height);
        // A dialog grown for a longer text takes back the room when the text is shorter again.
        if (QWidget* dialog = m_scroll->window(); dialog && dialog->isVisible())
            QMetaObject::invokeMethod(
                dialog, [dialog] { dialog->resize(dialog->width(), dialog->minimumSizeHint().height()); },
                Qt::QueuedConnection);
    }

    QScrollArea* m_scroll;
    QWidget* m_details;
    // The greatest height in pixels, scroll area frame included.
    int m_cap;
};

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("offlineFinalizeCard"));
    return frame;
}

// The dialog's live state: what the operator chose and the error under the payee.
struct DialogState {
    // The last list that loaded; refreshPagamentos() keeps it when a reload fails.
    QList<OfflinePagamentoRecord> payees;
    std::optional<OfflinePagamentoRecord> chosen;
    QString error;
    // Settled once before the dialog is built and not changed while it is open.
    bool requirePayee = false;
    // True while the yes/no question is open, so that a second press of "Finalizar" does not ask
    // again.
    bool busy = false;
    // The labels belong to the dialog and stay null until it is built, which redraw() allows for.
    QLabel* payeeLabel = nullptr;
    QLabel* errorLabel = nullptr;

    // Nothing watches the fields, so code that changes the choice or the error has to call this
    // afterwards. An empty error hides its line.
    void redraw() const {
        if (payeeLabel) payeeLabel->setText(payeeText(chosen));
        if (errorLabel) {
            errorLabel->setText(error);
            errorLabel->setVisible(!error.isEmpty());
        }
    }
};

// The parameters are values because the coroutine is suspended while the list is open. A host that
// is already gone counts as no choice.
OwnedTask<std::optional<OfflinePagamentoRecord>> defaultPick(QPointer<QWidget> host,
                                                             QList<OfflinePagamentoRecord> payees) {
    if (!host) co_return std::nullopt;
    SelectionDialogOptions<OfflinePagamentoRecord> options;
    options.pageSize = 50;
    options.itemLabel = [](const OfflinePagamentoRecord& p) { return payeeText(p); };
    // The selection dialog expects a task that loads its items, so the list at hand is wrapped in
    // one that has nothing to wait for. The lambda captures nothing; the items live in the
    // coroutine as its own parameter.
    auto ready = [](QList<OfflinePagamentoRecord> items) -> QCoro::Task<QList<OfflinePagamentoRecord>> {
        co_return items;
    };
    co_return co_await showSelectionDialog<OfflinePagamentoRecord>(
        host, ready(std::move(payees)), QStringLiteral("Selecionar pagamento"), std::move(options));
}

// Owned by the dialog whose labels the state holds.
OwnedTask<void> refreshPagamentos([[maybe_unused]] QPointer<VarkenDialog> dialog,
                                  std::shared_ptr<DialogState> st,
                                  std::shared_ptr<OfflinePagamentoService> service) {
    QList<OfflinePagamentoRecord> payees;
    // A failed reload is not reported: the earlier list stays in use, so the operator can still
    // pick from it.
    try {
        payees = co_await service->listLocal();
    } catch (...) {
        payees = st->payees;
    }
    st->payees = payees;
    // Matches the choice by id to pick up edited data. With id 7 chosen, a list of 3 and 7 gives
    // the fresh record 7, while a list of 3 and 9 leaves no choice.
    if (st->chosen) {
        std::optional<OfflinePagamentoRecord> same;
        for (const OfflinePagamentoRecord& p : payees)
            if (p.id == st->chosen->id) same = p;
        st->chosen = same;
    }
}

OwnedTask<void> pickPayment(QPointer<VarkenDialog> dialog, std::shared_ptr<DialogState> st,
                            OfflineFinalizeDialogHooks hooks) {
    // An empty list would open a picker with nothing in it, so the operator is told what to do
    // instead.
    if (st->payees.isEmpty()) {
        st->error = QStringLiteral(
            "Nenhum cadastro PIX/conta local. Crie um cadastro ou atualize os materiais "
            "nas Configuracoes (com internet).");
        st->redraw();
        co_return;
    }
    std::optional<OfflinePagamentoRecord> chosen;
    if (hooks.pick)
        chosen = co_await hooks.pick(st->payees);
    else
        chosen = co_await defaultPick(QPointer<QWidget>(dialog.data()), st->payees);
    // Leaving the picker without a choice keeps the earlier payee and any error as they were.
    if (!chosen) co_return;
    st->chosen = chosen;
    st->error.clear();
    st->redraw();
}

// The list is reloaded even when the screen returns nothing, as records may have changed there.
OwnedTask<void> openCadastro(QPointer<VarkenDialog> dialog, std::shared_ptr<DialogState> st,
                             OfflineFinalizeDialogHooks hooks,
                             std::shared_ptr<OfflinePagamentoService> service, qint64 supplierId) {
    std::optional<OfflinePagamentoRecord> returned;
    if (hooks.openCadastro)
        returned = co_await hooks.openCadastro(supplierId);
    else
        returned = co_await openOfflinePaymentCadastro(dialog.data(), supplierId, {});
    co_await refreshPagamentos(dialog, st, service);
    // Must follow the refresh, which would clear a payee it does not find in the list. Set
    // afterwards, the returned record stands even if the reload failed.
    if (returned) {
        st->chosen = returned;
        st->error.clear();
    }
    st->redraw();
}

OwnedTask<void> confirmFinalize(QPointer<VarkenDialog> dialog, std::shared_ptr<DialogState> st,
                                OfflineFinalizeDialogHooks hooks, OfflineFinalizeDialogRequest request) {
    // A record with neither PIX nor an account counts as no payee. This matters when a payee is
    // required; otherwise the purchase may go on without one.
    const bool hasPayee = st->chosen && (st->chosen->hasPix() || st->chosen->hasConta());
    if (st->requirePayee && !hasPayee) {
        st->error = QStringLiteral("Selecione PIX ou conta bancaria para finalizar a compra.");
        st->redraw();
        co_return;
    }
    if (st->busy) co_return;
    // Set before the first suspension, so no other click can slip in between the check and the
    // flag. It is released on either answer, so after a "Não" the operator can try again.
    st->busy = true;
    const QString title = QStringLiteral("Confirmar finalização");
    const QString message = offlineFinalizeConfirmMessage(request);
    bool yes = false;
    if (hooks.confirm)
        yes = co_await hooks.confirm(title, message);
    else
        yes = co_await showConfirmActionDialog(dialog.data(), title, message,
                                               QStringLiteral("Sim, finalizar"), QStringLiteral("Não"));
    st->busy = false;
    if (!yes) co_return;
    VarkenDialogAction done;
    done.label = QStringLiteral("Finalizar");
    // Must match the text compared at the end of showOfflineFinalizePurchaseDialog(); any other
    // value would be taken as not finalized.
    done.value = QStringLiteral("finalize");
    dialog->closeWith(done);
}

}  // namespace offline_finalize_dialog_detail

QString offlineFinalizeConfirmMessage(const OfflineFinalizeDialogRequest& request) {
    QString text = QStringLiteral("Deseja finalizar a compra ") + request.orderLabel +
                   QStringLiteral("?\n\nFornecedor: ") + request.supplierName;
    // Restricted mode leaves the total out, as the order card in the dialog does.
    if (!request.restricted) text += QStringLiteral("\nTotal: ") + fmt::money(request.total);
    return text;
}

// A service given in the request is borrowed: its shared pointer has a deleter that does nothing,
// so the caller keeps ownership and must keep it alive while the dialog's handlers can run.
// Without one, a service is created here and freed with the last handler. The empty result stands
// for a cancelled, closed or failed dialog alike.
OwnedTask<std::optional<OfflineFinalizePurchaseDialogResult>> showOfflineFinalizePurchaseDialog(
    QWidget* context, OfflineFinalizeDialogRequest request, OfflineFinalizeDialogHooks hooks) {
    namespace d = offline_finalize_dialog_detail;
    // Kept alive by the buttons' handlers as long as they may run.
    std::shared_ptr<OfflinePagamentoService> service =
        request.pagamentoService ? std::shared_ptr<OfflinePagamentoService>(request.pagamentoService,
                                                                            [](OfflinePagamentoService*) {})
                                 : std::make_shared<OfflinePagamentoService>();
    if (!context) co_return std::nullopt;  // nothing to show it over
    // Shared with the handlers and the coroutines they start, which may still hold it after this
    // function has returned.
    auto st = std::make_shared<d::DialogState>();
    if (hooks.requirePayee)
        st->requirePayee = co_await hooks.requirePayee();
    else
        st->requirePayee = co_await CouponPreferences::getRequirePixOnPurchaseFinalize();
    std::exception_ptr falha;
    try {
        st->payees = co_await service->listLocal();
    } catch (...) {
        falha = std::current_exception();
    }
    // Taken as given, without looking it up in the loaded list; a later refresh matches it by id.
    st->chosen = request.initialPayee;
    // Without the stored payees the dialog would offer none and a new one for a payee that is
    // there: the purchase stays open and the operator is told.
    if (falha) {
        SnackBar::show(context, loadFailedMessage(QStringLiteral("os cadastros PIX/conta deste computador")),
                       4000, VarkenDialog::errorColor());
        co_return std::nullopt;
    }

    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QFrame* orderCard = d::card(details);
    auto* orderColumn = new QVBoxLayout(orderCard);
    // The label is rich text because of the bold tag, so the order label is escaped: a "<" in it
    // would otherwise be read as markup.
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(request.orderLabel.toHtmlEscaped()), orderCard);
    label->setObjectName(QStringLiteral("offlineFinalizeOrderLabel"));
    orderColumn->addWidget(label);
    auto* supplier = new QLabel(QStringLiteral("Fornecedor: ") + request.supplierName, orderCard);
    supplier->setWordWrap(true);
    orderColumn->addWidget(supplier);
    QString items = QStringLiteral("Itens: ") + QString::number(request.lineCount);
    if (!request.restricted) items += QStringLiteral(" · Total: ") + fmt::money(request.total);
    auto* itemsLabel = new QLabel(fmt::keepMoneyTogether(items), orderCard);
    itemsLabel->setObjectName(QStringLiteral("offlineFinalizeItems"));
    itemsLabel->setWordWrap(true);
    orderColumn->addWidget(itemsLabel);
    column->addWidget(orderCard);

    column->addWidget(new QLabel(QStringLiteral("<b>Pagamento</b>"), details));
    QFrame* payCard = d::card(details);
    auto* payColumn = new QVBoxLayout(payCard);
    auto* payRow = new QHBoxLayout;
    auto* payIcon = new QLabel(payCard);
    payIcon->setPixmap(appIconPixmap(AppIcon::wallet, details->palette().color(QPalette::WindowText), 20,
                                     details->devicePixelRatioF()));
    payRow->addWidget(payIcon);
    st->payeeLabel = new QLabel(payCard);
    st->payeeLabel->setObjectName(QStringLiteral("offlineFinalizePayee"));
    st->payeeLabel->setWordWrap(true);
    payRow->addWidget(st->payeeLabel, 1);
    payColumn->addLayout(payRow);
    // Side by side while the dialog has the width, one under the other when it has not: two
    // buttons in a row would widen the details past the dialog, under its scroll bar.
    auto* buttons = new FlowLayout(nullptr, 8);
    auto* pickButton = new QPushButton(QStringLiteral("Selecionar PIX/Conta"), payCard);
    pickButton->setObjectName(QStringLiteral("offlineFinalizePick"));
    pickButton->setIcon(appIcon(AppIcon::search, details->palette().color(QPalette::ButtonText), 18));
    auto* cadastroButton = new QPushButton(QStringLiteral("Cadastro PIX/Conta"), payCard);
    cadastroButton->setObjectName(QStringLiteral("offlineFinalizeCadastro"));
    cadastroButton->setIcon(appIcon(AppIcon::wallet, details->palette().color(QPalette::ButtonText), 18));
    buttons->addWidget(pickButton);
    buttons->addWidget(cadastroButton);
    payColumn->addLayout(buttons);
    column->addWidget(payCard);

    if (st->requirePayee) {
        auto* note = new QLabel(
            QStringLiteral("Pagamento obrigatorio para finalizar (mesma regra da compra online)."), details);
        note->setWordWrap(true);
        QFont small = note->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        note->setFont(small);
        column->addWidget(note);
    }
    st->errorLabel = new QLabel(details);
    st->errorLabel->setObjectName(QStringLiteral("offlineFinalizeError"));
    st->errorLabel->setWordWrap(true);
    QFont italic = st->errorLabel->font();
    italic.setItalic(true);
    italic.setPointSizeF(italic.pointSizeF() * 0.9);
    st->errorLabel->setFont(italic);
    st->errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    column->addWidget(st->errorLabel);
    // Needs both labels in place: it writes the initial payee and hides the still empty error
    // line.
    st->redraw();

    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Finalizar compra");
    options.icon = appIcon(AppIcon::shoppingCart,
                           VarkenDialog::defaultAccent(VarkenDialogType::payment, context->palette()),
                           VarkenDialog::iconSize(VarkenDialogType::payment));
    options.details = details;
    // Scrolls on a short screen instead of pushing the actions off it.
    if (const QScreen* screen = context->screen())
        options.detailsMaxHeight = std::max(240, screen->availableGeometry().height() - 260);
    // "Cancelar" carries a null value, which is how the action handler below tells it from
    // "Finalizar".
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Finalizar"), QStringLiteral("finalize"), true, false}};

    auto* dialog = new VarkenDialog(options, context);
    // Found by object name; if there is no such scroll area, the details keep the height the
    // dialog gives them. The follower belongs to the scroll area, so the pointer need not be kept.
    if (auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("varkenDialogDetailsScroll")))
        new d::DetailsHeightFollower(scroll, details, options.detailsMaxHeight.value_or(QWIDGETSIZE_MAX));
    // The dialog has to outlive its closing, because how it was closed and with which value is
    // read after the wait. deleteLater() at the end frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setBarrierDismissible(false);
    QPointer<VarkenDialog> guard(dialog);
    dialog->setActionHandler([guard, st, hooks, request](const VarkenDialogAction& action) {
        if (!guard) return;
        if (action.value.isNull()) {
            guard->closeWith(action);  // "Cancelar": no result
            return;
        }
        // Pressing "Finalizar" does not close the dialog by itself. confirmFinalize() checks the
        // payee, asks the question and closes it on a yes.
        spawn(offline_finalize_dialog_detail::confirmFinalize(guard, st, hooks, request));
    });
    // What the handlers need is captured by value, since the spawned coroutines go on after the
    // click has returned.
    QObject::connect(pickButton, &QPushButton::clicked, dialog, [guard, st, hooks] {
        spawn(offline_finalize_dialog_detail::pickPayment(guard, st, hooks));
    });
    QObject::connect(cadastroButton, &QPushButton::clicked, dialog,
                     [guard, st, hooks, service, id = request.supplierId] {
                         spawn(offline_finalize_dialog_detail::openCadastro(guard, st, hooks, service, id));
                     });
    // A dialog may close before it is awaited (an answer given at once): remember it.
    auto closed = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog, [closed](int) { *closed = true; });
    dialog->open();
    // Runs before the wait, so it may already answer or close the dialog. The closed flag is
    // therefore read after it, and waiting is skipped if the dialog has finished.
    if (hooks.shown) hooks.shown(dialog);
    bool finished = *closed;
    if (!finished && guard) finished = co_await awaitDialogFinished(dialog);
    std::optional<OfflineFinalizePurchaseDialogResult> result;
    // All conditions must hold: the dialog finished, still exists, was closed through an action,
    // and that action was "finalize". Anything else leaves the result empty.
    if (finished && guard && guard->closedByAction() && guard->chosenValue().toString() == u"finalize") {
        OfflineFinalizePurchaseDialogResult r;
        r.confirmed = true;
        // May be empty when no payee was required, so callers have to check it even on a confirmed
        // result.
        r.payment = st->chosen;
        result = r;
    }
    if (guard) guard->deleteLater();
    co_return result;
}

}  // namespace vk
