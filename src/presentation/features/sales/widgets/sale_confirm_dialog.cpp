/*
 * Builds the sale confirmation dialog and runs it as a coroutine that yields the confirmed result
 * or none. User input goes from the widgets to the controller, whose stateChanged signal leads to
 * render(), which writes the state back into the labels, boxes and errors. The two date buttons
 * open pickers first and pass on what was picked. confirm() stores the controller's result before
 * accepting, and showSaleConfirmDialog() reads it once the dialog has finished.
 */
#include "presentation/features/sales/widgets/sale_confirm_dialog.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/sale_confirm_controller.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/widgets/cadastro_dialog_frame.h"
#include "presentation/widgets/wheel_selector.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace sale_confirm_dialog_detail {

// The components are in the order alpha, red, green, blue; name() leaves the alpha out and gives
// "#f57c00" for the style sheets.
const QColor kSaleAccent = QColor::fromRgba(0xFFF57C00);

// Wrapped text at 0.9 of the label's point size, so a 10 point font becomes 9.
QLabel* subtitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    return label;
}

// Starts hidden, as there is no error yet; render() sets the text and shows or hides the label.
QLabel* errorLabel() {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    label->hide();
    return label;
}

// A small calendar drawn in the text colour: the page, its binding bar and, for a due date, a
// marked day.
QLabel* calendarIcon(const QColor& color, bool markedDay) {
    // The pixmap has 36 by 36 real pixels but is painted in 18 by 18 logical ones, so the
    // coordinates below stay in the small size and the icon remains sharp on a dense screen.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(18, 18) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.drawRoundedRect(QRectF(2, 3.5, 14, 12.5), 2, 2);
    painter.fillRect(QRectF(2, 3.5, 14, 3.5), color);
    painter.drawLine(QPointF(6, 1.5), QPointF(6, 5));
    painter.drawLine(QPointF(12, 1.5), QPointF(12, 5));
    if (markedDay) painter.fillRect(QRectF(10, 10.5, 3.5, 3.5), color);
    // Painting has to end before the label takes its copy of the pixmap.
    painter.end();
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

}  // namespace sale_confirm_dialog_detail

// Creates the controller first, since the wheel callback and the connections below capture it,
// then the widgets from top to bottom, then the connections, and last the first render().
SaleConfirmDialog::SaleConfirmDialog(Fields fields, QWidget* parent) : QDialog(parent) {
    namespace d = sale_confirm_dialog_detail;
    setObjectName(QStringLiteral("saleConfirmDialog"));
    setWindowTitle(QStringLiteral("Confirmar venda"));
    // A child of the dialog, so it lives as long as the widgets whose signals call it.
    m_controller = new SaleConfirmController(fields.now, fields.editingIsPermuta, fields.remembered, this);
    applyOperationFinalizeDialogShape(this, operationFinalizeDialogShape(d::kSaleAccent));

    // The fields go into the frame's column and the button row at the end goes into its outer
    // layout, below them.
    const CadastroDialogFrame frame = cadastroDialogFrame(this, 480, QMargins(0, 0, 0, 0), 10, 1.35);
    QVBoxLayout* outer = frame.outer;
    outer->setContentsMargins(24, 20, 24, 16);
    QVBoxLayout* column = frame.column;
    frame.scroll->setMinimumWidth(500);

    auto* summary = new QFrame;
    summary->setObjectName(QStringLiteral("saleConfirmSummary"));
    summary->setFrameShape(QFrame::StyledPanel);
    // The selector names this frame, so the labels inside it do not get a border of their own.
    summary->setStyleSheet(
        QStringLiteral("#saleConfirmSummary { border: 1px solid %1; border-radius: 10px; }")
            .arg(d::kSaleAccent.name()));
    auto* summaryColumn = new QVBoxLayout(summary);
    auto* clientCaption = new QLabel(QStringLiteral("Cliente"));
    QFont cf = clientCaption->font();
    cf.setBold(true);
    clientCaption->setFont(cf);
    summaryColumn->addWidget(clientCaption);
    summaryColumn->addWidget(new QLabel(fields.clientText));
    summaryColumn->addWidget(new QLabel(QStringLiteral("Itens: ") + QString::number(fields.lineCount) +
                                        QStringLiteral(" · Total: ") + fields.totalText));
    column->addWidget(summary);

    auto* couponHeading = new QLabel(QStringLiteral("Comprovante"));
    couponHeading->setFont(cf);
    column->addWidget(couponHeading);
    // A local copy for the lambdas, which then capture just the controller pointer and not the
    // dialog.
    SaleConfirmController* controller = m_controller;
    // The wheel starts on the same remembered action that the controller was given, so both agree
    // before the first turn.
    m_wheel = new WheelSelector(
        couponActionWheelLabels(), couponActionWheelIndex(fields.remembered),
        [controller](int index) { controller->setCouponAction(couponActionFromWheelIndex(index)); });
    m_wheel->setObjectName(QStringLiteral("saleCouponWheel"));
    m_wheel->setAccessibleName(QStringLiteral("Comprovante"));
    column->addWidget(m_wheel);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(d::calendarIcon(palette().color(QPalette::WindowText), false));
    m_date = new QLabel;
    m_date->setObjectName(QStringLiteral("saleDateLabel"));
    dateRow->addWidget(m_date, 1);
    m_changeDate = new QPushButton(QStringLiteral("Alterar"));
    dateRow->addWidget(m_changeDate);
    column->addLayout(dateRow);

    m_permuta = new QCheckBox(QStringLiteral("Venda em permuta"));
    column->addWidget(m_permuta);
    column->addWidget(
        d::subtitle(QStringLiteral("Cliente leva o material sem pagar agora. Defina em quantos dias o valor "
                                   "deve ser abatido no extrato.")));
    m_aPrazo = new QCheckBox(QStringLiteral("Venda a prazo"));
    column->addWidget(m_aPrazo);
    column->addWidget(d::subtitle(QStringLiteral("Define data de vencimento para recebimento no Caixa.")));

    // The days field, its caption and its error sit in one widget so that render() can show or
    // hide them together; the due date box below works the same way.
    m_prazoBox = new QWidget;
    auto* prazoColumn = new QVBoxLayout(m_prazoBox);
    prazoColumn->setContentsMargins(0, 0, 0, 0);
    auto* prazoCaption = new QLabel(QStringLiteral("Dias para abater todo o valor da permuta"));
    prazoColumn->addWidget(prazoCaption);
    // Set before textChanged is connected further down, so this starting text does not reach the
    // controller as an edit.
    m_prazo = new QLineEdit(QStringLiteral("30"));
    m_prazo->setObjectName(QStringLiteral("prazoDiasField"));
    prazoCaption->setBuddy(m_prazo);  // the caption names the field for a screen reader
    // A hint for on-screen keyboards, not a filter: the text goes to the controller as it was
    // typed.
    m_prazo->setInputMethodHints(Qt::ImhDigitsOnly);
    prazoColumn->addWidget(m_prazo);
    prazoColumn->addWidget(d::subtitle(QStringLiteral("Ex.: 7, 15, 30…")));
    m_prazoError = d::errorLabel();
    prazoColumn->addWidget(m_prazoError);
    column->addWidget(m_prazoBox);

    m_dueBox = new QWidget;
    auto* dueColumn = new QVBoxLayout(m_dueBox);
    dueColumn->setContentsMargins(0, 0, 0, 0);
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(d::calendarIcon(palette().color(QPalette::WindowText), true));
    m_due = new QLabel;
    m_due->setObjectName(QStringLiteral("dueDateLabel"));
    dueRow->addWidget(m_due, 1);
    m_changeDue = new QPushButton(QStringLiteral("Alterar vencimento"));
    dueRow->addWidget(m_changeDue);
    dueColumn->addLayout(dueRow);
    m_dueError = d::errorLabel();
    dueColumn->addWidget(m_dueError);
    column->addWidget(m_dueBox);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_confirm = new QPushButton(QStringLiteral("Confirmar"));
    m_confirm->setDefault(true);
    // The accent background would look the same on a disabled button, so the disabled state gets
    // its own grey.
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 18px; }"
                       "QPushButton:disabled { background: #9e9e9e; }")
            .arg(d::kSaleAccent.name()) +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window), d::kSaleAccent,
                      QStringLiteral("4px 16px"), 6));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    outer->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &SaleConfirmDialog::confirm);
    connect(m_changeDate, &QPushButton::clicked, this, [this] { changeDate(); });
    connect(m_changeDue, &QPushButton::clicked, this, [this] { changeDue(); });
    connect(m_permuta, &QCheckBox::toggled, this, [controller](bool on) { controller->setPermuta(on); });
    connect(m_aPrazo, &QCheckBox::toggled, this, [controller](bool on) { controller->setAPrazo(on); });
    // The raw text is passed on with each keystroke, so the error and the confirm button can
    // follow while the user types.
    connect(m_prazo, &QLineEdit::textChanged, this,
            [controller](const QString& text) { controller->setPrazoText(text); });
    connect(m_controller, &SaleConfirmController::stateChanged, this, &SaleConfirmDialog::render);
    // The signal reports later changes only, so the first state is drawn by hand; until here the
    // date labels are empty.
    render();
    resize(560, 640);
    m_confirm->setFocus(Qt::OtherFocusReason);
}

// Copies the whole controller state into the widgets on each change, so no handler has to know
// which parts its change affects.
void SaleConfirmDialog::render() {
    const SaleConfirmState& s = m_controller->state();
    m_date->setText(QStringLiteral("Data: ") + fmt::date(s.saleDate.date()) + QStringLiteral("  ") +
                    fmt::time(s.saleDate.time()));
    // The state can differ from the box, as when the dialog opens for a sale that already is a
    // barter. The blocker keeps setChecked() from emitting toggled, which would call the
    // controller again in the middle of a render.
    if (m_permuta->isChecked() != s.isPermuta) {
        const QSignalBlocker block(m_permuta);
        m_permuta->setChecked(s.isPermuta);
    }
    m_prazoBox->setVisible(s.isPermuta);
    // The text is set even without an error, so an old message does not stay in the hidden label.
    m_prazoError->setText(s.permutaError.value_or(QString()));
    m_prazoError->setVisible(s.permutaError.has_value());
    m_dueBox->setVisible(s.aPrazo);
    m_due->setText(QStringLiteral("Vencimento: ") +
                   (s.dueDate ? fmt::date(s.dueDate->date()) : QStringLiteral("—")));
    m_dueError->setText(s.dueDateError.value_or(QString()));
    m_dueError->setVisible(s.dueDateError.has_value());
    m_confirm->setEnabled(m_controller->canConfirm());
}

// Asks for the day and then for the time. Closing the day picker changes nothing; closing the time
// picker still sets the day and passes the controller an empty time.
void SaleConfirmDialog::changeDate() {
    // Copied, not referenced: the callback uses it after the wait, when the state may have
    // changed.
    const QDateTime current = m_controller->state().saleDate;
    // The last day offered is the one reached 24 hours from now: on 10 March at 15:00 that is 11
    // March.
    const QDateTime last = QDateTime::currentDateTime().addSecs(24 * 3600);
    spawn(this, pickDate(this, current.date(), QDate(2020, 1, 1), last.date()),
          [this, current](std::optional<QDate> day) {
              if (!day) return;
              // The picker starts on whole minutes, so 14:35:20 is offered as 14:35.
              const QTime initial(current.time().hour(), current.time().minute());
              spawn(this, pickTime(this, initial),
                    [this, day = *day](std::optional<QTime> time) { m_controller->setSaleDate(day, time); });
          });
}

// Starts on the current due date, or on the sale's day when none is set, and offers no day before
// the sale.
void SaleConfirmDialog::changeDue() {
    const SaleConfirmState& s = m_controller->state();
    const QDate initial = (s.dueDate ? *s.dueDate : s.saleDate).date();
    const QDate first = s.saleDate.date();
    spawn(this, pickDate(this, initial, first, QDate(2100, 1, 1)), [this](std::optional<QDate> day) {
        if (day) m_controller->setDueDay(*day);
    });
}

// Without a result the dialog stays open. The result is stored before accept(), because finishing
// the dialog wakes the coroutine that reads it.
void SaleConfirmDialog::confirm() {
    m_result = m_controller->confirm();
    if (m_result) accept();
}

OwnedTask<std::optional<SaleConfirmResult>> showSaleConfirmDialog(QWidget* context,
                                                                  SaleConfirmDialog::Fields fields) {
    // The dialog can be destroyed while the coroutine waits; the QPointer then turns null, where a
    // raw pointer would dangle. A null context gives a dialog without a parent.
    QPointer<SaleConfirmDialog> dialog =
        new SaleConfirmDialog(std::move(fields), context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->setModal(true);
    dialog->open();
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    std::optional<SaleConfirmResult> result;
    // The answer counts only if the wait ended normally, the dialog still exists and it was
    // accepted. It is copied here, before the deletion below.
    if (finished && dialog && dialog->result() == QDialog::Accepted) result = dialog->answer();
    // Deleted later and not at once, since the coroutine may be resumed from within the dialog's
    // own signal.
    if (dialog) dialog->deleteLater();
    co_return result;
}

}  // namespace vk
