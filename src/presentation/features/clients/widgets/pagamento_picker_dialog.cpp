/*
 * Lets the operator search the payment records, pick one or remove the link, and returns the
 * choice as an optional id. The controller runs the searches and signals each state change;
 * render() then updates the count and shows one of three stacked pages: spinner, empty text or
 * list. The answer has three meanings: an id for the chosen payee, 0 for the link to be removed,
 * and no value for a cancelled dialog. The coroutine at the end opens the dialog, waits for it to
 * finish, reads the answer and only then disposes of it.
 */
#include "presentation/features/clients/widgets/pagamento_picker_dialog.h"
#include "core/async/owned_task.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"

#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/usecases/client_register_rules.h"
#include "presentation/features/clients/controller/pagamento_picker_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace pagamento_picker_dialog_detail {

// Describes the single column of the list: the label, with the subtitle on a second line when
// there is one.
std::vector<RecordColumn<JsonObject>> columns(std::optional<qint64> current) {
    RecordColumn<JsonObject> c =
        RecordColumn<JsonObject>::text(QStringLiteral("Cadastro"), [](const JsonObject& o) {
            const QString subtitle = ClientRegisterRules::pagamentoOptionSubtitle(o);
            const QString label = ClientRegisterRules::pagamentoOptionLabel(o);
            return subtitle.isEmpty() ? label : label + QLatin1Char('\n') + subtitle;
        });
    // The id is captured by value because the closure outlives this call. The test on current is
    // needed: two empty optionals compare equal, so without it a record with no id would be tinted
    // whenever nothing is linked. An invalid QColor stands for no tint.
    c.background = [current](const JsonObject& o) {
        return (current && ClientRegisterRules::pagamentoOptionId(o) == current) ? QColor(25, 118, 210, 40)
                                                                                 : QColor();
    };
    return {c};
}

}  // namespace pagamento_picker_dialog_detail

PagamentoPickerDialog::PagamentoPickerDialog(SalesLocalDataSource& dataSource,
                                             std::optional<qint64> currentId, QString title, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_currentId(currentId) {
    // The Qt parent is the whole window, which may outlive the widget that asked, so that widget
    // is handed over here separately.
    closeWithOwner(this, parent);
    namespace d = pagamento_picker_dialog_detail;
    setObjectName(QStringLiteral("pagamentoPickerDialog"));
    setWindowTitle(title);
    setModal(true);
    m_controller = new PagamentoPickerController(dataSource, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pagamentoPickerTitle"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    QFont f = heading->font();
    f.setPixelSize(20);
    heading->setFont(f);
    heading->setWordWrap(true);
    outer->addWidget(heading);

    auto* content = new QWidget(this);
    // The list gives way on a short screen (it scrolls); a few rows of it always show.
    content->setMinimumSize(kLeastContent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("pagamentoPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco"));
    m_search->setAccessibleName(QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco"));
    column->addWidget(m_search);
    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("pagamentoPickerCount"));
    m_count->setProperty("vkText", QStringLiteral("bodySmall"));
    column->addWidget(m_count);
    m_none = new QPushButton(QStringLiteral("✕  Nenhum (remover vínculo)"), content);
    m_none->setObjectName(QStringLiteral("pagamentoPickerNone"));
    m_none->setFlat(true);
    // Push buttons in a QDialog are auto-default, and Enter in the search field could press one.
    // Turning that off here and on "Cancelar" keeps Enter from removing the link or closing the
    // dialog.
    m_none->setAutoDefault(false);
    m_none->setAccessibleName(QStringLiteral("Nenhum (remover vínculo)"));
    const QColor window = content->palette().color(QPalette::Window);
    // This must stay in step with the rgba in the sheet below: an alpha of 41 out of 255 is the
    // 0.16 written there.
    const QColor chosen(25, 118, 210, 41);
    // With no current id, "Nenhum" is the present choice and gets the tint. The focus ring rule is
    // then given the tint blended over the window, which is the colour actually seen behind it.
    m_none->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 8px;") +
                          (currentId ? QString() : QStringLiteral(" background: rgba(25,118,210,0.16);")) +
                          QStringLiteral(" }") +
                          focusRingRule(QStringLiteral("QPushButton"), window,
                                        currentId ? QColor() : blendOver(chosen, window),
                                        QStringLiteral("4px 6px")));
    column->addWidget(m_none);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    // The order in which pages are added matters: render() picks the spinner by index 0 and the
    // empty text by index 1. A page put in before them would shift both.
    m_body = new QStackedWidget(content);
    auto* spinner = new QProgressBar(m_body);
    spinner->setObjectName(QStringLiteral("pagamentoPickerSpinner"));
    // An equal minimum and maximum of 0 makes the bar a moving busy indicator, with no percentage
    // to report.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumHeight(8);
    auto* spinnerPage = new QWidget(m_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(spinner);
    spinnerLayout->addStretch();
    m_body->addWidget(spinnerPage);
    m_empty = new QLabel(QStringLiteral("Nenhum cadastro encontrado."), m_body);
    m_empty->setObjectName(QStringLiteral("pagamentoPickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("pagamentoPickerList"));
    m_model = new RecordListModel<JsonObject>(d::columns(currentId), m_list);
    m_list->setModel(m_model);
    // Rows have one or two lines of text. With uniform sizes the view would take one row's height
    // for the whole list and cut the taller ones.
    m_list->setUniformItemSizes(false);
    m_list->setAccessibleName(QStringLiteral("Cadastros de pagamento"));
    // A Tab stop of its own (the arrows move along the payees): its sheet keeps the ring.
    m_list->setStyleSheet(
        QStringLiteral(
            "QListView#pagamentoPickerList { border: 2px solid transparent; }"
            "QListView::item { padding: 6px 8px; border-bottom: 1px solid rgba(128,128,128,0.35); }") +
        focusRingRule(QStringLiteral("QListView#pagamentoPickerList"), window));
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);
    outer->addWidget(content);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setObjectName(QStringLiteral("pagamentoPickerCancel"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    outer->addLayout(actions);
    // It opens with its list at 620 x 420; the screen it opens on may shrink it to fit.
    resize(sizeHint() + (kContent - content->sizeHint()).expandedTo(QSize(0, 0)));

    // The base class is called by name because the override of reject() does nothing; a plain
    // reject() would leave the dialog open.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer.reset();
        QDialog::reject();
    });
    connect(m_none, &QPushButton::clicked, this, [this] {
        // Zero is a real answer, telling the caller to remove the link. It must stay distinct from
        // an empty optional, which means that nothing was decided.
        m_answer = 0;
        accept();
    });
    // A payee is chosen as the pointer goes down on it, or with Enter on the row the arrows
    // reached; one without an id cannot be chosen.
    const auto choose = [this](const QModelIndex& index) {
        if (!isVisible()) return;  // a click's press chose already
        const JsonObject* option = m_model->recordAtIndex(index);
        if (!option) return;
        const std::optional<qint64> id = ClientRegisterRules::pagamentoOptionId(*option);
        if (!id) return;
        m_answer = id;
        accept();
    };
    connect(m_list, &QListView::pressed, this, choose);
    connect(m_list, &QListView::activated, this, choose);
    connect(m_search, &QLineEdit::textChanged, m_controller,
            [this](const QString& text) { m_controller->runSearch(text.trimmed()); });
    // Connected before the first search is queued, so its state changes reach the screen. The
    // direct render() that follows fills the page from the state the controller starts with.
    connect(m_controller, &PagamentoPickerController::stateChanged, this, [this] { render(); });
    render();
    m_search->setFocus(Qt::OtherFocusReason);
    // The first search waits for the next turn of the event loop, after the constructor has
    // returned. The text is read when the timer fires, and the timer is dropped if the dialog is
    // destroyed before that.
    QTimer::singleShot(0, this, [this] { m_controller->runSearch(m_search->text().trimmed()); });
}

// QDialog also routes the window's close button through reject(), and it ignores the close event
// when the dialog is still visible afterwards. That button therefore has no effect either.
void PagamentoPickerDialog::reject() {
    // Not dismissed by Escape or a tap outside; "Cancelar" closes it.
}

void PagamentoPickerDialog::render() {
    const PagamentoPickerState& s = m_controller->state();
    m_count->setText(m_controller->countLine());
    const QList<JsonObject> shown = m_controller->shownOptions();
    // Loading wins over the contents, so the spinner shows even when options from an earlier
    // search are still there.
    if (s.loading) {
        m_body->setCurrentIndex(0);
    } else if (shown.isEmpty()) {
        m_body->setCurrentIndex(1);
    } else {
        // The model is refilled only when there is something to show. During loading or with no
        // result it keeps its old records, hidden behind the other page.
        m_model->setRecords(std::vector<JsonObject>(shown.begin(), shown.end()));
        m_body->setCurrentWidget(m_list);
    }
}

OwnedTask<std::optional<qint64>> showPagamentoPickerDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                                           std::optional<qint64> currentId, QString title) {
    // The parent window can destroy the dialog during the wait. The QPointer turns null in that
    // case, which a plain pointer would not reveal.
    QPointer<PagamentoPickerDialog> dialog = new PagamentoPickerDialog(dataSource, currentId, title, context);
    // The result and the answer are read after the dialog has closed, so closing must not delete
    // it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // open() returns at once, unlike exec(), so no nested event loop runs; the coroutine suspends
    // on the await below.
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    // A dialog destroyed while open counts as cancelled, and there is nothing left to delete.
    if (!dialog) co_return std::nullopt;
    const std::optional<qint64> answer =
        dialog->result() == QDialog::Accepted ? dialog->answer() : std::nullopt;
    // Deletion is deferred because the coroutine may be resumed from inside a signal of the dialog
    // itself, and deleting it on the spot would destroy the sender while it is still emitting.
    dialog->deleteLater();
    co_return answer;
}

}  // namespace vk
