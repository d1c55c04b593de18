/*
 * Builds and runs the dialog with one payment's details. A controller owned by the dialog holds
 * the state, and render() draws that state again whenever stateChanged fires. The constructor
 * hands the controller its ways back to the user (snacks, the delete question, the image and PDF
 * viewers), builds the loading, error and content pages, renders once and starts the first load.
 * Buttons on the payment cards spawn controller coroutines with the part or proof their card was
 * built from. The free function at the end opens the dialog and stays suspended until it is
 * finished.
 */
#include "presentation/features/caixa/view/caixa_recebimento_detalhes_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/usecases/order_attachments_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/caixa_recebimento_comprovante.h"
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/zoomable_image.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_recebimento_detalhes_detail {

// Cash and bank share the wallet. The switch has no default, so a compiler that warns about
// unhandled enumerators can point at a newly added method; the return after it serves a value
// outside the enum.
AppIcon iconFor(caixa_recebimentos::MethodIcon icon) {
    using caixa_recebimentos::MethodIcon;
    switch (icon) {
        case MethodIcon::pix:
            return AppIcon::qrCodeScanner;
        case MethodIcon::cash:
            return AppIcon::wallet;
        case MethodIcon::card:
            return AppIcon::pointOfSale;
        case MethodIcon::cheque:
            return AppIcon::editNote;
        case MethodIcon::bank:
            return AppIcon::wallet;
    }
    return AppIcon::wallet;
}

// Wraps and lets the mouse select the text, so names and amounts can be copied. A caller that
// needs a single line turns the wrapping off again, as the value in a card's heading does.
QLabel* label(const QString& text, QWidget* parent, const QString& objectName = QString()) {
    auto* l = new QLabel(text, parent);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The button shows a glyph without text, so the tip doubles as the name that assistive technology
// reads out.
QToolButton* iconButton(AppIcon glyph, const QString& tip, const QColor& colour, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(appIcon(glyph, colour, 18));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace caixa_recebimento_detalhes_detail

// The result is truncated to whole pixels: a 1366 px window gives 640, a 719 px one 661 (719 ×
// 0.92 = 661.48) and a 411 px one 378.
int CaixaRecebimentoDetalhesDialog::dialogWidth(int windowWidth) {
    return windowWidth >= 720 ? 640 : static_cast<int>(windowWidth * 0.92);
}

CaixaRecebimentoDetalhesDialog::CaixaRecebimentoDetalhesDialog(SalesLocalDataSource& dataSource,
                                                               qint64 paymentId, QString saleNumber,
                                                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("caixaRecebimentoDetalhesDialog"));
    // Composed before anything else uses the number, because saleNumber is moved into the
    // controller further down.
    const QString title = QStringLiteral("Detalhes — Venda ") + saleNumber;
    setWindowTitle(title);
    // The callbacks capture this, which suits a controller that is made below as the dialog's own
    // child and is deleted with it.
    CaixaRecebimentoDetalhesController::Services services;
    services.dataSource = &dataSource;
    services.pickerContext = this;
    // Messages of work that ends after the dialog was closed are dropped.
    services.snack = [this](const QString& message) {
        if (isVisible()) SnackBar::show(this, message);
    };
    services.confirmDelete = [this]() {
        return showConfirmActionDialog(this, QStringLiteral("Excluir comprovante"),
                                       QStringLiteral("Deseja remover este comprovante?"),
                                       QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true);
    };
    services.showImage = [this](QString name, QImage image) { return showImageViewer(name, image); };
    services.showPdf = [this](QString name, QByteArray pdf) { return showPdfPreview(this, pdf, name); };
    m_controller =
        new CaixaRecebimentoDetalhesController(paymentId, std::move(saleNumber), std::move(services), this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(12);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("detalhesTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    root->addWidget(m_title);

    // The order in which the pages are added is fixed: 0 is loading, 1 the error, 2 the content.
    // render() selects them by these numbers, so a page inserted between them would shift the ones
    // after it.
    m_body = new QStackedWidget(this);
    auto* loading = new QWidget(m_body);
    loading->setObjectName(QStringLiteral("detalhesLoading"));
    loading->setFixedHeight(120);
    auto* ll = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    ll->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("detalhesError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_error);

    auto* scroll = new PageScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("detalhesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    m_content->setObjectName(QStringLiteral("detalhesContent"));
    // Kept as a member because render() empties and refills this layout; the content widget and
    // its scroll area stay for the dialog's lifetime.
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 4, 0);
    m_contentLayout->setSpacing(8);
    scroll->setWidget(m_content);
    m_body->addWidget(scroll);
    root->addWidget(m_body, 1);

    // Stands outside the stacked pages, so a running upload can be shown while the details remain
    // readable above it.
    m_uploadBar = new QProgressBar(this);
    m_uploadBar->setObjectName(QStringLiteral("detalhesUploadBar"));
    m_uploadBar->setRange(0, 0);
    m_uploadBar->setTextVisible(false);
    m_uploadBar->setFixedHeight(4);
    root->addWidget(m_uploadBar);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_refresh = new QPushButton(QStringLiteral("Atualizar"), this);
    m_refresh->setObjectName(QStringLiteral("detalhesAtualizar"));
    // Push buttons in a dialog are auto-default unless told otherwise. With that off here,
    // "Fechar" remains the button that Enter triggers.
    m_refresh->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("detalhesFechar"));
    m_close->setDefault(true);
    actions->addWidget(m_refresh);
    actions->addWidget(m_close);
    root->addLayout(actions);

    // The state is checked at the click as well as in render(), so a second load is not started
    // while one is running.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (!m_controller->state().loading) spawn(this, m_controller->load());
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected before the first load is spawned, so that the state changes it makes reach
    // render(). The render() below draws the starting state.
    connect(m_controller, &CaixaRecebimentoDetalhesController::stateChanged, this,
            &CaixaRecebimentoDetalhesDialog::render);
    render();
    spawn(this, m_controller->load());
}

CaixaRecebimentoDetalhesDialog::~CaixaRecebimentoDetalhesDialog() = default;

// The size is set at the first show only, so a later show event, such as the return from a
// minimised window, keeps the size the user chose. The height is the window's less 80, held
// between 360 and 640: a 768 px window gives 640, a 600 px one 520, a 400 px one 360. Without a
// parent the dialog is sized as if over a 1366 × 768 window.
void CaixaRecebimentoDetalhesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_sized) return;
    m_sized = true;
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const int windowWidth = window ? window->width() : 1366;
    const int windowHeight = window ? window->height() : 768;
    resize(dialogWidth(windowWidth), std::min(std::max(360, windowHeight - 80), 640));
}

void CaixaRecebimentoDetalhesDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Text colours, card borders and icon pixmaps are fixed when they are made and do not follow
    // the palette, so they have to be drawn anew.
    if (event->type() == QEvent::PaletteChange) render();
}

void CaixaRecebimentoDetalhesDialog::render() {
    namespace d = caixa_recebimento_detalhes_detail;
    const CaixaRecebimentoDetalhesState& s = m_controller->state();
    // The refresh button, the upload bar and the image notice follow the state on every page, so
    // they are handled before the early returns for loading and error.
    m_refresh->setEnabled(!s.loading);
    m_uploadBar->setVisible(s.uploading);
    // Held over the details while a proof's photo is read; the read's end closes it.
    if (s.openingImage && !m_imageBusy) {
        // m_imageBusy also records that the notice is up. Repeated renders with openingImage still
        // set make no second one, and resetting it after finish() lets the next photo open a new
        // one.
        m_imageBusy = new BusyNotice(this, QStringLiteral("detalhesImageBusy"),
                                     QStringLiteral("Carregando comprovante..."));
        m_imageBusy->show();
    } else if (!s.openingImage && m_imageBusy) {
        m_imageBusy->finish();
        m_imageBusy = nullptr;
    }
    // Tested before the error, so that a reload hides the previous message at once.
    if (s.loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        m_error->setText(*s.error);
        const bool dark = isDarkPalette(palette());
        m_error->setStyleSheet(
            QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828")));
        m_body->setCurrentIndex(1);
        return;
    }
    // The old cards are replaced, not updated. Their deletion is deferred because a render may be
    // started by a click on one of their own buttons, whose handler is then still running.
    m_body->setCurrentIndex(2);
    // Rebuilt from the details at every change: a handful of parts at most.
    clearLayout(m_contentLayout, ClearedWidgets::deleteLater);
    // Absent details are drawn as a default-made value, so the code below needs no test for them.
    const CashReceivableDetails details = s.details.value_or(CashReceivableDetails{});
    if (!details.clientName.isEmpty()) {
        QLabel* client = d::label(details.clientName, m_content, QStringLiteral("detalhesClient"));
        QFont f = client->font();
        f.setBold(true);
        client->setFont(f);
        m_contentLayout->addWidget(client);
    }
    QLabel* summary = d::label(CaixaRecebimentoComprovante::formatSummary(details.summary), m_content,
                               QStringLiteral("detalhesSummary"));
    QFont sf = summary->font();
    sf.setWeight(QFont::DemiBold);
    summary->setFont(sf);
    m_contentLayout->addWidget(summary);
    m_contentLayout->addWidget(d::label(QStringLiteral("Recebido: ") + fmt::money(details.valorRecebido) +
                                            QStringLiteral(" · Pendente: ") +
                                            fmt::money(details.valorPendente),
                                        m_content, QStringLiteral("detalhesValores")));
    auto* divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the palette's foreground colour; disabling the frame gives it the
    // fainter disabled shade.
    divider->setEnabled(false);
    m_contentLayout->addWidget(divider);
    if (details.partes.isEmpty()) {
        QLabel* none = d::label(QStringLiteral("Nenhuma forma de pagamento registrada ainda."), m_content,
                                QStringLiteral("detalhesSemPartes"));
        none->setAlignment(Qt::AlignCenter);
        m_contentLayout->addWidget(none);
    } else {
        for (const JsonObject& parte : details.partes)
            m_contentLayout->addWidget(buildParteTile(parte, m_content));
    }
    m_contentLayout->addStretch(1);
    // The parts are made after the dialog's buttons.
    chainTabsInReadingOrder(this);
}

// Builds one card: the heading, the optional date, account and note lines, then either the attach
// button or the row for the proof. The click handlers capture copies of the part or its proof,
// because the reference passed in points into a local of render() that is gone by the time of a
// click.
QWidget* CaixaRecebimentoDetalhesDialog::buildParteTile(const JsonObject& parte, QWidget* parent) {
    namespace d = caixa_recebimento_detalhes_detail;
    const CaixaRecebimentoDetalhesState& s = m_controller->state();
    const bool dark = isDarkPalette(palette());
    const QColor text = palette().color(QPalette::WindowText);
    auto* card = new QFrame(parent);
    const qint64 number = parte.integer("parte", 0);
    card->setObjectName(QStringLiteral("detalhesParte_") + QString::number(number));
    // The rule is tied to this card's object name, which carries the part number. QLabel derives
    // from QFrame, so a rule for plain QFrame would draw a border around each label in the card as
    // well.
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
            .arg(card->objectName(), dark ? QStringLiteral("#4A4F55") : QStringLiteral("#D5D9DE")));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);

    // A missing or empty method is shown as "-", and that same text is what the icon is chosen by.
    const QString method = parte.contains("method") && !parte.text("method").isEmpty() ? parte.text("method")
                                                                                       : QStringLiteral("-");
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(
        appIconPixmap(d::iconFor(caixa_recebimentos::iconForMethod(method)), text, 18, devicePixelRatioF()));
    heading->addWidget(icon);
    QLabel* title =
        d::label(QStringLiteral("Pagamento ") + QString::number(number) + QStringLiteral(" · ") + method,
                 card, QStringLiteral("parteTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(title, 1);
    QLabel* value = d::label(fmt::money(parte.number("value", 0.0)), card, QStringLiteral("parteValue"));
    value->setFont(bold);
    // The amount stays on one line; the title beside it has the stretch and does the wrapping.
    value->setWordWrap(false);
    heading->addWidget(value);
    layout->addLayout(heading);

    const QVariant rawDate = parte.variant("dateTime");
    const QString dateText = rawDate.isValid() && !rawDate.isNull() ? rawDate.toString() : QString();
    if (const std::optional<QString> line =
            caixa_recebimentos::parteDateLine(dateText, parte.boolean("previsto", false))) {
        QLabel* date = d::label(*line, card, QStringLiteral("parteDate"));
        // Italics are chosen by the text that came back, so a part whose line is anything other
        // than kPrevisto keeps the upright face.
        if (*line == caixa_recebimentos::kPrevisto) {
            QFont f = date->font();
            f.setItalic(true);
            date->setFont(f);
        }
        layout->addWidget(date);
    }
    const QString account = parte.text("accountName");
    if (!account.isEmpty())
        layout->addWidget(
            d::label(QStringLiteral("Enviado por: ") + account, card, QStringLiteral("parteAccount")));
    const QString note = parte.text("note");
    if (!note.isEmpty())
        layout->addWidget(d::label(QStringLiteral("Obs.: ") + note, card, QStringLiteral("parteNote")));

    const JsonObject proof = parte.object("comprovante");
    // A value that is not an object, or an object without keys, counts as no proof, and the card
    // then offers to attach one.
    const bool hasProof = parte.contains("comprovante") && proof.isObject() && !proof.keys().isEmpty();
    if (!hasProof) {
        auto* attach = new QPushButton(QStringLiteral("Anexar comprovante"), card);
        attach->setObjectName(QStringLiteral("parteAnexar"));
        attach->setIcon(appIcon(AppIcon::addCircle, text, 16));
        // The flag belongs to the whole dialog and not to a part: one upload greys out the attach
        // and replace buttons on all cards until a render finds it cleared.
        attach->setEnabled(!s.uploading);
        attach->setAutoDefault(false);
        connect(attach, &QPushButton::clicked, this,
                [this, parte] { spawn(this, m_controller->uploadComprovante(parte)); });
        auto* row = new QHBoxLayout;
        row->addWidget(attach);
        row->addStretch(1);
        layout->addLayout(row);
        return card;
    }
    auto* row = new QHBoxLayout;
    const QString name = proof.text("name");
    // Decided by the file name alone; a name that is not an image's gets the PDF icon.
    const bool image = order_attachments::isImageName(name);
    auto* kind = new QLabel(card);
    kind->setPixmap(
        appIconPixmap(image ? AppIcon::photoLibrary : AppIcon::pdf, text, 16, devicePixelRatioF()));
    row->addWidget(kind);
    auto* proofName = new QLabel(card);
    proofName->setObjectName(QStringLiteral("parteComprovanteNome"));
    const QString shown = name.isEmpty() ? QStringLiteral("Comprovante") : name;
    // Cut to 360 px with an ellipsis, while the tooltip keeps the full name. A proof without a
    // name appears as "Comprovante".
    proofName->setText(proofName->fontMetrics().elidedText(shown, Qt::ElideRight, 360));
    proofName->setToolTip(shown);
    row->addWidget(proofName, 1);
    QToolButton* view = d::iconButton(AppIcon::search, QStringLiteral("Ver comprovante"), text, card);
    view->setObjectName(QStringLiteral("parteVer"));
    QToolButton* replace = d::iconButton(AppIcon::arrowUp, QStringLiteral("Substituir"), text, card);
    replace->setObjectName(QStringLiteral("parteSubstituir"));
    replace->setEnabled(!s.uploading);
    QToolButton* remove = d::iconButton(AppIcon::close, QStringLiteral("Excluir"),
                                        dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28), card);
    remove->setObjectName(QStringLiteral("parteExcluir"));
    connect(view, &QToolButton::clicked, this,
            [this, proof] { spawn(this, m_controller->openComprovante(proof)); });
    // Replacing calls the same method as attaching and passes the whole part; viewing and deleting
    // need the proof object alone.
    connect(replace, &QToolButton::clicked, this,
            [this, parte] { spawn(this, m_controller->uploadComprovante(parte)); });
    connect(remove, &QToolButton::clicked, this,
            [this, proof] { spawn(this, m_controller->deleteComprovante(proof)); });
    row->addWidget(view);
    row->addWidget(replace);
    row->addWidget(remove);
    layout->addLayout(row);
    return card;
}

OwnedTask<void> CaixaRecebimentoDetalhesDialog::showImageViewer(QString name, QImage image) {
    const QWidget* window = this->window();
    QWidget* host = parentWidget() ? parentWidget()->window() : this;
    QPointer<QDialog> viewer = new QDialog(this);
    viewer->setObjectName(QStringLiteral("comprovanteImageViewer"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(name);
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(viewer);
    title->setObjectName(QStringLiteral("imageViewerTitle"));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    // Measured after the weight is set, because the metrics follow the label's current font.
    title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, 600));
    title->setToolTip(name);
    header->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("Fechar"), viewer);
    close->setObjectName(QStringLiteral("imageViewerClose"));
    connect(close, &QPushButton::clicked, viewer.data(), &QDialog::accept);
    header->addWidget(close);
    layout->addLayout(header);
    // The viewer is a child of this dialog but takes its size from the window behind it. A 1366 ×
    // 768 window leaves 1318 × 664 for the frame; a 300 × 200 one would leave 252 × 96, which is
    // raised to 320 × 240.
    const QSize area = (host ? host->size() : window->size()) - QSize(24 + 24, 24 + 80);
    const QSize frameSize = area.expandedTo(QSize(320, 240));
    auto* frame = new QScrollArea(viewer);  // own-scroll-area: a zoomed image the arrows pan
    frame->setObjectName(QStringLiteral("imageViewerFrame"));
    frame->setAlignment(Qt::AlignCenter);
    // The arrows pan it, so it is a stop of its own: it says what it is, and the ring takes over
    // a clear edge.
    frame->setAccessibleName(QStringLiteral("Imagem do comprovante"));
    giveAccessibleRole(frame, QAccessible::Graphic);
    frame->setStyleSheet(QStringLiteral("QScrollArea#imageViewerFrame { border: 2px solid transparent; }") +
                         focusRingRule(QStringLiteral("QScrollArea#imageViewerFrame"),
                                       viewer->palette().color(QPalette::Window)));
    // Scaled down to fit without cropping; never blown up past its own size.
    const QSize fit = image.size().boundedTo(frameSize - QSize(8, 8));
    // boundedTo() takes the smaller width and the smaller height separately, so fit is a box and
    // not yet the picture's proportions. In a 1318 × 664 frame a 4000 × 1000 image gives 1310 ×
    // 656, and a 200 × 100 one stays as it is.
    frame->setWidget(new ZoomableImage(image, fit, frame));
    layout->addWidget(frame, 1);
    viewer->resize(frameSize + QSize(24, 70));
    viewer->open();
    // Keeps the task unfinished while the viewer is open, so whoever awaits the showImage service
    // resumes after it was closed.
    co_await awaitDialogFinished(viewer.data());
}

OwnedTask<void> showCaixaRecebimentoDetalhesDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                                   qint64 paymentId, QString saleNumber) {
    // A null context gives a dialog without a parent, which then falls back to the fixed window
    // size in showEvent().
    QPointer<CaixaRecebimentoDetalhesDialog> dialog = new CaixaRecebimentoDetalhesDialog(
        dataSource, paymentId, std::move(saleNumber), context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the await after it is what makes the caller wait. The dialog deletes
    // itself on closing, and its controller goes with it.
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
}

}  // namespace vk
