/*
 * Collects weights of one material in a modal dialog and hands the finished list back to an
 * awaiting coroutine. The draft object holds the entries, the entry being edited and the current
 * error, and the widgets mirror it. A user action changes the draft first, then rebuildEntries()
 * and showError() repaint from it, so a new action has to keep that order. The result is filled by
 * "Finalizar" alone, which is why a cancelled dialog yields no list.
 */
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/widgets/app_icon.h"
#include "utils/scanner_enter_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace offline_batch_dialog_detail {

// The layout reparents the field and the note into the returned box, so callers may create them
// under another parent. The caption is also the accessible name, since the label is a separate
// widget from the field.
QWidget* labelled(const QString& caption, QLineEdit* field, QWidget* parent, QLabel* note = nullptr) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption, box);
    label->setProperty("vkText", QStringLiteral("inputLabel"));
    label->setBuddy(field);
    field->setAccessibleName(caption);
    field->setMinimumHeight(38);
    column->addWidget(label);
    column->addWidget(field);
    if (note) column->addWidget(note);
    return box;
}

// Trims and upper-cases the unit, so " kg " becomes "KG"; a blank unit also reads "KG".
QString unitLabelOf(const QString& unit) {
    const QString u = unit.trimmed().toUpper();
    return u.isEmpty() ? QStringLiteral("KG") : u;
}

// Enter in a field of the dialog is the field's own: it never presses a dialog button.
class EnterStopper : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true stops the key before the line edit or the dialog handles it, so the default
    // button is not pressed. The line edit then cannot emit returnPressed itself, hence the emit
    // by hand, which also bypasses its own acceptable-input check.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (auto* field = qobject_cast<QLineEdit*>(watched)) Q_EMIT field->returnPressed();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace offline_batch_dialog_detail

namespace obd_detail = offline_batch_dialog_detail;

// The draft and the unit label are built from m_request, not from the moved-from parameter.
// m_request must therefore stay declared before both of them in the class.
OfflineBatchInsertDialog::OfflineBatchInsertDialog(OfflineBatchDialogRequest request, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_request(std::move(request)),
      m_draft(m_request.priceLocked, m_request.unitPrice),
      m_unitLabel(obd_detail::unitLabelOf(m_request.materialUnit)) {
    // The Qt parent is the top-level window, so the widget that asked for the dialog is passed on
    // separately here.
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("offlineBatchInsertDialog"));
    setModal(true);
    setWindowTitle(m_request.restricted ? QStringLiteral("Inserir pesos em lote")
                                        : QStringLiteral("Inserir itens em lote"));
    applyThemeTo(*this, OfflineTheme::theme());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(12);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("offlineBatchTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);

    auto* content = new QWidget(this);
    content->setFixedWidth(620);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Limits the characters, not the shape: "1,,2" passes here, and whether a text is accepted is
    // decided by the draft in addOrUpdateDraft(). One validator serves both fields and belongs to
    // the dialog.
    auto* decimals = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
    auto* enterStopper = new obd_detail::EnterStopper(this);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    auto* material = new QLineEdit(m_request.materialName, content);
    material->setObjectName(QStringLiteral("offlineBatchMaterial"));
    material->setReadOnly(true);
    // Keeps the read-only field out of the Tab order while its text can still be clicked and
    // selected.
    material->setFocusPolicy(Qt::ClickFocus);
    first->addWidget(obd_detail::labelled(QStringLiteral("Material selecionado"), material, content), 2);
    m_unitPrice = new QLineEdit(formatOfflineBatchCurrency(m_request.unitPrice), content);
    m_unitPrice->setObjectName(QStringLiteral("offlineBatchUnitPrice"));
    m_unitPrice->setValidator(decimals);
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_unitPrice->installEventFilter(enterStopper);
    // A locked price is shown but cannot take focus, and its Enter is not connected below. Its
    // text still goes to the draft with each quantity.
    if (m_request.priceLocked) {
        m_unitPrice->setReadOnly(true);
        m_unitPrice->setEnabled(false);
        auto* note = new QLabel(QStringLiteral("Travado pela tabela do fornecedor"), content);
        note->setObjectName(QStringLiteral("offlineBatchPriceNote"));
        note->setProperty("vkText", QStringLiteral("bodySmall"));
        first->addWidget(
            obd_detail::labelled(QStringLiteral("Valor unitario (tabela)"), m_unitPrice, content, note), 1);
    } else {
        first->addWidget(obd_detail::labelled(QStringLiteral("Valor unitario"), m_unitPrice, content), 1);
    }
    first->setAlignment(Qt::AlignTop);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    m_quantity = new QLineEdit(content);
    m_quantity->setObjectName(QStringLiteral("offlineBatchQuantity"));
    m_quantity->setValidator(decimals);
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_quantity->installEventFilter(enterStopper);
    second->addWidget(obd_detail::labelled(QStringLiteral("Quantidade (") + m_unitLabel + QLatin1Char(')'),
                                           m_quantity, content),
                      1);
    m_add = new QPushButton(content);
    m_add->setObjectName(QStringLiteral("offlineBatchAdd"));
    // Buttons in a QDialog are auto-default, so a focused one would take Enter from "Finalizar".
    // The text and icon are set by rebuildEntries(), because they depend on whether an entry is
    // being edited.
    m_add->setAutoDefault(false);
    m_add->setMinimumHeight(38);
    second->addWidget(m_add, 0, Qt::AlignBottom);
    column->addLayout(second);

    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("offlineBatchError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    m_error->hide();
    column->addWidget(m_error);

    m_empty = new QLabel(QStringLiteral("Nenhum item adicionado ainda."), content);
    m_empty->setObjectName(QStringLiteral("offlineBatchEmpty"));
    column->addWidget(m_empty);
    // Fills m_listHost and m_list, which rebuildEntries() needs, so this must run before its first
    // call. The height limit below makes a long list scroll instead of stretching the dialog.
    m_scroll = makeOfflineListScroll(content, m_listHost, m_list, QMargins(), 0);
    m_scroll->setObjectName(QStringLiteral("offlineBatchEntries"));
    m_scroll->setMaximumHeight(260);
    column->addWidget(m_scroll);
    outer->addWidget(content);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("offlineBatchCancel"));
    cancel->setAutoDefault(false);
    m_finish = new QPushButton(QStringLiteral("Finalizar"), this);
    m_finish->setObjectName(QStringLiteral("offlineBatchFinish"));
    m_finish->setAutoDefault(false);
    // Enter takes it wherever no field answers Enter (the fields keep theirs: they add).
    m_finish->setDefault(true);
    m_finish->setProperty("vkButton", QStringLiteral("filled"));
    actions->addWidget(cancel);
    actions->addWidget(m_finish);
    outer->addLayout(actions);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_finish, &QPushButton::clicked, this, [this] {
        // Checks the draft again instead of relying on the button state. The result is stored
        // before accept(), because finishing the dialog wakes the coroutine that reads it.
        if (!m_draft.canFinish()) return;
        m_result = m_draft.entries();
        accept();
    });
    connect(m_add, &QPushButton::clicked, this, &OfflineBatchInsertDialog::addOrUpdateDraft);
    // Enter passes through the scanner guard, while a click on the add button calls
    // addOrUpdateDraft() directly.
    const auto onEnter = [this] { ScannerEnterGuard::runIfHumanEnter([this] { addOrUpdateDraft(); }); };
    connect(m_quantity, &QLineEdit::returnPressed, this, onEnter);
    if (!m_request.priceLocked) connect(m_unitPrice, &QLineEdit::returnPressed, this, onEnter);
    // Connected to textEdited, which fires for typing but not for setText() or clear(), so
    // refilling the fields from code does not wipe an error. Without an error it returns at once
    // and nothing is repainted per keystroke.
    const auto clearError = [this] {
        if (!m_draft.error()) return;
        m_draft.clearError();
        showError();
    };
    connect(m_quantity, &QLineEdit::textEdited, this, clearError);
    connect(m_unitPrice, &QLineEdit::textEdited, this, clearError);

    // The first pass, with no entries yet, shows the empty hint, hides the list and gives the add
    // button its text.
    rebuildEntries();
    m_quantity->setFocus(Qt::OtherFocusReason);
}

// The label takes no room while the draft has no error. Call this after each draft change that may
// set or clear one.
void OfflineBatchInsertDialog::showError() {
    m_error->setText(m_draft.error().value_or(QString()));
    m_error->setVisible(m_draft.error().has_value());
}

// Passes the raw texts to the draft, which decides whether they are valid. When refused, both
// texts stay for correction and the error is shown. When taken, the quantity is emptied but the
// price is kept for the next weight. Focus returns to the quantity either way, so weights can be
// typed in a row.
void OfflineBatchInsertDialog::addOrUpdateDraft() {
    const bool taken = m_draft.addOrUpdate(m_quantity->text(), m_unitPrice->text());
    if (taken) {
        m_quantity->clear();
        rebuildEntries();
        // The scroll bar's maximum does not include the new row until the layout has run, so
        // scrolling waits for the next turn of the event loop.
        QTimer::singleShot(0, this, [self = QPointer<OfflineBatchInsertDialog>(this)] {
            if (self) self->scrollDraftToEnd();
        });
    }
    showError();
    m_quantity->setFocus(Qt::OtherFocusReason);
}

// An index the draft refuses changes nothing. Otherwise the entry's texts return to the fields,
// and the rebuild is needed because the add button now has to read "Atualizar".
void OfflineBatchInsertDialog::editEntry(int index) {
    const std::optional<OfflineBatchInsertDraft::FieldTexts> texts = m_draft.edit(index);
    if (!texts) return;
    m_quantity->setText(texts->quantity);
    m_unitPrice->setText(texts->unitPrice);
    showError();
    rebuildEntries();
    m_quantity->setFocus(Qt::OtherFocusReason);
}

// The quantity is emptied when the draft's remove() returns true; otherwise what was typed stays.
// The rows are rebuilt in both cases, as their handlers are tied to positions in the list.
void OfflineBatchInsertDialog::removeEntry(int index) {
    if (m_draft.remove(index)) m_quantity->clear();
    rebuildEntries();
    m_quantity->setFocus(Qt::OtherFocusReason);
}

// With no start value set, the animation begins at the bar's current position. A maximum of zero
// means that all rows fit and there is nothing to scroll.
void OfflineBatchInsertDialog::scrollDraftToEnd() {
    if (!m_scroll->isVisible()) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->maximum() <= 0) return;
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(220);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(bar->maximum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Drops the rows and creates them again from the draft instead of patching them, then brings the
// two buttons in line with it. Call it after any change to the entries or to the edit index.
void OfflineBatchInsertDialog::rebuildEntries() {
    clearOfflineList(m_list);
    const QList<OfflineBatchInsertLine>& entries = m_draft.entries();
    m_empty->setVisible(entries.isEmpty());
    m_scroll->setVisible(!entries.isEmpty());
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < entries.size(); ++i) {
        const OfflineBatchInsertLine& e = entries[i];
        // Dividers go between rows: three entries get two.
        if (i > 0) {
            auto* divider = new QFrame(m_listHost);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,60);"));
            m_list->addWidget(divider);
        }
        auto* row = new QWidget(m_listHost);
        row->setObjectName(QStringLiteral("offlineBatchEntry"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(formatOfflineQuantityEditable(e.quantity) + QLatin1Char(' ') + m_unitLabel +
                                     QStringLiteral(" x ") + fmt::money(e.unitPrice),
                                 row);
        title->setObjectName(QStringLiteral("offlineBatchEntryTitle"));
        // The total is worked out here on each rebuild: a quantity of 10 at 2.50 gives 25.00.
        auto* subtitle = new QLabel(QStringLiteral("Total: ") + fmt::money(e.quantity * e.unitPrice), row);
        subtitle->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        auto* edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("offlineBatchEntryEdit"));
        edit->setToolTip(QStringLiteral("Editar item"));
        edit->setAccessibleName(edit->toolTip());
        edit->setIcon(appIcon(AppIcon::edit, ink, 18));
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("offlineBatchEntryRemove"));
        remove->setToolTip(QStringLiteral("Remover item"));
        remove->setAccessibleName(remove->toolTip());
        remove->setIcon(appIcon(AppIcon::deleteOutline, ink, 18));
        h->addWidget(edit);
        h->addWidget(remove);
        // The position is captured by value and holds until the next change. Once entry 0 of three
        // is removed, the former entry 1 sits at 0, so handlers from before the removal would
        // point one too far.
        connect(edit, &QToolButton::clicked, this, [this, i] { editEntry(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { removeEntry(i); });
        m_list->addWidget(row);
    }
    // Takes the spare height, so a few rows stay at the top instead of spreading out.
    m_list->addStretch(1);
    const bool editing = m_draft.editIndex().has_value();
    m_add->setText(editing ? QStringLiteral("Atualizar") : QStringLiteral("Adicionar"));
    m_add->setIcon(
        appIcon(editing ? AppIcon::check : AppIcon::add, m_add->palette().color(QPalette::ButtonText), 18));
    m_finish->setEnabled(m_draft.canFinish());
}

// The request is taken by value, so it lives in the coroutine across the wait. open() returns at
// once and the wait is a co_await, with no nested event loop. The dialog may be destroyed
// meanwhile, hence the QPointer and the empty answer in that case.
OwnedTask<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(
    QWidget* context, OfflineBatchDialogRequest request) {
    QPointer<OfflineBatchInsertDialog> dialog = new OfflineBatchInsertDialog(std::move(request), context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    // Copied out before deleteLater(), since the member goes away with the dialog.
    const std::optional<QList<OfflineBatchInsertLine>> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

}  // namespace vk
