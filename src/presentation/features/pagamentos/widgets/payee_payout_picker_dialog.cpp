/*
 * Lets the operator search payees and hands the picked one back to a waiting coroutine. Text typed
 * in the field goes to the controller; its state changes come back through render(), which
 * refreshes the counts, the rows and the visible page. A click or key activation on a row goes
 * through pressRow(), which runs the controller's choose() and closes the dialog only when that
 * yields a value. showPayeePayoutPicker() opens the dialog, waits for it to finish and copies the
 * result before releasing it.
 */
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "core/async/owned_task.h"

#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/search_field_icon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

PayeePayoutPickerDialog::PayeePayoutPickerDialog(SalesPayeesOps* ops, PayeePayoutPickerConfig config,
                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("payeePayoutPicker"));
    setModal(true);
    // The title is read from config here because the next statement moves config into the
    // controller; from then on the settings are read through m_controller->config().
    setWindowTitle(config.title);
    m_controller = new PayeePayoutPickerController(ops, std::move(config), this);
    const PayeePayoutPickerController* controller = m_controller;

    QWidget* window = parent ? parent->window() : nullptr;
    // Decided once, at construction, from the width of the parent's window: 768 still counts as
    // narrow, 769 does not. Without a parent there is no window to fill, so the dialog keeps its
    // normal form.
    m_fullScreen = m_controller->config().fullScreenWhenNarrow && window && window->width() <= kNarrowWidth;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 12);
    root->setSpacing(8);
    auto* top = new QHBoxLayout;
    if (m_fullScreen) {
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("payeePickerClose"));
        setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, &QDialog::reject);
        top->addWidget(close);
    }
    auto* title = new QLabel(m_controller->config().title, this);
    title->setObjectName(QStringLiteral("payeePickerTitle"));
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    top->addWidget(title, 1);
    root->addLayout(top);

    auto* content = new QWidget(this);
    // The list gives way on a short screen (it scrolls); a few rows of it always show.
    content->setMinimumSize(kLeastContent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("payeePickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco"));
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, palette().color(QPalette::Text), 18));
    m_search->setAccessibleName(QStringLiteral("Buscar cadastro"));
    m_search->setClearButtonEnabled(true);
    nameClearButton(m_search, QStringLiteral("Limpar busca"));
    column->addWidget(m_search);
    m_counts = new QLabel(content);
    m_counts->setObjectName(QStringLiteral("payeePickerCounts"));
    QFont small = m_counts->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_counts->setFont(small);
    column->addWidget(m_counts);

    m_body = new QStackedWidget(content);
    auto* loading = new QWidget(m_body);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    spinner->setObjectName(QStringLiteral("payeePickerSpinner"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(200);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    // The order of the addWidget calls on m_body matters: loading becomes page 0, the empty text
    // page 1 and the list page 2, and render() selects them by those numbers.
    m_body->addWidget(loading);
    m_empty = new QLabel(controller->config().emptyText, m_body);
    m_empty->setObjectName(QStringLiteral("payeePickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("payeePickerList"));
    // Rows wrap their text and so can differ in height; uniform sizes would make the view measure
    // one row and reuse its height for the rest.
    m_list->setUniformItemSizes(false);
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    m_list->setAccessibleName(QStringLiteral("Cadastros encontrados"));
    // A Tab stop of its own (the arrows move along the payees): its sheet keeps the ring.
    m_list->setStyleSheet(
        QStringLiteral("QListView#payeePickerList { border: 2px solid transparent; }"
                       "QListView::item { padding: 6px 4px;"
                       " border-bottom: 1px solid rgba(128,128,128,0.35); }") +
        focusRingRule(QStringLiteral("QListView#payeePickerList"), palette().color(QPalette::Window)));
    // The model has a single column whose text is the title, a line break and the subtitle, so one
    // item shows as at least two lines. The function keeps a plain pointer to the controller,
    // which is a child of this dialog just like the model.
    m_model = new RecordListModel<QVariantMap>(
        {RecordColumn<QVariantMap>::text(QString(),
                                         [controller](const QVariantMap& row) -> QString {
                                             return controller->rowTitle(row) + QLatin1Char('\n') +
                                                    PayeePayoutPickerController::rowSubtitle(row);
                                         })},
        this);
    m_list->setModel(m_model);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);
    root->addWidget(content, 1);

    if (m_fullScreen) {
        resize(window->size());
    } else {
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("payeePickerCancel"));
        // With auto-default left on, Enter pressed in the search field could trigger "Cancelar"
        // and close the dialog.
        cancel->setAutoDefault(false);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The buttons join the layout before the resize below so that sizeHint() counts them. The
        // resize adds what the content lacks to reach kContent: a content hint of 400 x 300 adds
        // 220 x 120. A content larger than kContent gives a negative difference, which
        // expandedTo() raises to 0 so the dialog is not shrunk.
        root->addWidget(buttons);
        // It opens with its list at 620 x 420; the screen it opens on may shrink it to fit.
        resize(sizeHint() + (kContent - content->sizeHint()).expandedTo(QSize(0, 0)));
    }

    connect(m_search, &QLineEdit::textEdited, m_controller, &PayeePayoutPickerController::search);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { pressRow(index.row()); });
    // Where the platform activates on a single click, one press can emit both clicked and
    // activated; pressRow() drops the second while the first choice is still running.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { pressRow(index.row()); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // stateChanged reports only later changes, so the initial state has to be drawn by hand.
    render();
    m_search->setFocus();
}

void PayeePayoutPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; the flag keeps the
    // opening search to the first time.
    if (m_firstSearchDone) return;
    m_firstSearchDone = true;
    // The zero timer lets the show event finish before the search starts, and having this as its
    // context cancels the call if the dialog is destroyed first. The field's current text is used,
    // read when the timer fires.
    QTimer::singleShot(0, this, [this] { m_controller->search(m_search->text()); });
}

void PayeePayoutPickerDialog::render() {
    const PayeePayoutPickerState& s = m_controller->state();
    const QList<QVariantMap> rows = m_controller->visibleRows();
    m_counts->setText(m_controller->countsLine());
    std::vector<QVariantMap> records(rows.begin(), rows.end());
    // Equal rows are left alone, so a state change that only touches the loading flag or the
    // counts does not replace the model's contents under the operator.
    if (records != m_model->records()) m_model->setRecords(std::move(records));
    // Loading wins over the rows: while it is set the spinner page shows even if earlier rows are
    // still there.
    m_body->setCurrentIndex(s.loading ? 0 : rows.isEmpty() ? 1 : 2);
}

void PayeePayoutPickerDialog::pressRow(int row) {
    // Ignores presses while a choice is pending and rows outside the model, including the -1 of an
    // invalid index, before recordAt() is reached.
    if (m_choosing || row < 0 || row >= m_model->rowCount()) return;
    m_choosing = true;
    // The row is copied because a search that ends while choose() is running may replace the
    // model's records.
    const QVariantMap chosen = m_model->recordAt(row);
    QWidget* over = this;
    spawn(
        this, m_controller->choose(over, chosen),
        [this](std::optional<QVariantMap> result) {
            // Released before the result is looked at, so after an empty answer the dialog stays
            // open and another payee can be pressed.
            m_choosing = false;
            if (!result) {
                SnackBar::show(this, PayeePayoutPickerController::noOptionMessage(), 4000);
                return;
            }
            // Stored before accept(), since finishing the dialog is what wakes
            // showPayeePayoutPicker(), which then reads it.
            m_result = std::move(result);
            accept();
        },
        [this](std::exception_ptr) {
            // A failed choice is treated like an empty one. Leaving the flag set here would make
            // the dialog ignore further presses.
            m_choosing = false;
            SnackBar::show(this, PayeePayoutPickerController::noOptionMessage(), 4000);
        });
}

OwnedTask<std::optional<QVariantMap>> showPayeePayoutPicker(QWidget* context, SalesPayeesOps* ops,
                                                            PayeePayoutPickerConfig config) {
    // The dialog may be destroyed during the wait below, so it is held by a QPointer, which then
    // turns null, and is tested before use.
    QPointer<PayeePayoutPickerDialog> dialog =
        new PayeePayoutPickerDialog(ops, std::move(config), context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    std::optional<QVariantMap> result;
    if (dialog) {
        // This result() is the dialog's own, hiding QDialog's integer code. It stays empty unless
        // a choice succeeded, so a cancelled dialog answers none. The value is copied out before
        // deleteLater().
        result = dialog->result();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace vk
