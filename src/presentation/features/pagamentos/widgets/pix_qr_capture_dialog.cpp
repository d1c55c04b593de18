/*
 * Shows a capture session's address as a QR code and hands back the key that arrives. The dialog
 * keeps the widgets and PixQrCaptureController keeps the session state: the first show and the
 * buttons start controller coroutines, and stateChanged leads to render(), which redraws from the
 * whole state. The controller is given the dialog as its Prompts, through which the operator is
 * asked about the main key and the dialog is finished. A close without a result abandons the
 * session, and so does destruction. showPixQrCaptureDialog wraps all this in one awaitable call.
 */
#include "presentation/features/pagamentos/widgets/pix_qr_capture_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/qr/qr_code.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/pagamentos/utils/pix_key_rules.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace pix_qr_capture_dialog_detail {

// These labels are also lookup keys: cancelButton() and newQrButton() find their buttons by this
// text. Changing a button's text at run time, as a countdown label would, could make the lookup
// miss, and render() would then skip that button.
const QString kCancelLabel = QStringLiteral("Cancelar solicitacao");
const QString kNewQrLabel = QStringLiteral("Gerar novo QR");

VarkenDialogOptions captureOptions() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Capturar chave PIX via QR Code");
    // Escape cancels the request as the button does: the phone's session is closed on the server.
    options.actions = {{kCancelLabel, QStringLiteral("cancel"), false, false, true},
                       {kNewQrLabel, QStringLiteral("new"), true, false}};
    return options;
}

QLabel* smallPrint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

}  // namespace pix_qr_capture_dialog_detail

PixQrCaptureDialog::PixQrCaptureDialog(SalesLocalDataSource& dataSource, qint64 usuarioId, QString documento,
                                       QWidget* parent)
    : VarkenDialog(pix_qr_capture_dialog_detail::captureOptions(), parent, DeferBuild{}) {
    namespace d = pix_qr_capture_dialog_detail;
    setObjectName(QStringLiteral("pixQrCaptureDialog"));
    m_controller = new PixQrCaptureController(dataSource, *this, usuarioId, std::move(documento), this);

    auto* content = new QWidget(this);
    // At most 360 wide: narrower when the dialog's body scrolls on a short screen, so nothing
    // lies under its scroll bar.
    content->setMaximumWidth(360);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(d::smallPrint(
        QStringLiteral("No celular, escolha o tipo da chave PIX, informe o valor e confirme. CPF e CNPJ "
                       "continuam sendo os do cadastro aqui no sistema."),
        content));

    // render() picks the pages by index, so the order in which they are added is fixed: 0 is the
    // loading bar, 1 the error, 2 the framed code.
    m_stack = new QStackedWidget(content);
    auto* loading = new QProgressBar(m_stack);
    loading->setObjectName(QStringLiteral("pixQrLoading"));
    // An empty range makes Qt draw a busy bar, as there is no measurable progress to show.
    loading->setRange(0, 0);
    loading->setTextVisible(false);
    loading->setFixedHeight(4);
    m_stack->addWidget(loading);
    m_error = new QLabel(m_stack);
    m_error->setObjectName(QStringLiteral("pixQrError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, themeOf(this).colors.error);
    m_error->setPalette(errorPalette);
    m_stack->addWidget(m_error);
    auto* frame = new QFrame(m_stack);
    frame->setObjectName(QStringLiteral("pixQrFrame"));
    // The code stays black on white in both looks: phone cameras read it best that way.
    frame->setStyleSheet(QStringLiteral("#pixQrFrame { background: white; border-radius: 12px; }"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    m_qr = new QLabel(frame);
    m_qr->setObjectName(QStringLiteral("pixQrImage"));
    m_qr->setFixedSize(220, 220);
    m_qr->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(m_qr, 0, Qt::AlignCenter);
    m_stack->addWidget(frame);
    column->addWidget(m_stack, 0, Qt::AlignHCenter);

    m_details = new QWidget(content);
    auto* detailsColumn = new QVBoxLayout(m_details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(6);
    m_status = new QLabel(m_details);
    m_status->setObjectName(QStringLiteral("pixQrStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    QFont statusFont = m_status->font();
    statusFont.setBold(true);
    statusFont.setStyleHint(QFont::Monospace);
    statusFont.setFamilies({statusFont.family(), QStringLiteral("DejaVu Sans Mono")});
    m_status->setFont(statusFont);
    detailsColumn->addWidget(m_status);
    // A poll the server did not answer; the next poll asks again.
    m_pollFailure = new QLabel(m_details);
    m_pollFailure->setObjectName(QStringLiteral("pixQrPollFailure"));
    m_pollFailure->setAlignment(Qt::AlignCenter);
    m_pollFailure->setWordWrap(true);
    m_pollFailure->hide();
    detailsColumn->addWidget(m_pollFailure);
    auto* hint = d::smallPrint(
        QStringLiteral("O cliente deve escanear este QR Code com a camera do celular."), m_details);
    hint->setAlignment(Qt::AlignCenter);
    detailsColumn->addWidget(hint);
    m_url = d::smallPrint(QString(), m_details);
    m_url->setObjectName(QStringLiteral("pixQrUrl"));
    m_url->setAlignment(Qt::AlignCenter);
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailsColumn->addWidget(m_url);
    column->addWidget(m_details);

    // The content goes into the options before build(), which the DeferBuild constructor left to
    // be called here. The connection and the first render() come after it, because render() also
    // sets the state of the buttons.
    mutableOptions().details = content;
    build();
    setBarrierDismissible(false);
    // Neither branch closes the dialog itself. "new" starts another session and leaves the dialog
    // open, and is ignored while one is still loading. Whatever else arrives is treated as a
    // cancel and goes to the controller; the closing is done in finish().
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toString() == QLatin1String("new")) {
            if (!m_controller->state().loading) spawn(m_controller, m_controller->iniciarSessao());
            return;
        }
        spawn(m_controller, m_controller->cancelar());
    });
    connect(m_controller, &PixQrCaptureController::stateChanged, this, [this] { render(); });
    // Draws the starting state by hand, since no stateChanged has reached this dialog yet.
    render();
}

PixQrCaptureDialog::~PixQrCaptureDialog() {
    // The controller is a QObject child, so it is still alive here and is deleted later by the
    // QObject base. Abandoning now matters because it holds a reference to this dialog as its
    // Prompts. After a close without a result this is a second call, as done() has already made
    // one.
    m_controller->abandon();
}

QPushButton* PixQrCaptureDialog::cancelButton() const {
    return actionButton(pix_qr_capture_dialog_detail::kCancelLabel);
}

QPushButton* PixQrCaptureDialog::newQrButton() const {
    return actionButton(pix_qr_capture_dialog_detail::kNewQrLabel);
}

void PixQrCaptureDialog::showEvent(QShowEvent* event) {
    VarkenDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again. Without the flag, hiding and
    // showing it would start a second session; later sessions come from the new-code button.
    if (m_started) return;
    m_started = true;
    spawn(m_controller, m_controller->iniciarSessao());
}

void PixQrCaptureDialog::done(int r) {
    // With a result in hand the session has done its work, so it is abandoned here just when there
    // is none, whichever way the dialog was closed.
    if (!m_result) m_controller->abandon();
    VarkenDialog::done(r);
}

void PixQrCaptureDialog::render() {
    const PixQrCaptureState& s = m_controller->state();
    // Loading wins over an error, and an error wins over an address. A state with none of the
    // three falls back to the loading page, so the code page is never shown without an address.
    const bool showQr = !s.loading && !s.error && s.url;
    m_stack->setCurrentIndex(s.loading ? 0 : (s.error ? 1 : (showQr ? 2 : 0)));
    if (s.error) m_error->setText(*s.error);
    // The address last drawn is remembered, so state changes that leave it alone, such as a new
    // status line, do not encode and draw the code again.
    if (showQr && *s.url != m_drawnUrl) {
        m_drawnUrl = *s.url;
        const qreal ratio = devicePixelRatioF();
        // Drawn in device pixels and then marked with the ratio: at 1.5 the image is fitted to 330
        // pixels and still takes up 220 logical ones, which fills the label without blurred
        // scaling.
        QImage image = qr::renderToFit(m_drawnUrl, static_cast<int>(220 * ratio));
        image.setDevicePixelRatio(ratio);
        m_qr->setPixmap(QPixmap::fromImage(image));
    }
    m_details->setVisible(showQr);
    m_status->setText(m_controller->statusLine());
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, m_controller->statusUrgent() ? themeOf(this).colors.error
                                                                              : QColor(0x00, 0x89, 0x7B));
    m_status->setPalette(statusPalette);
    // A failed poll has its own line and does not touch the page choice above, so the code stays
    // on screen to be scanned.
    m_pollFailure->setText(s.pollFailure.value_or(QString()));
    m_pollFailure->setVisible(s.pollFailure.has_value());
    QPalette failurePalette = m_pollFailure->palette();
    failurePalette.setColor(QPalette::WindowText, themeOf(this).colors.error);
    m_pollFailure->setPalette(failurePalette);
    m_url->setText(s.url.value_or(QString()));
    if (QPushButton* cancel = cancelButton()) cancel->setEnabled(!s.cancelling);
    if (QPushButton* again = newQrButton()) {
        // A new code is offered only when there is an error to recover from. Should the error
        // still be set while the next session loads, the button stays visible but disabled, in
        // line with the test in the action handler.
        again->setVisible(s.error.has_value());
        again->setEnabled(!s.loading);
    }
}

// Prompts asks for a QCoro::Task, while the coroutine itself is an OwnedTask. The strings are
// moved on by value, so the coroutine keeps its own copies while it waits for the answer.
QCoro::Task<bool> PixQrCaptureDialog::askMakeMain(QString key, QString type) {
    return askMakeMainOwned(std::move(key), std::move(type));
}

OwnedTask<bool> PixQrCaptureDialog::askMakeMainOwned(QString key, QString type) {
    auto* content = new QWidget;
    // Wrapped lines within the dialog's own width.
    content->setMaximumWidth(380);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        new QLabel(QStringLiteral("O cliente enviou a chave e ela foi cadastrada com sucesso."), content));
    auto* keyLabel = new QLabel(QStringLiteral("Chave: ") + formatarChaveExibicao(key, type), content);
    keyLabel->setObjectName(QStringLiteral("pixQrReceivedKey"));
    keyLabel->setTextFormat(Qt::PlainText);
    QFont bold = keyLabel->font();
    bold.setBold(true);
    keyLabel->setFont(bold);
    keyLabel->setWordWrap(true);
    column->addWidget(keyLabel);
    column->addWidget(new QLabel(QStringLiteral("Tipo: ") + rotuloTipoChavePix(type), content));
    auto* question =
        new QLabel(QStringLiteral("Deseja usar esta chave como chave PIX padrao (principal)?"), content);
    question->setWordWrap(true);
    column->addWidget(question);
    // Catches the labels added above without a variable of their own; unwrapped, their long
    // sentences would push against the maximum width.
    for (QLabel* label : content->findChildren<QLabel*>()) label->setWordWrap(true);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::success;
    options.title = QStringLiteral("Chave PIX recebida");
    options.details = content;
    // Escape keeps the key as it came, a plain one: it is already registered.
    options.actions = {{QStringLiteral("Nao, apenas cadastrar"), false, false, false, true},
                       {QStringLiteral("Sim, definir como padrao"), true, true, false}};
    const QVariant answer =
        co_await showVarkenDialog(this, std::move(options), VarkenDialogPriority::normal, false);
    // Just a real bool counts as an answer. An empty QVariant means no, and so does a string,
    // which toBool() alone could turn into true.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

void PixQrCaptureDialog::finish(std::optional<PixQrCaptureResult> result) {
    // Stored before closing, because done() looks at m_result to decide whether to abandon the
    // session. An empty result is the cancelled case and closes with false.
    m_result = std::move(result);
    closeWith({QString(), QVariant(m_result.has_value())});
}

bool PixQrCaptureDialog::isShown() const {
    return isVisible();
}

OwnedTask<std::optional<PixQrCaptureResult>> showPixQrCaptureDialog(QString documento, QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    qint64 usuarioId) {
    QPointer<PixQrCaptureDialog> dialog =
        new PixQrCaptureDialog(dataSource, usuarioId, std::move(documento), context);
    // The result is read after the dialog has closed, so closing must not delete it; deleteLater()
    // at the end does.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The dialog sits on the context's window, which may outlive the context: once the screen
    // that asked is gone, nobody waits for the key, so the dialog goes too and its destructor
    // ends the session on the server.
    if (context) QObject::connect(context, &QObject::destroyed, dialog.data(), &QObject::deleteLater);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<PixQrCaptureResult> result;
    // The QPointer is null if the dialog was deleted during the wait, and the caller then gets an
    // empty result, the same as after a cancel. The result is copied out before the dialog is
    // released.
    if (finished && dialog) result = dialog->result();
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
