// The cash desk's financial confirmation dialog: its construction, its two columns and footer,
// the style, and the drawing of the order, the parties, the summaries and the events. The
// payment section lives in caixa_financial_confirmation_dialog_payment_section.cpp, the questions
// the dialog asks in caixa_financial_confirmation_dialog_questions.cpp.
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog_internal.h"

#include "core/ui/dialog_owner.h"
#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/features/caixa/widgets/caixa_confirmation_sections.h"
#include "presentation/features/caixa/widgets/caixa_field_binding.h"
#include "presentation/features/caixa/widgets/caixa_materiais_sheet.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "utils/user_facing_error.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_financial_confirmation_dialog_detail {

// Green 800: white reads on it at 5.1:1.
const QColor kConfirmGreen(0x2E, 0x7D, 0x32);

// The size is scaled from the font the label starts with, so titles follow the application font:
// 10 pt becomes 11 pt. This needs a font set in points, because pointSizeF returns -1 for one set
// in pixels.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("caixaSectionTitle", true);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

// Secondary text at nine tenths of the starting font size, 9 pt from 10 pt. It serves both as the
// name above a field and as the small lines under a registered receipt.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

void setTextIfChanged(QLineEdit* edit, const QString& text) {
    caixa_field_binding::showText(edit, text);
}

// The switch has no default, so a compiler can warn when a new weight is added and not handled.
// The normal weight leaves the switch and shares the final return with any value outside the list.
QFont::Weight weightOf(CaixaTextLine::Weight weight) {
    switch (weight) {
        case CaixaTextLine::Weight::semibold:
            return QFont::DemiBold;
        case CaixaTextLine::Weight::bold:
            return QFont::Bold;
        case CaixaTextLine::Weight::extraBold:
            return QFont::ExtraBold;
        case CaixaTextLine::Weight::normal:
            break;
    }
    return QFont::Normal;
}

// Empties a layout completely, nested layouts included. takeAt hands over the item, so it must be
// deleted here; for a nested layout the item is the layout itself, which is why its contents are
// cleared first. Widgets are deleted at once and not with deleteLater, so old lines do not stay on
// screen beside new ones. The price is that a pointer kept to one of them dangles afterwards, and
// that this must not run from a signal of a widget inside the layout.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) delete w;
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

// One text line of a summary: a label, a divider or a gap.
QWidget* lineWidget(const CaixaTextLine& line, QWidget* parent) {
    if (line.divider) {
        auto* divider = new QFrame(parent);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        return divider;
    }
    // Label and amount are joined without a separator, so the label has to bring its own spacing.
    // A gap is an empty label with a fixed height of 8 px.
    auto* label = new QLabel(line.gap ? QString() : line.label + line.amount, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(weightOf(line.weight));
    label->setFont(font);
    if (line.gap) label->setFixedHeight(8);
    return label;
}

}  // namespace caixa_financial_confirmation_dialog_detail

// The order of the steps matters: the controller exists before build, which reads its state; build
// makes the widgets before render fills them; the signals are connected before start can change
// the state. The lookup is moved into the controller, while m_args stays in the dialog because its
// callbacks are called later from button clicks.
CaixaFinancialConfirmationDialog::CaixaFinancialConfirmationDialog(CashPaymentLookup payment,
                                                                   CaixaFinancialDialogArgs args,
                                                                   QWidget* parent)
    : QDialog(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("caixaFinancialConfirmationDialog"));
    setModal(true);
    CaixaFinancialConfirmationController::Services services;
    services.creditOps = m_args.creditOps;
    services.payeeOps = m_args.payeeOps;
    services.orderOps = m_args.orderOps;
    services.canReviewRestrictedPurchase = m_args.canReviewRestrictedPurchase;
    services.reviewPurchase = m_args.onReviewPurchase;
    const bool caixaAberto = m_args.caixaAberto;
    m_controller = std::make_unique<CaixaFinancialConfirmationController>(std::move(payment), caixaAberto,
                                                                          m_args.extras, *this, services);
    build();
    connect(m_controller.get(), &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller.get(), &CaixaFinancialConfirmationController::materialsSheetRequested, this,
            [this] { openMateriaisSheet(); });
    // The payload is stored before accept, because accept finishes the dialog and
    // showCaixaFinancialConfirmationDialog reads the payload as soon as it resumes.
    connect(m_controller.get(), &CaixaFinancialConfirmationController::confirmed, this,
            [this](const CaixaFinancialConfirmPayload& payload) {
                m_payload = payload;
                if (QWidget* focused = focusWidget()) focused->clearFocus();
                accept();
            });
    // The first drawing is explicit and does not wait for a state change. It also creates the
    // payment rows, so the focus code that follows finds m_rows filled.
    render();
    // The hands are on the amount: the first part's value takes the keys (typing replaces the
    // proposed amount), not the close button that comes first in the tab order.
    if (!m_rows.isEmpty()) {
        m_rows.first().value->setFocus();
        m_rows.first().value->selectAll();
    }
    // Started last, so that whatever state changes it causes reach a dialog that is connected,
    // drawn and has its focus set.
    m_controller->start();
}

// Covers a dialog destroyed without passing through done, for example together with its parent.
// After a normal close this is a second call, so markClosed has to accept being called twice.
CaixaFinancialConfirmationDialog::~CaixaFinancialConfirmationDialog() {
    if (m_controller) m_controller->markClosed();
}

// A 1366 x 768 window on a screen 728 px high gives 980 x 720. An 800 x 400 window gives 800 x
// 420, since 400 - 48 = 352 is raised to the minimum. If that screen is just 400 px high, the
// height drops to 400. An invalid screen size skips this last limit.
QSize CaixaFinancialConfirmationDialog::dialogSize(const QSize& window, const QSize& screen) {
    const int width = std::min(980, window.width());
    // A short window still gives the form its 420 px: below that the columns cannot be read.
    const int height = std::max(420, window.height() - 48);
    // But never taller than the screen (a large scale on a small screen): the body scrolls
    // instead of "Confirmar" running off the screen.
    return QSize(width, screen.isValid() ? std::min(height, screen.height()) : height);
}

// Size and style are settled at show time, when the parent's window, the screen and the palette
// are known. The size follows the parent's window, or the available screen area when there is no
// parent.
void CaixaFinancialConfirmationDialog::showEvent(QShowEvent* event) {
    QSize host;
    QScreen* shownOn = screen() ? screen() : QApplication::primaryScreen();
    const QSize available = shownOn ? shownOn->availableSize() : QSize();
    if (QWidget* p = parentWidget())
        host = p->window()->size();
    else
        host = available;
    if (host.isValid()) resize(dialogSize(host, available));
    applyStyle();
    QDialog::showEvent(event);
    // Placed after the resize, because the choice between side by side and stacked reads the
    // dialog's current width.
    placeColumns();
    // The amount the hands are on may lie under the order once the columns are stacked.
    if (QWidget* focused = focusWidget(); focused && m_body->isAncestorOf(focused)) {
        // The layout is activated first so that the field has its final position; scrolling before
        // that would aim at the place it had in the old arrangement.
        m_body->widget()->layout()->activate();
        m_body->ensureWidgetVisible(focused);
    }
}

void CaixaFinancialConfirmationDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeColumns();
}

void CaixaFinancialConfirmationDialog::placeColumns() {
    // Side by side the two columns need some 760 px; a narrower frame (a large scale on a small
    // screen) puts the payment under the order, read the same way, instead of crushing both.
    const bool stacked = width() < kStackedBelowWidth;
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Resize events come in quick succession while a window is dragged. The layout is touched only
    // when the width crosses the threshold and the direction really changes.
    if (m_columns->direction() == direction) return;
    m_columns->setDirection(direction);
    // Stretch works along the layout's direction. Side by side, 1 against the right column's 1
    // shares the width equally; stacked, 0 leaves the order at its natural height and gives spare
    // height to the payment below it.
    m_columns->setStretchFactor(m_leftColumn, stacked ? 0 : 1);
    m_columns->setAlignment(m_leftColumn, Qt::AlignTop);
    m_columns->setAlignment(m_rightColumn, Qt::AlignTop);
}

void CaixaFinancialConfirmationDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in a field presses nothing: a barcode scanner ends its burst with one, and the
    // money typed stays where it is until "Confirmar" is clicked.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // "Confirmar" is the default button, so the base class would click it on Enter. Both the main
    // and the keypad key are caught, and only while a line edit has the focus; other keys, Escape
    // among them, keep their usual effect.
    if (enter && qobject_cast<QLineEdit*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accept and reject both end here, so this one place tells the controller that the dialog is
// closing. It is told before the base class emits finished, and so before code waiting for the
// dialog resumes. m_closing keeps a repeated call from notifying it again.
void CaixaFinancialConfirmationDialog::done(int result) {
    if (!m_closing) {
        m_closing = true;
        m_controller->markClosed();
    }
    QDialog::done(result);
}

// Builds the fixed frame once. Whether the order is a purchase is read here and in the column
// builders to choose titles and sections, so a later change of that flag would not rebuild them;
// render just fills in what exists.
void CaixaFinancialConfirmationDialog::build() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    const QString title = s.isCompra ? QStringLiteral("Confirmação financeira — Compra")
                                     : QStringLiteral("Confirmação financeira — Venda");
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);

    // The header, the two columns and the footer are read one after the other, each in turn.
    auto* headerBar = new QWidget(this);
    headerBar->setObjectName(QStringLiteral("caixaFinancialHeader"));
    headerBar->setProperty("vkReadingRegion", true);
    auto* header = new QHBoxLayout(headerBar);
    header->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, headerBar);
    m_title->setObjectName(QStringLiteral("caixaFinancialTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.45);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_close = new QToolButton(headerBar);
    m_close->setObjectName(QStringLiteral("caixaFinancialClose"));
    setButtonAppIcon(m_close, AppIcon::close, QStringLiteral("Fechar"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    root->addWidget(headerBar);

    // The two columns scroll, while the header, the error line and the footer are added to the
    // root layout outside the scroll area and so stay in view at any scroll position.
    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    m_body = scroll;
    scroll->setObjectName(QStringLiteral("caixaFinancialBody"));
    auto* body = new QWidget(scroll);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_columns->setContentsMargins(0, 8, 8, 8);
    m_columns->setSpacing(24);
    // The columns are created as children of the dialog and move under the scrolled widget when
    // they are added to its layout. showEvent relies on that when it asks whether the focused
    // field lies inside m_body.
    m_leftColumn = buildLeftColumn();
    m_rightColumn = buildRightColumn();
    m_columns->addWidget(m_leftColumn, 1, Qt::AlignTop);
    m_columns->addWidget(m_rightColumn, 1, Qt::AlignTop);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // Starts hidden and takes no room until render finds an error message in the state.
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("caixaFinancialError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_error->hide();
    root->addWidget(m_error);
    root->addWidget(buildFooter());
}

// Lays out the order side from top to bottom: the facts grid, the materials buttons, the account,
// the parties and the payment section. The last two are made as empty holders in their final
// place, to be filled from render, so rebuilding one does not disturb the order of the others.
QWidget* CaixaFinancialConfirmationDialog::buildLeftColumn() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("caixaFinancialLeftColumn"));
    column->setProperty("vkReadingRegion", true);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(sectionTitle(
        s.isCompra ? QStringLiteral("Informações da compra") : QStringLiteral("Informações da venda"),
        column));
    layout->addSpacing(12);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Blank text becomes a dash, so a row does not look unfinished. The test trims, but the text
    // is returned as it came.
    const auto dash = [](const QString& text) {
        return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
    };
    QList<std::pair<QString, QString>> rows{
        {s.isCompra ? QStringLiteral("Número da compra") : QStringLiteral("Número da venda"),
         dash(s.orderNumberHint)},
        {s.isCompra ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"), dash(s.partyName)},
        {QStringLiteral("Valor original"), CaixaFinancialModel::money(s.valorOriginal)}};
    // A purchase shows its due date row even when there is no date and the value is a dash; a sale
    // drops the row in that case.
    const QString vencimento = caixa_account::formatDueDate(s.dueDate);
    if (s.isCompra || vencimento != QStringLiteral("—"))
        rows.append({QStringLiteral("Vencimento"), vencimento});
    // The last receipt is listed for a partly paid order that has a date for it. The status is
    // compared trimmed and in lower case, so "Parcial " also matches.
    if (s.status.trimmed().toLower() == QLatin1String("parcial") && !s.lastPaymentDate.trimmed().isEmpty())
        rows.append({QStringLiteral("Último recebimento"),
                     CaixaFinancialModel::formatLastPaymentDateTime(s.lastPaymentDate)});
    rows.append({QStringLiteral("Status atual"), dash(s.status)});
    int row = 0;
    for (const auto& [label, value] : rows) {
        auto* caption = new QLabel(label, column);
        QFont semibold = caption->font();
        semibold.setWeight(QFont::DemiBold);
        caption->setFont(semibold);
        caption->setMinimumWidth(150);
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        auto* shown = new QLabel(value, column);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The row is recognised by its label text, so the label must be changed in both places
        // together. Otherwise m_valorOriginal stays unset and renderOrderInfo no longer updates
        // the amount.
        if (label == QLatin1String("Valor original")) {
            shown->setObjectName(QStringLiteral("caixaInfoValorOriginal"));
            m_valorOriginal = shown;
        }
        grid->addWidget(shown, row++, 1);
    }
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // Needs both a callback and an order number; without either the button is not created at all.
    if (m_args.onShowOrderImages && !s.orderNumberHint.isEmpty()) {
        layout->addSpacing(8);
        auto* images = new QPushButton(QStringLiteral("Ver imagens do pedido"), column);
        images->setObjectName(QStringLiteral("caixaVerImagens"));
        images->setProperty("caixaOutlined", true);
        images->setAutoDefault(false);  // Enter in a field (a scanner's above all) never opens it
        images->setIcon(appIcon(AppIcon::photoLibrary, palette().color(QPalette::ButtonText), 18));
        connect(images, &QPushButton::clicked, this, [this] { spawn(this, m_args.onShowOrderImages()); });
        auto* imagesRow = new QHBoxLayout;
        imagesRow->addWidget(images);
        imagesRow->addStretch(1);
        layout->addLayout(imagesRow);
    }
    // Built for every order and then shown or hidden by renderOrderInfo, which also gives the
    // first button its text. That way the row can appear later, when the state starts to call for
    // it.
    m_materiaisRow = new QWidget(column);
    m_materiaisRow->setObjectName(QStringLiteral("caixaMateriaisRow"));
    auto* materiais = new QVBoxLayout(m_materiaisRow);
    materiais->setContentsMargins(0, 8, 0, 0);
    materiais->setSpacing(8);
    auto* first = new QHBoxLayout;
    m_verMateriais = new QPushButton(m_materiaisRow);
    m_verMateriais->setObjectName(QStringLiteral("caixaVerMateriais"));
    m_verMateriais->setProperty("caixaOutlined", true);
    m_verMateriais->setIcon(appIcon(AppIcon::inventory, palette().color(QPalette::ButtonText), 18));
    connect(m_verMateriais, &QPushButton::clicked, this, [this] { openMateriaisSheet(); });
    first->addWidget(m_verMateriais);
    m_divergem = new QLabel(QStringLiteral("Preços divergem do vigente"), m_materiaisRow);
    m_divergem->setObjectName(QStringLiteral("caixaPrecosDivergem"));
    m_divergem->setWordWrap(true);
    first->addWidget(m_divergem, 1);
    materiais->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    m_conferir = new QPushButton(QStringLiteral("Conferir pedido"), m_materiaisRow);
    m_conferir->setObjectName(QStringLiteral("caixaConferirPedido"));
    m_conferir->setProperty("caixaOutlined", true);
    m_conferir->setIcon(appIcon(AppIcon::checklist, palette().color(QPalette::ButtonText), 18));
    connect(m_conferir, &QPushButton::clicked, this, [this] { spawn(this, m_controller->conferirPedido()); });
    m_consultar = new QPushButton(QStringLiteral("Consultar itens"), m_materiaisRow);
    m_consultar->setObjectName(QStringLiteral("caixaConsultarItens"));
    m_consultar->setProperty("caixaOutlined", true);
    m_consultar->setIcon(appIcon(AppIcon::visibility, palette().color(QPalette::ButtonText), 18));
    connect(m_consultar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->consultarItens()); });
    second->addWidget(m_conferir);
    second->addWidget(m_consultar);
    second->addStretch(1);
    materiais->addLayout(second);
    layout->addWidget(m_materiaisRow);

    m_account = new CaixaAccountSectionWidget(*m_controller, column);
    layout->addWidget(m_account);
    m_partiesHolder = new QWidget(column);
    m_partiesHolder->setObjectName(QStringLiteral("caixaPartiesSection"));
    m_partiesLayout = new QVBoxLayout(m_partiesHolder);
    m_partiesLayout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(m_partiesHolder);
    m_paymentSection = new QWidget(column);
    m_paymentSection->setObjectName(QStringLiteral("caixaOrderPaymentSection"));
    m_paymentSectionLayout = new QVBoxLayout(m_paymentSection);
    m_paymentSectionLayout->setContentsMargins(0, 12, 0, 0);
    m_paymentSectionLayout->setSpacing(6);
    layout->addWidget(m_paymentSection);
    layout->addStretch(1);
    return column;
}

// Caption and field start as children of the dialog and move to the column once the given layout
// is added there. The input hint just suggests a keyboard and no validator is set, so any text can
// arrive and reading it as an amount is left to the receiver.
QLineEdit* CaixaFinancialConfirmationDialog::moneyField(const QString& label, const QString& objectName,
                                                        QVBoxLayout* into) {
    into->addWidget(caixa_financial_confirmation_dialog_detail::caption(label, this));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    into->addWidget(edit);
    return edit;
}

QWidget* CaixaFinancialConfirmationDialog::buildRightColumn() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("caixaFinancialRightColumn"));
    column->setProperty("vkReadingRegion", true);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // The date button exists for sales only and stays unset for a purchase, which is why render
    // tests it before writing. It gets its text from the first render.
    if (!s.isCompra) {
        layout->addWidget(sectionTitle(QStringLiteral("Data/hora do recebimento"), column));
        m_dateButton = new QPushButton(column);
        m_dateButton->setObjectName(QStringLiteral("caixaPaymentDateTime"));
        m_dateButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        m_dateButton->setProperty("caixaOutlined", true);
        connect(m_dateButton, &QPushButton::clicked, this, [this] { startPickDateTime(); });
        auto* dateRow = new QHBoxLayout;
        dateRow->addWidget(m_dateButton);
        dateRow->addStretch(1);
        layout->addLayout(dateRow);
        layout->addSpacing(12);
    }

    layout->addWidget(sectionTitle(QStringLiteral("Desconto comercial"), column));
    auto* discountRow = new QHBoxLayout;
    auto* valueBox = new QVBoxLayout;
    m_desconto = moneyField(QStringLiteral("Valor desconto"), QStringLiteral("caixaDescontoValor"), valueBox);
    caixa_field_binding::followText(m_desconto, this,
                                    [this](const QString& text) { m_controller->setDescontoText(text); });
    auto* reasonBox = new QVBoxLayout;
    reasonBox->addWidget(caption(QStringLiteral("Motivo"), column));
    m_motivo = new QLineEdit(column);
    m_motivo->setObjectName(QStringLiteral("caixaDescontoMotivo"));
    m_motivo->setPlaceholderText(QStringLiteral("Motivo"));
    m_motivo->setAccessibleName(QStringLiteral("Motivo do desconto"));
    // textEdited fires for typing and not for setText, so a text written by render does not come
    // back to the controller as if the user had entered it.
    connect(m_motivo, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller->setMotivoDesconto(text); });
    reasonBox->addWidget(m_motivo);
    discountRow->addLayout(valueBox, 2);
    discountRow->addLayout(reasonBox, 3);
    layout->addLayout(discountRow);
    layout->addSpacing(8);

    m_summary = new QFrame(column);
    m_summary->setObjectName(QStringLiteral("caixaCalculationSummary"));
    m_summaryLayout = new QVBoxLayout(m_summary);
    m_summaryLayout->setContentsMargins(12, 10, 12, 10);
    m_summaryLayout->setSpacing(4);
    layout->addWidget(m_summary);
    layout->addSpacing(8);

    m_events = new QWidget(column);
    m_events->setObjectName(QStringLiteral("caixaPaymentEvents"));
    m_eventsLayout = new QVBoxLayout(m_events);
    m_eventsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_events);
    // The list of receipts is drawn here and not from render, which afterwards rewrites just the
    // pending balance under it.
    renderEvents();

    m_partsTitle = sectionTitle(
        s.isCompra ? QStringLiteral("Formas de pagamento") : QStringLiteral("Formas de recebimento"), column);
    layout->addWidget(m_partsTitle);
    m_closedWarning =
        new QLabel(QStringLiteral("Caixa fechado: permitido apenas PIX ou transferência."), column);
    m_closedWarning->setObjectName(QStringLiteral("caixaClosedWarning"));
    m_closedWarning->setWordWrap(true);
    layout->addWidget(m_closedWarning);
    m_partsLayout = new QVBoxLayout;
    m_partsLayout->setSpacing(10);
    layout->addLayout(m_partsLayout);
    m_addPart = new QPushButton(QStringLiteral("+  Adicionar forma de pagamento"), column);
    m_addPart->setObjectName(QStringLiteral("caixaAddPaymentPart"));
    m_addPart->setAccessibleName(QStringLiteral("Adicionar forma de pagamento"));
    m_addPart->setProperty("caixaOutlined", true);
    // The click changes nothing on screen by itself: the controller raises the part count, the
    // state change triggers render, and render adds or shows the row.
    connect(m_addPart, &QPushButton::clicked, this, [this] { m_controller->addPaymentPart(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(m_addPart);
    addRow->addStretch(1);
    layout->addLayout(addRow);
    if (!s.isCompra) {
        auto* note = new QLabel(
            QStringLiteral("Recebimento parcial é permitido. Status será calculado automaticamente."),
            column);
        note->setWordWrap(true);
        QFont font = note->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        note->setFont(font);
        layout->addWidget(note);
    }
    layout->addStretch(1);
    return column;
}

// Appends one payment row at the next index. The connected lambdas keep that index for good, so
// rows are hidden and not removed when the part count falls; otherwise a row would write to
// another part's slot. Index 0 gives the caption "Forma 1" and the object name
// "caixa_pay_method_0", so names count from zero and captions from one.
void CaixaFinancialConfirmationDialog::addPartRow() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    const int index = static_cast<int>(m_rows.size());
    const QString n = QString::number(index + 1);
    PartRow row;
    row.box = new QWidget(this);
    auto* box = new QVBoxLayout(row.box);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    auto* line = new QHBoxLayout;
    auto* methodBox = new QVBoxLayout;
    row.methodCaption = caption(QStringLiteral("Forma ") + n, row.box);
    methodBox->addWidget(row.methodCaption);
    row.method = new QComboBox(row.box);
    row.method->setObjectName(QStringLiteral("caixa_pay_method_") + QString::number(index));
    row.method->setAccessibleName(QStringLiteral("Forma ") + n);
    // The choices follow the cash desk's open or closed state at the moment the row is created;
    // render later selects among them and does not refill the list.
    for (const CaixaPaymentMethodOption& option : CaixaFinancialModel::offeredMethods(s.caixaAberto))
        row.method->addItem(option.label, option.key);
    methodBox->addWidget(row.method);
    methodBox->addStretch(1);
    auto* valueBox = new QVBoxLayout;
    row.valueCaption = caption(QStringLiteral("Valor ") + n, row.box);
    valueBox->addWidget(row.valueCaption);
    row.value = new QLineEdit(row.box);
    row.value->setObjectName(QStringLiteral("caixa_pay_value_") + QString::number(index));
    row.value->setPlaceholderText(QStringLiteral("Valor ") + n);
    row.value->setAccessibleName(QStringLiteral("Valor ") + n);
    row.value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    valueBox->addWidget(row.value);
    row.help = caption(QString(), row.box);
    row.help->setObjectName(QStringLiteral("caixa_pay_help_") + QString::number(index));
    row.help->hide();
    valueBox->addWidget(row.help);
    line->addLayout(methodBox, 3);
    line->addLayout(valueBox, 2);
    box->addLayout(line);
    // activated reports a choice made by the user and not setCurrentIndex, so render can select a
    // method without calling the controller again. The row is looked up in m_rows because the
    // local variable is gone when the signal comes.
    connect(row.method, &QComboBox::activated, this, [this, index](int chosen) {
        m_controller->setPartMethod(index, m_rows[index].method->itemData(chosen).toString());
    });
    caixa_field_binding::followText(
        row.value, this, [this, index](const QString& text) { m_controller->setPartValue(index, text); });
    // A purchase row has no sender or note field, so code that uses them must allow for their
    // absence.
    if (!s.isCompra) {
        auto* extra = new QHBoxLayout;
        row.sender = new QLineEdit(row.box);
        row.sender->setObjectName(QStringLiteral("caixa_pay_sender_") + QString::number(index));
        row.sender->setPlaceholderText(QStringLiteral("Quem enviou (opcional)"));
        row.sender->setAccessibleName(QStringLiteral("Quem enviou ") + n);
        row.note = new QLineEdit(row.box);
        row.note->setObjectName(QStringLiteral("caixa_pay_note_") + QString::number(index));
        row.note->setPlaceholderText(QStringLiteral("Observação (opcional)"));
        row.note->setAccessibleName(QStringLiteral("Observação ") + n);
        extra->addWidget(row.sender, 1);
        extra->addWidget(row.note, 1);
        box->addLayout(extra);
        connect(row.sender, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_controller->setPartSender(index, text); });
        connect(row.note, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_controller->setPartNote(index, text); });
    }
    // The row gets its contents from the loop in render that follows its creation; until then the
    // value is blank and the method is the first one offered.
    m_partsLayout->addWidget(row.box);
    m_rows.append(row);
}

QWidget* CaixaFinancialConfirmationDialog::buildFooter() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("caixaFinancialFooter"));
    footer->setProperty("vkReadingRegion", true);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 8, 0, 0);
    m_readingProof = new QLabel(QStringLiteral("Lendo o arquivo..."), footer);
    m_readingProof->setObjectName(QStringLiteral("caixaProofReading"));
    m_readingProof->hide();
    layout->addWidget(m_readingProof);
    layout->addStretch(1);
    // Created for a purchase with an order number and unset otherwise, which is why render tests
    // the pointer before enabling it.
    if (s.isCompra && !s.orderNumberHint.isEmpty()) {
        m_termo = new QPushButton(QStringLiteral("✎  Termo digital"), footer);
        m_termo->setObjectName(QStringLiteral("caixaTermoDigital"));
        m_termo->setAccessibleName(QStringLiteral("Termo digital"));  // the pencil is not read aloud
        m_termo->setFlat(true);
        layout->addWidget(m_termo);
        if (m_args.onTermoDigital)
            connect(m_termo, &QPushButton::clicked, this,
                    [this] { spawn(this, m_args.onTermoDigital(this)); });
    }
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), footer);
    m_cancel->setObjectName(QStringLiteral("caixaFinancialCancel"));
    m_cancel->setFlat(true);
    m_cancel->setProperty("caixaDanger", true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_cancel);
    m_confirm = new QPushButton(QStringLiteral("Confirmar"), footer);
    m_confirm->setObjectName(QStringLiteral("caixaFinancialConfirm"));
    m_confirm->setProperty("caixaConfirm", true);
    // The minimum width keeps the button from shrinking when render empties its text during
    // submission and shows the 48 px progress bar in its place.
    m_confirm->setMinimumWidth(120);
    // Enter confirms from wherever the dialog has it (a field keeps a scanner's Enter, see
    // keyPressEvent); a card's "Trocar" takes it only while it holds the focus.
    m_confirm->setDefault(true);
    // A range of 0 to 0 makes the bar a busy indicator without a percentage. It sits in a layout
    // on the button itself, so it is centred there and moves with it.
    m_confirmRing = new QProgressBar(m_confirm);
    m_confirmRing->setObjectName(QStringLiteral("caixaConfirmProgress"));
    m_confirmRing->setRange(0, 0);
    m_confirmRing->setTextVisible(false);
    m_confirmRing->setFixedSize(48, 6);
    auto* inner = new QHBoxLayout(m_confirm);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_confirmRing, 0, Qt::AlignCenter);
    m_confirmRing->hide();
    connect(m_confirm, &QPushButton::clicked, this, [this] { startConfirm(); });
    layout->addWidget(m_confirm);
    return footer;
}

// Colours are read from the current theme and palette each time, and the whole style sheet is
// replaced. showEvent calls this, so a dialog shown again picks up a palette changed in between.
void CaixaFinancialConfirmationDialog::applyStyle() {
    using caixa_financial_confirmation_dialog_detail::kConfirmGreen;
    const bool dark = isDarkPalette(palette());
    const ResolvedTheme theme = themeOf(this);
    QColor surface = theme.colors.surfaceContainerHighest;
    // A theme without this surface colour yields an invalid QColor, whose name would paint the
    // summary black; the palette's base colour stands in.
    if (!surface.isValid()) surface = palette().color(QPalette::Base);
    // The light red is for dark palettes and the dark red for light ones, so the text stands out
    // from the background in both.
    const QString danger = dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828");
    const QString border = dark ? QStringLiteral("#5A6068") : QStringLiteral("#C9CED4");
    const QColor window = palette().color(QPalette::Window);
    // The disabled green is written out as rgba(46,125,50), the decimal form of kConfirmGreen's 2E
    // 7D 32, so the two must be changed together. The focus paddings are smaller than the normal
    // ones so that a 2 px ring leaves the size alone: 0 + 8 = 2 + 6 for the borderless buttons and
    // 1 + 6 = 2 + 5 for the outlined ones.
    setStyleSheet(
        QStringLiteral("#caixaCalculationSummary { background: %1; border-radius: 8px; }"
                       "#caixaCalculationSummary QLabel { background: transparent; }"
                       "QPushButton[caixaConfirm=\"true\"] { background: %4; color: white;"
                       " border: none; border-radius: 8px; padding: 8px 20px; font-weight: 600; }"
                       "QPushButton[caixaConfirm=\"true\"]:disabled { background: rgba(46,125,50,0.45); }"
                       "QPushButton[caixaDanger=\"true\"] { color: %2; border: none; padding: 8px 16px; }"
                       "QPushButton[caixaOutlined=\"true\"] { border: 1px solid %3; border-radius: 8px;"
                       " padding: 6px 12px; background: transparent; }"
                       "#caixaFinancialError, #caixaClosedWarning { color: %2; }")
            .arg(surface.name(), danger, border, kConfirmGreen.name()) +
        // The buttons' own borders hide the application's ring; the padding gives way to it.
        focusRingRule(QStringLiteral("QPushButton[caixaConfirm=\"true\"]"), window, kConfirmGreen,
                      QStringLiteral("6px 18px"), 8) +
        focusRingRule(QStringLiteral("QPushButton[caixaOutlined=\"true\"]"), window, QColor(),
                      QStringLiteral("5px 11px"), 8) +
        focusRingRule(QStringLiteral("QPushButton[caixaDanger=\"true\"]"), window, QColor(),
                      QStringLiteral("6px 14px")));
}

// Replaces the whole content of the box instead of matching old lines to new ones, since lines can
// differ in number and in kind.
void CaixaFinancialConfirmationDialog::renderSummary(QVBoxLayout* box, const QList<CaixaTextLine>& lines) {
    caixa_financial_confirmation_dialog_detail::clearLayout(box);
    for (const CaixaTextLine& line : lines) {
        QWidget* shown = caixa_financial_confirmation_dialog_detail::lineWidget(line, m_summary);
        box->addWidget(shown);
        // Widgets added to a shown box appear only later on their own; the summary must
        // read right at once.
        shown->show();
    }
}

void CaixaFinancialConfirmationDialog::renderEvents() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    clearLayout(m_eventsLayout);
    // clearLayout has just deleted this label. The pointer is reset before the early return, so
    // that render skips it and does not write to a deleted widget.
    m_pendingEventsLabel = nullptr;
    // Purchases and orders without receipts hide the section and leave the pending label unset.
    if (s.isCompra || s.paymentEvents.isEmpty()) {
        m_events->hide();
        return;
    }
    m_eventsLayout->addWidget(sectionTitle(QStringLiteral("Recebimentos já registrados (") +
                                               QString::number(s.paymentEvents.size()) + QStringLiteral(")"),
                                           m_events));
    // Summed from the very events listed, so the total matches the lines above it: receipts of 100
    // and 50 give 150.
    CaixaAmount total;
    for (const CaixaPaymentEvent& event : s.paymentEvents) {
        total += event.value;
        m_eventsLayout->addWidget(new QLabel(
            CaixaFinancialModel::formatLastPaymentDateTime(event.dateTime) + QStringLiteral(" · ") +
                event.method + QStringLiteral(" · ") + CaixaFinancialModel::money(event.value),
            m_events));
        if (!event.accountName.isEmpty())
            m_eventsLayout->addWidget(caption(QStringLiteral("Enviado por: ") + event.accountName, m_events));
        if (!event.note.isEmpty())
            m_eventsLayout->addWidget(caption(QStringLiteral("Obs.: ") + event.note, m_events));
    }
    auto* sum =
        new QLabel(QStringLiteral("Total pago acumulado: ") + CaixaFinancialModel::money(total), m_events);
    QFont bold = sum->font();
    bold.setBold(true);
    sum->setFont(bold);
    m_eventsLayout->addWidget(sum);
    // Left empty here because the pending balance depends on the state as it is edited; render
    // writes it.
    m_pendingEventsLabel = new QLabel(m_events);
    m_eventsLayout->addWidget(m_pendingEventsLabel);
    m_eventsLayout->addSpacing(8);
}

// Brings every widget in line with the controller's state. It runs once from the constructor and
// again on each state change, typing included, so it has to be repeatable: costly parts are
// rebuilt only when their content differs, and rows are reused. Changes travel one way, from a
// field to the controller and back through here.
void CaixaFinancialConfirmationDialog::render() {
    using caixa_financial_confirmation_dialog_detail::setTextIfChanged;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    if (m_dateButton) m_dateButton->setText(fmt::dateTime(s.paymentDateTime));
    // Fields go through the binding helper and not through a plain setText, because this also runs
    // while the user is typing in one of them.
    setTextIfChanged(m_desconto, s.descontoText);
    setTextIfChanged(m_motivo, s.motivoDescontoText);

    const QList<CaixaTextLine> summary = CaixaFinancialModel::calculationSummary(s);
    // The lines are compared with those last shown, so a state change that leaves the sums alone
    // does not delete and recreate the labels.
    if (summary != m_shownSummary) {
        m_shownSummary = summary;
        renderSummary(m_summaryLayout, summary);
    }
    const CaixaAmount pending = CaixaFinancialModel::saldoPendenteAtual(s);
    if (m_pendingEventsLabel)
        m_pendingEventsLabel->setText(QStringLiteral("Saldo pendente: ") +
                                      CaixaFinancialModel::money(pending));

    m_closedWarning->setVisible(!s.caixaAberto);
    while (m_rows.size() < s.paymentPartCount) addPartRow();
    // Goes over every row ever created and not just the current parts. When the count falls from 3
    // to 2 the third row is hidden, and it comes back with its connections when the count returns
    // to 3.
    for (int i = 0; i < m_rows.size(); ++i) {
        const PartRow& row = m_rows[i];
        // The second test protects the access to s.slots[i] should the state hold fewer slots than
        // parts.
        const bool shown = i < s.paymentPartCount && i < s.slots.size();
        row.box->setVisible(shown);
        if (!shown) continue;
        const CaixaPaymentSlot& slot = s.slots[i];
        const int methodIndex = row.method->findData(CaixaFinancialModel::shownMethod(s, i));
        // findData gives -1 for a method that is not among the row's choices, and setting that
        // index leaves the box without a selection.
        if (row.method->currentIndex() != methodIndex) row.method->setCurrentIndex(methodIndex);
        setTextIfChanged(row.value, slot.value);
        // The maximum is offered on the first part of a sale, and only while something is still
        // owed; a purchase or a settled order shows no hint.
        const bool help = !s.isCompra && i == 0 && pending.isPositive();
        row.help->setVisible(help);
        if (help) row.help->setText(QStringLiteral("Máx.: ") + CaixaFinancialModel::money(pending));
        setTextIfChanged(row.sender, slot.sender);
        setTextIfChanged(row.note, slot.note);
    }
    m_addPart->setVisible(s.paymentPartCount < s.maxPaymentParts);

    // Visibility and text come from the same optional, so clearing the error in the state removes
    // the message as well.
    m_error->setVisible(s.errorMessage.has_value());
    m_error->setText(s.errorMessage.value_or(QString()));

    renderOrderInfo();
    m_account->render();
    renderParties();
    renderPaymentSection();

    // Disabled during submission so that a second click or Enter cannot start another one. Text
    // and progress bar swap places on the same flag, and the button returns to normal when the
    // state leaves submission.
    m_confirm->setEnabled(!s.submitting);
    m_confirm->setText(s.submitting ? QString() : QStringLiteral("Confirmar"));
    m_confirmRing->setVisible(s.submitting);
    if (m_termo) m_termo->setEnabled(!s.submitting);
    // The parties' card and the payment section are rebuilt as answers come.
    chainTabsInReadingOrder(this);
}

// The original value is refreshed before the early return, because it is shown for all orders,
// while everything after the return belongs to the materials row.
void CaixaFinancialConfirmationDialog::renderOrderInfo() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    if (m_valorOriginal) m_valorOriginal->setText(CaixaFinancialModel::money(s.valorOriginal));
    const bool shown = CaixaPurchaseReview::showMateriaisButton(s);
    m_materiaisRow->setVisible(shown);
    if (!shown) return;
    // The count appears once items are loaded: three items read "Ver materiais (3)", none reads
    // "Ver materiais".
    m_verMateriais->setText(s.items.isEmpty() ? QStringLiteral("Ver materiais")
                                              : QStringLiteral("Ver materiais (") +
                                                    QString::number(s.items.size()) + QLatin1Char(')'));
    const bool divergem = CaixaPurchaseReview::precosDivergem(s);
    m_divergem->setVisible(divergem);
    // The colour is chosen again on each call, so the warning follows a switch between light and
    // dark at the next state change.
    const bool dark = isDarkPalette(palette());
    m_divergem->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 13px;")
                                  .arg(dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828")));
    // Checking and consulting need items to work on. The materials button keeps its state, so the
    // sheet can be opened even with an empty list.
    m_conferir->setEnabled(!s.items.isEmpty());
    m_consultar->setEnabled(!s.items.isEmpty());
}

// Works out what the parties' section should say and rebuilds the card only if that differs from
// what was last drawn. This also keeps the focus on the card's buttons through state changes that
// do not concern it.
void CaixaFinancialConfirmationDialog::renderParties() {
    const CaixaPartiesSection section = caixa_account::partiesSection(m_controller->state());
    if (m_shownParties == section) return;
    m_shownParties = section;
    if (m_partiesCard) {
        // The change may come from a click on a button inside this very card, whose handler is
        // still running, so the card is hidden now and deleted later when control is back in the
        // event loop. Deleting it here, as clearLayout does, would destroy the sender under its
        // own signal.
        m_partiesCard->hide();
        m_partiesCard->deleteLater();
        m_partiesCard = nullptr;
    }
    m_partiesHolder->setVisible(section.shown);
    if (!section.shown) return;
    m_partiesCard = buildCaixaPartiesCard(
        section,
        [this] {
            // A failure of the exchange ends in a message on screen and the dialog stays open.
            spawn(this, m_controller->trocarTrouxe(), {}, [this](std::exception_ptr error) {
                showSnack(userFacingError(error), SnackBar::defaultDurationMs);
            });
        },
        [this] { startPayeeChange(false); }, m_partiesHolder);
    m_partiesLayout->addWidget(m_partiesCard);
    // The holder may already be visible, and a widget added to it then does not show itself at
    // once.
    m_partiesCard->show();
}

// Keeps a single sheet: a second request raises the one already open. The sheet deletes itself on
// closing, so m_sheet must become null by itself then, or the next request would raise a deleted
// widget. open returns at once, without a nested event loop.
void CaixaFinancialConfirmationDialog::openMateriaisSheet() {
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    auto* sheet = new CaixaMateriaisSheet(*m_controller, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

QDialog* CaixaFinancialConfirmationDialog::materiaisSheet() const {
    return m_sheet.data();
}

// A visible sheet lies over the dialog, so messages are anchored to it; otherwise they would
// appear underneath.
QWidget* CaixaFinancialConfirmationDialog::messageAnchor() {
    if (m_sheet && m_sheet->isVisible()) return m_sheet.data();
    return this;
}

void CaixaFinancialConfirmationDialog::showSnack(const QString& message, int durationMs) {
    SnackBar::show(messageAnchor(), message, durationMs);
}

OwnedTask<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget* context, CashPaymentLookup payment, CaixaFinancialDialogArgs args) {
    // Copied out first, because args is moved into the dialog on the next statement and must not
    // be read after that.
    const std::function<void(QDialog*)> onNavigator = args.onDialogNavigator;
    // The guarded pointer matters because the dialog can be destroyed while this coroutine waits,
    // for example along with its parent window. The result then stays empty, as if nothing had
    // been confirmed.
    QPointer<CaixaFinancialConfirmationDialog> dialog = new CaixaFinancialConfirmationDialog(
        std::move(payment), std::move(args), context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    // The caller gets the dialog before it opens, so it can keep hold of it for the whole time it
    // is on screen.
    if (onNavigator) onNavigator(dialog.data());
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    std::optional<CaixaFinancialConfirmPayload> result;
    if (dialog) {
        // Read before deleteLater is requested. The value is the payload that the confirmed
        // handler stored before it accepted the dialog.
        result = dialog->payload();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace vk
