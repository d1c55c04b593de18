/*
 * Builds the dialog for a failed send and turns the pressed button into an optional resolution.
 * The error kind picks the title, icon and lead text, while the message, hints and similar payees
 * come from the error info itself. Each button carries its resolution as an integer inside a
 * QVariant, and the cancel button carries an invalid one. The awaiting function opens the dialog,
 * waits for it to finish, reads that value back and disposes of the dialog.
 */
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vk {

namespace offline_sync_error_dialog_detail {

constexpr int kDetailsMaxHeight = 320;
constexpr int kMaxSimilarShown = 5;
const QColor kAccent = QColor(0xDC, 0x26, 0x26);

// An empty lead means the kind has no introductory text of its own; detailsFor then leaves that
// label out.
struct KindLook {
    QString title;
    AppIcon icon;
    QString lead;
};

// Kinds that share a piece of advice share its string. isPagamentoSync changes the lead of
// paymentSuspectDuplicate alone: sending without PIX/conta is mentioned for an order, not when the
// payee itself is being sent.
KindLook lookFor(OfflineSyncErrorKind kind, bool isPagamentoSync) {
    using K = OfflineSyncErrorKind;
    const QString linkOrWithout =
        QStringLiteral("Você pode vincular um cadastro existente ou enviar sem PIX/conta.");
    const QString keepTrying =
        QStringLiteral("Se o problema continuar, você pode enviar o pedido sem vincular PIX/conta.");
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. The return after the switch catches a value outside the enumerators and looks
    // the same as unknown.
    switch (kind) {
        case K::unknown:
            return {QStringLiteral("Falha ao enviar"), AppIcon::errorOutline, {}};
        case K::orderDuplicate:
            return {QStringLiteral("Pedido possivelmente duplicado"), AppIcon::contentCopy, {}};
        case K::paymentDocumentDuplicate:
            return {QStringLiteral("Documento já cadastrado"), AppIcon::personSearch, {}};
        case K::paymentDocumentMissing:
            return {QStringLiteral("Documento ausente no cadastro"), AppIcon::badge, linkOrWithout};
        case K::paymentSuspectDuplicate:
            return {
                QStringLiteral("Cadastro similar encontrado"), AppIcon::personSearch,
                isPagamentoSync
                    ? QStringLiteral(
                          "Se for outra pessoa, continue o cadastro novo e confirme o código. Se for a "
                          "mesma, use o cadastro online existente.")
                    : QStringLiteral(
                          "Você pode continuar o cadastro novo, usar o existente ou enviar sem PIX/conta.")};
        case K::paymentPushFailed:
            return {QStringLiteral("Falha no cadastro PIX/conta"), AppIcon::errorOutline, linkOrWithout};
        case K::serverError:
            return {QStringLiteral("Pedido não registrado"), AppIcon::errorOutline, keepTrying};
        case K::networkTimeout:
            return {QStringLiteral("Conexão lenta"), AppIcon::wifiOff, keepTrying};
        case K::networkOffline:
            return {QStringLiteral("Sem conexão"), AppIcon::wifiOff, keepTrying};
        case K::validation:
            return {QStringLiteral("Revise o pedido"), AppIcon::inventory, {}};
    }
    return {QStringLiteral("Falha ao enviar"), AppIcon::errorOutline, {}};
}

// The full name wins over the short one, and blanks count as absent. With nome_completo "  ", nome
// "Loja Sul" and cpf_cnpj "123" the line is "- Loja Sul (123)"; with none of them it is "- Sem
// nome".
QString similarLine(const QVariantMap& record) {
    QString name = record.value(QStringLiteral("nome_completo")).toString().trimmed();
    if (name.isEmpty()) name = record.value(QStringLiteral("nome")).toString().trimmed();
    if (name.isEmpty()) name = QStringLiteral("Sem nome");
    QString line = QStringLiteral("- ") + name;
    const QString document = record.value(QStringLiteral("cpf_cnpj")).toString().trimmed();
    if (!document.isEmpty()) line += QStringLiteral(" (") + document + QStringLiteral(")");
    return line;
}

QLabel* textLabel(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // QLabel guesses the format by default and would render text that looks like markup. Names and
    // hints come in as data, so they are shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Lead text, what to do and the similar online payees, each only when it has content.
QWidget* detailsFor(const OfflineSyncErrorInfo& info, const QString& lead) {
    // Null tells the caller there is nothing to show, which avoids an empty card under the
    // message.
    if (lead.isEmpty() && info.hints.isEmpty() && info.similar.isEmpty()) return nullptr;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!lead.isEmpty()) layout->addWidget(textLabel(lead, body));
    if (!info.hints.isEmpty()) {
        layout->addWidget(textLabel(QStringLiteral("O que fazer"), body, true));
        for (const QString& hint : info.hints)
            layout->addWidget(textLabel(QStringLiteral("- ") + hint, body));
    }
    if (!info.similar.isEmpty()) {
        layout->addWidget(textLabel(QStringLiteral("Cadastros semelhantes no sistema online"), body, true));
        // Entries past the fifth are left out: with eight similar payees the first five are
        // listed, in the order given.
        for (qsizetype i = 0; i < info.similar.size() && i < kMaxSimilarShown; ++i)
            layout->addWidget(textLabel(similarLine(info.similar.at(i)), body));
    }
    return new VarkenDialogDetailCard(kAccent, body);
}

}  // namespace offline_sync_error_dialog_detail

VarkenDialog* createOfflineSyncErrorDialog(QWidget* context, const OfflineSyncErrorInfo& info,
                                           const QString& contextLabel, bool isPagamentoSync) {
    using namespace offline_sync_error_dialog_detail;
    const KindLook look = lookFor(info.kind, isPagamentoSync);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::error;
    options.title = look.title;
    options.message = info.message;
    options.contextChip = contextLabel;
    options.accentColor = kAccent;
    options.icon = appIcon(look.icon, kAccent, VarkenDialog::iconSize(VarkenDialogType::error));
    options.details = detailsFor(info, look.lead);
    options.detailsMaxHeight = kDetailsMaxHeight;
    // The choice travels as its integer value. Even a choice numbered 0 makes a valid QVariant, so
    // it can't be confused with the invalid one of the cancel button.
    for (const OfflineSyncResolution choice : OfflineSyncResolutions::choicesFor(info.kind, isPagamentoSync))
        options.actions.append(VarkenDialogAction{OfflineSyncResolutions::label(choice, isPagamentoSync),
                                                  QVariant(static_cast<int>(choice)),
                                                  OfflineSyncResolutions::isPrimary(choice), false});
    // The null value closes the dialog with no choice; Escape takes it as a click would (a tap
    // outside does not).
    options.actions.append(
        VarkenDialogAction{QStringLiteral("Cancelar envio"), QVariant(), false, false, true});
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    // Its title follows the refusal; the name stays, for what finds the dialog.
    dialog->setObjectName(QStringLiteral("offlineSyncErrorDialog"));
    return dialog;
}

// The info and label are taken by value because the coroutine goes on after its caller has
// returned from the call; references to temporaries could dangle by then.
OwnedTask<std::optional<OfflineSyncResolution>> showOfflineSyncErrorDialog(QWidget* context,
                                                                           OfflineSyncErrorInfo info,
                                                                           QString contextLabel,
                                                                           bool isPagamentoSync) {
    // The dialog may be destroyed while the coroutine waits. The QPointer then turns null, which
    // the check after the wait relies on.
    QPointer<VarkenDialog> dialog =
        createOfflineSyncErrorDialog(context, info, contextLabel, isPagamentoSync);
    // open() returns at once instead of running a nested event loop; the result arrives through
    // the co_await below.
    dialog->open();
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    // An unfinished wait and a vanished dialog both count as no choice, and neither may touch the
    // dialog again.
    if (!finished || !dialog) co_return std::nullopt;
    const QVariant value = dialog->chosenValue();
    // Destruction is left to the event loop, so a dialog that is still inside its own closing code
    // isn't deleted under it.
    dialog->deleteLater();
    // This test must come before toInt(): an invalid QVariant converts to 0, which would turn a
    // cancel into whichever resolution has that number.
    if (!value.isValid() || value.isNull()) co_return std::nullopt;
    co_return static_cast<OfflineSyncResolution>(value.toInt());
}

}  // namespace vk
