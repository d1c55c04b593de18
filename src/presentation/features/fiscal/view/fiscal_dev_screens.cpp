/*
 * Builds the fiscal hub and two of the pages it opens: mock issuing and the fiscal service. Each
 * of them creates a controller as its own child, turns clicks into controller calls and redraws
 * itself from the controller's state on stateChanged. Render code only reads that state; what the
 * user types stays in the fields until a click passes it on. The two opened pages queue their
 * first load from the constructor, while the hub probes on its first show. The hub hands its data
 * source to the page it pushes and keeps at most one page open at a time.
 */
#include "presentation/features/fiscal/view/fiscal_dev_screens.h"

#include "core/app_mode.h"
#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/io/picked_file_read.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_feedback.h"
#include "platform/file_picker.h"
#include "presentation/features/fiscal/controller/fiscal_dev_controllers.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/form_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace fiscal_dev_screens_detail {

// Milliseconds a snack bar of the service page stays up, 4 seconds, both for the controller's
// notices and for a certificate file that is too large.
constexpr int kAvisoMs = 4000;

// Wraps long text instead of widening the page. With no style given, the vkText property is left
// unset rather than set to an empty value.
QLabel* textLine(const QString& text, QWidget* parent, const char* style = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (style) label->setProperty("vkText", QString::fromLatin1(style));
    return label;
}

// A scrolling column of at most `width` pixels, centred; the column's layout is answered.
QVBoxLayout* scrollingColumn(QWidget* host, QScrollArea*& area, int width = 760) {
    // Answers through two channels: the area comes back in the reference argument, the column as
    // the return value, and callers reach the body widget with column->parentWidget(). The box
    // layout centres a child that is narrower than its cell, so the maximum width alone does the
    // centring: with 1000 pixels to share, the body takes 760 and the remaining 240 are split
    // between both sides.
    area = new PageScrollArea(host);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget(area);
    auto* centre = new QHBoxLayout(outer);
    auto* body = new QWidget(outer);
    body->setMaximumWidth(width);
    centre->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(6);
    // The layout has to be on the widget before setWidget(), or Qt does not show the content.
    // Callers may still add rows to the column afterwards, since the layout is already in place.
    area->setWidget(outer);
    return column;
}

// A compact row: a title and, when given, a muted second line.
QWidget* compactRow(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("fiscalLinha"));
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(0);
    lines->addWidget(textLine(title, row, "bodyMedium"));
    if (!subtitle.isEmpty()) lines->addWidget(textLine(subtitle, row, "bodySmall"));
    return row;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

}  // namespace fiscal_dev_screens_detail

namespace fdsc = fiscal_dev_screens_detail;

// --- Mock issuing -----------------------------------------------------------------------------

FiscalMockEmissaoScreen::FiscalMockEmissaoScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalMockEmissaoScreen"));
    // A child of the page, so it is destroyed with the page and needs no delete of its own.
    m_controller = new FiscalMockEmissaoController(dataSource, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeFiscalAppBar(QStringLiteral("Emissao mock (sem A1)"), nullptr, std::move(close)));
    QScrollArea* area = nullptr;
    QVBoxLayout* column = fdsc::scrollingColumn(this, area);
    QWidget* body = column->parentWidget();
    column->addWidget(
        fdsc::textLine(QStringLiteral("Simula o fluxo de autorizacao/rejeicao sem certificado e sem "
                                      "SEFAZ. Use para testar telas e configuracoes na API DEV."),
                       body));
    column->addWidget(form_parts::caption(QStringLiteral("Numero do pedido (opcional)"), body));
    m_order = new QLineEdit(body);
    m_order->setObjectName(QStringLiteral("fiscalMockPedido"));
    m_order->setAccessibleName(QStringLiteral("Numero do pedido (opcional)"));
    // Only a hint for on-screen keyboards, not a validator: emitir() receives the text exactly as
    // it stands in the field, empty included.
    m_order->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_order);
    m_reject = new QCheckBox(QStringLiteral("Simular rejeicao"), body);
    m_reject->setObjectName(QStringLiteral("fiscalMockRejeicao"));
    m_reject->setProperty("vkSwitch", true);
    // As wide as its text: a click beside the words would otherwise land on a dead stretch.
    column->addWidget(m_reject, 0, Qt::AlignLeft);
    m_issue = new QPushButton(QStringLiteral("Emitir mock"), body);
    m_issue->setObjectName(QStringLiteral("fiscalMockEmitir"));
    m_issue->setDefault(true);
    m_issue->setProperty("vkButton", QStringLiteral("filled"));
    column->addWidget(m_issue);
    m_result = new QFrame(body);
    m_result->setObjectName(QStringLiteral("fiscalMockResultado"));
    m_result->setProperty("vkRole", QStringLiteral("card"));
    auto* resultLayout = new QVBoxLayout(m_result);
    m_resultText = fdsc::textLine(QString(), m_result);
    m_resultText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultLayout->addWidget(m_resultText);
    m_result->hide();
    column->addWidget(m_result);
    column->addSpacing(8);
    column->addWidget(fdsc::textLine(QStringLiteral("Historico mock"), body, "titleSmall"));
    // The history has a box of its own so that render() can empty this layout without touching the
    // fields and buttons of the surrounding column.
    m_historyBox = new QWidget(body);
    m_history = new QVBoxLayout(m_historyBox);
    m_history->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_historyBox);
    column->addStretch(1);
    layout->addWidget(area, 1);

    connect(m_issue, &QPushButton::clicked, this,
            [this] { m_controller->emitir(m_order->text(), m_reject->isChecked()); });
    connect(m_order, &QLineEdit::returnPressed, m_issue, &QPushButton::click);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    // Runs on the next turn of the event loop, once the constructor has returned and the initial
    // state is drawn. The controller is the timer's context object, so the call is dropped if the
    // page is destroyed before that.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->loadHist(); });
}

// Redraws everything that depends on the state, so it can run any number of times in any order of
// changes. The order field and the reject switch are left out on purpose of the redraw: they keep
// what the user set.
void FiscalMockEmissaoScreen::render() {
    const FiscalMockEmissaoState& s = m_controller->state();
    m_issue->setEnabled(!s.ocupado);
    m_issue->setText(s.ocupado ? QStringLiteral("Emitindo…") : QStringLiteral("Emitir mock"));
    // No lines means there is no result to show: the card is hidden, and its old text stays unseen
    // until a later answer replaces it.
    const std::optional<QStringList> lines = FiscalMockEmissaoController::linhasResultado(s.ultimaResposta);
    m_result->setVisible(lines.has_value());
    if (lines) m_resultText->setText(lines->join(QLatin1Char('\n')));
    // Emptied before it is filled, or each state change would append the list again: 3 documents
    // followed by 4 would leave 7 rows instead of 4.
    clearLayout(m_history, ClearedWidgets::deleteLater);
    for (const JsonObject& d : s.historico)
        m_history->addWidget(fdsc::compactRow(FiscalMockEmissaoController::tituloHistorico(d),
                                              FiscalMockEmissaoController::subtituloHistorico(d),
                                              m_historyBox));
}

// --- The fiscal service -----------------------------------------------------------------------

FiscalMsDevScreen::FiscalMsDevScreen(FiscalNfeDataSource& dataSource, FilePicker* picker,
                                     std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_picker(picker) {
    setObjectName(QStringLiteral("fiscalMsDevScreen"));
    m_controller = new FiscalMsDevController(dataSource, this);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("fiscalMsAtualizar"));
    refresh->setAutoRaise(true);
    setButtonAppIcon(refresh, AppIcon::refresh, QStringLiteral("Atualizar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        makeFiscalAppBar(QStringLiteral("Microservico fiscal (DEV)"), refresh, std::move(close)));
    // The order of the addWidget() calls fixes the indexes render() relies on: the busy page is 0,
    // and the scrolling content, added once it is complete, is 1.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makeFiscalBusyPage(m_pages));
    QScrollArea* area = nullptr;
    QVBoxLayout* column = fdsc::scrollingColumn(m_pages, area);
    QWidget* body = column->parentWidget();
    m_content = body;

    auto* healthCard = new QFrame(body);
    healthCard->setProperty("vkRole", QStringLiteral("card"));
    auto* healthLines = new QVBoxLayout(healthCard);
    healthLines->addWidget(fdsc::textLine(QStringLiteral("Health :5052"), healthCard, "titleSmall"));
    m_health = fdsc::textLine(QStringLiteral("—"), healthCard);
    m_health->setObjectName(QStringLiteral("fiscalMsSaude"));
    healthLines->addWidget(m_health);
    column->addWidget(healthCard);

    column->addWidget(fdsc::textLine(QStringLiteral("Numeracao"), body, "titleSmall"));
    auto* numRow = new QHBoxLayout;
    // Puts a caption over a field and adds the pair to the row with stretch 1, so both pairs share
    // the width equally. It captures locals by reference and must therefore not be kept beyond
    // this constructor. The initial text is what gets sent if the user changes nothing, because
    // render() never writes to these fields.
    const auto numField = [&](const QString& caption, const QString& initial, const QString& name) {
        auto* box = new QVBoxLayout;
        box->addWidget(form_parts::caption(caption, body));
        auto* edit = new QLineEdit(initial, body);
        edit->setObjectName(name);
        edit->setAccessibleName(caption);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        box->addWidget(edit);
        numRow->addLayout(box, 1);
        return edit;
    };
    m_serie = numField(QStringLiteral("Serie"), QStringLiteral("1"), QStringLiteral("fiscalMsSerie"));
    m_ultimo =
        numField(QStringLiteral("Ultimo numero"), QStringLiteral("0"), QStringLiteral("fiscalMsUltimo"));
    column->addLayout(numRow);
    m_saveNum = new QPushButton(QStringLiteral("Salvar numeracao (homolog)"), body);
    m_saveNum->setObjectName(QStringLiteral("fiscalMsSalvarNumeracao"));
    m_saveNum->setProperty("vkButton", QStringLiteral("filled"));
    column->addWidget(m_saveNum);
    auto* numeracao = new QWidget(body);
    m_numeracao = new QVBoxLayout(numeracao);
    m_numeracao->setContentsMargins(0, 0, 0, 0);
    column->addWidget(numeracao);

    column->addWidget(fdsc::divider(body));
    column->addWidget(fdsc::textLine(QStringLiteral("Certificado A1 (cifrado no MS)"), body, "titleSmall"));
    column->addWidget(form_parts::caption(QStringLiteral("Senha do PFX"), body));
    m_senha = new QLineEdit(body);
    m_senha->setObjectName(QStringLiteral("fiscalMsSenha"));
    m_senha->setAccessibleName(QStringLiteral("Senha do PFX"));
    m_senha->setEchoMode(QLineEdit::Password);
    // Asks input methods to hide the text, offer no predictions and keep none of it in their
    // dictionaries; the echo mode only covers what the field itself draws.
    m_senha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    column->addWidget(m_senha);
    m_cert = new QPushButton(body);
    m_cert->setObjectName(QStringLiteral("fiscalMsCertificado"));
    setButtonAppIcon(m_cert, AppIcon::cloudDownload, QString());
    m_cert->setText(QStringLiteral("Enviar .pfx / .p12"));
    m_cert->setProperty("vkButton", QStringLiteral("outlined"));
    column->addWidget(m_cert);
    auto* certificados = new QWidget(body);
    m_certificados = new QVBoxLayout(certificados);
    m_certificados->setContentsMargins(0, 0, 0, 0);
    column->addWidget(certificados);

    column->addWidget(fdsc::divider(body));
    m_enqueue = new QPushButton(QStringLiteral("Enfileirar emissao mock (worker)"), body);
    m_enqueue->setObjectName(QStringLiteral("fiscalMsEnfileirar"));
    m_enqueue->setProperty("vkButton", QStringLiteral("tonal"));
    column->addWidget(m_enqueue);
    column->addWidget(fdsc::textLine(QStringLiteral("Fila recente"), body, "titleSmall"));
    auto* requisicoes = new QWidget(body);
    m_requisicoes = new QVBoxLayout(requisicoes);
    m_requisicoes->setContentsMargins(0, 0, 0, 0);
    column->addWidget(requisicoes);
    column->addStretch(1);
    m_pages->addWidget(area);
    layout->addWidget(m_pages, 1);

    connect(refresh, &QToolButton::clicked, m_controller, [c = m_controller] { c->refresh(); });
    connect(m_saveNum, &QPushButton::clicked, this,
            [this] { m_controller->saveNum(m_serie->text(), m_ultimo->text()); });
    connect(m_cert, &QPushButton::clicked, this, [this] { pickCert(); });
    // The queued issue takes its series from the numbering field above, as it reads at the moment
    // of the click, whether or not that numbering was saved.
    connect(m_enqueue, &QPushButton::clicked, this, [this] { m_controller->enqueue(m_serie->text()); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &FiscalMsDevController::sucesso, this,
            [this](const QString& message) { VarkenFeedback::showSaveSuccessDialog(this, message); });
    connect(m_controller, &FiscalMsDevController::aviso, this,
            [this](const QString& message) { SnackBar::show(this, message, fdsc::kAvisoMs); });
    // This signal is the only thing that empties the password field. An attempt that ends without
    // it leaves the password in place for another try.
    connect(m_controller, &FiscalMsDevController::certificadoEnviado, m_senha, &QLineEdit::clear);
    render();
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->refresh(); });
}

// Works in two asynchronous steps: the picker answers with a file, then the file is read and its
// bytes go to the controller. Without a picker, or while the controller is busy, the click does
// nothing. Leaving the picker without a file ends the sequence before the button is touched.
void FiscalMsDevScreen::pickCert() {
    if (!m_picker || m_controller->state().ocupado) return;
    QStringList extensions;
    extensions << QStringLiteral("pfx") << QStringLiteral("p12");
    spawn(this, m_picker->pickOne(this, QStringLiteral("Certificado A1"), extensions),
          [this](std::optional<PickedFile> file) {
              if (!file) return;
              // Read off the UI thread; the button waits with the read, and render() frees it.
              m_cert->setEnabled(false);
              m_cert->setText(QStringLiteral("Lendo o certificado..."));
              spawn(this, io::readPickedFile(*file, io::pickedFileCap::kCertificateBytes),
                    [this](const io::PickedFileRead& read) {
                        // The caption has to be put back here because render() never sets it.
                        // render() then enables the button again, unless the controller has become
                        // busy meanwhile.
                        m_cert->setText(QStringLiteral("Enviar .pfx / .p12"));
                        render();
                        // Only the size limit is answered on the page, with the reader's own
                        // message. Every other outcome goes on to the controller together with the
                        // bytes that were read.
                        if (read.failure == io::PickedFileRead::Failure::tooLarge) {
                            SnackBar::show(this, read.message, fdsc::kAvisoMs);
                            return;
                        }
                        // The password is taken now, not when the picker opened, so it may be
                        // typed or corrected right up to the end of the read.
                        m_controller->uploadCert(read.bytes, true, m_senha->text());
                    });
          });
}

// Locks the three action buttons together, so that saving, uploading and queueing are not started
// on top of one another from here. The refresh button is not part of the lock.
void FiscalMsDevScreen::render() {
    const FiscalMsDevState& s = m_controller->state();
    for (QPushButton* b : {m_saveNum, m_cert, m_enqueue}) b->setEnabled(!s.ocupado);
    m_pages->setCurrentIndex(s.carregando ? 0 : 1);
    m_health->setText(s.saude.value_or(QStringLiteral("—")));
    // Only a first parent for the new rows: adding a row to one of the three list layouts moves it
    // into the widget that layout belongs to, so it disappears with that list.
    QWidget* body = m_content;
    clearLayout(m_numeracao, ClearedWidgets::deleteLater);
    for (const JsonObject& e : s.numeracao)
        m_numeracao->addWidget(fdsc::compactRow(FiscalMsDevController::linhaNumeracao(e), QString(), body));
    clearLayout(m_certificados, ClearedWidgets::deleteLater);
    for (const JsonObject& c : s.certificados)
        m_certificados->addWidget(fdsc::compactRow(FiscalMsDevController::tituloCertificado(c),
                                                   FiscalMsDevController::subtituloCertificado(c), body));
    clearLayout(m_requisicoes, ClearedWidgets::deleteLater);
    for (const JsonObject& r : s.requisicoes)
        m_requisicoes->addWidget(fdsc::compactRow(FiscalMsDevController::tituloRequisicao(r),
                                                  FiscalMsDevController::subtituloRequisicao(r), body));
}

// --- The hub ------------------------------------------------------------------------------------

namespace fiscal_dev_screens_detail {

// Holds plain char pointers so the table is constant data; the texts become QString, read as
// UTF-8, when the buttons and the page title are made.
struct Tile {
    AppIcon icon;
    const char* title;
    const char* subtitle;
};

// The position in this table is the tile's number everywhere: in the button's object name, in the
// click handler and in the switch of open(). The third entry, materials, is number 2 and opens
// FiscalMateriaisScreen through case 2. Reordering or inserting an entry means changing that
// switch as well, since its default branch opens the service page.
const Tile kTiles[] = {
    {AppIcon::work, "Emitente", "CNPJ MEI, CRT, IE, endereco, ambiente homologacao"},
    {AppIcon::category, "Naturezas / perfis fiscais", "CFOP, CSOSN/CST, PIS/COFINS, gavetas IBS/CBS"},
    {AppIcon::inventory, "Configuracao de materiais", "NCM + vinculo ao perfil (badge Configurado/Pendente)"},
    {AppIcon::receipt, "Documentos NF-e", "Historico, DANFE PDF, XML, cancelamento e CC-e"},
    {AppIcon::build, "Emissao mock (tenant)", "Simula autorizacao local sem microservico"},
    {AppIcon::cloud, "Microservico :5052", "Certificado, numeracao, fila SEFAZ homolog"},
};

}  // namespace fiscal_dev_screens_detail

// Has two outcomes. With the module switch off it builds a bar and one line of text, then returns
// with m_controller null and no tiles, which is why the other methods test the controller first.
// With the switch on, services.dataSource is dereferenced and must not be null. The switch is read
// here once, so turning it on later does not fill a hub that already exists.
FiscalNfeHubScreen::FiscalNfeHubScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("fiscalNfeHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!moduleEnabled()) {
        layout->addWidget(makeFiscalAppBar(QStringLiteral("NF-e"), nullptr, m_services.close));
        auto* off =
            makeFiscalCentredText(QStringLiteral("Modulo NF-e disponivel apenas em desenvolvimento (API "
                                                 ":5443). Producao ainda nao inclui emissor."),
                                  this);
        off->setObjectName(QStringLiteral("fiscalHubDesligado"));
        layout->addWidget(off, 1);
        return;
    }
    m_controller = new FiscalNfeHubController(*m_services.dataSource, this);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("fiscalHubAtualizar"));
    m_refresh->setAutoRaise(true);
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar status"));
    layout->addWidget(makeFiscalAppBar(QStringLiteral("NF-e (DEV)"), m_refresh, m_services.close));
    QScrollArea* area = nullptr;
    QVBoxLayout* column = fdsc::scrollingColumn(this, area);
    QWidget* body = column->parentWidget();
    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("fiscalHubStatusCard"));
    card->setProperty("vkRole", QStringLiteral("card"));
    auto* lines = new QVBoxLayout(card);
    lines->addWidget(fdsc::textLine(QStringLiteral("Ambiente de desenvolvimento"), card, "titleSmall"));
    m_status = fdsc::textLine(QStringLiteral("Verificando API…"), card);
    m_status->setObjectName(QStringLiteral("fiscalHubStatus"));
    lines->addWidget(m_status);
    lines->addWidget(
        fdsc::textLine(QStringLiteral("Producao (:5050) nao expoe este modulo ate autorizacao explicita."),
                       card, "bodySmall"));
    // Built together with the card but without text; render() shows it only while the state
    // carries a warning.
    m_warning = form_parts::errorLine(QStringLiteral("fiscalHubAviso"), themeOf(this).colors.error, card);
    m_warning->setWordWrap(true);
    lines->addWidget(m_warning);
    column->addWidget(card);
    column->addSpacing(8);
    int index = 0;
    for (const fdsc::Tile& tile : fdsc::kTiles) {
        auto* button = new QPushButton(body);
        button->setObjectName(QStringLiteral("fiscalHubTile") + QString::number(index));
        setButtonAppIcon(button, tile.icon, QString(), 24);
        // One button text with a line break gives the tile its two lines. The accessible name is
        // set to the title alone, so a screen reader does not run the two together.
        button->setText(QString::fromUtf8(tile.title) + QLatin1Char('\n') + QString::fromUtf8(tile.subtitle));
        button->setAccessibleName(QString::fromUtf8(tile.title));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 14px;"));
        button->setMinimumHeight(60);
        // The index is captured by value. By reference, all the tiles would share a variable that
        // the loop goes on changing and that ends with the constructor.
        connect(button, &QPushButton::clicked, this, [this, index] { open(index); });
        m_tiles.append(button);
        column->addWidget(button);
        ++index;
    }
    m_closing = fdsc::textLine(QStringLiteral("Apenas Master/Gerente configuram o modulo fiscal."), body);
    m_closing->setObjectName(QStringLiteral("fiscalHubSomenteGestor"));
    column->addWidget(m_closing);
    column->addStretch(1);
    layout->addWidget(area, 1);

    connect(m_refresh, &QToolButton::clicked, m_controller, [c = m_controller] { c->probe(); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Sets the placeholder status and the tiles' enabled state before anything is asked of the
    // server; the first probe waits for showEvent().
    render();
}

// A function supplied with the services wins over the program's own setting, even when it answers
// false.
bool FiscalNfeHubScreen::moduleEnabled() const {
    return m_services.nfeModuleEnabled ? m_services.nfeModuleEnabled() : Environment::nfeModuleEnabled();
}

// Asks for the user on each call instead of keeping one, so the answer follows a change of
// session. When no user function was supplied, the access checks are given an empty user.
bool FiscalNfeHubScreen::mayConfigure() const {
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    return AccessControl::isMasterOrGerente(user) || AccessControl::isMaster(user);
}

void FiscalNfeHubScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Probes once, after the first frame.
    if (m_controller && !m_probed) {
        // Set before the timer is queued, not when it fires, so a second show in between cannot
        // queue another probe. Hiding the hub and showing it again does not probe either; after
        // the first time only the refresh button does.
        m_probed = true;
        QTimer::singleShot(0, m_controller, [c = m_controller] { c->probe(); });
    }
}

// With the switch off, the labels render() writes to were never created, hence the test. Only the
// rights are worked out again: no probe is sent, and a page already open stays open.
void FiscalNfeHubScreen::sessionChanged() {
    if (m_controller) render();
}

void FiscalNfeHubScreen::render() {
    const FiscalNfeHubState& s = m_controller->state();
    m_status->setText(s.status.value_or(QStringLiteral("Verificando API…")));
    m_warning->setVisible(s.aviso.has_value());
    m_warning->setText(s.aviso.value_or(QString()));
    // Asked once per redraw, so the tiles and the closing line cannot disagree: either the tiles
    // are enabled or the line explains why not.
    const bool may = mayConfigure();
    for (QPushButton* tile : m_tiles) tile->setEnabled(may);
    m_closing->setVisible(!may);
}

void FiscalNfeHubScreen::open(int tile) {
    // The checks are repeated here because open() is public and can be called without a click on
    // an enabled tile. m_page empties itself when its dialog is deleted, which lets the next page
    // open. The tile list has one button per table row, so its size also bounds the table: 0 to 5
    // pass, while -1 and 6 return.
    if (!m_controller || m_page || !mayConfigure() || tile < 0 || tile >= m_tiles.size()) return;
    FiscalNfeDataSource& ds = *m_services.dataSource;
    const auto user = m_services.currentUser;
    // Follows the same rule as mayConfigure() but captures a copy of the user function instead of
    // the hub. The documents page can therefore ask again while it is open. A change to the rule
    // belongs in both places.
    const std::function<bool()> manager = [user] {
        const std::optional<UserAccount> u = user ? user() : std::nullopt;
        return AccessControl::isMasterOrGerente(u) || AccessControl::isMaster(u);
    };
    FilePicker* picker = m_services.filePicker ? m_services.filePicker : FilePicker::instance();
    const QString title = QString::fromUtf8(fdsc::kTiles[tile].title);
    // Captures the locals of open() by reference, so it relies on pushFiscalPage() building the
    // page before it returns; it must not be stored for later.
    m_page = pushFiscalPage(this, title, [&](std::function<void()> close) -> QWidget* {
        switch (tile) {
            case 0:
                return new FiscalEmitenteScreen(ds, std::move(close));
            case 1:
                return new FiscalNaturezasScreen(ds, std::move(close));
            case 2:
                return new FiscalMateriaisScreen(ds, std::move(close));
            case 3:
                return new FiscalDocumentosScreen(ds, manager, std::move(close));
            case 4:
                return new FiscalMockEmissaoScreen(ds, std::move(close));
            // After the range check only tile 5 can arrive here. It is also the one page that
            // needs the file picker.
            default:
                return new FiscalMsDevScreen(ds, picker, std::move(close));
        }
    });
}

}  // namespace vk
