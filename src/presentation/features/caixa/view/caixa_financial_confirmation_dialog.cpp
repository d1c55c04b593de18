#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"

#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/date_picker.h"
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
#include "utils/user_facing_error.h"

#include <QApplication>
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
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_financial_confirmation_dialog_detail {

const QColor kBlue(0x1E, 0x88, 0xE5);
const QColor kGreen(0x2E, 0x7D, 0x32);
// The PIX brand's teal.
const QColor kPixColor(0x32, 0xBC, 0xAD);

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("caixaSectionTitle", true);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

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
    auto* label = new QLabel(line.gap ? QString() : line.label + line.amount, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(weightOf(line.weight));
    label->setFont(font);
    if (line.gap) label->setFixedHeight(8);
    return label;
}

}  // namespace caixa_financial_confirmation_dialog_detail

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
    connect(m_controller.get(), &CaixaFinancialConfirmationController::confirmed, this,
            [this](const CaixaFinancialConfirmPayload& payload) {
                m_payload = payload;
                if (QWidget* focused = focusWidget()) focused->clearFocus();
                accept();
            });
    render();
    // The hands are on the amount: the first part's value takes the keys (typing replaces the
    // proposed amount), not the close button that comes first in the tab order.
    if (!m_rows.isEmpty()) {
        m_rows.first().value->setFocus();
        m_rows.first().value->selectAll();
    }
    m_controller->start();
}

CaixaFinancialConfirmationDialog::~CaixaFinancialConfirmationDialog() {
    if (m_controller) m_controller->markClosed();
}

QSize CaixaFinancialConfirmationDialog::dialogSize(const QSize& window) {
    const int width = std::min(980, window.width());
    // A short window still gives the form its 420 px: below that the columns cannot be read.
    const int height = std::max(420, window.height() - 48);
    return QSize(width, height);
}

void CaixaFinancialConfirmationDialog::showEvent(QShowEvent* event) {
    QSize host;
    if (QWidget* p = parentWidget())
        host = p->window()->size();
    else if (QScreen* screen = QApplication::primaryScreen())
        host = screen->availableSize();
    if (host.isValid()) resize(dialogSize(host));
    applyStyle();
    QDialog::showEvent(event);
}

void CaixaFinancialConfirmationDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in a field presses nothing: a barcode scanner ends its burst with one, and the
    // money typed stays where it is until "Confirmar" is clicked.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QLineEdit*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CaixaFinancialConfirmationDialog::done(int result) {
    if (!m_closing) {
        m_closing = true;
        m_controller->markClosed();
    }
    QDialog::done(result);
}

void CaixaFinancialConfirmationDialog::build() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    const QString title = s.isCompra ? QStringLiteral("Confirmação financeira — Compra")
                                     : QStringLiteral("Confirmação financeira — Venda");
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("caixaFinancialTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.45);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("caixaFinancialClose"));
    setButtonAppIcon(m_close, AppIcon::close, QStringLiteral("Fechar"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    root->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("caixaFinancialBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 8, 8, 8);
    columns->setSpacing(24);
    columns->addWidget(buildLeftColumn(), 1, Qt::AlignTop);
    columns->addWidget(buildRightColumn(), 1, Qt::AlignTop);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("caixaFinancialError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_error->hide();
    root->addWidget(m_error);
    root->addWidget(buildFooter());
}

QWidget* CaixaFinancialConfirmationDialog::buildLeftColumn() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(sectionTitle(
        s.isCompra ? QStringLiteral("Informações da compra") : QStringLiteral("Informações da venda"),
        column));
    layout->addSpacing(12);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    const auto dash = [](const QString& text) {
        return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
    };
    QList<std::pair<QString, QString>> rows{
        {s.isCompra ? QStringLiteral("Número da compra") : QStringLiteral("Número da venda"),
         dash(s.orderNumberHint)},
        {s.isCompra ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"), dash(s.partyName)},
        {QStringLiteral("Valor original"), CaixaFinancialModel::money(s.valorOriginal)}};
    const QString vencimento = caixa_account::formatDueDate(s.dueDate);
    if (s.isCompra || vencimento != QStringLiteral("—"))
        rows.append({QStringLiteral("Vencimento"), vencimento});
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
        if (label == QLatin1String("Valor original")) {
            shown->setObjectName(QStringLiteral("caixaInfoValorOriginal"));
            m_valorOriginal = shown;
        }
        grid->addWidget(shown, row++, 1);
    }
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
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

QLineEdit* CaixaFinancialConfirmationDialog::moneyField(const QString& label, const QString& objectName,
                                                        QVBoxLayout* into) {
    into->addWidget(caixa_financial_confirmation_dialog_detail::caption(label, this));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(label);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    into->addWidget(edit);
    return edit;
}

QWidget* CaixaFinancialConfirmationDialog::buildRightColumn() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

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
    m_addPart->setProperty("caixaOutlined", true);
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
    row.value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    valueBox->addWidget(row.value);
    row.help = caption(QString(), row.box);
    row.help->setObjectName(QStringLiteral("caixa_pay_help_") + QString::number(index));
    row.help->hide();
    valueBox->addWidget(row.help);
    line->addLayout(methodBox, 3);
    line->addLayout(valueBox, 2);
    box->addLayout(line);
    connect(row.method, &QComboBox::activated, this, [this, index](int chosen) {
        m_controller->setPartMethod(index, m_rows[index].method->itemData(chosen).toString());
    });
    caixa_field_binding::followText(
        row.value, this, [this, index](const QString& text) { m_controller->setPartValue(index, text); });
    if (!s.isCompra) {
        auto* extra = new QHBoxLayout;
        row.sender = new QLineEdit(row.box);
        row.sender->setObjectName(QStringLiteral("caixa_pay_sender_") + QString::number(index));
        row.sender->setPlaceholderText(QStringLiteral("Quem enviou (opcional)"));
        row.note = new QLineEdit(row.box);
        row.note->setObjectName(QStringLiteral("caixa_pay_note_") + QString::number(index));
        row.note->setPlaceholderText(QStringLiteral("Observação (opcional)"));
        extra->addWidget(row.sender, 1);
        extra->addWidget(row.note, 1);
        box->addLayout(extra);
        connect(row.sender, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_controller->setPartSender(index, text); });
        connect(row.note, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_controller->setPartNote(index, text); });
    }
    m_partsLayout->addWidget(row.box);
    m_rows.append(row);
}

QWidget* CaixaFinancialConfirmationDialog::buildFooter() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addStretch(1);
    if (s.isCompra && !s.orderNumberHint.isEmpty()) {
        m_termo = new QPushButton(QStringLiteral("✎  Termo digital"), footer);
        m_termo->setObjectName(QStringLiteral("caixaTermoDigital"));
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
    m_confirm->setMinimumWidth(120);
    m_confirm->setAutoDefault(false);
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

void CaixaFinancialConfirmationDialog::applyStyle() {
    const bool dark = isDarkPalette(palette());
    const ResolvedTheme theme = themeOf(this);
    QColor surface = theme.colors.surfaceContainerHighest;
    if (!surface.isValid()) surface = palette().color(QPalette::Base);
    const QString danger = dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828");
    const QString border = dark ? QStringLiteral("#5A6068") : QStringLiteral("#C9CED4");
    setStyleSheet(
        QStringLiteral("#caixaCalculationSummary { background: %1; border-radius: 8px; }"
                       "#caixaCalculationSummary QLabel { background: transparent; }"
                       "QPushButton[caixaConfirm=\"true\"] { background: #2E7D32; color: white;"
                       " border: none; border-radius: 8px; padding: 8px 20px; font-weight: 600; }"
                       "QPushButton[caixaConfirm=\"true\"]:disabled { background: rgba(46,125,50,0.45); }"
                       "QPushButton[caixaDanger=\"true\"] { color: %2; border: none; padding: 8px 16px; }"
                       "QPushButton[caixaOutlined=\"true\"] { border: 1px solid %3; border-radius: 8px;"
                       " padding: 6px 12px; background: transparent; }"
                       "#caixaFinancialError, #caixaClosedWarning { color: %2; }")
            .arg(surface.name(), danger, border));
}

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
    m_pendingEventsLabel = nullptr;
    if (s.isCompra || s.paymentEvents.isEmpty()) {
        m_events->hide();
        return;
    }
    m_eventsLayout->addWidget(sectionTitle(QStringLiteral("Recebimentos já registrados (") +
                                               QString::number(s.paymentEvents.size()) + QStringLiteral(")"),
                                           m_events));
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
    m_pendingEventsLabel = new QLabel(m_events);
    m_eventsLayout->addWidget(m_pendingEventsLabel);
    m_eventsLayout->addSpacing(8);
}

void CaixaFinancialConfirmationDialog::render() {
    using caixa_financial_confirmation_dialog_detail::setTextIfChanged;
    const CaixaFinancialConfirmationState& s = m_controller->state();
    if (m_dateButton) m_dateButton->setText(fmt::dateTime(s.paymentDateTime));
    setTextIfChanged(m_desconto, s.descontoText);
    setTextIfChanged(m_motivo, s.motivoDescontoText);

    const QList<CaixaTextLine> summary = CaixaFinancialModel::calculationSummary(s);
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
    for (int i = 0; i < m_rows.size(); ++i) {
        const PartRow& row = m_rows[i];
        const bool shown = i < s.paymentPartCount && i < s.slots.size();
        row.box->setVisible(shown);
        if (!shown) continue;
        const CaixaPaymentSlot& slot = s.slots[i];
        const int methodIndex = row.method->findData(CaixaFinancialModel::shownMethod(s, i));
        if (row.method->currentIndex() != methodIndex) row.method->setCurrentIndex(methodIndex);
        setTextIfChanged(row.value, slot.value);
        const bool help = !s.isCompra && i == 0 && pending.isPositive();
        row.help->setVisible(help);
        if (help) row.help->setText(QStringLiteral("Máx.: ") + CaixaFinancialModel::money(pending));
        setTextIfChanged(row.sender, slot.sender);
        setTextIfChanged(row.note, slot.note);
    }
    m_addPart->setVisible(s.paymentPartCount < s.maxPaymentParts);

    m_error->setVisible(s.errorMessage.has_value());
    m_error->setText(s.errorMessage.value_or(QString()));

    renderOrderInfo();
    m_account->render();
    renderParties();
    renderPaymentSection();

    m_confirm->setEnabled(!s.submitting);
    m_confirm->setText(s.submitting ? QString() : QStringLiteral("Confirmar"));
    m_confirmRing->setVisible(s.submitting);
    if (m_termo) m_termo->setEnabled(!s.submitting);
}

void CaixaFinancialConfirmationDialog::renderOrderInfo() {
    const CaixaFinancialConfirmationState& s = m_controller->state();
    if (m_valorOriginal) m_valorOriginal->setText(CaixaFinancialModel::money(s.valorOriginal));
    const bool shown = CaixaPurchaseReview::showMateriaisButton(s);
    m_materiaisRow->setVisible(shown);
    if (!shown) return;
    m_verMateriais->setText(s.items.isEmpty() ? QStringLiteral("Ver materiais")
                                              : QStringLiteral("Ver materiais (") +
                                                    QString::number(s.items.size()) + QLatin1Char(')'));
    const bool divergem = CaixaPurchaseReview::precosDivergem(s);
    m_divergem->setVisible(divergem);
    const bool dark = isDarkPalette(palette());
    m_divergem->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 13px;")
                                  .arg(dark ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828")));
    m_conferir->setEnabled(!s.items.isEmpty());
    m_consultar->setEnabled(!s.items.isEmpty());
}

void CaixaFinancialConfirmationDialog::renderParties() {
    const CaixaPartiesSection section = caixa_account::partiesSection(m_controller->state());
    if (m_shownParties == section) return;
    m_shownParties = section;
    if (m_partiesCard) {
        m_partiesCard->hide();
        m_partiesCard->deleteLater();
        m_partiesCard = nullptr;
    }
    m_partiesHolder->setVisible(section.shown);
    if (!section.shown) return;
    m_partiesCard = buildCaixaPartiesCard(
        section,
        [this] {
            spawn(this, m_controller->trocarTrouxe(), {}, [this](std::exception_ptr error) {
                showSnack(userFacingError(error), SnackBar::defaultDurationMs);
            });
        },
        [this] { startPayeeChange(false); }, m_partiesHolder);
    m_partiesLayout->addWidget(m_partiesCard);
    m_partiesCard->show();
}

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

QWidget* CaixaFinancialConfirmationDialog::messageAnchor() {
    if (m_sheet && m_sheet->isVisible()) return m_sheet.data();
    return this;
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::askRemoveMaterial(QString message) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Excluir material");
    options.message = std::move(message);
    options.actions = {VarkenDialogAction{QStringLiteral("Manter material"), false},
                       VarkenDialogAction{QStringLiteral("Excluir material"), true, true, true}};
    QWidget* over = messageAnchor();
    const QVariant answer = co_await showVarkenDialog(over, options, VarkenDialogPriority::critical);
    co_return !answer.isNull() && answer.toBool();
}

QCoro::Task<std::optional<bool>> CaixaFinancialConfirmationDialog::askReviewConfirmation(
    CaixaReviewSummary summary) {
    using caixa_financial_confirmation_dialog_detail::kBlue;
    const bool dark = isDarkPalette(palette());
    const QColor errorColor = dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
    const QColor primary = themeOf(this).colors.primary.isValid() ? themeOf(this).colors.primary : kBlue;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("caixaReviewDetails"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const auto card = [&layout](const QColor& color, const QStringList& lines, bool boldFirst) {
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (int i = 0; i < lines.size(); ++i) {
            auto* label = new QLabel(lines[i], inner);
            label->setWordWrap(true);
            if (i == 0 && boldFirst) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
            column->addWidget(label);
        }
        layout->addWidget(new VarkenDialogDetailCard(color, inner));
    };
    if (!summary.removed.isEmpty()) {
        QStringList lines{QStringLiteral("Materiais excluídos (estoque recalculado)")};
        for (const QString& name : summary.removed) lines.append(QStringLiteral("• ") + name);
        card(errorColor, lines, true);
    }
    for (const CaixaReviewChangeLine& change : summary.changes) {
        QStringList lines{change.material};
        if (change.qtyChanged)
            lines.append(QStringLiteral("Peso: ") + CaixaPurchaseReview::formatQty(change.qtyBefore) +
                         QStringLiteral(" → ") + CaixaPurchaseReview::formatQty(change.qtyAfter) +
                         QStringLiteral(" kg"));
        if (change.priceChanged)
            lines.append(QStringLiteral("Preço: ") +
                         CaixaFinancialModel::money(CaixaAmount::fromReais(change.priceBefore)) +
                         QStringLiteral(" → ") +
                         CaixaFinancialModel::money(CaixaAmount::fromReais(change.priceAfter)));
        card(kBlue, lines, true);
    }
    if (summary.removed.isEmpty() && summary.changes.isEmpty())
        layout->addWidget(
            new QLabel(QStringLiteral("Nenhuma diferença de quantidade/preço detectada."), content));
    card(primary,
         {QStringLiteral("Total: ") + CaixaFinancialModel::money(summary.totalBefore) +
          QStringLiteral(" → ") + CaixaFinancialModel::money(summary.totalAfter)},
         true);
    auto* reason = new QLabel(QStringLiteral("Motivo: ") + summary.reason, content);
    reason->setWordWrap(true);
    reason->setStyleSheet(
        QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#B0B6BE") : QStringLiteral("#5F6368")));
    layout->addWidget(reason);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Confirmar revisão");
    options.message = QStringLiteral("Confira o que muda antes de gravar no pedido.");
    options.details = content;
    options.detailsMaxHeight = 320;
    options.icon = appIcon(AppIcon::editNote, kBlue, 28);
    options.accentColor = kBlue;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), true, true}};
    QWidget* over = messageAnchor();
    const std::optional<bool> dismissible = true;
    const QVariant answer =
        co_await showVarkenDialog(over, options, VarkenDialogPriority::important, dismissible);
    if (answer.isNull()) co_return std::nullopt;
    co_return answer.toBool();
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::runConferenceChecklist(QList<CaixaItemEntry> entries) {
    QList<FinalizeChecklistEntry> rows;
    for (const CaixaItemEntry& entry : entries)
        rows.append(FinalizeChecklistEntry{entry.title, entry.subtitle, entry.id, std::nullopt});
    QWidget* over = messageAnchor();
    co_return co_await showFinalizeChecklistDialog(
        over, QStringLiteral("Conferência concluída"),
        QStringLiteral("Conferência adicional do caixa: marque cada item antes de pagar/receber.\n"
                       "Cada item libera a marcação após 2 segundos."),
        rows, QStringLiteral("Pedido (compra)"));
}

QCoro::Task<void> CaixaFinancialConfirmationDialog::showItemsConsult(QList<CaixaItemEntry> entries,
                                                                     QString contextChip, QString totalText) {
    QList<FinalizeChecklistEntry> rows;
    for (const CaixaItemEntry& entry : entries)
        rows.append(FinalizeChecklistEntry{entry.title, entry.subtitle, entry.id, std::nullopt});
    QWidget* over = messageAnchor();
    co_await showOrderItemsConsultDialog(over, rows, std::move(contextChip), std::move(totalText));
}

void CaixaFinancialConfirmationDialog::renderPaymentSection() {
    using namespace caixa_financial_confirmation_dialog_detail;
    const CaixaOrderPaymentSection section = caixa_order_payment::section(m_controller->state());
    if (m_shownPaymentSection == section) return;
    m_shownPaymentSection = section;
    // The pressed button may be the one being replaced: the old body goes later, not now.
    if (m_paymentBody) {
        m_paymentBody->hide();
        m_paymentBody->deleteLater();
        m_paymentBody = nullptr;
    }
    m_paymentSection->setVisible(section.kind != CaixaOrderPaymentSection::Kind::none);
    if (section.kind == CaixaOrderPaymentSection::Kind::none) return;
    m_paymentBody = new QWidget(m_paymentSection);
    m_paymentSectionLayout->addWidget(m_paymentBody);
    auto* bodyLayout = new QVBoxLayout(m_paymentBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(6);
    const bool bank = section.kind == CaixaOrderPaymentSection::Kind::bank;
    const QColor primary = themeOf(this).colors.primary.isValid() ? themeOf(this).colors.primary
                                                                  : palette().color(QPalette::Highlight);
    const QColor pixColor = kPixColor;
    if (!section.unfolded) {
        auto* unfold = new QPushButton(
            bank ? QStringLiteral("Exibir dados bancários") : QStringLiteral("Exibir dados de pagamento"),
            m_paymentBody);
        unfold->setObjectName(QStringLiteral("caixaPaymentUnfold"));
        unfold->setProperty("caixaOutlined", true);
        const QColor color = bank ? primary : pixColor;
        unfold->setIcon(appIcon(bank ? AppIcon::wallet : AppIcon::qrCodeScanner, color, 20));
        unfold->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                           " padding: 8px 12px; background: transparent; font-weight: 600; }")
                .arg(color.name()));
        connect(unfold, &QPushButton::clicked, this, [this] { m_controller->setShowPaymentData(true); });
        bodyLayout->addWidget(unfold);
        m_paymentBody->show();
        return;
    }
    auto* heading = new QHBoxLayout;
    auto* title = sectionTitle(
        bank ? QStringLiteral("Dados para pagamento") : QStringLiteral("Pagamento PIX"), m_paymentBody);
    title->setObjectName(QStringLiteral("caixaPaymentHeading"));
    if (!bank) {
        auto* mark = new QLabel(m_paymentBody);
        mark->setPixmap(appIconPixmap(AppIcon::qrCodeScanner, pixColor, 22, devicePixelRatioF()));
        heading->addWidget(mark);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(pixColor.name()));
    }
    heading->addWidget(title, 1);
    auto* hide = new QPushButton(QStringLiteral("Ocultar"), m_paymentBody);
    hide->setObjectName(QStringLiteral("caixaPaymentHide"));
    hide->setFlat(true);
    connect(hide, &QPushButton::clicked, this, [this] { m_controller->setShowPaymentData(false); });
    heading->addWidget(hide);
    bodyLayout->addLayout(heading);
    QWidget* panel = buildPaymentPanel(section);
    bodyLayout->addWidget(panel);
    m_paymentBody->show();
}

QWidget* CaixaFinancialConfirmationDialog::buildPaymentPanel(const CaixaOrderPaymentSection& section) {
    using namespace caixa_financial_confirmation_dialog_detail;
    const bool bank = section.kind == CaixaOrderPaymentSection::Kind::bank;
    auto* panel = new QFrame(m_paymentBody);
    panel->setObjectName(QStringLiteral("caixaPaymentPanel"));
    const QColor pixColor = kPixColor;
    const QString border = bank ? QStringLiteral("rgba(128,128,128,0.45)")
                                : QStringLiteral("rgba(%1,%2,%3,0.45)")
                                      .arg(pixColor.red())
                                      .arg(pixColor.green())
                                      .arg(pixColor.blue());
    panel->setStyleSheet(QStringLiteral("#caixaPaymentPanel { border: 1px solid %1; border-radius: 10px; }"
                                        "#caixaPaymentPanel QLabel { border: none; }")
                             .arg(border));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    const auto semibold = [](QLabel* label) {
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        return label;
    };
    if (bank) {
        auto* heading = new QLabel(QStringLiteral("Conta bancária"), panel);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
        for (const QString& line : section.bankLines) {
            auto* label = new QLabel(line, panel);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(label);
        }
        auto* valor = semibold(new QLabel(section.valorLine, panel));
        valor->setObjectName(QStringLiteral("caixaPaymentValor"));
        layout->addWidget(valor);
    } else {
        if (section.photoPayeeId) {
            auto* avatar = new UsuarioPagamentoAvatar(*section.photoPayeeId, section.photoName, true,
                                                      section.photoUrl, 48, panel);
            avatar->setObjectName(QStringLiteral("caixaPixFoto"));
            avatar->setHoverPreview(true);
            layout->addWidget(avatar, 0, Qt::AlignHCenter);
            auto* fotoCaption = caption(QStringLiteral("Foto do cadastro PIX"), panel);
            fotoCaption->setObjectName(QStringLiteral("caixaPixFotoCaption"));
            layout->addWidget(fotoCaption, 0, Qt::AlignHCenter);
        }
        if (section.payload) {
            auto* qr = new QLabel(panel);
            qr->setObjectName(QStringLiteral("caixaPixQr"));
            const qreal dpr = devicePixelRatioF();
            QImage image = qr::renderToFit(*section.payload, qRound(170 * dpr));
            image.setDevicePixelRatio(dpr);
            qr->setPixmap(QPixmap::fromImage(image));
            qr->setFixedSize(170, 170);
            qr->setAlignment(Qt::AlignCenter);
            layout->addWidget(qr, 0, Qt::AlignHCenter);
            auto* valor = semibold(new QLabel(section.valorLine, panel));
            valor->setObjectName(QStringLiteral("caixaPaymentValor"));
            layout->addWidget(valor, 0, Qt::AlignHCenter);
            auto* copy = new QPushButton(QStringLiteral("Copiar copia e cola"), panel);
            copy->setObjectName(QStringLiteral("caixaPixCopy"));
            copy->setProperty("caixaOutlined", true);
            copy->setIcon(appIcon(AppIcon::contentCopy, palette().color(QPalette::ButtonText), 18));
            connect(copy, &QPushButton::clicked, this, [this] { m_controller->copyPixPayload(); });
            layout->addWidget(copy, 0, Qt::AlignHCenter);
        }
        if (!section.beneficiario.isEmpty()) {
            auto* name = new QLabel(QStringLiteral("Beneficiário: ") + section.beneficiario, panel);
            name->setObjectName(QStringLiteral("caixaPixBeneficiario"));
            name->setWordWrap(true);
            name->setAlignment(Qt::AlignCenter);
            name->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(name);
        }
        if (!section.chavePix.isEmpty()) {
            auto* key = new QPushButton(QStringLiteral("Chave PIX: ") + section.chavePix, panel);
            key->setObjectName(QStringLiteral("caixaPixKey"));
            key->setFlat(true);
            key->setCursor(Qt::PointingHandCursor);
            key->setToolTip(QStringLiteral("Copiar chave PIX"));
            key->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none;"
                               " padding: 2px; }")
                    .arg(pixColor.name()));
            connect(key, &QPushButton::clicked, this, [this] { m_controller->copyPixKey(); });
            layout->addWidget(key, 0, Qt::AlignHCenter);
        }
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto* trocarChave = new QPushButton(QStringLiteral("Trocar chave ou conta"), panel);
    trocarChave->setObjectName(QStringLiteral("caixaTrocarChaveOuConta"));
    trocarChave->setProperty("caixaOutlined", true);
    trocarChave->setIcon(appIcon(AppIcon::swapHoriz, palette().color(QPalette::ButtonText), 18));
    trocarChave->setEnabled(section.changeEnabled);
    connect(trocarChave, &QPushButton::clicked, this, [this] { startPayeeChange(true); });
    auto* trocarRecebedor = new QPushButton(QStringLiteral("Trocar recebedor"), panel);
    trocarRecebedor->setObjectName(QStringLiteral("caixaTrocarRecebedor"));
    trocarRecebedor->setProperty("caixaOutlined", true);
    trocarRecebedor->setIcon(appIcon(AppIcon::personSearch, palette().color(QPalette::ButtonText), 18));
    trocarRecebedor->setEnabled(section.changeEnabled);
    connect(trocarRecebedor, &QPushButton::clicked, this, [this] { startPayeeChange(false); });
    actions->addStretch(1);
    actions->addWidget(trocarChave);
    actions->addWidget(trocarRecebedor);
    actions->addStretch(1);
    layout->addLayout(actions);
    return panel;
}

void CaixaFinancialConfirmationDialog::startPayeeChange(bool keyOrAccount) {
    QCoro::Task<void> change =
        keyOrAccount ? m_controller->trocarChaveOuContaRecebedor() : m_controller->trocarRecebedor();
    spawn(this, std::move(change), {}, [this](std::exception_ptr error) {
        showSnack(userFacingError(error), SnackBar::defaultDurationMs);
    });
}

QCoro::Task<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::pickPayee(bool optionMode,
                                                                                    QString title) {
    PayeePayoutPickerConfig config;
    config.title = std::move(title);
    config.limit = 300;
    SalesPayeesOps* ops = m_args.payeeOps;
    PayeeRegisterUi* payees = m_args.payees;
    if (optionMode)
        config.resolveRow = [ops, payees](QWidget* over,
                                          QVariantMap row) -> QCoro::Task<std::optional<QVariantMap>> {
            WidgetPayeeOptionPrompts prompts(over, payees);
            PayeeOptionChooser chooser(ops, prompts, over);
            co_return co_await chooser.resolvePickerRow(std::move(row));
        };
    QWidget* context = this;
    co_return co_await showPayeePayoutPicker(context, ops, std::move(config));
}

QCoro::Task<PayeeOptionAnswer> CaixaFinancialConfirmationDialog::askPaymentOption(QString title,
                                                                                  QList<QVariantMap> options,
                                                                                  bool canAdd) {
    WidgetPayeeOptionPrompts prompts(this, m_args.payees);
    co_return co_await prompts.askPaymentOption(std::move(title), std::move(options), canAdd);
}

QCoro::Task<std::optional<QVariantMap>> CaixaFinancialConfirmationDialog::showPixForm(
    PayeeRegisterUi::PixFormRequest request) {
    WidgetPayeeOptionPrompts prompts(this, m_args.payees);
    co_return co_await prompts.showPixForm(std::move(request));
}

void CaixaFinancialConfirmationDialog::startConfirm() {
    spawn(this, m_controller->confirm(), {}, [this](std::exception_ptr error) {
        showSnack(userFacingError(error), SnackBar::defaultDurationMs);
    });
}

void CaixaFinancialConfirmationDialog::startPickDateTime() {
    spawn(this, m_controller->pickPaymentDateTime());
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::askFinalPaymentConfirmation(QString orderNumber,
                                                                                QList<CaixaTextLine> lines) {
    using caixa_financial_confirmation_dialog_detail::kBlue;
    using caixa_financial_confirmation_dialog_detail::kGreen;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("caixaFinalQuestionLines"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const CaixaTextLine& line : lines)
        layout->addWidget(caixa_financial_confirmation_dialog_detail::lineWidget(line, content));
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Confirmação de pagamento");
    options.message = QStringLiteral("O pagamento será confirmado e não poderá ser desfeito por este botão.");
    if (!orderNumber.isEmpty()) options.contextChip = QStringLiteral("Pedido ") + orderNumber;
    options.details = new VarkenDialogDetailCard(kBlue, content);
    options.detailsMaxHeight = 260;
    options.icon = VarkenDialog::defaultIcon(VarkenDialogType::payment, kBlue);
    options.accentColor = kBlue;
    options.primaryActionColor = kGreen;
    options.actions = {VarkenDialogAction{QStringLiteral("Voltar"), false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), true, true}};
    const VarkenDialogPriority priority = VarkenDialogPriority::critical;
    const std::optional<bool> dismissible = false;
    const QVariant answer = co_await showVarkenDialog(this, options, priority, dismissible);
    co_return !answer.isNull() && answer.toBool();
}

QCoro::Task<bool> CaixaFinancialConfirmationDialog::askWantComprovante(QString methodLabel,
                                                                       QString amountText) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::payment;
    options.title = QStringLiteral("Comprovante de pagamento");
    options.message = QStringLiteral("Deseja anexar comprovante para ") + methodLabel + QStringLiteral(" (") +
                      amountText + QStringLiteral(")?");
    options.actions = {VarkenDialogAction{QStringLiteral("Nao"), false},
                       VarkenDialogAction{QStringLiteral("Sim, anexar"), true, true}};
    const QVariant answer = co_await showVarkenDialog(this, options);
    co_return !answer.isNull() && answer.toBool();
}

QCoro::Task<std::optional<ComprovantePickResult>> CaixaFinancialConfirmationDialog::pickComprovante() {
    FilePicker* picker = m_args.filePicker ? m_args.filePicker : FilePicker::instance();
    QObject* context = this;
    co_return co_await vk::pickComprovante(context, picker);
}

QCoro::Task<std::optional<bool>> CaixaFinancialConfirmationDialog::askCreditDecision(
    CreditoConcessaoSimulacao simulation) {
    QWidget* context = this;
    co_return co_await CreditoConcessaoDecisaoDialog::show(context, std::move(simulation));
}

QCoro::Task<std::optional<QDate>> CaixaFinancialConfirmationDialog::pickDate(QDate initial, QDate first,
                                                                             QDate last) {
    QWidget* context = this;
    co_return co_await vk::pickDate(context, initial, first, last);
}

QCoro::Task<std::optional<QTime>> CaixaFinancialConfirmationDialog::pickTime(QTime initial) {
    QWidget* context = this;
    co_return co_await vk::pickTime(context, initial);
}

void CaixaFinancialConfirmationDialog::showSnack(const QString& message, int durationMs) {
    SnackBar::show(messageAnchor(), message, durationMs);
}

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget* context, CashPaymentLookup payment, CaixaFinancialDialogArgs args) {
    const std::function<void(QDialog*)> onNavigator = args.onDialogNavigator;
    QPointer<CaixaFinancialConfirmationDialog> dialog = new CaixaFinancialConfirmationDialog(
        std::move(payment), std::move(args), context ? context->window() : nullptr);
    if (onNavigator) onNavigator(dialog.data());
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    std::optional<CaixaFinancialConfirmPayload> result;
    if (dialog) {
        result = dialog->payload();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace vk
