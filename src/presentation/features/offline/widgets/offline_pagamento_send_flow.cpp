/*
 * Sends a payee record to the server and leads the user through whatever stops it.
 * revisarEEnviarPagamentoOffline is the outer loop, form then send; tentarEnviarComResolucao is
 * the inner one, push then ask how to resolve a refusal. From there the user may retry, link to an
 * existing registration through vincularExistente, or type a confirmation code in ChallengeDialog,
 * which goes with the next push. The inner loop reports through EnvioPagamentoResult: a server id
 * means done, reopenForm sends the outer loop back to the form, and neither ends the flow.
 */
#include "presentation/features/offline/widgets/offline_pagamento_send_flow.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/controller/offline_payee_follow_ups.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/form_parts.h"
#include "utils/user_facing_error.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace vk {

namespace offline_send_flow_detail {

// Shows nothing when the context is null, so callers need not check it first.
void snack(const QPointer<QWidget>& context, const QString& text) {
    if (context) SnackBar::show(context, text, 4000);
}

// Falls back from "nome_completo" to "nome" to "Sem nome", treating blanks as missing. A row with
// a blank full name, "nome" Ana and document 123 gives "- Ana (123)"; without a document the
// brackets go too.
QString similarLine(const QVariantMap& row) {
    QString name = row.value(QStringLiteral("nome_completo")).toString().trimmed();
    if (name.isEmpty()) name = row.value(QStringLiteral("nome")).toString().trimmed();
    if (name.isEmpty()) name = QStringLiteral("Sem nome");
    const QString document = row.value(QStringLiteral("cpf_cnpj")).toString().trimmed();
    return QStringLiteral("- ") + name +
           (document.isEmpty() ? QString() : QStringLiteral(" (") + document + QLatin1Char(')'));
}

// The challenge dialog, built apart so a test can reach its field.
class ChallengeDialog : public QDialog {
  public:
    ChallengeDialog(const QString& code, const QList<QVariantMap>& similar, const QString& message,
                    QWidget* parent)
        : QDialog(parent) {
        setObjectName(QStringLiteral("challengeDialog"));
        setWindowTitle(QStringLiteral("Confirmação de segurança"));
        applyThemeTo(*this, OfflineTheme::theme());
        setFixedWidth(480);
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(windowTitle(), this);
        QFont tf = title->font();
        tf.setBold(true);
        tf.setPointSizeF(tf.pointSizeF() * 1.25);
        title->setFont(tf);
        layout->addWidget(title);
        auto* lead = new QLabel(message, this);
        lead->setWordWrap(true);
        layout->addWidget(lead);
        if (!similar.isEmpty()) {
            layout->addWidget(new QLabel(QStringLiteral("Cadastros semelhantes:"), this));
            // At most five lines, so that a long answer cannot push the code and its field off the
            // dialog: of eight similar rows the first five are shown.
            for (int i = 0; i < similar.size() && i < 5; ++i) {
                auto* line = new QLabel(similarLine(similar[i]), this);
                line->setWordWrap(true);
                layout->addWidget(line);
            }
        }
        auto* ask = new QLabel(
            QStringLiteral("Digite o número abaixo para confirmar que deseja criar um cadastro novo:"), this);
        ask->setWordWrap(true);
        layout->addWidget(ask);
        auto* shown = new QLabel(code, this);
        shown->setObjectName(QStringLiteral("challengeCode"));
        shown->setAlignment(Qt::AlignCenter);
        QFont big = shown->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 2.0);
        big.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        shown->setFont(big);
        layout->addWidget(shown);
        QLabel* caption = form_parts::caption(QStringLiteral("Código de confirmação"), this);
        layout->addWidget(caption);
        field = new QLineEdit(this);
        caption->setBuddy(field);
        field->setObjectName(QStringLiteral("challengeInput"));
        // Letters are refused as they are typed. The pattern also accepts an empty field, which
        // tryConfirm handles with its own message.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        layout->addWidget(field);
        error = form_parts::errorLine(QStringLiteral("challengeError"), VarkenDialog::errorColor(), this);
        layout->addWidget(error);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
        auto* confirm = new QPushButton(QStringLiteral("Confirmar e enviar"), this);
        confirm->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(confirm, &QPushButton::clicked, this, [this] { tryConfirm(); });
        connect(field, &QLineEdit::returnPressed, this, [this] { tryConfirm(); });
        field->setFocus();
    }

    // Closes the dialog only when something was typed, and leaves the text in `typed` for the
    // awaiting coroutine. It is not compared with the code on display: the text goes out with the
    // next push.
    void tryConfirm() {
        const QString text = field->text().trimmed();
        if (text.isEmpty()) {
            error->setText(QStringLiteral("Informe o código para continuar."));
            error->show();
            return;
        }
        typed = text;
        accept();
    }

    QLineEdit* field = nullptr;
    QLabel* error = nullptr;
    // Kept as text, so leading zeros survive: "0042" is sent as "0042".
    QString typed;
};

}  // namespace offline_send_flow_detail

namespace send_detail = offline_send_flow_detail;

// Gives the typed code, or none when the dialog is cancelled or goes away before it is answered.
OwnedTask<std::optional<QString>> pedirCodigoDesafioCadastroSimilar(QWidget* context, QString code,
                                                                    QList<QVariantMap> similar,
                                                                    QString message) {
    // Held by QPointer because the dialog can be destroyed with its owner during the wait, and
    // this coroutine must notice that on resuming.
    QPointer<send_detail::ChallengeDialog> dialog =
        new send_detail::ChallengeDialog(code, similar, message, context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->open();
    dialog->field->setFocus();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // Has to come before any use of the dialog; when it is already gone there is nothing to read
    // or delete.
    if (!finished || !dialog) co_return std::nullopt;
    // Result and text are copied out before the dialog is handed to deleteLater.
    std::optional<QString> typed =
        dialog->result() == QDialog::Accepted ? std::optional<QString>(dialog->typed) : std::nullopt;
    dialog->deleteLater();
    co_return typed;
}

// Looks for the online registration in three places, cheapest first: the id named by the error,
// the first usable id among the similar rows, then a search through the service. Gives the id once
// the link is made and none when nothing was found. The arguments are taken by value so that they
// last across the waits.
OwnedTask<std::optional<qint64>> vincularExistente(QWidget* context, OfflinePagamentoRecord payee,
                                                   std::shared_ptr<OfflinePagamentoService> service,
                                                   OfflineSyncErrorInfo info) {
    // An id below 1 counts as missing, so the search goes on.
    std::optional<qint64> id = info.existingId && *info.existingId >= 1 ? info.existingId : std::nullopt;
    if (!id) {
        for (const QVariantMap& row : info.similar) {
            bool ok = false;
            // Going through text accepts an id stored as a number or as a string. For rows with
            // "", "0" and "57", the first does not parse, the second is not positive, and 57 is
            // taken.
            const qint64 n = row.value(QStringLiteral("id")).toString().toLongLong(&ok);
            if (ok && n > 0) {
                id = n;
                break;
            }
        }
    }
    if (!id) {
        const FindOnlineUsuarioResult found = co_await service->findOnlineUsuario(payee);
        if (found.id && *found.id > 0) id = found.id;
    }
    if (!id) {
        send_detail::snack(context,
                           QStringLiteral("Nao encontramos cadastro equivalente no sistema online."));
        co_return std::nullopt;
    }
    OfflinePayeeSend link;
    link.service = service;
    link.payee = payee;
    link.linkTo = id;
    link.asker = context;
    const OfflinePayeeSendOutcome linked = co_await linkPayeeAndFollowUp(&WriteFollowUps::instance(), link);
    // A failed link leaves as an exception, which tentarEnviarComResolucao does not catch, so it
    // travels on to whoever awaits the flow.
    if (linked.failure) std::rethrow_exception(linked.failure);
    co_return id;
}

// Pushes the same payee until it is accepted or the user's choice ends the loop. The record never
// changes in here; correcting it means returning with reopenForm set, so that the caller shows the
// form again.
OwnedTask<EnvioPagamentoResult> tentarEnviarComResolucao(QWidget* context, OfflinePagamentoRecord payee,
                                                         std::shared_ptr<OfflinePagamentoService> service) {
    // Both are empty on the first push and are filled together, only after the user has typed a
    // code.
    std::optional<QString> challengeId;
    std::optional<QString> codigo;
    const QString contextName = payee.nomeCompleto;
    while (true) {
        OfflinePayeeSend push;
        push.service = service;
        push.payee = payee;
        push.challengeId = challengeId;
        push.codigoDesafio = codigo;
        push.asker = context;
        const OfflinePayeeSendOutcome sent = co_await pushPayeeAndFollowUp(&WriteFollowUps::instance(), push);
        const std::exception_ptr failure = sent.failure;
        const std::optional<qint64> id = sent.serverId;
        if (!failure) {
            // A push can end without an error and still bring no usable id. That does not count as
            // sent: the user is told and the form is reopened.
            if (!id || *id < 1) {
                send_detail::snack(
                    context,
                    QStringLiteral("Nao foi possivel enviar o cadastro. Tente de novo com internet."));
                co_return EnvioPagamentoResult{std::nullopt, true};
            }
            co_return EnvioPagamentoResult{id, false};
        }
        // C++ does not allow co_await inside a catch handler, so the handler only records the kind
        // of failure and the dialogs are awaited after it.
        bool isSyncFailure = false;
        try {
            std::rethrow_exception(failure);
        } catch (const OfflinePagamentoSyncException&) {
            isSyncFailure = true;
        } catch (...) {
        }
        // Only a sync refusal has choices to offer; other failures are shown as a message and end
        // the attempt.
        if (!isSyncFailure) {
            send_detail::snack(context, userFacingError(failure));
            co_return EnvioPagamentoResult{};
        }
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(failure);
        const std::optional<OfflineSyncResolution> choice =
            co_await showOfflineSyncErrorDialog(context, info, contextName, true);
        // Closing the error dialog without choosing ends the attempt, and the form is not
        // reopened.
        if (!choice) co_return EnvioPagamentoResult{};
        // In these cases `continue` starts the next push of the outer while. A `break` would leave
        // only the switch and end at the return below it.
        switch (*choice) {
            case OfflineSyncResolution::retry:
                // A plain retry must not carry a code typed for an earlier refusal, so the next
                // push goes out as the first one did.
                challengeId.reset();
                codigo.reset();
                continue;
            case OfflineSyncResolution::skip:
                // Awaited before returning, so the payee's dismissal from the sync queue is
                // finished when the caller resumes.
                co_await service->dismissFromSyncQueue(payee);
                co_return EnvioPagamentoResult{};
            case OfflineSyncResolution::useExistingOnlineRegistration: {
                const std::optional<qint64> linked =
                    co_await vincularExistente(context, payee, service, info);
                // When no registration could be linked, the form opens again so that the user can
                // correct the data.
                if (linked && *linked > 0) co_return EnvioPagamentoResult{linked, false};
                co_return EnvioPagamentoResult{std::nullopt, true};
            }
            case OfflineSyncResolution::confirmDespiteSimilar: {
                // A similar-payee answer without both halves of the challenge cannot be confirmed:
                // pushing again would only meet the same refusal.
                const bool hasChallenge = info.challengeId && !info.challengeId->isEmpty() &&
                                          info.challengeCode && !info.challengeCode->isEmpty();
                if (!hasChallenge) {
                    send_detail::snack(
                        context,
                        QStringLiteral("Nao foi possivel obter o codigo de confirmacao. Tente corrigir "
                                       "os dados ou usar o cadastro existente."));
                    co_return EnvioPagamentoResult{std::nullopt, true};
                }
                const std::optional<QString> typed = co_await pedirCodigoDesafioCadastroSimilar(
                    context, *info.challengeCode, info.similar, info.message);
                // Cancelling the code dialog stops the whole attempt rather than returning to the
                // error dialog.
                if (!typed) co_return EnvioPagamentoResult{};
                // The id and the typed code belong to the same refusal and travel together. If
                // that push is refused too, the next pass reads its own error, and a new
                // confirmation replaces both.
                challengeId = info.challengeId;
                codigo = typed;
                continue;
            }
            case OfflineSyncResolution::editPaymentRecord:
                co_return EnvioPagamentoResult{std::nullopt, true};
            case OfflineSyncResolution::sendWithoutPayment:
                co_return EnvioPagamentoResult{};
        }
        // Reached only by a value that none of the cases names; without it such a value would push
        // again in a loop.
        co_return EnvioPagamentoResult{};
    }
}

// Gives the server id once the payee is sent or linked, and none when the user cancels the form or
// the attempt ends without asking for it again.
OwnedTask<std::optional<qint64>> revisarEEnviarPagamentoOffline(
    QWidget* context, OfflinePagamentoRecord payee, std::shared_ptr<OfflinePagamentoService> service,
    QString title) {
    OfflinePagamentoRecord current = payee;
    while (true) {
        const std::optional<OfflinePagamentoRecord> saved =
            co_await OfflinePaymentFormDialog::ask(context, *service, current, title);
        // Only cancelling the form gets here; whatever an earlier round saved is not undone.
        if (!saved) co_return std::nullopt;
        // The next round opens the form with what was just saved, so corrections are not lost when
        // a send fails.
        current = *saved;
        const EnvioPagamentoResult result = co_await tentarEnviarComResolucao(context, current, service);
        if (result.serverId && *result.serverId > 0) co_return result.serverId;
        if (!result.reopenForm) co_return std::nullopt;
    }
}

}  // namespace vk
