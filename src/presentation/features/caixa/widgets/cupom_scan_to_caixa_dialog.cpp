/*
 * Asks for an order number and takes it on to its payment. openCupomScanToCaixa pauses the
 * scanners, waits for the dialog and then chooses: with a container the payment opens over the
 * current screen, without one the code is turned into a cash desk route and handed to the
 * Navigator. Both navigation functions build that route with cupomScanCaixaLocation and differ in
 * how they report trouble. The dialog itself only collects text, and its answer must be stored
 * before it closes, because the waiting coroutine reads it afterwards.
 */
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "core/async/owned_task.h"

#include "core/navigation/navigator.h"
#include "core/routing/route_location.h"
#include "core/time/clock.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/widgets/rounded_dialog_card.h"
#include "presentation/widgets/search_field_icon.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/qr_deep_link_navigation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace cupom_scan_to_caixa_dialog_detail {

// Lifts the scanners' pause however the dialog road ends.
struct PauseGuard {
    // The pause lasts exactly as long as this object, so an early return or an exception in the
    // coroutine that holds it lifts the pause as well.
    PauseGuard() { CupomWedgeDetector::setPaused(true); }
    ~PauseGuard() { CupomWedgeDetector::setPaused(false); }
    // A copy would lift the pause when it was destroyed, while the first guard was still in use.
    PauseGuard(const PauseGuard&) = delete;
    PauseGuard& operator=(const PauseGuard&) = delete;
};

}  // namespace cupom_scan_to_caixa_dialog_detail

CupomScanToCaixaDialog::CupomScanToCaixaDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cupomScanToCaixaDialog"));
    setWindowTitle(QStringLiteral("Abrir pedido no caixa"));
    QFrame* card = makeRoundedDialogCard(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Abrir pedido no caixa"));
    title->setObjectName(QStringLiteral("cupomScanTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);

    auto* hint =
        new QLabel(QStringLiteral("Digite o número do pedido (ex.: 4000). Com o leitor USB, basta bipar o "
                                  "cupom em qualquer tela após o "
                                  "login — a confirmação de pagamento abre na hora."));
    hint->setObjectName(QStringLiteral("cupomScanHint"));
    hint->setWordWrap(true);
    hint->setFixedWidth(440);
    hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    column->addWidget(hint);

    auto* caption = new QLabel(QStringLiteral("Número do pedido"));
    caption->setObjectName(QStringLiteral("cupomScanCaption"));
    column->addWidget(caption);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("cupomScanField"));
    m_field->setPlaceholderText(QStringLiteral("Ex.: 4000"));
    // The receipt's picture at the field's start; a picture, not a button of its own.
    auto* receipt = new SearchFieldIcon(m_field, style()->standardIcon(QStyle::SP_FileIcon));
    receipt->setAccessibleName(QStringLiteral("Cupom"));
    m_field->setFixedWidth(440);
    // Ties the caption to the field, so assistive tools can name the field by it.
    caption->setBuddy(m_field);
    column->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_cancel->setObjectName(QStringLiteral("cupomScanCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise: with the focus on
    // "Cancelar", Enter would then cancel instead of opening the payment.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_open = new QPushButton(QStringLiteral("Abrir pagamento"));
    m_open->setObjectName(QStringLiteral("cupomScanOpen"));
    m_open->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Enter in the field (the reader's last key too) opens the payment, once: the field leaves
    // its Enter to the default button.
    m_open->setAutoDefault(false);
    m_open->setDefault(true);
    m_open->setStyleSheet(QStringLiteral("font-weight: 700;"));
    connect(m_open, &QPushButton::clicked, this, &CupomScanToCaixaDialog::submit);
    buttons->addWidget(m_open);
    column->addLayout(buttons);
}

void CupomScanToCaixaDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_field->setFocus();
    // Again once the window is up: the first focus may land before it can take it.
    const QPointer<QLineEdit> field(m_field);
    // The timer is dropped if the dialog is destroyed first, and the guarded pointer covers the
    // field itself.
    QTimer::singleShot(0, this, [field] {
        if (field) field->setFocus();
    });
}

// Empty or blank text does nothing and leaves the dialog open. The answer is set before accept,
// since closing lets the waiting coroutine go on and read it; this is the only place that sets it,
// so every other way out leaves none.
void CupomScanToCaixaDialog::submit() {
    const QString text = m_field->text().trimmed();
    if (text.isEmpty()) return;
    m_answer = text;
    accept();
}

// open() returns at once and the coroutine waits for the end, so no nested event loop runs. The
// dialog is held by a QPointer because its parent window can delete it during the wait.
OwnedTask<std::optional<QString>> showCupomScanToCaixaDialog(QWidget* context) {
    QPointer<CupomScanToCaixaDialog> dialog =
        new CupomScanToCaixaDialog(context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    std::optional<QString> answer;
    // When the dialog is already gone the answer stays empty, just like a cancel. Otherwise it is
    // freed later rather than here, as this code may be running from one of the dialog's own
    // signals.
    if (dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

OwnedTask<void> openCupomScanToCaixa(QWidget* contextWidget,
                                     std::shared_ptr<const CaixaPaymentByCodeContainer> ref) {
    // Held to the end, also when the road ends with its screen.
    const cupom_scan_to_caixa_dialog_detail::PauseGuard pause;
    const std::optional<QString> answer = co_await showCupomScanToCaixaDialog(contextWidget);
    if (!contextWidget || !answer || answer->trimmed().isEmpty()) co_return;
    // Without the container there is nothing to run the payment with in place, so the cash desk
    // route takes over.
    if (!ref) {
        co_await navigateCupomScanToCaixa(contextWidget, *answer);
        co_return;
    }
    CaixaPaymentByCodeOptions options;
    options.ref = std::move(ref);
    // Awaited rather than started and left, so the scanners stay paused through the payment and
    // not just through the dialog.
    co_await openCaixaPaymentByCode(contextWidget, *answer, std::move(options));
}

// Any older "_scan" is dropped and the new one goes last, so the route carries exactly one. A
// resolved query of p=1 and _scan=5 with nowMs 900 becomes p=1 and _scan=900; the path and the
// order of the other items stay.
QString cupomScanCaixaLocation(const QString& code, qint64 nowMs) {
    const std::optional<QString> route = resolveQrCodeToAppRoute(code);
    if (!route || route->isEmpty()) return {};
    const RouteLocation location(*route);
    QueryItems query;
    for (const auto& item : location.query())
        if (item.first != QLatin1String("_scan")) query.append(item);
    query.append({QStringLiteral("_scan"), QString::number(nowMs)});
    return buildLocation(location.path(), query);
}

QCoro::Task<void> navigateCupomScanToCaixa(QWidget* contextWidget, QString code) {
    const QPointer<QWidget> context(contextWidget);
    const QString location = cupomScanCaixaLocation(code, Clock::instance().now().toMSecsSinceEpoch());
    // With no widget to show messages over, nothing happens at all, not even for a recognised
    // code.
    if (!context) co_return;
    if (location.isEmpty()) {
        SnackBar::show(
            context.data(),
            QStringLiteral("Cupom/código não reconhecido. Use o número do pedido ou o QR PIX Varkendal."),
            4000);
        co_return;
    }
    try {
        Navigator* router = Navigator::instance();
        // Thrown so that a missing router ends in the same message as a failed go().
        if (!router) throw std::runtime_error("sem navegador");
        router->go(location);
    } catch (const std::exception& e) {
        // Checked again because going to the route may have removed the screen this widget
        // belonged to.
        if (context)
            SnackBar::show(context.data(),
                           QStringLiteral("Falha ao abrir o caixa: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> navigateCupomScanToCaixaWithRouter(Navigator& router, QString code) {
    const QString location = cupomScanCaixaLocation(code, Clock::instance().now().toMSecsSinceEpoch());
    // An unrecognised code ends here as quietly as a success, so the caller cannot tell the two
    // apart from the task.
    if (location.isEmpty()) co_return;
    router.go(location);
}

}  // namespace vk
