/*
 * Shows the proofs attached to one order in a dialog where they can be opened, added and deleted.
 * Data flows one way: a load, an upload or a deletion changes m_attachments and the cache, then
 * render() rebuilds the rows from that list, and the row buttons start the coroutines that fetch
 * or delete. These coroutines outlive the click that started them, so after a wait they check
 * m_closed before touching the sheet. Files handed to the system are written as copies, recorded
 * in m_copies and removed when the sheet closes.
 */
#include "presentation/features/orders/view/order_attachments_sheet.h"

#include "core/async/guarded_spawn.h"
#include "core/io/picked_file_read.h"
#include "core/theme/focus_ring_rule.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/usecases/order_attachments_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "presentation/features/orders/utils/order_attachment_copies.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/zoomable_image.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace vk {

namespace order_attachments_sheet_detail {

// A small card with a message, shown while a file is fetched. Only the file's arrival closes it:
// Escape would take the card away and the file would still open after it, unasked for.
BusyNotice* showBusy(QWidget* parent, const QString& text) {
    // The caller ends the notice with finish() once its fetch has answered; nothing here sets a
    // time limit.
    auto* busy = new BusyNotice(parent, QStringLiteral("attachmentBusy"), text);
    busy->show();
    return busy;
}

}  // namespace order_attachments_sheet_detail

// Builds the widgets first and starts loading last, because render() uses the spinner, both
// buttons, the row layout and the load view without checking that they exist.
OrderAttachmentsSheet::OrderAttachmentsSheet(SalesLocalDataSource& dataSource, QString orderNumber,
                                             bool mayAdd, bool mayDelete, QWidget* parent)
    : QDialog(parent),
      m_dataSource(dataSource),
      m_orderNumber(std::move(orderNumber)),
      m_mayAdd(mayAdd),
      m_mayDelete(mayDelete) {
    setObjectName(QStringLiteral("orderAttachmentsSheet"));
    // The sheet deletes itself once closed, so whoever opens it must not keep a plain pointer to
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Comprovantes - Pedido ") + m_orderNumber);
    if (parent && parent->window()) {
        const QSize host = parent->window()->size();
        // Never wider than the host window and at least 320 px tall. A host of 1000 x 800 gives
        // 720 x 600; one of 600 x 400 gives 600 x 320, since three quarters of 400 is only 300.
        resize(std::min(720, host.width()), std::max(320, static_cast<int>(host.height() * 0.75)));
    } else {
        resize(640, 480);
    }
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Comprovantes - Pedido ") + m_orderNumber, this);
    title->setObjectName(QStringLiteral("attachmentsTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    title->setFont(f);
    header->addWidget(title, 1);
    m_spinner = new QLabel(QStringLiteral("Enviando..."), this);
    m_spinner->setObjectName(QStringLiteral("attachmentsUploading"));
    header->addWidget(m_spinner);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("attachmentsAdd"));
    m_add->setText(QStringLiteral("Adicionar"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_add->setToolTip(QStringLiteral("Adicionar comprovante"));
    connect(m_add, &QToolButton::clicked, this, [this] { spawn(this, addAttachment()); });
    header->addWidget(m_add);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("attachmentsRefresh"));
    m_refresh->setText(QStringLiteral("Atualizar"));
    m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_refresh->setToolTip(QStringLiteral("Atualizar"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(this, load(false)); });
    header->addWidget(m_refresh);
    layout->addLayout(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* scroll = new PageScrollArea(this);
    // Lets the host of the rows follow the width of the viewport and fill its height; otherwise it
    // would stay at its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item of the layout: it takes the spare height, so a short list
    // sits at the top. render() inserts the rows ahead of it.
    m_rows->addStretch(1);
    scroll->setWidget(rowsHost);
    // A list that could not be read shows the failed face, never "no proofs".
    m_load = new LoadStateView(scroll, this);
    m_load->setEmptyText(QStringLiteral("Nenhum comprovante encontrado."));
    m_load->setLoadingText(QStringLiteral("Carregando..."));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(this, load(false)); });
    layout->addWidget(m_load, 1);

    // A cached list is shown at once and refreshed silently behind it. An empty cached list counts
    // as no cache, so the sheet then shows the loading face until the data source answers.
    if (const auto cached = order_attachments::AttachmentsCache::get(m_orderNumber);
        cached && !cached->isEmpty()) {
        m_attachments = order_attachments::dedupeAttachments(*cached);
        // Cleared before render(), so the cached rows appear and the refresh button is enabled
        // while the silent load runs.
        m_loading = false;
        render();
        spawn(this, load(true));
    } else {
        render();
        spawn(this, load(false));
    }
}

// Repeats the cleanup of done() for a sheet destroyed without being closed, for example along with
// its parent. After a normal close m_copies is already empty and the second pass does nothing.
OrderAttachmentsSheet::~OrderAttachmentsSheet() {
    m_closed = true;
    removeCopies();
}

// Accepting, rejecting and closing the dialog all end here. m_closed is set before the base class
// hides the sheet, so a coroutine that resumes later sees it and stops.
void OrderAttachmentsSheet::done(int result) {
    m_closed = true;
    removeCopies();
    QDialog::done(result);
}

// Clearing the list makes a second call harmless.
void OrderAttachmentsSheet::removeCopies() {
    for (const QString& path : std::as_const(m_copies)) order_attachments::removeCopy(path);
    m_copies.clear();
}

// Lets one load run at a time. A second caller waits for loadFinished and returns with the outcome
// of the first load, so its own `silent` value has no effect.
OwnedTask<void> OrderAttachmentsSheet::load(bool silent) {
    if (m_loadRunning) {
        // Join the running load, whatever kind it is.
        co_await qCoro(this, &OrderAttachmentsSheet::loadFinished);
        co_return;
    }
    m_loadRunning = true;
    co_await loadInternal(silent);
    // Lowered before the signal: a waiter that resumes on loadFinished and asks for another load
    // must find the way free, or it would wait for a signal that is not coming.
    m_loadRunning = false;
    Q_EMIT loadFinished();
}

// Fetches the list and publishes it. A silent load leaves m_loading alone, so the rows stay on
// view while it runs; a loud one clears the last error and shows the loading face first.
OwnedTask<void> OrderAttachmentsSheet::loadInternal(bool silent) {
    const int generation = ++m_generation;
    if (!silent) {
        m_loading = true;
        m_error.clear();
        render();
    }
    const QString number = m_orderNumber;
    const ReadResult<QList<JsonObject>> answer = co_await m_dataSource.fetchOrderAttachments(number);
    // The answer is dropped if the sheet closed during the wait or if a newer call has raised
    // m_generation since this one took its number.
    if (m_closed || generation != m_generation) co_return;
    if (!answer) {
        // Neither cached nor shown as an empty list: the list shown before stays under the failure.
        m_error = loadFailedMessage(QStringLiteral("os comprovantes do pedido %1").arg(number));
        m_loading = false;
        render();
        co_return;
    }
    QList<QVariantMap> maps;
    // Entries that are not JSON objects are skipped, as the rows are built from key and value
    // maps.
    for (const JsonObject& item : answer.value())
        if (item.isObject()) maps.append(item.toVariantMap());
    const QList<QVariantMap> result = order_attachments::dedupeAttachments(maps);
    // An empty answer to a silent load does not wipe rows already on view, and the cache keeps its
    // entry too. With three rows shown, a silent empty answer leaves three; a loud one shows the
    // empty text.
    if (silent && result.isEmpty() && !m_attachments.isEmpty()) co_return;
    m_attachments = result;
    m_error.clear();
    // Stored after deduplication, and only for an answer that was read, so the next opening of
    // this order starts from these rows.
    order_attachments::AttachmentsCache::put(m_orderNumber, result);
    if (!silent) m_loading = false;
    render();
}

// Brings the whole sheet in line with the member fields. It changes none of them, so it can be
// called again at any time; code that changes the list, the error or one of the flags calls it
// afterwards.
void OrderAttachmentsSheet::render() {
    // The reading text shows only while m_uploading is also set, because that flag alone decides
    // whether the label is visible.
    m_spinner->setText(m_reading ? QStringLiteral("Lendo o arquivo...") : QStringLiteral("Enviando..."));
    m_spinner->setVisible(m_uploading);
    // Adding needs the permission as well as no upload in progress, so a user without it sees the
    // button disabled rather than missing.
    m_add->setEnabled(!m_uploading && m_mayAdd);
    m_refresh->setEnabled(!m_loading);
    // The rows are rebuilt from scratch and deleted later rather than at once, because a rebuild
    // can be set off from a row's own button. The trailing stretch is kept, so index i below is
    // both the place in the list and the place in the layout.
    clearLayout(m_rows, ClearedWidgets::deleteLater, 1);
    m_load->setState(LoadState::from(m_loading, m_error, m_attachments));
    for (int i = 0; i < m_attachments.size(); ++i) m_rows->insertWidget(i, buildRow(m_attachments.at(i)));
}

// Builds one row; render() gives it a parent by inserting it into the layout. The buttons capture
// the map by value, since m_attachments may be replaced before a click arrives.
QWidget* OrderAttachmentsSheet::buildRow(const QVariantMap& a) {
    namespace oa = order_attachments;
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("attachmentRow"));
    row->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(row);
    const QVariant nameValue = a.value(QStringLiteral("name"));
    // Only a missing or null name becomes "Arquivo"; an empty string stays empty, which matters
    // for the open button below.
    const QString name =
        nameValue.isValid() && !nameValue.isNull() ? nameValue.toString() : QStringLiteral("Arquivo");
    const bool pdf = oa::isPdfAttachment(a, name);
    const QString tipo = oa::textOf(a, "tipo");
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("attachmentIcon"));
    // Being a PDF wins over the kind: an "nfe" stored as a PDF gets the PDF mark, not NF. A kind
    // other than "nfe" or "termo", an empty one included, falls through to PIX.
    if (pdf) {
        icon->setText(QStringLiteral("PDF"));
        icon->setStyleSheet(QStringLiteral("color:#B71C1C;font-weight:bold;"));
    } else if (tipo == u"nfe") {
        icon->setText(QStringLiteral("NF"));
        icon->setStyleSheet(QStringLiteral("color:#1565C0;font-weight:bold;"));
    } else if (tipo == u"termo") {
        icon->setText(QStringLiteral("TERMO"));
        icon->setStyleSheet(QStringLiteral("color:#E64A19;font-weight:bold;"));
    } else {
        icon->setText(QStringLiteral("PIX"));
        icon->setStyleSheet(QStringLiteral("color:#2E7D32;font-weight:bold;"));
    }
    icon->setMinimumWidth(36);
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(name, row);
    title->setObjectName(QStringLiteral("attachmentName"));
    title->setWordWrap(true);
    // Room for two lines of text plus 2 px: with a line spacing of 16 px the limit is 34 px, and a
    // longer name is cut off there.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(title);
    auto* sub = new QLabel(oa::subtitleFor(a), row);
    sub->setObjectName(QStringLiteral("attachmentSubtitle"));
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    const bool openable = !name.trimmed().isEmpty() || !oa::textOf(a, "url").isEmpty() ||
                          !oa::textOf(a, "content_url").isEmpty();
    // A missing name has become "Arquivo" by now and counts as a name, so the button is left out
    // only when the name is blank and both addresses are empty.
    if (openable) {
        auto* open = new QToolButton(row);
        open->setObjectName(QStringLiteral("attachmentOpen"));
        open->setText(QStringLiteral("Abrir"));
        open->setToolTip(pdf ? QStringLiteral("Abrir PDF no app") : QStringLiteral("Abrir arquivo"));
        connect(open, &QToolButton::clicked, this, [this, a] { spawn(this, openAttachment(a)); });
        layout->addWidget(open);
    }
    // Without the permission the row has no delete button at all, unlike the add button, which is
    // only disabled.
    if (m_mayDelete) {
        auto* del = new QToolButton(row);
        del->setObjectName(QStringLiteral("attachmentDelete"));
        del->setText(QStringLiteral("Excluir"));
        del->setStyleSheet(QStringLiteral("color:#C62828;"));
        del->setToolTip(QStringLiteral("Excluir comprovante"));
        connect(del, &QToolButton::clicked, this, [this, a] { spawn(this, deleteAttachment(a)); });
        layout->addWidget(del);
    }
    return row;
}

// Takes the map by value because the row, and the lambda holding its copy, may be gone before the
// fetch ends. Pictures, judged by name, are shown in a dialog; PDFs go to the preview; other files
// are saved as a copy and handed to the system. With no bytes, the stored address is the fallback.
OwnedTask<void> OrderAttachmentsSheet::openAttachment(QVariantMap attachment) {
    namespace oa = order_attachments;
    namespace d = order_attachments_sheet_detail;
    const QString url = oa::textOf(attachment, "url");
    const QString name = oa::textOf(attachment, "name");
    const QString number = m_orderNumber;
    const std::optional<QString> publicUrl = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
    if (oa::isImageName(name)) {
        // Held through QPointer because the notice can be destroyed during the wait; finish() is
        // then skipped.
        QPointer<BusyNotice> busy = d::showBusy(this, QStringLiteral("Carregando imagem..."));
        // Shown only: a picture that could not be read says so in the dialog below.
        const std::optional<QByteArray> bytes =
            (co_await m_dataSource.fetchOrderAttachmentImageBytes(name, publicUrl, number))
                .valueOr(std::nullopt);
        QImage image;
        // The image is decoded only when there are bytes. A failed fetch, an empty file and
        // unreadable data all lead to the same message in the dialog.
        const bool decodable = bytes && !bytes->isEmpty() && image.loadFromData(*bytes);
        if (m_closed) co_return;
        if (busy) busy->finish();
        VarkenDialogOptions options;
        options.title = name;
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("attachmentImageBody"));
        auto* bl = new QVBoxLayout(body);
        if (decodable) {
            auto* frame = new QScrollArea(body);  // own-scroll-area: a zoomed image the arrows pan
            frame->setObjectName(QStringLiteral("attachmentImageFrame"));
            frame->setAlignment(Qt::AlignCenter);
            frame->setProperty("vkScrollsSideways", true);  // a picture larger than its frame pans
            frame->setAccessibleName(QStringLiteral("Imagem do comprovante"));
            // The arrows pan it, so it is a stop of its own: the ring takes over a clear edge.
            frame->setStyleSheet(
                QStringLiteral("QScrollArea#attachmentImageFrame { border: 2px solid transparent; }") +
                focusRingRule(QStringLiteral("QScrollArea#attachmentImageFrame"),
                              palette().color(QPalette::Window)));
            giveAccessibleRole(frame, QAccessible::Graphic);
            // As wide as the notice and as tall as the window leaves beside its title and buttons,
            // so the whole frame shows at any scale; the picture pans inside it.
            const int tall = window() ? window()->height() - 340 : 420;
            frame->setMinimumWidth(240);
            // For a sheet 700 px tall the frame gets 700 - 340 = 360 px. At 400 px the result of
            // 60 is raised to 110, and at 900 px the 560 is cut to 420.
            frame->setFixedHeight(std::clamp(tall, 110, 420));
            frame->setWidget(new ZoomableImage(image, QSize(640, 480), frame));
            bl->addWidget(frame);
        } else {
            bl->addWidget(new QLabel(QStringLiteral("Não foi possível carregar a imagem no app."), body));
            // The browser is offered only when there is an address to open; the value "browser" is
            // what the check after the dialog looks for.
            if (!url.isEmpty())
                options.actions.append(VarkenDialogAction{QStringLiteral("Abrir no navegador"),
                                                          QStringLiteral("browser"), false, false});
        }
        options.details = body;
        options.actions.append(
            VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("close"), true, false});
        // Named: its title is the file's name. Only its buttons close it.
        auto* shown = new VarkenDialog(std::move(options), this);
        shown->setObjectName(QStringLiteral("attachmentImageDialog"));
        shown->setBarrierDismissible(false);
        shown->open();
        // Tells whether the dialog still exists after the wait, so chosenValue() is never called
        // on a deleted one.
        const QPointer<VarkenDialog> guard(shown);
        const DialogDroppedOnExit dropped(shown);
        const bool finished = co_await awaitDialogFinished(shown);
        // A dialog that went away without finishing yields an empty choice, which does not match
        // "browser", so nothing opens.
        const QVariant choice = finished && guard ? guard->chosenValue() : QVariant();
        if (choice.toString() == u"browser" && !m_closed) openUrl(url);
        co_return;
    }
    const bool pdf = oa::isPdfAttachment(attachment, name);
    QPointer<BusyNotice> busy =
        d::showBusy(this, pdf ? QStringLiteral("Carregando PDF...") : QStringLiteral("Carregando anexo..."));
    // Shown only: opened; a file that could not be read ends in the browser or in the message below.
    const std::optional<QByteArray> bytes =
        (co_await m_dataSource.fetchOrderAttachmentImageBytes(name, publicUrl, number)).valueOr(std::nullopt);
    if (m_closed) co_return;
    if (busy) busy->finish();
    // Having bytes settles the route: a file that was fetched but cannot be opened ends in a
    // message, not in the browser.
    if (bytes && !bytes->isEmpty()) {
        if (pdf) {
            co_await openPdfInApp(name, *bytes);
            co_return;
        }
        // Only documents and pictures go to the system: a stored program must never be started.
        bool opened = false;
        if (oa::isSafeToOpenExternally(name)) {
            // A private copy, removed when this sheet closes, written off the UI thread.
            const QString copyName =
                oa::tempFileName(m_orderNumber, QDateTime::currentMSecsSinceEpoch(), name);
            // The job captures its own copies of the name and the content, so the worker thread
            // touches neither the sheet nor this coroutine's locals.
            const QByteArray content = *bytes;
            const auto job = [copyName, content] { return oa::saveCopy(copyName, content); };
            QFuture<std::optional<QString>> saving = QtConcurrent::run(job);
            const std::optional<QString> path = co_await saving;
            // removeCopies() has already run by now and could not know this path, so the file just
            // written is deleted here.
            if (m_closed) {
                if (path) QFile::remove(*path);
                co_return;
            }
            if (path) {
                // Recorded before the launch, so the copy is removed on closing even if no program
                // opens it.
                m_copies.append(*path);
                opened = UrlLauncher::instance().openUrl(QUrl::fromLocalFile(*path));
            }
        }
        if (!opened) SnackBar::show(this, QStringLiteral("Não foi possível abrir o anexo."));
        co_return;
    }
    if (!url.isEmpty()) {
        openUrl(url);
        co_return;
    }
    SnackBar::show(this, QStringLiteral("Não foi possível carregar o anexo."));
}

// Takes name and bytes by value so that both last as long as the preview, which is awaited here.
OwnedTask<void> OrderAttachmentsSheet::openPdfInApp(QString name, QByteArray bytes) {
    if (m_closed) co_return;
    const QString title = name.isEmpty() ? QStringLiteral("Anexo PDF") : name;
    co_await showPdfPreview(this, bytes, title);
}

// The address is checked first, and one that fails the check never reaches the launcher. A refused
// address and a failed launch give the same message.
void OrderAttachmentsSheet::openUrl(const QString& url) {
    if (!order_attachments::isWebAddress(url) || !UrlLauncher::instance().openUrl(QUrl(url.trimmed())))
        SnackBar::show(this, QStringLiteral("Não foi possível abrir o arquivo."));
}

// Removes the rows at once and asks the data source afterwards; if that fails, the earlier list is
// put back in both the sheet and the cache.
OwnedTask<void> OrderAttachmentsSheet::deleteAttachment(QVariantMap attachment) {
    const QString name = order_attachments::textOf(attachment, "name");
    // The name is what identifies the file to the data source, so an entry without one is left
    // alone, with no question asked.
    if (name.isEmpty()) co_return;
    const bool sure = co_await showConfirmActionDialog(
        this, QStringLiteral("Excluir comprovante"),
        QStringLiteral("Deseja excluir o arquivo \"") + name + QStringLiteral("\"?"),
        QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true);
    if (!sure || m_closed) co_return;
    // Taken after the confirmation, so it holds the list as it stands then, including changes made
    // while the question was open.
    const QList<QVariantMap> snapshot = m_attachments;
    QList<QVariantMap> rest;
    // Case is ignored, so deleting "Recibo.pdf" also takes a row named "recibo.PDF" out of the
    // list.
    for (const QVariantMap& a : std::as_const(m_attachments))
        if (order_attachments::textOf(a, "name").compare(name, Qt::CaseInsensitive) != 0) rest.append(a);
    m_attachments = rest;
    // The cache changes together with the list; otherwise reopening the sheet during the deletion
    // would show the removed row again.
    order_attachments::AttachmentsCache::put(m_orderNumber, rest);
    render();
    const QString number = m_orderNumber;
    const bool ok = co_await m_dataSource.deleteOrderAttachment(name, number);
    if (m_closed) co_return;
    if (!ok) {
        m_attachments = snapshot;
        order_attachments::AttachmentsCache::put(m_orderNumber, snapshot);
        render();
    }
    SnackBar::show(
        this, ok ? QStringLiteral("Comprovante excluído.") : QStringLiteral("Falha ao excluir comprovante."));
    // Only a successful deletion reloads, so that the list then comes from the data source rather
    // than from the local removal.
    if (ok) co_await load(false);
}

// Asks for the kind of proof and returns "pix" or "nfe". Cancel carries an empty value, so it
// matches neither and gives nullopt, which addAttachment() takes as a stop.
OwnedTask<std::optional<QString>> OrderAttachmentsSheet::pickTipo() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Tipo de comprovante");
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Nota Fiscal (NF-e)"), QStringLiteral("nfe"), false, false},
        VarkenDialogAction{QStringLiteral("Comprovante PIX"), QStringLiteral("pix"), true, false}};
    const QVariant choice = co_await showVarkenDialog(this, options, VarkenDialogPriority::normal, false);
    const QString value = choice.toString();
    if (value == u"pix" || value == u"nfe") co_return value;
    co_return std::nullopt;
}

// Asks where the file comes from. "file" is the one source offered; any other outcome gives
// nullopt and ends the adding.
OwnedTask<std::optional<QString>> OrderAttachmentsSheet::pickOrigem() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Adicionar comprovante");
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Carregar arquivo (PDF/Foto)"),
                                          QStringLiteral("file"), true, false}};
    const QVariant choice = co_await showVarkenDialog(this, options, VarkenDialogPriority::normal, false);
    if (choice.toString() == u"file") co_return QStringLiteral("file");
    co_return std::nullopt;
}

// Runs the whole upload in order: kind, source, file picker, reading, duplicate check, sending,
// showing the new row. m_uploading stays set from the picker to the end, which keeps the add
// button disabled and the progress label visible.
OwnedTask<void> OrderAttachmentsSheet::addAttachment() {
    namespace oa = order_attachments;
    if (m_uploading) co_return;
    const std::optional<QString> tipo = co_await pickTipo();
    if (!tipo || m_closed) co_return;
    const std::optional<QString> origem = co_await pickOrigem();
    if (!origem || m_closed) co_return;
    // Raised only after both questions are answered, so cancelling either of them leaves nothing
    // to undo.
    m_uploading = true;
    render();
    // From here on, an exit with the sheet still open must call this, or the add button would stay
    // disabled. Calling it on a closed sheet or a second time does nothing.
    const auto finish = [this] {
        if (!m_closed && m_uploading) {
            m_uploading = false;
            render();
        }
    };
    FilePicker* picker = FilePicker::instance();
    std::optional<PickedFile> picked;
    if (picker) {
        const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("png")};
        const QString title = QStringLiteral("Adicionar comprovante");
        picked = co_await picker->pickOne(this, title, extensions);
    }
    // Without a platform picker `picked` stays empty, so that case ends quietly just like a
    // cancelled choice.
    if (!picked || m_closed) {
        finish();
        co_return;
    }
    // A file on a share can take a while: the sheet says it is reading and stays usable.
    m_reading = true;
    render();
    io::PickedFileRead read = co_await io::readPickedFile(*picked, io::pickedFileCap::kDocumentBytes);
    if (m_closed) co_return;
    // Lowered before the result is looked at, so the label turns from reading to sending, and a
    // failed read does not leave the reading text behind for the next upload.
    m_reading = false;
    render();
    if (!read.ok()) {
        SnackBar::show(this, read.message);
        finish();
        co_return;
    }
    const QByteArray bytes = std::move(read.bytes);
    const QString fileName = picked->name;
    const QString mime = oa::mimeTypeForFileName(fileName);
    if (mime != u"application/pdf")
        qInfo().noquote() << QStringLiteral("ATTACH_UPLOAD source=file_windows order=") + m_orderNumber +
                                 QStringLiteral(" bytes=") + QString::number(bytes.size());
    // Built from the content, the MIME type and the kind. The file name is not passed in, so the
    // same file picked under another name with the same extension still counts as a repeat.
    const QString signature = oa::buildUploadSignature(bytes, mime, *tipo);
    // Monotonic time, so changing the system clock neither stretches nor shortens the duplicate
    // window.
    const qint64 now = Clock::instance().monotonicMs();
    // Both stored values must exist, so the first upload of a sheet always passes. The limit is
    // inclusive: a gap of exactly kDuplicateWindowMs is still a duplicate. Only the last signature
    // is kept, so sending A, B, A is not caught.
    if (m_lastUploadSignature && *m_lastUploadSignature == signature && m_lastUploadMs &&
        now - *m_lastUploadMs <= kDuplicateWindowMs) {
        SnackBar::show(this, QStringLiteral("Upload duplicado detectado e ignorado."));
        finish();
        co_return;
    }
    m_lastUploadSignature = signature;
    m_lastUploadMs = now;
    const QString number = m_orderNumber;
    const QString tipoValue = *tipo;
    const std::optional<JsonObject> answer =
        co_await m_dataSource.uploadOrderAttachment(bytes, fileName, mime, number, tipoValue);
    qInfo().noquote() << QStringLiteral("ATTACH_UPLOAD_RESULT order=") + number + QStringLiteral(" ok=") +
                             (answer ? QStringLiteral("true") : QStringLiteral("false")) +
                             QStringLiteral(" bytes=") + QString::number(bytes.size()) +
                             QStringLiteral(" filename=") + fileName + QStringLiteral(" mime=") + mime;
    if (m_closed) co_return;
    if (!answer) {
        SnackBar::show(this, QStringLiteral("Falha ao enviar comprovante. Tente novamente."));
        finish();
        co_return;
    }
    // If no entry can be made from the answer, the upload still counts as done and the new row is
    // left to the reload below.
    if (const auto added = oa::attachmentFromUploadResponse(answer->toVariantMap(), fileName, tipoValue)) {
        const QString addedName = oa::textOf(*added, "name").toLower();
        // Names are compared in lower case, so a load that finished during the upload and already
        // brought the file does not lead to a second row.
        const bool listed =
            std::any_of(m_attachments.begin(), m_attachments.end(),
                        [&](const QVariantMap& a) { return oa::textOf(a, "name").toLower() == addedName; });
        if (!listed) {
            // The new entry goes first, which puts it at the top of the list until the reload
            // brings the order of the data source.
            QList<QVariantMap> next{*added};
            next.append(m_attachments);
            m_attachments = oa::dedupeAttachments(next);
            oa::AttachmentsCache::put(m_orderNumber, m_attachments);
            render();
        }
    }
    SnackBar::show(this, QStringLiteral("Comprovante enviado com sucesso!"));
    // Silent, so the new row stays visible during the reload and an empty answer cannot take it
    // away. finish() comes after it, which keeps adding disabled until the list has settled.
    co_await load(true);
    finish();
}

}  // namespace vk
