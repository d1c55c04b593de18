/*
 * Asks how a receipt should be shared and then carries the sharing out. Each question goes through
 * ask, which builds a dialog over the context's window, and answerOf, which opens it, waits and
 * turns the chosen action into a string, or nullopt when nothing was chosen. Sharing splits the
 * attachments: documents are saved through the file picker first, then the WhatsApp page opens
 * with the text, and last the photos are written to a folder that opens beside it. File writes run
 * on QtConcurrent while the coroutine waits, and the failures it checks for are thrown as
 * std::runtime_error.
 */
#include "presentation/widgets/receipt_share_ui.h"

#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "presentation/widgets/app_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace receipt_share_ui_detail {

// A context that is null or no widget falls back on the active window, which is itself null while
// no window of the program is active, so callers must accept a null anchor.
QWidget* anchorOf(QObject* context) {
    if (QWidget* widget = qobject_cast<QWidget*>(context)) return widget;
    return QApplication::activeWindow();
}

// A large tile: the coloured symbol over its word.
QPushButton* tile(AppIcon glyph, const QColor& color, const QString& label, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("shareTile_") + label);
    // The button has no text of its own, as its word sits in a child label, so a screen reader
    // needs the name set here.
    button->setAccessibleName(label);
    button->setMinimumSize(140, 120);
    button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(button);
    auto* icon = new QLabel(button);
    icon->setPixmap(appIconPixmap(glyph, color, 44, button->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    // Both labels let the mouse through, so hovering and clicking anywhere on the tile reach the
    // button beneath.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new QLabel(label, button);
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    text->setFont(font);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    layout->addWidget(text);
    return button;
}

// Owned by the dialog: one that goes unanswered ends it (its caller hears OwnerGone).
OwnedTask<std::optional<QString>> answerOf(QPointer<VarkenDialog> dialog) {
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // Closing by an action is not enough to count as an answer, since its value must not be null:
    // Cancelar carries an empty QVariant and gives nullopt, while the PDF tile carries "pdf" and
    // gives "pdf".
    std::optional<QString> answer;
    if (finished && dialog->closedByAction() && !dialog->chosenValue().isNull())
        answer = dialog->chosenValue().toString();
    // Deletion waits for the event loop, as this coroutine may have been resumed from inside one
    // of the dialog's own signals.
    dialog->deleteLater();
    co_return answer;
}

// A question over the context, owned by it; a dialog that goes without an answer (closed with
// its window) is no answer.
OwnedTask<std::optional<QString>> ask(QObject* context, VarkenDialog* (*create)(QWidget*)) {
    QPointer<VarkenDialog> dialog = create(anchorOf(context));
    try {
        // Awaited here rather than handed on as a task, so that OwnerGone is thrown inside this
        // try and becomes nullopt.
        co_return co_await answerOf(dialog);
    } catch (const OwnerGone&) {
        co_return std::nullopt;
    }
}

// Each photo under its own plain name (no folders), in an owner-only folder.
// [[worker]] runs on QtConcurrent::run (the photos handed to the share)
bool gravarFotos(const QString& folder, const QList<CouponWhatsAppAttachment>& photos) {
    // mkpath also succeeds when the folder is already there, so later shares use the same one.
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const CouponWhatsAppAttachment& photo : photos) {
        // Only the last part of the name is kept: "a/b/loja.jpg" is written as "loja.jpg". A name
        // that ends up empty, or starts with a dot as ".." does, becomes "foto.jpg".
        QString name = QFileInfo(photo.name).fileName();
        if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name = QStringLiteral("foto.jpg");
        QSaveFile file(folder + QLatin1Char('/') + name);
        // QSaveFile puts the file in place only at commit, so a short write leaves no half photo
        // under the final name. The first failure ends the loop, and photos committed before it
        // stay in the folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(photo.bytes) != photo.bytes.size() ||
            !file.commit())
            return false;
    }
    return true;
}

// [[worker]] runs on QtConcurrent::run (the document handed to the share)
bool gravarDocumento(const QString& caminho, const QByteArray& bytes) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) return false;
    // A receipt or a signed document names people: for this user's account only.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // write returns -1 on an error and a smaller count when cut short, and both differ from the
    // size. Cancelling leaves a file already at this path as it was.
    if (arquivo.write(bytes) != bytes.size()) {
        arquivo.cancelWriting();
        return false;
    }
    return arquivo.commit();
}

// Without a share sheet, a document (a PDF) is offered as "Salvar como"; cancelling the chooser
// is no failure. Owned by the context: a screen closed meanwhile is asked for no further file
// (a file being written is written).
OwnedTask<void> salvarDocumentos(QObject* context, QList<CouponWhatsAppAttachment> documentos) {
    FilePicker* picker = FilePicker::instance();
    if (!picker) throw std::runtime_error("não há como salvar o arquivo neste computador");
    for (const CouponWhatsAppAttachment& doc : documentos) {
        // The suffix becomes the chooser's only extension: "Pedido.PDF" gives "pdf", and a name
        // without a dot gives an empty list.
        const QString sufixo = QFileInfo(doc.name).suffix().toLower();
        QStringList extensoes;
        if (!sufixo.isEmpty()) extensoes << sufixo;
        const QString titulo = QStringLiteral("Salvar como");
        const std::optional<QString> destino = co_await picker->saveOne(context, titulo, doc.name, extensoes);
        // Cancelling skips this document only; the next one is still offered.
        if (!destino || destino->trimmed().isEmpty()) continue;
        const QString caminho = *destino;
        // The worker gets its own copies of the path and the bytes, since the coroutine and its
        // locals may be gone before the write ends.
        const QByteArray bytes = doc.bytes;
        QFuture<bool> gravado =
            QtConcurrent::run([caminho, bytes] { return gravarDocumento(caminho, bytes); });
        if (!co_await gravado) throw std::runtime_error("não foi possível salvar o arquivo");
    }
}

}  // namespace receipt_share_ui_detail

// The two formats are tiles in the dialog's details, not actions, so each click closes the dialog
// with an action made on the spot. Its value, "pdf" or "text", is what askShareFormat returns; the
// label beside it does not reach the caller.
VarkenDialog* QtReceiptShareUi::createShareFormatDialog(QWidget* context) {
    auto* tiles = new QWidget;
    auto* row = new QHBoxLayout(tiles);
    row->setSpacing(16);
    QPushButton* pdf =
        receipt_share_ui_detail::tile(AppIcon::pdf, QColor(0xD3, 0x2F, 0x2F), QStringLiteral("PDF"), tiles);
    QPushButton* text = receipt_share_ui_detail::tile(AppIcon::notes, QColor(0x19, 0x76, 0xD2),
                                                      QStringLiteral("Texto"), tiles);
    row->addWidget(pdf);
    row->addWidget(text);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Compartilhar via WhatsApp");
    options.message = QStringLiteral("Escolha o formato de compartilhamento:");
    options.details = tiles;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant()}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    // The dialog is the connection's context object, so the lambda cannot run once the dialog is
    // destroyed.
    QObject::connect(pdf, &QPushButton::clicked, dialog, [dialog] {
        dialog->closeWith(VarkenDialogAction{QStringLiteral("PDF"), QStringLiteral("pdf")});
    });
    QObject::connect(text, &QPushButton::clicked, dialog, [dialog] {
        dialog->closeWith(VarkenDialogAction{QStringLiteral("Texto"), QStringLiteral("text")});
    });
    // The keyboard starts on the PDF tile, so Space chooses it at once.
    pdf->setFocus();
    return dialog;
}

// askTextAction returns the values "copy" and "share", so code that compares them must change
// together with them, while the button texts can change freely.
VarkenDialog* QtReceiptShareUi::createTextActionDialog(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Texto do pedido");
    options.message = QStringLiteral("Deseja compartilhar (WhatsApp) ou apenas copiar o texto?");
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant()},
                       VarkenDialogAction{QStringLiteral("Copiar"), QStringLiteral("copy")},
                       VarkenDialogAction{QStringLiteral("Compartilhar"), QStringLiteral("share"), true}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    return dialog;
}

QCoro::Task<std::optional<QString>> QtReceiptShareUi::askShareFormat(QObject* context) {
    return receipt_share_ui_detail::ask(context, &QtReceiptShareUi::createShareFormatDialog);
}

QCoro::Task<std::optional<QString>> QtReceiptShareUi::askTextAction(QObject* context) {
    return receipt_share_ui_detail::ask(context, &QtReceiptShareUi::createTextActionDialog);
}

void QtReceiptShareUi::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

void QtReceiptShareUi::showSnackBar(QObject* context, const QString& text, int durationMs) {
    SnackBar::show(receipt_share_ui_detail::anchorOf(context), text, durationMs);
}

// Only names the folder, under the user's cache location; gravarFotos creates it when photos are
// written.
QString QtReceiptShareUi::pastaFotosCompartilhadas() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/compartilhar");
}

QCoro::Task<void> QtReceiptShareUi::shareWithAttachments(QObject* context, QString text, QString subject,
                                                         QList<CouponWhatsAppAttachment> attachments) {
    return shareWithAttachmentsOwned(context, std::move(text), std::move(subject), std::move(attachments));
}

OwnedTask<void> QtReceiptShareUi::shareWithAttachmentsOwned(QObject* context, QString text, QString,
                                                            QList<CouponWhatsAppAttachment> attachments) {
    QList<CouponWhatsAppAttachment> photos;
    QList<CouponWhatsAppAttachment> documents;
    for (const CouponWhatsAppAttachment& file : attachments) {
        // An attachment without bytes is dropped, so a list of nothing but empty files goes on as
        // a share of the text alone.
        if (file.bytes.isEmpty()) continue;
        if (file.mimeType.startsWith(QLatin1String("image/")))
            photos.append(file);
        else
            documents.append(file);
    }
    // Documents come before the send page, so a failed save throws before any page has opened.
    if (!documents.isEmpty()) {
        co_await receipt_share_ui_detail::salvarDocumentos(context, documents);
        // A document alone is shared by saving it; the send page could not carry it.
        if (photos.isEmpty()) co_return;
    }
    const QUrl page = whatsAppSendUrl(text);
    if (!page.isValid() || !UrlLauncher::instance().openUrl(page))
        throw std::runtime_error("o sistema não abriu a página de envio do WhatsApp");
    // With no photos the text in the page is the whole share, and no folder is written or opened.
    if (photos.isEmpty()) co_return;
    // The web page cannot take files: the photos wait in our own folder, opened beside it, for
    // the operator to attach.
    const QString folder = pastaFotosCompartilhadas();
    QFuture<bool> written =
        QtConcurrent::run([folder, photos] { return receipt_share_ui_detail::gravarFotos(folder, photos); });
    // The send page is already open by now, so this failure concerns the photos alone.
    if (!co_await written) throw std::runtime_error("não foi possível guardar a foto para anexar");
    UrlLauncher::instance().openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace vk
