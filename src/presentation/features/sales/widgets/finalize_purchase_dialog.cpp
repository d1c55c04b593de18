/*
 * Asks for what is needed to finalise a purchase: the receipt, the payee's PIX or bank account,
 * who brought the material and the date. The answers live in the controller's state; handlers
 * change it, its stateChanged signal calls render(), and render() writes the widgets from it.
 * Lookups, searches and side dialogs go through replaceable services, run as tasks, and report
 * back by callback. Finalising is a chain: confirm, check the choices, define a missing payment
 * instrument, confirm an incomplete payee, then close. The coroutine at the end reads the stored
 * preferences, opens the dialog and returns its answer, empty when cancelled.
 */
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/theme/focus_ring_rule.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/cadastro_dialog_frame.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/wheel_selector.h"
#include "utils/coupon_preferences.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace vk {

namespace finalize_purchase_dialog_detail {

// Shared by the dialog's shape, the supplier block, the card of who brought the material and the
// finalize button.
const QColor kPurchaseAccent{0x38, 0x8E, 0x3C};

QLabel* boldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Scales the label's own size, so it follows the application font: 10 points become 9.
QLabel* smallLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    return label;
}

// Built hidden; render() fills in the text and shows the label when the state holds an error.
QLabel* errorLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    label->hide();
    return label;
}

// A search or lookup that went unanswered: its sentence and "Tentar novamente", hidden until then.
QWidget* failedRow(const QString& name, QLabel*& text, QPushButton*& retry) {
    // The label and the button are handed back through the reference parameters, because render()
    // writes the sentence and the constructor connects the retry. Their object names are `name`
    // plus "Text" and "Retry".
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    text = errorLabel(name + QStringLiteral("Text"));
    // errorLabel() returns its label hidden, and a child hidden explicitly stays so when its
    // parent is shown. It is shown here so that hiding and showing the row is enough.
    text->show();
    line->addWidget(text, 1);
    retry = new QPushButton(QStringLiteral("Tentar novamente"));
    retry->setObjectName(name + QStringLiteral("Retry"));
    line->addWidget(retry, 0, Qt::AlignTop);
    row->hide();
    return row;
}

QProgressBar* thinBar(const QString& name) {
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    // A range from 0 to 0 makes Qt draw a busy bar without a percentage.
    bar->setRange(0, 0);
    bar->setFixedHeight(3);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

// A missing value and one of blanks both become an empty string, so callers need a single
// isEmpty() test.
QString optionalText(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

// The combined kind is tested first, since such a record still needs a choice between PIX and
// account. A bank account lists just the parts it has, for example "CPF/CNPJ: 123 · Conta: 45-6"
// when the bank is missing, and an empty text when it has none. Other records show their type and
// key.
QString payeeSubtitle(const PixInfo& row) {
    if (isCombinedPaymentKeyType(row.type))
        return QStringLiteral("Toque para escolher PIX ou conta bancária");
    if (isBankAccountPixType(row.type)) {
        QStringList parts;
        if (!optionalText(row.cpfCnpj).isEmpty())
            parts << QStringLiteral("CPF/CNPJ: ") + optionalText(row.cpfCnpj);
        if (!optionalText(row.bankName).isEmpty())
            parts << QStringLiteral("Banco: ") + optionalText(row.bankName);
        if (!optionalText(row.account).isEmpty())
            parts << QStringLiteral("Conta: ") + optionalText(row.account);
        return parts.join(QStringLiteral(" · "));
    }
    return row.type + QStringLiteral(": ") + row.key;
}

// Document, phone and type in that order, with blank ones left out so that no stray separator
// appears.
QString trouxeSubtitle(const PixInfo& row) {
    QStringList parts;
    for (const QString& part : {optionalText(row.cpfCnpj), optionalText(row.phone), row.type.trimmed()})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(" · "));
}

// A click on a row can lead back here through a state change and render(), so the row being
// removed may be the one whose click is still running.
void clearRows(QVBoxLayout* rows) {
    clearLayout(rows, ClearedWidgets::hideThenDelete);
}

QString supplierLabel(const SalesState& state) {
    const QString supplier = state.selectedSupplier.value_or(QString()).trimmed();
    return supplier.isEmpty() ? QStringLiteral("Não identificado") : supplier;
}

// "Confirmar finalização" placed over the finalize dialog's own action row: its bottom right corner
// at the dialog's, so its "Não" and "Sim" stand where "Cancelar" and "Finalizar" were and no second
// row of buttons shows under it.
OwnedTask<bool> confirmOverTheActions(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Confirmar finalização");
    options.message = QStringLiteral("Deseja finalizar a compra?");
    VarkenDialogAction no;
    no.label = QStringLiteral("Não");
    no.value = false;
    VarkenDialogAction yes;
    yes.label = QStringLiteral("Sim");
    yes.value = true;
    yes.primary = true;
    options.actions = {no, yes};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    // A click outside must not count as an answer; the operator has to choose.
    dialog->setBarrierDismissible(false);
    // Opened before it is placed, because the frame's size is dependable only once the window is
    // shown.
    dialog->open();
    if (QWidget* host = context ? context->window() : nullptr) {
        const QRect over = host->frameGeometry();
        const QRect own = dialog->frameGeometry();
        const int margin = 8;
        // Lines up the right edges less the margin: a host ending at x = 999 and a box 400 wide
        // give 999 - 400 - 8 = 591. The maximum keeps a box wider than the host from starting to
        // its left; the next line does the same for the height.
        const int x = std::max(over.left(), over.right() - own.width() - margin);
        const int y = std::max(over.top(), over.bottom() - own.height() - margin);
        // The target is the frame's corner while move() sets pos(), so any difference between the
        // two is added back.
        dialog->move(x + (dialog->pos().x() - own.x()), y + (dialog->pos().y() - own.y()));
    }
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    bool answer = false;
    // Only a real bool counts. QVariant would also turn other types into true, and a dialog that
    // ended without a button must mean "no".
    if (finished && dialog)
        answer = dialog->chosenValue().typeId() == QMetaType::Bool && dialog->chosenValue().toBool();
    if (dialog) dialog->deleteLater();
    co_return answer;
}

}  // namespace finalize_purchase_dialog_detail

// The order matters here: missing services are filled in first, the controller comes next because
// the widgets read its state, and the signals are connected once the widgets exist. render() then
// brings them all to the starting state.
FinalizePurchaseDialog::FinalizePurchaseDialog(FinalizePurchaseDialogFields fields,
                                               FinalizePurchaseDialogServices services, QWidget* parent)
    : QDialog(parent), m_fields(std::move(fields)), m_services(std::move(services)) {
    namespace d = finalize_purchase_dialog_detail;
    setObjectName(QStringLiteral("finalizePurchaseDialog"));
    setWindowTitle(QStringLiteral("Finalizar compra"));
    setModal(true);
    applyOperationFinalizeDialogShape(this, operationFinalizeDialogShape(d::kPurchaseAccent));
    // Filled in before the widgets are built: the total and the payee card call it, and calling an
    // empty std::function throws.
    if (!m_fields.money) m_fields.money = [](double v) { return fmt::money(v); };

    SalesController* controller = m_fields.context.controller;
    // A sales controller that is gone when the task starts gives an empty list instead of being
    // dereferenced.
    if (!m_services.search)
        m_services.search =
            ownedBy(controller, [](auto controller, QString text) -> OwnedTask<ReadResult<QList<PixInfo>>> {
                if (!controller) co_return QList<PixInfo>();
                co_return co_await searchUsuarioPagamentoOptions(*controller, text);
            });
    if (!m_services.bootstrap) {
        // The lookup captures its own copy of the sale state, so it does not reach back into this
        // dialog while it runs.
        const SalesState state = m_fields.state;
        m_services.bootstrap =
            ownedBy(controller, [state](auto controller) -> OwnedTask<ReadResult<std::optional<PixInfo>>> {
                if (!controller) co_return std::optional<PixInfo>();
                co_return co_await loadPurchasePixBootstrap(*controller, state);
            });
    }
    if (!m_services.confirm)
        m_services.confirm = [](QWidget* context) {
            return finalize_purchase_dialog_detail::confirmOverTheActions(context);
        };
    // The default side dialogs below each copy this context and replace its screen with the widget
    // they are called with, so they open over this dialog and not over the page behind it.
    const PurchasePaymentContext base = m_fields.context;
    if (!m_services.chooseOption)
        m_services.chooseOption = [base](QWidget* context, PixInfo record) {
            PurchasePaymentContext c = base;
            c.screen = context;
            return askPaymentOptionForUser(c, std::move(record), true);
        };
    if (!m_services.defineInstrument)
        m_services.defineInstrument = [base](QWidget* context, PixInfo record) {
            PurchasePaymentContext c = base;
            c.screen = context;
            return promptDefinePaymentInstrument(c, std::move(record));
        };
    if (!m_services.incomplete)
        m_services.incomplete = [base](QWidget* context, PixInfo payee) {
            PurchasePaymentContext c = base;
            c.screen = context;
            return confirmFinalizePurchaseWithIncompleteBeneficiario(c, std::move(payee));
        };

    // Given its parent last, after the widgets: children go in the order they came, and the
    // widgets' handlers read the state while they are torn down.
    m_controller =
        new FinalizePurchaseController(m_fields.receipt, m_fields.preselected,
                                       m_fields.now.isValid() ? m_fields.now : Clock::instance().now());

    const CadastroDialogFrame frame = cadastroDialogFrame(this, 480, QMargins(0, 0, 8, 0), 8, 1.35);
    QVBoxLayout* outer = frame.outer;
    outer->setContentsMargins(24, 20, 24, 16);
    QVBoxLayout* column = frame.column;

    auto* supplier = new QFrame;
    supplier->setObjectName(QStringLiteral("purchaseSupplierBlock"));
    // The selector names the block, so the border does not spread to the labels inside it.
    supplier->setStyleSheet(
        QStringLiteral("#purchaseSupplierBlock { border: 1px solid %1; border-radius: 10px; }")
            .arg(d::kPurchaseAccent.name()));
    auto* supplierColumn = new QVBoxLayout(supplier);
    supplierColumn->addWidget(d::boldLabel(QStringLiteral("Fornecedor")));
    auto* supplierName = new QLabel(d::supplierLabel(m_fields.state));
    supplierName->setObjectName(QStringLiteral("supplierLabel"));
    supplierColumn->addWidget(supplierName);
    column->addWidget(supplier);

    column->addWidget(d::boldLabel(QStringLiteral("Comprovante")));
    // The order of these labels must match receiptPreferenceWheelIndex() and
    // receiptPreferenceFromWheelIndex(), as only the index passes between the wheel and the state.
    m_wheel = new WheelSelector(
        {QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")},
        receiptPreferenceWheelIndex(dialogState().receipt),
        [this](int index) { m_controller->setReceipt(receiptPreferenceFromWheelIndex(index)); });
    m_wheel->setObjectName(QStringLiteral("purchaseReceiptWheel"));
    m_wheel->setAccessibleName(QStringLiteral("Comprovante"));
    column->addWidget(m_wheel);

    // The setting changes just the wording here; the rule itself is applied in finalize(), through
    // checkChoices().
    auto* payeeHeading =
        d::boldLabel(m_fields.requirePix ? QStringLiteral("PIX ou conta bancária (obrigatório)")
                                         : QStringLiteral("PIX ou conta bancária (opcional)"));
    payeeHeading->setObjectName(QStringLiteral("payeeHeading"));
    column->addWidget(payeeHeading);
    m_bootstrapBar = d::thinBar(QStringLiteral("bootstrapProgress"));
    column->addWidget(m_bootstrapBar);
    m_novo = new QPushButton(QStringLiteral("Novo"));
    m_novo->setObjectName(QStringLiteral("novoPayee"));
    column->addWidget(m_novo, 0, Qt::AlignLeft);

    // Groups the search field, its progress, its messages and the results, so that render() can
    // hide them together once a payee is chosen.
    m_searchBox = new QWidget;
    auto* searchColumn = new QVBoxLayout(m_searchBox);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("Buscar beneficiário por nome, CPF/CNPJ ou chave PIX"));
    searchColumn->addWidget(searchLabel);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("payeeSearch"));
    m_search->setPlaceholderText(QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX do beneficiário"));
    m_search->setAccessibleName(QStringLiteral("Buscar beneficiário"));
    m_search->setMinimumHeight(36);
    m_search->setText(dialogState().query);
    const QColor iconColor = palette().color(QPalette::WindowText);
    QAction* mark = m_search->addAction(
        payeeInstrumentIcon(PayeeInstrumentGlyph::personSearch, iconColor, 18), QLineEdit::LeadingPosition);
    // The field's marks are buttons to a screen reader: each says in words what it is.
    mark->setText(QStringLiteral("Beneficiário"));
    // The person marks what the field holds; the lens at its end is the search it runs.
    QAction* buscar =
        m_search->addAction(appIcon(AppIcon::search, iconColor, 18), QLineEdit::TrailingPosition);
    giveFieldActionKey(buscar, QStringLiteral("Buscar"), kFieldPickerKey);
    searchLabel->setBuddy(m_search);
    searchColumn->addWidget(m_search);
    m_searchBar = d::thinBar(QStringLiteral("payeeSearchProgress"));
    searchColumn->addWidget(m_searchBar);
    m_noResults = new QLabel(QStringLiteral("Nenhum beneficiário encontrado."));
    m_noResults->setObjectName(QStringLiteral("noPayeeResults"));
    searchColumn->addWidget(m_noResults);
    m_searchFailed = d::failedRow(QStringLiteral("payeeSearchFailed"), m_searchFailedText, m_retrySearch);
    searchColumn->addWidget(m_searchFailed);
    m_resultsScroll = new PageScrollArea;
    m_resultsScroll->setWidgetResizable(true);
    m_resultsScroll->setFrameShape(QFrame::NoFrame);
    m_resultsScroll->setMaximumHeight(180);
    auto* rowsHost = new QWidget;
    m_resultRows = new QVBoxLayout(rowsHost);
    m_resultRows->setContentsMargins(0, 0, 0, 0);
    m_resultRows->setSpacing(2);
    m_resultsScroll->setWidget(rowsHost);
    searchColumn->addWidget(m_resultsScroll);
    searchColumn->addWidget(
        d::smallLabel(QStringLiteral("Selecione PIX ou conta bancária para seguir com a confirmação.")));
    column->addWidget(m_searchBox);
    // An empty layout that holds the card's place in the column; renderPayee() adds and replaces
    // the card in it.
    m_cardSlot = new QVBoxLayout;
    column->addLayout(m_cardSlot);
    m_payeeError = d::errorLabel(QStringLiteral("payeeError"));
    column->addWidget(m_payeeError);
    m_retryBootstrap = new QPushButton(QStringLiteral("Tentar novamente"));
    m_retryBootstrap->setObjectName(QStringLiteral("retryBootstrap"));
    m_retryBootstrap->hide();
    column->addWidget(m_retryBootstrap, 0, Qt::AlignLeft);

    m_trouxeSwitch = new QCheckBox(QStringLiteral("Outra pessoa trouxe o material"));
    m_trouxeSwitch->setObjectName(QStringLiteral("trouxeSwitch"));
    column->addWidget(m_trouxeSwitch, 0, Qt::AlignLeft);
    column->addWidget(
        d::smallLabel(QStringLiteral("Selecione o cadastro PIX/conta responsavel por trazer a sucata. "
                                     "O recebedor permanece o selecionado acima.")));
    // Holds both the search and the card of the chosen person. The check box shows or hides the
    // whole, and render() picks which of the two parts is visible.
    m_trouxeBox = new QWidget;
    auto* trouxeColumn = new QVBoxLayout(m_trouxeBox);
    trouxeColumn->setContentsMargins(0, 0, 0, 0);
    trouxeColumn->addWidget(d::boldLabel(QStringLiteral("Quem trouxe (cadastro PIX/conta)")));
    m_trouxeSearchBox = new QWidget;
    auto* trouxeSearchColumn = new QVBoxLayout(m_trouxeSearchBox);
    trouxeSearchColumn->setContentsMargins(0, 0, 0, 0);
    trouxeSearchColumn->addWidget(new QLabel(QStringLiteral("Buscar quem trouxe")));
    m_trouxeSearch = new QLineEdit;
    m_trouxeSearch->setObjectName(QStringLiteral("trouxeSearch"));
    m_trouxeSearch->setPlaceholderText(QStringLiteral("Nome, CPF/CNPJ ou telefone"));
    m_trouxeSearch->setAccessibleName(QStringLiteral("Buscar quem trouxe"));
    trouxeSearchColumn->addWidget(m_trouxeSearch);
    m_trouxeBar = d::thinBar(QStringLiteral("trouxeSearchProgress"));
    trouxeSearchColumn->addWidget(m_trouxeBar);
    m_trouxeFailed = d::failedRow(QStringLiteral("trouxeSearchFailed"), m_trouxeFailedText, m_retryTrouxe);
    trouxeSearchColumn->addWidget(m_trouxeFailed);
    m_trouxeScroll = new PageScrollArea;
    m_trouxeScroll->setWidgetResizable(true);
    m_trouxeScroll->setFrameShape(QFrame::NoFrame);
    m_trouxeScroll->setFixedHeight(160);
    auto* trouxeHost = new QWidget;
    m_trouxeRows = new QVBoxLayout(trouxeHost);
    m_trouxeRows->setContentsMargins(0, 0, 0, 0);
    m_trouxeRows->setSpacing(2);
    m_trouxeScroll->setWidget(trouxeHost);
    trouxeSearchColumn->addWidget(m_trouxeScroll);
    trouxeColumn->addWidget(m_trouxeSearchBox);
    m_trouxeCard = new QFrame;
    m_trouxeCard->setObjectName(QStringLiteral("trouxeCard"));
    m_trouxeCard->setStyleSheet(QStringLiteral("#trouxeCard { border: 1px solid %1; border-radius: 10px; }")
                                    .arg(d::kPurchaseAccent.name()));
    auto* cardColumn = new QVBoxLayout(m_trouxeCard);
    cardColumn->addWidget(d::smallLabel(QStringLiteral("Quem trouxe o material")));
    m_trouxeName = d::boldLabel(QString());
    cardColumn->addWidget(m_trouxeName);
    m_trouxeDoc = d::smallLabel(QString());
    m_trouxePhone = d::smallLabel(QString());
    cardColumn->addWidget(m_trouxeDoc);
    cardColumn->addWidget(m_trouxePhone);
    auto* trocar = new QPushButton(QStringLiteral("Trocar"));
    trocar->setObjectName(QStringLiteral("trouxeTrocar"));
    cardColumn->addWidget(trocar, 0, Qt::AlignRight);
    trouxeColumn->addWidget(m_trouxeCard);
    m_trouxeError = d::errorLabel(QStringLiteral("trouxeError"));
    trouxeColumn->addWidget(m_trouxeError);
    column->addWidget(m_trouxeBox);

    // In restricted mode the total block is not built at all, so there is no hidden label with the
    // amount. The payee card is told of the restriction separately.
    if (!m_fields.restricted) {
        auto* totalBlock = new QFrame;
        totalBlock->setObjectName(QStringLiteral("purchaseTotalBlock"));
        auto* totalColumn = new QVBoxLayout(totalBlock);
        totalColumn->setContentsMargins(0, 0, 0, 0);
        totalColumn->addWidget(new QLabel(QStringLiteral("Valor total")));
        // Worked out once, while the dialog is built; render() does not refresh it.
        auto* total = d::boldLabel(m_fields.money(m_fields.state.purchaseTotal()));
        total->setObjectName(QStringLiteral("purchaseTotal"));
        totalColumn->addWidget(total);
        column->addWidget(totalBlock);
    }

    auto* dateRow = new QHBoxLayout;
    m_dateLabel = new QLabel;
    m_dateLabel->setObjectName(QStringLiteral("purchaseDateLabel"));
    dateRow->addWidget(m_dateLabel, 1);
    m_changeDate = new QPushButton(QStringLiteral("Alterar"));
    m_changeDate->setObjectName(QStringLiteral("changePurchaseDate"));
    dateRow->addWidget(m_changeDate);
    column->addLayout(dateRow);
    column->addStretch();

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_finalize = new QPushButton(QStringLiteral("Finalizar"));
    // Enter presses this button, which is why keyPressEvent() holds back the Enter that belongs to
    // a field.
    m_finalize->setDefault(true);
    // The focus rule gets a padding one pixel smaller on each side, 5 and 17 against 6 and 18,
    // which leaves room for a border one pixel wider at the same button size.
    m_finalize->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px 18px; "
                                             "border: 1px solid %1; border-radius: 6px; }")
                                  .arg(d::kPurchaseAccent.name()) +
                              focusRingRule(QStringLiteral("QPushButton"),
                                            themeOf(this).components.scaffoldBackground, d::kPurchaseAccent,
                                            QStringLiteral("5px 17px"), 6));
    actions->addWidget(m_cancel);
    actions->addWidget(m_finalize);
    outer->addLayout(actions);

    // textEdited fires for typing but not for setText(), so the text that render() writes does not
    // start another search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller->setQuery(text);
        runQuickSearch(text);
    });
    // The lens, Enter and the retry button repeat the search with the query held in the state, so
    // they work the same after it was changed by code.
    connect(buscar, &QAction::triggered, this, [this] { runQuickSearch(dialogState().query); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { runQuickSearch(dialogState().query); });
    connect(m_trouxeSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller->setTrouxeQuery(text);
        runTrouxeSearch(text);
    });
    connect(m_trouxeSwitch, &QCheckBox::toggled, this, [this](bool on) { m_controller->setTrouxeOn(on); });
    connect(trocar, &QPushButton::clicked, this, [this] {
        // Dropping the person also withdraws the preview, which may still show the record just
        // removed.
        m_controller->clearBringer();
        if (m_services.hoverPreview) m_services.hoverPreview(std::nullopt);
    });
    connect(m_novo, &QPushButton::clicked, this, [this] { createPayee(); });
    connect(m_retrySearch, &QPushButton::clicked, this, [this] { runQuickSearch(dialogState().query); });
    connect(m_retryTrouxe, &QPushButton::clicked, this,
            [this] { runTrouxeSearch(dialogState().trouxeQuery); });
    connect(m_retryBootstrap, &QPushButton::clicked, this, [this] {
        // The state goes to loading before the lookup starts, in the same order as in showEvent().
        m_controller->beginBootstrap();
        startBootstrap();
    });
    connect(m_changeDate, &QPushButton::clicked, this, [this] { changeDate(); });
    connect(m_finalize, &QPushButton::clicked, this, &FinalizePurchaseDialog::finalize);
    connect(m_cancel, &QPushButton::clicked, this, &FinalizePurchaseDialog::cancel);
    m_controller->setParent(this);
    // Connected after all the widgets exist, because render() touches every part of the dialog;
    // the explicit call below does the first drawing.
    connect(m_controller, &FinalizePurchaseController::stateChanged, this, &FinalizePurchaseDialog::render);

    render();
    resize(560, 680);
}

FinalizePurchaseDialog::~FinalizePurchaseDialog() {
    // Disconnected first, so that nothing close() announces can reach render() while the dialog is
    // being torn down.
    disconnect(m_controller, nullptr, this, nullptr);
    m_controller->close();
    // Covers a dialog destroyed by its owner without passing through closeWith(), which would
    // leave the preview on screen.
    if (m_services.hoverPreview) m_services.hoverPreview(std::nullopt);
}

// Rows sit in the layout in the order of the results; an index outside the layout gives null.
QWidget* FinalizePurchaseDialog::resultRow(int index) const {
    QLayoutItem* item = index >= 0 && index < m_resultRows->count() ? m_resultRows->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

QWidget* FinalizePurchaseDialog::trouxeRow(int index) const {
    QLayoutItem* item = index >= 0 && index < m_trouxeRows->count() ? m_trouxeRows->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

// Qt sends a show event each time the dialog is shown again, so the flag limits the lookup and the
// first focus to the first one. With a payee already preselected there is nothing to look up.
void FinalizePurchaseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_firstBuildDone) return;
    m_firstBuildDone = true;
    if (!dialogState().payee) {
        m_controller->beginBootstrap();
        // After the first frame, so the operator already sees the dialog while it looks.
        QTimer::singleShot(0, this, [this] { startBootstrap(); });
    }
    // The search field takes the focus only when it is visible: with a payee chosen, render() has
    // hidden its box.
    if (!dialogState().payee) m_search->setFocus(Qt::OtherFocusReason);
}

// A QLineEdit lets Enter travel on to its dialog even after acting on it, and QDialog would then
// press the default button. Without this stop, Enter in a search field would search and also begin
// finalising.
void FinalizePurchaseDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && fieldAnswersEnter(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs the lookup against a time limit. It can end in three ways, by an answer, by an exception or
// by the limit; the first sets `settled` and the others then do nothing. The flag is shared
// because these callbacks outlive this method.
void FinalizePurchaseDialog::startBootstrap() {
    if (!stillOpen()) return;
    // A payee that did not arrive is a failure: the edited order's (closing without it would
    // drop it) as the supplier's (the purchase would be finalised without the one it has).
    const QString editing = m_fields.state.editingOrderNumber.value_or(QString()).trimmed();
    // The message names what was being read: with order "123" under edit it speaks of "o pedido
    // 123", otherwise of the payee register.
    const auto unanswered = [editing]() -> ReadResult<std::optional<PixInfo>> {
        if (!editing.isEmpty()) return ReadFailure{readFailedMessage(QStringLiteral("o pedido ") + editing)};
        return ReadFailure{readFailedMessage(QStringLiteral("o cadastro Conta/PIX"))};
    };
    // Whichever comes first, the answer or the limit, ends the lookup; the other is dropped.
    auto settled = std::make_shared<bool>(false);
    // The timer's id is captured by both callbacks of the task, so that an answer or an exception
    // can cancel the limit.
    const Clock::TimerId limit =
        Clock::instance().schedule(kPurchasePixBootstrapLimitMs, this, [this, settled, unanswered] {
            if (*settled) return;
            *settled = true;
            m_controller->endBootstrap(unanswered());
        });
    spawn(
        this, m_services.bootstrap(),
        [this, settled, limit](ReadResult<std::optional<PixInfo>> found) {
            if (*settled) return;
            *settled = true;
            // The limit is cancelled before the visibility test, so an answer dropped because the
            // dialog is hidden does not leave the timer running.
            Clock::instance().cancel(limit);
            if (!isVisible()) return;
            m_controller->endBootstrap(std::move(found));
        },
        [this, settled, limit, unanswered](std::exception_ptr) {
            if (*settled) return;
            *settled = true;
            // An exception ends the lookup with the same failure as the time limit, so the
            // operator gets the message and the retry.
            Clock::instance().cancel(limit);
            m_controller->endBootstrap(unanswered());
        });
}

// beginSearch() decides whether a search is due; without a ticket nothing is sent. The ticket
// returns with the rows, so the controller can tell which request they answer when quick typing
// has several under way.
void FinalizePurchaseDialog::runQuickSearch(const QString& text) {
    const std::optional<RequestTicket::Number> ticket = m_controller->beginSearch(text);
    if (!ticket) return;
    spawn(this, m_services.search(text.trimmed()), [this, ticket = *ticket](ReadResult<QList<PixInfo>> rows) {
        // The sales screen can go away during the search, and its rows are then dropped.
        if (m_fields.context.onScreen()) m_controller->applySearch(ticket, std::move(rows));
    });
}

// Uses the same search service as the payee field but its own pair of controller calls, so the two
// searches keep separate tickets and results.
void FinalizePurchaseDialog::runTrouxeSearch(const QString& text) {
    const std::optional<RequestTicket::Number> ticket = m_controller->beginTrouxeSearch(text);
    if (!ticket) return;
    spawn(this, m_services.search(text.trimmed()), [this, ticket = *ticket](ReadResult<QList<PixInfo>> rows) {
        if (m_fields.context.onScreen()) m_controller->applyTrouxeSearch(ticket, std::move(rows));
    });
}

// A clicked row is not yet the payee: the option service answers first, and what it returns is
// stored. No answer leaves the dialog as it was, with the results still listed.
void FinalizePurchaseDialog::choose(const PixInfo& row) {
    m_search->clearFocus();
    spawn(this, m_services.chooseOption(this, row), [this](const std::optional<PixInfo>& picked) {
        if (!picked || !stillOpen()) return;
        m_controller->pickPayee(*picked);
    });
}

// Registers a new payee and selects it through pickPayee(), the same way as one found by the
// search.
void FinalizePurchaseDialog::createPayee() {
    // A search that went unanswered does not say the payee is missing.
    if (!stillOpen() || dialogState().searchFailure) return;
    m_search->clearFocus();
    const std::shared_ptr<PayeeRegisterUi> ui = m_fields.context.ui();
    if (!ui) return;
    // The register outlives the wait: its task runs on it.
    spawn(this, ui->quickCreate(this), [this, ui](const std::optional<JsonObject>& created) {
        // Registering can take a while, so the dialog must still be open and visible for the new
        // payee to be taken.
        if (!created || !stillOpen() || !isVisible()) return;
        m_controller->pickPayee(pixInfoForCreatedPayee(*created));
    });
}

// Asks for the day and then the time, one picker after the other. Cancelling the day changes
// nothing; cancelling the time still applies the new day with the time held before.
void FinalizePurchaseDialog::changeDate() {
    const QDateTime current = dialogState().dateTime;
    // The last day allowed is tomorrow: 24 hours after 31 March at 10:00 is 1 April.
    const QDate last = Clock::instance().now().addSecs(86400).date();
    spawn(this, pickDate(this, current.date(), QDate(2020, 1, 1), last),
          [this, current](std::optional<QDate> day) {
              if (!day || !stillOpen()) return;
              // Seconds are dropped, so 14:35:20 becomes 14:35, whether the time is kept or picked
              // again.
              const QTime initial(current.time().hour(), current.time().minute());
              spawn(this, pickTime(this, initial), [this, day = *day, initial](std::optional<QTime> time) {
                  if (!stillOpen()) return;
                  const QTime chosen = time ? QTime(time->hour(), time->minute()) : initial;
                  m_controller->setDateTime(QDateTime(day, chosen));
              });
          });
}

// Starts the chain that ends in closeWith(). Each question is its own task, and a refusal stops
// the chain with the dialog still open and its state kept.
void FinalizePurchaseDialog::finalize() {
    if (!stillOpen()) return;
    spawn(this, m_services.confirm(this), [this](bool confirmed) {
        if (!confirmed || !stillOpen()) return;
        // The choices are checked after the "Sim", against the state as it stands then. A failed
        // check ends the chain here.
        if (!m_controller->checkChoices(m_fields.requirePix)) return;
        // A payee with neither PIX nor account has to get one first. No payee at all takes the
        // other branch, which handles that case.
        if (payee() && pixInfoLacksPaymentInstrument(*payee()))
            defineInstrumentThenClose();
        else
            confirmPayeeThenClose();
    });
}

// Must be called with a payee present, as it is read without a test. Once the record has an
// instrument, the chain goes on in confirmPayeeThenClose().
void FinalizePurchaseDialog::defineInstrumentThenClose() {
    const PixInfo lacking = *payee();
    spawn(this, m_services.defineInstrument(this, lacking), [this](const std::optional<PixInfo>& defined) {
        // Leaving the question unanswered puts the message by the payee and keeps the dialog open
        // for another try.
        if (!defined) {
            if (stillOpen()) m_controller->setPayeeError(FinalizePurchaseController::kMsgDefineInstrument);
            return;
        }
        // Stored before it is checked, so the card shows the record as last defined even when the
        // instrument is still missing.
        m_controller->setPayee(defined);
        if (pixInfoLacksPaymentInstrument(*defined)) {
            m_controller->setPayeeError(FinalizePurchaseController::kMsgDefineInstrument);
            return;
        }
        m_controller->setPayeeError(std::nullopt);
        confirmPayeeThenClose();
    });
}

// Without a payee there is nothing to confirm, and the dialog closes with the result at once.
// finalize() has already run checkChoices() by then.
void FinalizePurchaseDialog::confirmPayeeThenClose() {
    if (!payee()) {
        closeWith(m_controller->result());
        return;
    }
    const PixInfo current = *payee();
    spawn(this, m_services.incomplete(this, current),
          [this](const IncompleteBeneficiarioConfirmResult& answer) {
              if (!stillOpen()) return;
              // A changed record is kept even when the operator does not go on, so the correction
              // is not lost on the next attempt.
              if (answer.pixInfo) {
                  m_controller->setPayee(answer.pixInfo);
                  m_controller->setPayeeError(std::nullopt);
              }
              if (!answer.proceed) return;
              m_controller->setPayeeError(std::nullopt);
              closeWith(m_controller->result());
          });
}

// An empty answer tells the caller that nothing was finalised.
void FinalizePurchaseDialog::cancel() {
    closeWith(std::nullopt);
}

// The way out shared by finalising and cancelling. The controller is closed first, and when
// close() returns false the method leaves the answer untouched, so a second call cannot replace
// the first.
void FinalizePurchaseDialog::closeWith(std::optional<FinalizePurchaseResult> answer) {
    // Answers still on their way belong to a dialog that is gone.
    if (!m_controller->close()) return;
    // Stored before the dialog ends, because the coroutine that opened it reads answer()
    // afterwards.
    m_answer = std::move(answer);
    if (m_services.hoverPreview) m_services.hoverPreview(std::nullopt);
    // The class is named in the reject call so that QDialog's own version runs, and not an
    // override that could lead back here.
    if (m_answer)
        accept();
    else
        QDialog::reject();
}

// Called from every render(), but rebuilds the card only when the payee differs from the one it
// was built for. Otherwise each key typed elsewhere would throw away the card and what it was
// doing.
void FinalizePurchaseDialog::renderPayee() {
    const std::optional<PixInfo>& payee = dialogState().payee;
    // Nothing to do when the payee is unchanged and its card exists, or when there was no payee
    // and there still is none.
    if (payee == m_cardPayee && (m_card || !payee)) return;
    m_cardPayee = payee;
    if (m_card) {
        // The card may be the one asking for this change: let its handler finish first.
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (!payee) return;
    SelectedPayeeCardHooks hooks;
    hooks.setPayee = [this](PixInfo info) {
        m_controller->setPayeeError(std::nullopt);
        m_controller->setPayee(std::move(info));
    };
    hooks.clearPayee = [this] {
        m_controller->setPayeeError(std::nullopt);
        m_controller->setPayee(std::nullopt);
    };
    // The controller resets the search for the given kind first, and the query is then read back
    // from the state it left.
    hooks.restartSearch = [this](QString kind) {
        m_controller->restartSearch(kind);
        runQuickSearch(dialogState().query);
    };
    hooks.hoverPreview = m_services.hoverPreview;
    PurchasePaymentContext cardContext = m_fields.context;
    // The card's own questions take this dialog as their screen, so they open above it.
    cardContext.screen = this;
    auto* card = new SelectedPayeeCard(cardContext, *payee, m_fields.restricted,
                                       m_fields.state.purchaseTotal(), std::move(hooks), m_fields.money);
    m_card = card;
    m_cardSlot->addWidget(card);
}

// Writes the widgets from the state and decides nothing by itself, so it can run after any change.
// A new piece of state needs its line here or it will not be seen.
void FinalizePurchaseDialog::render() {
    namespace d = finalize_purchase_dialog_detail;
    const FinalizePurchaseDialogState& s = dialogState();
    renderPayee();
    m_bootstrapBar->setVisible(s.bootstrapLoading);
    const QColor iconColor = palette().color(QPalette::WindowText);
    m_novo->setIcon(payeeInstrumentIcon(
        s.paymentKind == QLatin1String("banco") ? PayeeInstrumentGlyph::bank : PayeeInstrumentGlyph::pix,
        iconColor, 18));
    // Written only when different, because setText() moves the cursor to the end and would disturb
    // someone typing in the middle.
    if (m_search->text() != s.query) m_search->setText(s.query);
    m_searchBox->setVisible(!s.payee);
    m_searchBar->setVisible(s.searching);
    // "Nothing found" needs a finished search that succeeded, a query that is not blank and no
    // rows. While searching, or after a failure, the sentence would be untrue.
    m_noResults->setVisible(!s.searching && !s.closed && !s.searchFailure && !s.query.trimmed().isEmpty() &&
                            s.results.isEmpty());
    m_searchFailedText->setText(s.searchFailure.value_or(QString()));
    m_searchFailed->setVisible(!s.searching && !s.closed && s.searchFailure.has_value());
    // Goes with the same test in createPayee(): after a failed search the button is disabled as
    // well.
    m_novo->setEnabled(!s.searchFailure);
    // The rows are rebuilt at each render, so no pointer to a row should be kept between state
    // changes.
    d::clearRows(m_resultRows);
    for (const PixInfo& row : s.results) {
        QPushButton* button =
            makePayeeRowButton(payeeRecordIcon(row, iconColor), row.name, d::payeeSubtitle(row), nullptr);
        // The row is captured by value, since the results in the state may be replaced before the
        // click.
        connect(button, &QPushButton::clicked, this, [this, row] { choose(row); });
        m_resultRows->addWidget(button);
    }
    m_resultsScroll->setVisible(!s.results.isEmpty());
    m_payeeError->setText(s.payeeError.value_or(QString()));
    m_payeeError->setVisible(s.payeeError.has_value());
    // Offered only after a failed lookup with no payee chosen since; choosing one by hand makes
    // the retry pointless.
    m_retryBootstrap->setVisible(s.bootstrapFailure && !s.payee && !s.bootstrapLoading && !s.closed);
    renderTrouxe();
    m_dateLabel->setText(QStringLiteral("Data: ") + fmt::date(s.dateTime.date()) + QStringLiteral("  ") +
                         fmt::time(s.dateTime.time()));
    // The card and the result rows come and go: Tab keeps following the dialog top to bottom.
    chainTabsInReadingOrder(this);
}

// The part of render() for who brought the material, with the same pattern as the payee: search,
// results, then a card once someone is chosen.
void FinalizePurchaseDialog::renderTrouxe() {
    namespace d = finalize_purchase_dialog_detail;
    const FinalizePurchaseDialogState& s = dialogState();
    if (m_trouxeSwitch->isChecked() != s.trouxeOn) {
        // toggled also fires for setChecked(), so without the blocker writing the box from the
        // state would set the state again.
        const QSignalBlocker block(m_trouxeSwitch);
        m_trouxeSwitch->setChecked(s.trouxeOn);
    }
    if (m_trouxeSearch->text() != s.trouxeQuery) m_trouxeSearch->setText(s.trouxeQuery);
    m_trouxeBox->setVisible(s.trouxeOn);
    m_trouxeSearchBox->setVisible(!s.bringer);
    m_trouxeBar->setVisible(s.trouxeSearching);
    m_trouxeFailedText->setText(s.trouxeSearchFailure.value_or(QString()));
    m_trouxeFailed->setVisible(!s.trouxeSearching && s.trouxeSearchFailure.has_value());
    d::clearRows(m_trouxeRows);
    const QColor iconColor = palette().color(QPalette::WindowText);
    for (const PixInfo& row : s.trouxeResults) {
        QPushButton* button =
            makePayeeRowButton(payeeRecordIcon(row, iconColor), row.name, d::trouxeSubtitle(row), nullptr);
        // A click settles it directly, without the option question that a payee row asks through
        // choose().
        connect(button, &QPushButton::clicked, this, [this, row] { m_controller->pickBringer(row); });
        m_trouxeRows->addWidget(button);
    }
    m_trouxeScroll->setVisible(!s.trouxeResults.isEmpty());
    m_trouxeCard->setVisible(s.bringer.has_value());
    // The labels are written only when there is someone to show; otherwise the card is hidden and
    // its old text is not seen. A missing document or phone shows as "-".
    if (s.bringer) {
        const QString doc = d::optionalText(s.bringer->cpfCnpj);
        const QString phone = d::optionalText(s.bringer->phone);
        m_trouxeName->setText(s.bringer->name);
        m_trouxeDoc->setText(QStringLiteral("Documento: ") + (doc.isEmpty() ? QStringLiteral("-") : doc));
        m_trouxePhone->setText(QStringLiteral("Telefone/Contato: ") +
                               (phone.isEmpty() ? QStringLiteral("-") : phone));
    }
    m_trouxeError->setText(s.trouxeError.value_or(QString()));
    m_trouxeError->setVisible(s.trouxeError.has_value());
}

// Reads the stored preferences before building the dialog, so it opens with the right receipt and
// heading. The arguments are taken by value because the coroutine is suspended several times
// before it uses them.
OwnedTask<std::optional<FinalizePurchaseResult>> showFinalizePurchaseDialog(
    PurchasePaymentContext context, SalesState state, std::optional<PixInfo> preselected,
    std::function<QString(double)> money, FinalizePurchaseDialogServices services) {
    FinalizePurchaseDialogFields fields;
    fields.restricted = AccessControl::isPurchaseRestrictedMode();
    const std::optional<QString> stored = co_await CouponPreferences::getLastPurchaseReceiptAction();
    fields.receipt = receiptPreferenceFromName(stored);
    fields.requirePix = co_await CouponPreferences::getRequirePixOnPurchaseFinalize();
    // The screen may have closed while the preferences were read, and it is dereferenced below for
    // its window.
    if (!context.onScreen()) co_return std::nullopt;
    fields.context = context;
    fields.state = std::move(state);
    fields.preselected = std::move(preselected);
    fields.money = std::move(money);
    // Taken after the reads, so the suggested date is that of the opening.
    fields.now = Clock::instance().now();
    QWidget* parent = context.screen->window();
    QPointer<FinalizePurchaseDialog> dialog =
        new FinalizePurchaseDialog(std::move(fields), std::move(services), parent);
    closeWithOwner(dialog, context.screen);
    dialog->open();
    QDialog* raw = dialog.data();
    // A local of the coroutine, so its destructor runs whichever way the coroutine ends, even when
    // it is destroyed while waiting. No deletion is written below for that reason.
    const DialogDroppedOnExit dropped(raw);
    const bool finished = co_await awaitDialogFinished(raw);
    std::optional<FinalizePurchaseResult> result;
    // The guarded pointer is used after the wait, not the raw one: an owner may have destroyed the
    // dialog, and the result then stays empty as for a cancel.
    if (finished && dialog) result = dialog->answer();
    co_return result;
}

}  // namespace vk
