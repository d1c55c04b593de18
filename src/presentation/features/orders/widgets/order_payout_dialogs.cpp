/*
 * Builds the payout buttons of an order's details page and the dialogs behind them: PIX data with
 * a QR code, bank account data, and the choice of another beneficiary. orderPayoutActions makes
 * the buttons from the page's current header and view and keeps one OrderPayeeFlow per page. The
 * dialogs do not change the beneficiary themselves: they record the request and close, and the
 * coroutine that showed them then calls onChange, which starts the flow. The flow opens the picker
 * through the callback given at its creation and reports through its message signal, shown as a
 * snack bar.
 */
#include "presentation/features/orders/widgets/order_payout_dialogs.h"

#include "core/async/guarded_spawn.h"
#include "core/qr/qr_code.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/widgets/payee_option_dialog.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "utils/coupon_preferences.h"
#include "utils/user_facing_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace order_payout_dialogs_detail {

// The limit is inclusive, as isNarrow() tests with <=: a window 768 px wide is narrow, one of 769
// is not.
constexpr int kNarrowWidth = 768;
constexpr int kSnackMs = 4000;

QString dash(const QString& text) {
    // Text of spaces only counts as empty; other text comes back untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QLabel* line(const QString& label, const QString& value, QWidget* parent) {
    auto* shown = new QLabel(label + dash(value), parent);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return shown;
}

// The frame both dialogs share: a title row (a close button in front when narrow), the
// scrolling content, and the actions aligned to the end.
struct Frame {
    QVBoxLayout* content = nullptr;
    QHBoxLayout* actions = nullptr;
};

// Builds the empty shell that both constructors ask for first and then fill. Only the close button
// in the title row and the sizes depend on narrow; wideWidth is not used when narrow.
Frame buildFrame(QDialog* dialog, const QString& title, bool narrow, int wideWidth) {
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto* root = new QVBoxLayout(dialog);
    root->setContentsMargins(20, 14, 20, 14);
    root->setSpacing(10);
    auto* top = new QHBoxLayout;
    if (narrow) {
        auto* close = new QToolButton(dialog);
        close->setObjectName(QStringLiteral("orderPayoutClose"));
        setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"));
        close->setAutoRaise(true);
        QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
        top->addWidget(close);
    }
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("orderPayoutTitle"));
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    top->addWidget(heading, 1);
    root->addLayout(top);
    auto* scroll = new PageScrollArea(Qt::Vertical, dialog);
    scroll->setObjectName(QStringLiteral("orderPayoutScroll"));
    auto* body = new QWidget(scroll);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    auto* actions = new QHBoxLayout;
    // The stretch goes in first, so buttons added later gather at the end of the row.
    actions->addStretch(1);
    root->addLayout(actions);
    if (narrow) {
        // A narrow dialog takes the full size of its parent's window; without a parent it keeps
        // the size its layout asks for.
        if (QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr)
            dialog->resize(window->size());
    } else {
        // The body follows the view's width (its lines wrap): fixed at the dialog's width it ran
        // under the scroll bar once the data grew taller than the view.
        scroll->setMinimumWidth(wideWidth + 8);
        // Tall enough for the QR and every data line without scrolling at 1366x768.
        scroll->setMinimumHeight(std::min(body->sizeHint().height() + 200, 520));
    }
    return Frame{content, actions};
}

QPushButton* action(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press
    // whichever has the focus. The constructors then make only the close button the default.
    button->setAutoDefault(false);
    return button;
}

bool isNarrow(QWidget* over) {
    QWidget* window = over ? over->window() : nullptr;
    return window && window->width() <= kNarrowWidth;
}

// Reduces a chosen person to one payout row: no rows give nullopt, a single one is returned
// without asking, and two or more open the option dialog.
OwnedTask<std::optional<QVariantMap>> pickBeneficiaryRowFromUsuario(QWidget* over, QVariantMap record) {
    const QList<QVariantMap> rows = payee_payout::collectPaymentOptions(record);
    if (rows.isEmpty()) co_return std::nullopt;
    if (rows.size() == 1) co_return rows.first();
    QList<PayeeOptionEntry> entries;
    // entries follows the order of rows, so the index in the answer can be used on rows directly.
    for (const QVariantMap& row : rows)
        entries.append(PayeeOptionEntry{OrderPayeeFlow::beneficiaryOptionLabel(row)});
    const QString title = QStringLiteral("Selecionar PIX ou conta de ") +
                          payee_payout::partyField(record, {QStringLiteral("nome_completo")});
    const PayeeOptionAnswer answer = co_await showPayeeOptionDialog(over, title, entries, false);
    // Closing without a choice gives the same nullopt as having no options. The range test keeps
    // rows.at() within bounds.
    if (answer.kind != PayeeOptionAnswer::Kind::choose || answer.index < 0 || answer.index >= rows.size())
        co_return std::nullopt;
    co_return rows.at(answer.index);
}

}  // namespace order_payout_dialogs_detail

OrderPixPaymentDialog::OrderPixPaymentDialog(OrderPayoutData data, double amount, bool restricted,
                                             bool includeOrderTxid, QString orderNumberParam, bool narrow,
                                             QWidget* parent)
    : QDialog(parent),
      m_data(std::move(data)),
      m_amount(amount),
      m_restricted(restricted),
      m_includeOrderTxid(includeOrderTxid),
      m_orderNumberParam(std::move(orderNumberParam)) {
    using namespace order_payout_dialogs_detail;
    setObjectName(QStringLiteral("orderPixPaymentDialog"));
    const Frame frame = buildFrame(this, QStringLiteral("Dados PIX do pedido"), narrow, 620);
    m_qr = new QLabel(this);
    m_qr->setObjectName(QStringLiteral("orderPixQr"));
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setWordWrap(true);
    const int side = narrow ? 220 : 170;
    m_qr->setFixedSize(side, side);
    frame.content->addWidget(m_qr, 0, Qt::AlignHCenter);
    // A restricted order gets no toggle, and render() then leaves the amount out whatever
    // m_includeAmount says.
    if (!m_restricted) {
        m_toggle = new QPushButton(this);
        m_toggle->setObjectName(QStringLiteral("orderPixAmountToggle"));
        m_toggle->setAutoDefault(false);
        m_toggle->setIcon(appIcon(AppIcon::tune, palette().color(QPalette::ButtonText), 18));
        connect(m_toggle, &QPushButton::clicked, this, [this] {
            m_includeAmount = !m_includeAmount;
            render();
        });
        frame.content->addWidget(m_toggle, 0, Qt::AlignHCenter);
    }
    m_copyInline = new QPushButton(QStringLiteral("Copiar código copia e cola"), this);
    m_copyInline->setObjectName(QStringLiteral("orderPixCopyInline"));
    m_copyInline->setAutoDefault(false);
    m_copyInline->setIcon(appIcon(AppIcon::contentCopy, palette().color(QPalette::ButtonText), 18));
    connect(m_copyInline, &QPushButton::clicked, this, &OrderPixPaymentDialog::copyPayload);
    frame.content->addWidget(m_copyInline, 0, Qt::AlignHCenter);
    frame.content->addSpacing(6);
    // A blank type is not passed to normalizePixType; it stays empty and line() shows "-".
    const QString keyType = m_data.tipoChave.trimmed().isEmpty()
                                ? QString()
                                : payee_payout::normalizePixType(m_data.tipoChave, m_data.chave);
    frame.content->addWidget(line(QStringLiteral("Beneficiário: "), m_data.nome, this));
    frame.content->addWidget(line(QStringLiteral("Tipo da chave: "), keyType, this));
    frame.content->addWidget(line(QStringLiteral("Chave PIX: "),
                                  payee_payout::formatPixKeyByType(m_data.chave, m_data.tipoChave), this));
    frame.content->addWidget(
        line(QStringLiteral("Documento: "), payee_payout::formatCpfCnpj(m_data.documento), this));
    frame.content->addWidget(
        line(QStringLiteral("Contato: "), payee_payout::formatTelefone(m_data.contato), this));
    frame.content->addStretch(1);

    QPushButton* change =
        action(QStringLiteral("Trocar beneficiário"), QStringLiteral("orderPixTrocar"), this);
    connect(change, &QPushButton::clicked, this, [this] {
        // The flag is set before accept(), because the coroutine waiting for the dialog reads it
        // after the close. Closing any other way does not set it.
        m_changeRequested = true;
        accept();
    });
    m_copyAction = action(QStringLiteral("Copiar código"), QStringLiteral("orderPixCopy"), this);
    connect(m_copyAction, &QPushButton::clicked, this, &OrderPixPaymentDialog::copyPayload);
    QPushButton* close = action(QStringLiteral("Fechar"), QStringLiteral("orderPixFechar"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    frame.actions->addWidget(change);
    frame.actions->addWidget(m_copyAction);
    frame.actions->addWidget(close);
    // Has to come after the widgets are made: render() sizes the QR from the label's fixed width
    // and uses both copy buttons without a null test.
    render();
    // Enter closes the data, as the focus starts there; the other buttons take only their clicks.
    close->setDefault(true);
    close->setFocus();
}

void OrderPixPaymentDialog::render() {
    // Runs from the constructor and after each toggle. The amount is passed only with the toggle
    // on and no restriction, so an order of 150.00 gives either 150.00 or nullopt, a code without
    // an amount.
    const bool withAmount = m_includeAmount && !m_restricted;
    const std::optional<double> amount = withAmount ? std::optional<double>(m_amount) : std::nullopt;
    // m_payload is kept so that copyPayload() copies the same text the QR shows.
    m_payload = OrderPayeeFlow::buildPixPayload(m_data, amount, m_includeOrderTxid, m_orderNumberParam);
    if (m_payload) {
        // The image is drawn in device pixels and then marked with the ratio, so it stays sharp: a
        // 170 px label at 1.25 asks for 212.5, rounded to 213 pixels, shown at about 170. Without
        // the ratio it would be drawn too large for the label.
        const qreal dpr = devicePixelRatioF();
        QImage image = qr::renderToFit(*m_payload, qRound(m_qr->width() * dpr));
        image.setDevicePixelRatio(dpr);
        m_qr->setPixmap(QPixmap::fromImage(image));
    } else {
        // A QLabel holds a pixmap or a text, and setting one drops the other, so a later success
        // replaces this message.
        m_qr->setPixmap(QPixmap());
        m_qr->setText(QStringLiteral("Não foi possível gerar o QR Code PIX."));
    }
    if (m_toggle)
        m_toggle->setText(m_includeAmount ? QStringLiteral("Preço no QR: ligado")
                                          : QStringLiteral("Preço no QR: desligado"));
    m_copyInline->setVisible(m_payload.has_value());
    m_copyAction->setVisible(m_payload.has_value());
}

void OrderPixPaymentDialog::copyPayload() {
    if (!m_payload) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(*m_payload);
    // The notice is anchored on the parent, so closing the dialog does not take its anchor away;
    // the dialog itself serves only when it has no parent.
    QWidget* anchor = parentWidget() ? parentWidget() : this;
    SnackBar::show(anchor, QStringLiteral("Código copia e cola PIX copiado!"),
                   order_payout_dialogs_detail::kSnackMs);
}

// The labels take their text here and the data is not kept, so unlike the PIX dialog nothing is
// drawn again later.
OrderBankPaymentDialog::OrderBankPaymentDialog(OrderPayoutData data, bool narrow, QWidget* parent)
    : QDialog(parent) {
    using namespace order_payout_dialogs_detail;
    setObjectName(QStringLiteral("orderBankPaymentDialog"));
    const Frame frame = buildFrame(this, QStringLiteral("Dados da conta bancária"), narrow, 520);
    frame.content->addWidget(line(QStringLiteral("Beneficiário: "), data.nome, this));
    frame.content->addWidget(
        line(QStringLiteral("Documento: "), payee_payout::formatCpfCnpj(data.documento), this));
    frame.content->addWidget(
        line(QStringLiteral("Contato: "), payee_payout::formatTelefone(data.contato), this));
    frame.content->addWidget(line(QStringLiteral("Banco: "), data.bancoNome, this));
    frame.content->addWidget(line(QStringLiteral("Código do banco: "), data.bancoCodigo, this));
    frame.content->addWidget(
        line(QStringLiteral("Agência: "), payee_payout::formatAgencia(data.agencia), this));
    frame.content->addWidget(line(QStringLiteral("Conta: "), payee_payout::formatConta(data.conta), this));
    frame.content->addWidget(line(QStringLiteral("Tipo de conta: "), data.tipoConta, this));
    frame.content->addStretch(1);
    QPushButton* change =
        action(QStringLiteral("Trocar beneficiário"), QStringLiteral("orderBankTrocar"), this);
    connect(change, &QPushButton::clicked, this, [this] {
        m_changeRequested = true;
        accept();
    });
    QPushButton* close = action(QStringLiteral("Fechar"), QStringLiteral("orderBankFechar"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    frame.actions->addWidget(change);
    frame.actions->addWidget(close);
    close->setDefault(true);
    close->setFocus();
}

OwnedTask<void> showPixPaymentDialog(QWidget* over, OrderPayoutData data, double amount, bool restricted,
                                     QString orderNumberParam, std::function<void()> onChange) {
    if (!over) co_return;
    // The preference is asked for at each opening and then stays fixed for the life of that
    // dialog.
    const bool includeTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
    const bool narrow = order_payout_dialogs_detail::isNarrow(over);
    // The dialog is a child of the window, which may delete it while this coroutine waits; the
    // QPointer then turns null.
    QPointer<OrderPixPaymentDialog> dialog =
        new OrderPixPaymentDialog(std::move(data), amount, restricted, includeTxid,
                                  std::move(orderNumberParam), narrow, over->window());
    closeWithOwner(dialog, over);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    // A dialog that is already gone counts as no request. The flag is copied out before
    // deleteLater(), and onChange runs last, so the picker does not open over a payment dialog
    // still on screen.
    const bool change = dialog && dialog->changeRequested();
    if (dialog) dialog->deleteLater();
    if (change && onChange) onChange();
}

OwnedTask<void> showBankPaymentDialog(QWidget* over, OrderPayoutData data, std::function<void()> onChange) {
    const bool narrow = order_payout_dialogs_detail::isNarrow(over);
    QPointer<OrderBankPaymentDialog> dialog =
        new OrderBankPaymentDialog(std::move(data), narrow, over ? over->window() : nullptr);
    closeWithOwner(dialog, over);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    // Same agreement as in showPixPaymentDialog: the flag is read once the dialog has finished and
    // before it is given up for deletion.
    const bool change = dialog && dialog->changeRequested();
    if (dialog) dialog->deleteLater();
    if (change && over && onChange) onChange();
}

OwnedTask<std::optional<QVariantMap>> showBeneficiaryPickerFromApi(QWidget* over, SalesPayeesOps* ops) {
    PayeePayoutPickerConfig config;
    config.title = QStringLiteral("Selecionar beneficiário");
    config.limit = 1000;
    config.includeAllPayments = true;
    config.emptyText = QStringLiteral("Nenhum beneficiário encontrado.");
    config.noNameText = QStringLiteral("Beneficiário sem nome");
    config.totalLabel = QStringLiteral(" (total cadastros: ");
    config.fullScreenWhenNarrow = true;
    // A person may have several payout options, so the picked row is first narrowed to one. The
    // picker is passed as the widget to open over, which puts that question on top of it.
    config.resolveRow = [](QWidget* picker, QVariantMap row) {
        return order_payout_dialogs_detail::pickBeneficiaryRowFromUsuario(picker, std::move(row));
    };
    co_return co_await showPayeePayoutPicker(over, ops, std::move(config));
}

QList<QWidget*> orderPayoutActions(OrdersDetailsScreen& page, const OrdersDetailsView& view) {
    OrdersDetailsController& details = page.controller();
    // The flow is looked up by name among the page's direct children, so repeated calls reuse it
    // and its single message connection. Otherwise each call would leave one more flow on the
    // page.
    auto* flow =
        page.findChild<OrderPayeeFlow*>(QStringLiteral("orderPayeeFlow"), Qt::FindDirectChildrenOnly);
    if (!flow) {
        // Guards the page in callbacks that may run after it was closed.
        QPointer<OrdersDetailsScreen> where(&page);
        SalesPayeesOps* ops = &details.dataSource();
        flow = new OrderPayeeFlow(details,
                                  ownedBy(where,
                                          [ops](auto where) -> OwnedTask<std::optional<QVariantMap>> {
                                              if (!where) co_return std::nullopt;
                                              QWidget* over = where.data();
                                              co_return co_await showBeneficiaryPickerFromApi(over, ops);
                                          }),
                                  &page);
        flow->setObjectName(QStringLiteral("orderPayeeFlow"));
        QObject::connect(flow, &OrderPayeeFlow::message, &page, [where](const QString& text) {
            if (where) SnackBar::show(where.data(), text, order_payout_dialogs_detail::kSnackMs);
        });
    }
    const QString number = details.orderNumberParam();
    // One callable serves the select button and the change request of both dialogs. It captures
    // copies, and an exception from the flow becomes a user message through the same signal as its
    // ordinary messages.
    const auto change = [flow, number] {
        spawn(flow, flow->selectAndApplyBeneficiary(number), {},
              [flow](std::exception_ptr error) { Q_EMIT flow->message(userFacingError(error)); });
    };
    QList<QWidget*> buttons;
    // A missing header gives an empty map. The data is a copy taken now, so a dialog opened later
    // shows the order as it was when the buttons were built.
    const OrderPayoutData data = OrderPayoutData::fromHeader(details.state().header.value_or(QVariantMap()));
    QPointer<OrdersDetailsScreen> where(&page);
    // A PIX order yields the PIX button and "Trocar beneficiário", a bank one the account button
    // and the same, and an order with neither form only "Selecionar beneficiário".
    if (view.payoutForm == OrderPayoutForm::pix) {
        auto* pix = new QPushButton(QStringLiteral("PIX"));
        pix->setObjectName(QStringLiteral("ordersDetailsPix"));
        pix->setIcon(appIcon(AppIcon::qrCodeScanner, QColor(0x32, 0xBC, 0xAD), 18));
        // Plain copies for the click handler: view is a reference that may be gone by then.
        const double amount = view.total;
        const bool restricted = view.restricted;
        QObject::connect(
            pix, &QPushButton::clicked, &page, [where, data, amount, restricted, number, change] {
                if (!where) return;
                spawn(where.data(),
                      showPixPaymentDialog(where.data(), data, amount, restricted, number, change));
            });
        buttons.append(pix);
    } else if (view.payoutForm == OrderPayoutForm::bank) {
        auto* bank = new QPushButton(QStringLiteral("Conta Bancária"));
        bank->setObjectName(QStringLiteral("ordersDetailsBank"));
        bank->setIcon(appIcon(AppIcon::wallet, page.palette().color(QPalette::ButtonText), 18));
        QObject::connect(bank, &QPushButton::clicked, &page, [where, data, change] {
            if (!where) return;
            spawn(where.data(), showBankPaymentDialog(where.data(), data, change));
        });
        buttons.append(bank);
    }
    auto* select =
        new QPushButton(view.payoutForm == OrderPayoutForm::none ? QStringLiteral("Selecionar beneficiário")
                                                                 : QStringLiteral("Trocar beneficiário"));
    select->setObjectName(QStringLiteral("ordersDetailsBeneficiario"));
    select->setIcon(appIcon(AppIcon::personSearch, page.palette().color(QPalette::ButtonText), 18));
    QObject::connect(select, &QPushButton::clicked, &page, change);
    buttons.append(select);
    // The buttons have no parent yet; whoever receives the list has to place them in a layout or
    // widget that takes them over.
    return buttons;
}

}  // namespace vk
