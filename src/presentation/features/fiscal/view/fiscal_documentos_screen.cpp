/*
 * Shows the issued fiscal documents as a table and one document as a page of its own. In the list,
 * the controller's state fills a record model; a click or Enter on a row pushes the detail page,
 * and closing that page reads the list again. The detail page rebuilds its column at each state
 * change around four buttons that live as long as the page. Cancelling and correcting go through a
 * text dialog, then the controller, then a result dialog, and closing that one reloads the
 * document. Both pages leave the loading, empty and error faces to a LoadStateView.
 */
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/fiscal/controller/fiscal_documentos_controller.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

// Authorised and cancelled have fixed colours, the same in every theme, while a rejection takes
// the theme's error colour. Any other status gets the muted text colour, or the normal one if the
// scheme does not define a valid muted colour. The switch has no default branch, so a compiler
// that checks enum switches can point out a tone added later.
QColor fiscalStatusColor(const QString& status, const AppColorScheme& colors) {
    switch (FiscalDocumentosController::tom(status)) {
        case FiscalStatusTom::autorizado:
            return QColor(0x38, 0x8E, 0x3C);
        case FiscalStatusTom::cancelado:
            return QColor(0xEF, 0x6C, 0x00);
        case FiscalStatusTom::rejeitado:
            return colors.error;
        case FiscalStatusTom::outro:
            break;
    }
    return colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
}

namespace fiscal_documentos_screen_detail {

// The text can be selected with the mouse, so that values such as the access key or the protocol
// can be copied from the page.
QLabel* line(const QString& text, QWidget* parent, const char* style = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (style) label->setProperty("vkText", QString::fromLatin1(style));
    return label;
}

// The kind goes into the vkButton property, here filled for the main action and outlined for the
// others. Connecting and placing the button is left to the caller.
QPushButton* actionButton(const QString& text, AppIcon icon, const char* kind, QWidget* parent) {
    auto* button = new QPushButton(parent);
    setButtonAppIcon(button, icon, QString());
    button->setText(text);
    button->setProperty("vkButton", QString::fromLatin1(kind));
    return button;
}

}  // namespace fiscal_documentos_screen_detail

namespace fdsd = fiscal_documentos_screen_detail;

FiscalDocumentoDetailScreen::FiscalDocumentoDetailScreen(FiscalNfeDataSource& dataSource, qint64 id,
                                                         std::function<bool()> masterOuGerente,
                                                         std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_masterOuGerente(std::move(masterOuGerente)) {
    setObjectName(QStringLiteral("fiscalDocumentoDetailScreen"));
    m_controller = new FiscalDocumentoDetailController(dataSource, id, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        makeFiscalAppBar(QStringLiteral("NF-e #") + QString::number(id), nullptr, std::move(close)));
    // Loading, "not found" (the server says there is no such document) and "could not read"
    // are three faces: a failed read never passes for a missing document.
    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Stays empty here: render() fills the column once a document has arrived, and the load view
    // covers the time before that.
    m_body = new QWidget(area);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(6);
    area->setWidget(m_body);
    m_load = new LoadStateView(area, this);
    m_load->setObjectName(QStringLiteral("fiscalDocumentoCarga"));
    // The load view's empty face serves as "not found" on this page, which is why it gets that
    // text and not one about an empty list.
    m_load->setEmptyText(FiscalDocumentoDetailController::textoNaoEncontrado());
    connect(m_load, &LoadStateView::retryRequested, m_controller, &FiscalDocumentoDetailController::load);
    layout->addWidget(m_load, 1);

    // The four actions live across reloads; render() places and enables them.
    m_danfe = fdsd::actionButton(QStringLiteral("DANFE PDF"), AppIcon::pdf, "filled", this);
    m_danfe->setObjectName(QStringLiteral("fiscalDanfe"));
    m_xml = fdsd::actionButton(QStringLiteral("XML"), AppIcon::download, "outlined", this);
    m_xml->setObjectName(QStringLiteral("fiscalXml"));
    m_cancel = fdsd::actionButton(QStringLiteral("Cancelar"), AppIcon::cancel, "outlined", this);
    m_cancel->setObjectName(QStringLiteral("fiscalCancelar"));
    m_cce = fdsd::actionButton(QStringLiteral("CC-e"), AppIcon::editNote, "outlined", this);
    m_cce->setObjectName(QStringLiteral("fiscalCce"));

    using Download = FiscalDocumentoDetailController::Download;
    connect(m_danfe, &QPushButton::clicked, this, [this] { m_controller->download(Download::danfe); });
    connect(m_xml, &QPushButton::clicked, this, [this] { m_controller->download(Download::xml); });
    connect(m_cancel, &QPushButton::clicked, this, &FiscalDocumentoDetailScreen::runCancelar);
    connect(m_cce, &QPushButton::clicked, this, &FiscalDocumentoDetailScreen::runCce);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &FiscalDocumentoDetailController::arquivo, this,
            [this](const QString& name, const std::optional<QByteArray>& bytes) {
                spawn(this, shareFiscalFile(this, name, bytes));
            });
    // Each outcome the controller reports, good or bad, ends in the same result dialog.
    connect(m_controller, &FiscalDocumentoDetailController::resultado, this,
            [this](const FiscalAcaoResultado& r) { showResult(r.titulo, r.texto); });
    render();
    // Deferred to the event loop, so the page is complete before the first read starts. With the
    // controller as context, nothing runs if the page has gone by then.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->load(); });
}

void FiscalDocumentoDetailScreen::runCce() {
    askAndSend(false);
}

void FiscalDocumentoDetailScreen::runCancelar() {
    askAndSend(true);
}

// One dialog serves both actions; the flag picks the texts, the tone, the field's height and the
// controller call at the end. The method returns as soon as the dialog is open, and the sending
// happens in the continuation after it is finished.
void FiscalDocumentoDetailScreen::askAndSend(bool cancelamento) {
    auto* field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("fiscalTextoAcao"));
    // Tab moves on to the dialog's buttons instead of being typed into the text, so the dialog can
    // be used with the keyboard alone.
    field->setTabChangesFocus(true);
    const int lines = cancelamento ? 3 : 4;
    // Makes room for 3 or 4 lines of the current font plus 16 pixels: with a line spacing of 20,
    // that is 76 pixels for a cancellation and 96 for a correction.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 16);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const QString caption = cancelamento ? QStringLiteral("Justificativa (min. 15 caracteres)")
                                         : QStringLiteral("Texto da correcao (min. 15 caracteres)");
    column->addWidget(form_parts::caption(caption, box));
    field->setAccessibleName(caption);
    column->addWidget(field);
    VarkenDialogOptions options;
    options.type = cancelamento ? VarkenDialogType::danger : VarkenDialogType::info;
    options.title =
        cancelamento ? QStringLiteral("Cancelar NF-e (DEV)") : QStringLiteral("Carta de Correcao (DEV)");
    options.details = box;
    // Only the confirming action carries the value "enviar". Going back has an empty value, so the
    // test below takes it as a no.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Voltar"), QVariant(), false, false},
        VarkenDialogAction{cancelamento ? QStringLiteral("Confirmar") : QStringLiteral("Enviar"),
                           QStringLiteral("enviar"), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("fiscalAcaoDialog"));
    // The dialog is a child of this page and may be deleted while its end is awaited; the guard
    // turns null in that case.
    const QPointer<VarkenDialog> guard(dialog);
    dialog->open();
    field->setFocus();
    spawn(this, awaitDialogFinished(dialog), [this, guard, field, cancelamento](bool) {
        if (!guard) return;
        const bool send = guard->chosenValue().toString() == u"enviar";
        // The field lives inside the dialog, so it may be read only after the guard test. The
        // dialog is then released by hand, or it would stay in memory as a child of the page until
        // the page closes.
        const QString text = field->toPlainText().trimmed();
        guard->deleteLater();
        if (!send) return;
        // Too short: nothing is sent and nothing said, as the caption asks for 15 characters.
        if (cancelamento)
            m_controller->cancelar(text);
        else
            m_controller->cce(text);
    });
}

// The tone depends on the exact title: "Falha" gives an error dialog, and any other title is shown
// as a success. Rewording that title where the result is made would turn failures into successes
// here.
void FiscalDocumentoDetailScreen::showResult(QString titulo, QString texto) {
    VarkenDialogOptions options;
    options.type = titulo == u"Falha" ? VarkenDialogType::error : VarkenDialogType::success;
    options.title = titulo;
    options.message = texto;
    options.actions = {VarkenDialogAction{QStringLiteral("OK"), QStringLiteral("ok"), true, false}};
    // Named: its title is the server's word (the action's outcome).
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("fiscalResultadoDialog"));
    dialog->setBarrierDismissible(true);
    dialog->open();
    const QPointer<VarkenDialog> guard(dialog);
    spawn(this, awaitDialogFinished(dialog), [this, guard](bool) {
        if (guard) guard->deleteLater();
        // Reloads after failures as well as successes, and only once the dialog is closed, so the
        // page behind it does not change while the outcome is being read.
        m_controller->load();
    });
}

// Works in a fixed order: take the buttons out of the old column, set the load view, clear the
// column, then build it again from the document. Nothing of the previous document is updated in
// place.
void FiscalDocumentoDetailScreen::render() {
    const FiscalDocumentoDetailState& s = m_controller->state();
    for (QPushButton* b : {m_danfe, m_xml, m_cancel, m_cce}) {
        b->setEnabled(!s.ocupado);
        // The buttons sit inside the row widget of the previous render, which is about to be
        // deleted along with its children. Moving them back to the page first keeps them, and
        // their connections, alive. Hiding them covers the early return and any button that is not
        // placed again.
        b->setParent(this);
        b->hide();
    }
    const std::optional<JsonObject> doc = FiscalDocumentoDetailController::documento(s.resposta);
    // A response without a document counts as empty, which gives the "not found" face, while an
    // error is passed separately so the two stay apart.
    m_load->setState(LoadState::from(s.carregando, s.erro, !doc, doc.has_value()));
    // Leaves the column as the last render built it, with the buttons taken out and hidden until a
    // document is there to act on.
    if (s.carregando || !doc) return;
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // Taking an item out of a layout does not delete its widget, so both are released: the
        // widget later, because this may run inside a signal from the page, and the item at once.
        // Spacers have no widget and only lose their item.
        if (QWidget* w = item->widget(); w && w != m_danfe && w != m_xml && w != m_cancel && w != m_cce)
            w->deleteLater();
        delete item;
    }
    m_column->addWidget(
        fdsd::line(QStringLiteral("Status: ") + fiscal::textoOuTraco(*doc, "status"), m_body, "titleMedium"));
    m_column->addWidget(
        fdsd::line(QStringLiteral("Chave: ") + fiscal::textoOuTraco(*doc, "chave_acesso"), m_body));
    m_column->addWidget(
        fdsd::line(QStringLiteral("Protocolo: ") + fiscal::textoOuTraco(*doc, "protocolo_sefaz"), m_body));
    m_column->addWidget(
        fdsd::line(QStringLiteral("Pedido: ") + fiscal::textoOuTraco(*doc, "external_pedido_id"), m_body));
    // Tests for the key, not for its text: a document with an empty x_motivo still gets the line,
    // and one without the key gets none.
    if (doc->contains("x_motivo"))
        m_column->addWidget(
            fdsd::line(QStringLiteral("Motivo: ") + fiscal::textoCampo(*doc, "x_motivo"), m_body));

    auto* actions = new QWidget(m_body);
    auto* flow = new FlowLayout(actions, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The rights are asked at each render, so a reload picks up a change of user. A page built
    // without the function treats the user as having no such rights. The document itself has its
    // say in podeCorrigir().
    const bool corrige =
        FiscalDocumentoDetailController::podeCorrigir(*doc, m_masterOuGerente && m_masterOuGerente());
    for (QPushButton* b : {m_danfe, m_xml, m_cancel, m_cce}) {
        // One condition governs both cancelling and correcting. The skipped buttons remain hidden
        // children of the page, while the PDF and XML downloads are offered for any document.
        if ((b == m_cancel || b == m_cce) && !corrige) continue;
        b->setParent(actions);
        flow->addWidget(b);
        // setParent() hides a widget, so each button that was placed has to be shown again.
        b->show();
    }
    m_column->addSpacing(8);
    m_column->addWidget(actions);
    m_column->addSpacing(12);
    m_column->addWidget(fdsd::line(QStringLiteral("Eventos"), m_body, "titleMedium"));
    const QList<JsonObject> eventos = FiscalDocumentoDetailController::eventos(s.resposta);
    if (eventos.isEmpty())
        m_column->addWidget(fdsd::line(QStringLiteral("Nenhum evento registrado."), m_body));
    for (const JsonObject& e : eventos) {
        auto* card = new QFrame(m_body);
        card->setObjectName(QStringLiteral("fiscalEvento"));
        card->setProperty("vkRole", QStringLiteral("card"));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 8, 12, 8);
        lines->addWidget(fdsd::line(
            fiscal::textoCampo(e, "tipo_evento") + QStringLiteral(" · ") + fiscal::textoCampo(e, "c_stat"),
            card, "titleSmall"));
        lines->addWidget(fdsd::line(
            fiscal::textoCampo(e, "x_motivo") + QLatin1Char('\n') + fiscal::textoCampo(e, "created_at"),
            card));
        m_column->addWidget(card);
    }
    // Takes up the spare height, so a short document stays at the top instead of being spread over
    // the page.
    m_column->addStretch(1);
    // Qt shows a widget laid into a page already on screen only on the next turn of the event
    // loop: the page shows what it laid out at once, so the actions are there (and take a click
    // or a key) the moment the document is.
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* w = m_column->itemAt(i)->widget()) w->show();
}

// The rights function plays no part in the list itself; it is kept to be passed on to each detail
// page.
FiscalDocumentosScreen::FiscalDocumentosScreen(FiscalNfeDataSource& dataSource,
                                               std::function<bool()> masterOuGerente,
                                               std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_masterOuGerente(std::move(masterOuGerente)) {
    setObjectName(QStringLiteral("fiscalDocumentosScreen"));
    m_controller = new FiscalDocumentosController(dataSource, this);

    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("fiscalDocumentosAtualizar"));
    refresh->setAutoRaise(true);
    setButtonAppIcon(refresh, AppIcon::refresh, QStringLiteral("Atualizar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(QStringLiteral("NF-e emitidas (DEV)"), refresh, std::move(close)));

    using Column = RecordColumn<JsonObject>;
    std::vector<Column> columns;
    columns.push_back(Column::text(QStringLiteral("Documento"), &FiscalDocumentosController::titulo));
    // The subtitle comes in several lines, but a table cell shows one: "A" and "B" on two lines
    // become "A · B".
    columns.push_back(Column::text(QStringLiteral("Pedido · chave de acesso"), [](const JsonObject& d) {
        return FiscalDocumentosController::subtitulo(d).replace(QLatin1Char('\n'), QStringLiteral(" · "));
    }));
    Column status = Column::text(QStringLiteral("Status"), &FiscalDocumentosController::status);
    // A copy of the scheme goes into the colour function, which therefore needs nothing from the
    // page when the table asks for a colour.
    const AppColorScheme colors = themeOf(this).colors;
    status.foreground = [colors](const JsonObject& d) {
        return fiscalStatusColor(FiscalDocumentosController::status(d), colors);
    };
    columns.push_back(std::move(status));
    columns.push_back(Column::text(QStringLiteral(""), [](const JsonObject& d) {
        return FiscalDocumentosController::isMock(d) ? QStringLiteral("mock") : QString();
    }));
    // Owned by the page, because setModel() does not take ownership. The order in which the
    // columns were pushed is the numbering used by the resize modes below.
    m_model = std::make_unique<RecordListModel<JsonObject>>(std::move(columns));
    m_list = makeFiscalTable(nullptr);
    m_list->setObjectName(QStringLiteral("fiscalDocumentosLista"));
    m_list->setAccessibleName(QStringLiteral("Documentos NF-e"));
    m_list->setModel(m_model.get());
    // Turned off so that the spare width goes to column 1, with order and access key, and not to
    // the narrow mock mark at the end.
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    m_load = new LoadStateView(m_list, this);
    m_load->setObjectName(QStringLiteral("fiscalDocumentosCarga"));
    m_load->setEmptyText(FiscalDocumentosController::textoVazio());
    connect(m_load, &LoadStateView::retryRequested, this, &FiscalDocumentosScreen::refresh);
    layout->addWidget(m_load, 1);

    // Clicks and keyboard activation both open a row. Where one gesture emits both signals, the
    // second call finds m_detail set and returns.
    const auto openRow = [this](const QModelIndex& index) { open(index.row()); };
    connect(m_list, &QTableView::clicked, this, openRow);
    connect(m_list, &QTableView::activated, this, openRow);
    connect(refresh, &QToolButton::clicked, this, &FiscalDocumentosScreen::refresh);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->refresh(); });
}

// A detail page still open goes away with the list that opened it. The deletion is deferred, so
// code of that dialog that is still running can finish first.
FiscalDocumentosScreen::~FiscalDocumentosScreen() {
    if (m_detail) m_detail->deleteLater();
}

// Shared by the refresh button, the retry of the load view and the closing of a detail page.
void FiscalDocumentosScreen::refresh() {
    m_controller->refresh();
}

void FiscalDocumentosScreen::open(int row) {
    // Allows one detail page at a time. The range check also covers an invalid index, whose row is
    // -1; with 3 records, only rows 0 to 2 get through.
    if (m_detail || row < 0 || row >= m_model->rowCount()) return;
    const std::optional<qint64> id = FiscalDocumentosController::id(m_model->recordAt(row));
    if (!id) return;  // the server's ids are integers; anything else cannot be opened
    // The id is copied into the builder, so the page belongs to the document that was chosen, even
    // if a later refresh moves another one into that row.
    m_detail = pushFiscalPage(this, QStringLiteral("NF-e #") + QString::number(*id),
                              [this, id](std::function<void()> close) -> QWidget* {
                                  auto* page = new FiscalDocumentoDetailScreen(
                                      m_dataSource, *id, m_masterOuGerente, std::move(close));
                                  m_detailScreen = page;
                                  return page;
                              });
    // Whatever happened there, the list is read again.
    connect(m_detail, &QDialog::finished, this, &FiscalDocumentosScreen::refresh);
}

void FiscalDocumentosScreen::render() {
    const FiscalDocumentosState& s = m_controller->state();
    // Replaces all the records instead of merging changes; the copy is needed because the model
    // takes a vector and the state holds a QList. The rows are in place before the load view
    // chooses its face.
    m_model->setRecords(std::vector<JsonObject>(s.documentos.begin(), s.documentos.end()));
    m_load->setState(LoadState::from(s.carregando, s.erro, s.documentos));
}

// Finds the label by the object name LoadStateView gives it, so the two names have to match; the
// result is null when there is no such child.
QLabel* FiscalDocumentosScreen::emptyLabel() const {
    return m_load->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
}

}  // namespace vk
