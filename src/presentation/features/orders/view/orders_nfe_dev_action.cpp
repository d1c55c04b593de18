/*
 * Issues an NF-e for one sale order in a single coroutine and builds the button that starts it.
 * The readiness answer comes first: an order that is not ready ends in a warning listing what is
 * pending, a ready one is confirmed and then issued behind a busy notice. Both server answers pass
 * through asMap before the rules of orders_nfe_dev read them, and long texts are shown through
 * scrollingText. The button follows the details controller's state and hands the coroutine the
 * order as it stands at the click.
 */
#include "presentation/features/orders/view/orders_nfe_dev_action.h"

#include "core/app_mode.h"
#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/features/orders/utils/orders_nfe_dev_rules.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/widgets/busy_notice.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace vk {

namespace orders_nfe_dev_action_detail {

// The answer as Qt values; the preview's values keep the text the server wrote ("100.0").
std::optional<QVariantMap> asMap(const std::optional<JsonObject>& answer) {
    // An absent answer stays absent instead of turning into an empty map, so the rules that read
    // it can tell the two apart.
    if (!answer) return std::nullopt;
    QVariantMap map = answer->toVariantMap();
    // Only a preview that is itself an object is rewritten; a missing, null or differently typed
    // one stays as toVariantMap gave it.
    if (map.value(QStringLiteral("preview")).typeId() == QMetaType::QVariantMap) {
        const JsonObject preview = answer->object("preview");
        QVariantMap texts;
        for (const QString& key : preview.keys()) {
            // The bytes need a name of their own: both calls below read through the pointer.
            const QByteArray k = key.toUtf8();
            // A null value leaves its key out of the map rather than entering it as a text.
            if (preview.variant(k.constData()).isNull()) continue;
            texts.insert(key, preview.text(k.constData()));
        }
        map.insert(QStringLiteral("preview"), texts);
    }
    return map;
}

// The text in a scrolling box, for long pending lists.
QWidget* scrollingText(const QString& text) {
    auto* area = new PageScrollArea;
    area->setObjectName(QStringLiteral("nfeDevText"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("nfeDevTextLabel"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    area->setWidget(label);
    // The box grows with its text up to a limit: a label 100 px high gives 108, one of 500 px
    // gives 320 and scrolls.
    area->setMinimumHeight(std::min(label->sizeHint().height() + 8, 320));
    return area;
}

}  // namespace orders_nfe_dev_action_detail

// The order number and the switch are taken by value, since the coroutine's frame must keep them
// across its waits. The data source is a reference and has to outlive the run.
OwnedTask<void> emitirNfeDev(QWidget* context, FiscalNfeDataSource& dataSource, QString orderNumber,
                             bool isSale, std::function<bool()> moduleEnabled) {
    namespace d = orders_nfe_dev_action_detail;
    // An empty std::function would throw when called, so it is tested before use.
    const bool enabled = moduleEnabled ? moduleEnabled() : Environment::nfeModuleEnabled();
    if (!enabled || !isSale || !context) co_return;
    const std::optional<QVariantMap> readiness = d::asMap(co_await dataSource.prontidaoPedido(orderNumber));
    if (!orders_nfe_dev::isReady(readiness)) {
        VarkenDialogOptions options;
        options.type = VarkenDialogType::warning;
        options.title = QStringLiteral("NF-e — pendencias");
        options.details = d::scrollingText(orders_nfe_dev::pendingText(readiness));
        options.actions = {VarkenDialogAction{QStringLiteral("OK"), true, true}};
        co_await showVarkenDialog(context, options);
        co_return;
    }
    const bool go = co_await showConfirmActionDialog(context, QStringLiteral("Emitir NF-e (DEV homolog)"),
                                                     orders_nfe_dev::confirmText(readiness),
                                                     QStringLiteral("Emitir"), QStringLiteral("Cancelar"));
    if (!go) co_return;
    // Nothing but the answer closes it.
    const QPointer<BusyNotice> issuing = new BusyNotice(context->window(), QStringLiteral("nfeDevIssuing"),
                                                        QStringLiteral("Emitindo NF-e..."));
    closeWithOwner(issuing, context);
    issuing->open();
    const std::optional<QVariantMap> answer = d::asMap(co_await dataSource.emitirPedido(orderNumber));
    // The notice may have been destroyed while the request was out; the QPointer then reads null.
    if (issuing) issuing->finish();
    const orders_nfe_dev::IssueOutcome outcome = orders_nfe_dev::readIssueAnswer(answer);
    VarkenDialogOptions options;
    // The dialog's type hangs on the exact title, so this literal and the title readIssueAnswer
    // gives must change together. Any other title shows as a success.
    options.type = outcome.title == u"Falha na emissao" ? VarkenDialogType::error : VarkenDialogType::success;
    options.title = outcome.title;
    options.details = d::scrollingText(outcome.content);
    if (outcome.documentId)
        options.actions.append(VarkenDialogAction{QStringLiteral("Ver documento"), QStringLiteral("doc")});
    // "OK" only closes the result: Escape answers it, as beside "Ver documento" it is no lone OK.
    options.actions.append(VarkenDialogAction{QStringLiteral("OK"), QStringLiteral("ok"), true, false, true});
    const QVariant chosen = co_await showVarkenDialog(context, options);
    // The id is tested again because the next line dereferences it.
    if (chosen.toString() != u"doc" || !outcome.documentId) co_return;
    const qint64 id = *outcome.documentId;
    // The page's builder gets a plain pointer and the id by copy, so it holds nothing of this
    // coroutine's frame.
    FiscalNfeDataSource* source = &dataSource;
    pushFiscalPage(
        context, QStringLiteral("NF-e #") + QString::number(id), [source, id](std::function<void()> close) {
            return new FiscalDocumentoDetailScreen(
                *source, id,
                [] { return AccessControl::isMasterOrGerente(std::nullopt) || AccessControl::isMaster(); },
                std::move(close));
        });
}

QList<QWidget*> orderNfeDevTopBarActions(OrdersDetailsScreen& screen, FiscalNfeDataSource& dataSource,
                                         std::function<bool()> moduleEnabled) {
    const bool enabled = moduleEnabled ? moduleEnabled() : Environment::nfeModuleEnabled();
    if (!enabled) return {};
    auto* button = new QPushButton(QStringLiteral("Emitir NF-e (DEV)"));
    button->setObjectName(QStringLiteral("ordersDetailsEmitirNfeDev"));
    button->setCursor(Qt::PointingHandCursor);
    OrdersDetailsController* controller = &screen.controller();
    const auto refresh = [button, controller] { button->setVisible(controller->isSaleOrder()); };
    refresh();
    // The button is the connection's context, so the lambda that uses it is dropped when the
    // button is destroyed.
    QObject::connect(controller, &OrdersDetailsController::stateChanged, button, refresh);
    FiscalNfeDataSource* source = &dataSource;
    // The order number and the sale test are read at the click, not when the button is built, as
    // the order may load in between.
    QObject::connect(button, &QPushButton::clicked, button, [button, controller, source, moduleEnabled] {
        spawn(button, emitirNfeDev(button, *source, controller->orderNumberParam(), controller->isSaleOrder(),
                                   moduleEnabled));
    });
    return {button};
}

}  // namespace vk
