/*
 * Runs a modal dialog in which the user enters a series of quantity and price lines and gets them
 * back as one list. Typed text goes to the BatchInsertController, whose stateChanged signal
 * triggers render(), and render() copies the state into the fields, buttons and list, so the
 * widgets hold no data of their own. The row icons and the row menu call the same controller
 * methods. finish() copies the lines into m_result before accepting, and showBatchInsertDialog()
 * waits for the close and then reads the result.
 */
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "core/async/owned_task.h"

#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/batch_insert_controller.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/rounded_dialog_card.h"
#include "utils/scanner_enter_guard.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace vk {

namespace batch_insert_dialog_detail {

// Shared by the delegate's size hint, the table's section size and the height sum in render(); the
// three must agree or rows get cut or leave a gap.
constexpr int kRowHeight = 52;
constexpr int kListMaxHeight = 260;

// A dense two-line row: the weight and price, then the total.
class EntryDelegate : public QStyledItemDelegate {
  public:
    EntryDelegate(QString unit, QObject* parent) : QStyledItemDelegate(parent), m_unit(std::move(unit)) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(200, kRowHeight);
    }
    // Draws from the record itself, not from the model's display text, so both lines of the row
    // come from the same BatchInsertLine.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Holds only while the view sits directly on a RecordListModel of BatchInsertLine; a proxy
        // model in between would make this cast invalid.
        const auto* model = static_cast<const RecordListModel<BatchInsertLine>*>(index.model());
        const BatchInsertLine* line = model->recordAtIndex(index);
        if (!line) return;
        const ResolvedTheme theme = themeOf(option.widget);
        // The row the keys are on, across both cells, while the list has the focus.
        if (option.state & QStyle::State_Selected && option.state & QStyle::State_HasFocus) {
            QColor mark = theme.colors.primary;
            mark.setAlphaF(0.14);
            p->fillRect(option.rect, mark);
        }
        if (index.column() != 0) return;
        p->save();
        // With a 52 px row, the 6 px taken at top and bottom leave 40 px, so title and subtitle
        // get 20 px each.
        const QRect r = option.rect.adjusted(12, 6, -4, -6);
        QFont title = option.font;
        title.setPixelSize(14);
        p->setFont(title);
        p->setPen(theme.colors.onSurface);
        p->drawText(QRect(r.left(), r.top(), r.width(), r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    BatchInsertController::lineTitle(*line, m_unit));
        QFont sub = option.font;
        sub.setPixelSize(12);
        p->setFont(sub);
        p->setPen(theme.colors.onSurfaceVariant);
        p->drawText(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, BatchInsertController::lineSubtitle(*line));
        p->setPen(QPen(theme.colors.outlineVariant, 1));
        p->restore();
        p->save();
        p->setPen(QPen(theme.colors.outlineVariant, 1));
        // The last row gets no separator. The line runs 100 px past this cell, more than the 84 px
        // of the icon column, so it carries on to the right edge of the list.
        if (index.row() < model->rowCount() - 1)
            p->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right() + 100,
                        option.rect.bottom());
        p->restore();
    }

  private:
    QString m_unit;
};

// A waste bin outline, for "Remover item".
QIcon binIcon(const QColor& color, qreal dpr) {
    const int size = 20;
    // The pixmap is sized in device pixels while the drawing below stays in 20 x 20 logical units.
    // At a ratio of 1.5 it holds 30 x 30 pixels, and the ratio must be set before the painter
    // opens for the coordinates to scale.
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so it is cleared before the outline is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(3.5, 5), QPointF(16.5, 5));
    p.drawLine(QPointF(8, 5), QPointF(8.5, 3));
    p.drawLine(QPointF(8.5, 3), QPointF(11.5, 3));
    p.drawLine(QPointF(11.5, 3), QPointF(12, 5));
    QPainterPath body;
    body.moveTo(5, 5);
    body.lineTo(6, 17);
    body.lineTo(14, 17);
    body.lineTo(15, 5);
    p.drawPath(body);
    p.drawLine(QPointF(8.5, 8), QPointF(8.8, 14.5));
    p.drawLine(QPointF(11.5, 8), QPointF(11.2, 14.5));
    return QIcon(pixmap);
}

// Makes one icon button for a row. It takes no focus, so the keyboard goes through the list and
// its menu instead, and the tooltip doubles as the accessible name because the button has no text.
QToolButton* rowIcon(const QIcon& icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(36, 36);
    return b;
}

}  // namespace batch_insert_dialog_detail

// The dialog's Qt parent is the top-level window, while closeWithOwner() gets the widget that
// asked for it. The unit is moved into m_unit here, so code further down must read m_unit and not
// the parameter. All widgets have to exist before the first render() near the end, which touches
// most of them.
BatchInsertDialog::BatchInsertDialog(QString material, QString unit, double unitPrice, bool lockUnitPrice,
                                     QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_unit(std::move(unit)) {
    closeWithOwner(this, parent);
    namespace d = batch_insert_dialog_detail;
    setObjectName(QStringLiteral("batchInsertDialog"));
    setModal(true);
    // Created before the fields because m_price takes its starting text from the controller's
    // state.
    m_controller = new BatchInsertController(unitPrice, lockUnitPrice, this);
    const QString title =
        lockUnitPrice ? QStringLiteral("Inserir pesos em lote") : QStringLiteral("Inserir itens em lote");
    setWindowTitle(title);
    setFixedWidth(620);
    const ResolvedTheme theme = themeOf(parent);

    QFrame* card = makeRoundedDialogCard(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(0);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("batchInsertTitle"));
    titleLabel->setProperty("vkText", QStringLiteral("headlineSmall"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(24);
    titleLabel->setFont(titleFont);
    column->addWidget(titleLabel);
    column->addSpacing(16);

    // Material and unit price.
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(12);
    auto* materialBox = new QVBoxLayout;
    materialBox->setSpacing(4);
    auto* materialCaption = new QLabel(QStringLiteral("Material selecionado"), this);
    materialCaption->setProperty("vkText", QStringLiteral("inputLabel"));
    materialBox->addWidget(materialCaption);
    auto* materialField = new QLineEdit(material, this);
    materialField->setObjectName(QStringLiteral("batchInsertMaterial"));
    materialField->setReadOnly(true);
    // Tab skips this read-only field, but a click can still focus it to select the text.
    materialField->setFocusPolicy(Qt::ClickFocus);
    materialCaption->setBuddy(materialField);
    materialBox->addWidget(materialField);
    materialBox->addStretch();
    firstRow->addLayout(materialBox, 2);
    auto* priceBox = new QVBoxLayout;
    priceBox->setSpacing(4);
    auto* priceCaption = new QLabel(
        lockUnitPrice ? QStringLiteral("Valor unitario (tabela)") : QStringLiteral("Valor unitario"), this);
    priceCaption->setObjectName(QStringLiteral("batchInsertPriceCaption"));
    priceCaption->setProperty("vkText", QStringLiteral("inputLabel"));
    priceBox->addWidget(priceCaption);
    m_price = new QLineEdit(m_controller->state().unitPriceText, this);
    m_price->setObjectName(QStringLiteral("batchInsertPrice"));
    m_price->setValidator(currencyInputFormatters(m_price));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceCaption->setBuddy(m_price);
    priceBox->addWidget(m_price);
    // A locked price is fixed for the whole dialog: the field is disabled, its Enter is not
    // connected below, and render() leaves its text alone.
    if (lockUnitPrice) {
        m_price->setReadOnly(true);
        m_price->setEnabled(false);
        auto* note = new QLabel(QStringLiteral("Travado pela tabela do fornecedor"), this);
        note->setObjectName(QStringLiteral("batchInsertLockNote"));
        note->setProperty("vkText", QStringLiteral("bodySmall"));
        priceBox->addWidget(note);
    }
    priceBox->addStretch();
    firstRow->addLayout(priceBox, 1);
    column->addLayout(firstRow);
    column->addSpacing(12);

    // Quantity and the add button.
    auto* secondRow = new QHBoxLayout;
    secondRow->setSpacing(12);
    auto* quantityBox = new QVBoxLayout;
    quantityBox->setSpacing(4);
    auto* quantityCaption = new QLabel(QStringLiteral("Quantidade"), this);
    quantityCaption->setProperty("vkText", QStringLiteral("inputLabel"));
    quantityBox->addWidget(quantityCaption);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("batchInsertQuantity"));
    quantityCaption->setBuddy(m_quantity);
    // QLineEdit emits returnPressed only while its validator accepts the text, so the validator
    // also decides when Enter can add an entry.
    m_quantity->setValidator(quantityInputFormatters(m_quantity));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantityBox->addWidget(m_quantity);
    secondRow->addLayout(quantityBox, 1);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("batchInsertAdd"));
    m_add->setProperty("vkButton", QStringLiteral("tonal"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter from "Finalizar". The same call is repeated on the other buttons.
    m_add->setAutoDefault(false);
    m_add->setFocusPolicy(Qt::NoFocus);  // Enter in the fields adds
    m_add->setMinimumHeight(40);
    secondRow->addWidget(m_add, 0, Qt::AlignBottom);
    column->addLayout(secondRow);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("batchInsertError"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
    m_error->setWordWrap(true);
    column->addSpacing(8);
    column->addWidget(m_error);
    column->addSpacing(12);

    m_empty = new QLabel(QStringLiteral("Nenhum item adicionado ainda."), this);
    m_empty->setObjectName(QStringLiteral("batchInsertEmpty"));
    m_empty->setProperty("vkText", QStringLiteral("bodySmall"));
    column->addWidget(m_empty);
    // The second column has no text because render() places a widget with the two icons over each
    // of its cells.
    m_model = std::make_unique<RecordListModel<BatchInsertLine>>(std::vector<RecordColumn<BatchInsertLine>>{
        RecordColumn<BatchInsertLine>::text(
            QString(),
            [this](const BatchInsertLine& l) { return BatchInsertController::lineTitle(l, m_unit); }),
        RecordColumn<BatchInsertLine>::text(QString(), [](const BatchInsertLine&) { return QString(); })});
    m_entries = new QTableView(this);
    m_entries->setObjectName(QStringLiteral("batchInsertEntries"));
    // The view does not take ownership of the model; m_model keeps it alive.
    m_entries->setModel(m_model.get());
    m_entries->setItemDelegateForColumn(0, new d::EntryDelegate(m_unit, m_entries));
    m_entries->horizontalHeader()->hide();
    m_entries->verticalHeader()->hide();
    // Per-column header settings need the columns to exist, so these calls must stay after
    // setModel().
    m_entries->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_entries->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Fits the icon cell: two 36 px buttons, 4 px between them and a 4 px right margin make 80 px.
    m_entries->horizontalHeader()->resizeSection(1, 84);
    m_entries->verticalHeader()->setDefaultSectionSize(d::kRowHeight);
    m_entries->setShowGrid(false);
    // The rows' icons are the mouse's; the keys reach a row (Tab, the arrows) and its menu holds
    // the same two actions (the menu key or Shift+F10).
    m_entries->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entries->setFocusPolicy(Qt::StrongFocus);
    m_entries->setAccessibleName(QStringLiteral("Itens adicionados"));
    m_entries->installEventFilter(this);
    // Makes the scroll bar count pixels instead of rows, which m_scroll needs to glide between its
    // start and end values.
    m_entries->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_entries->setFrameShape(QFrame::NoFrame);
    m_entries->setStyleSheet(QStringLiteral("QTableView { background: transparent; }") +
                             focusRingRule(QStringLiteral("QTableView"), theme.colors.surface));
    column->addWidget(m_entries);

    column->addSpacing(16);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setObjectName(QStringLiteral("batchInsertCancel"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    m_finish = new QPushButton(QStringLiteral("Finalizar"), this);
    m_finish->setObjectName(QStringLiteral("batchInsertFinish"));
    m_finish->setProperty("vkButton", QStringLiteral("filled"));
    m_finish->setAutoDefault(false);
    // Enter takes it wherever no field answers Enter; the keys reach it with Tab.
    m_finish->setDefault(true);
    actions->addWidget(m_finish);
    column->addLayout(actions);

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(220);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_entries->verticalScrollBar()->setValue(v.toInt()); });

    // textEdited fires for the user's edits only. With textChanged, each setText() in render()
    // would be sent back to the controller.
    connect(m_quantity, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller->setQuantityText(text); });
    connect(m_price, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller->setUnitPriceText(text); });
    // Enter passes through ScannerEnterGuard before it can add an entry; a click on m_add goes
    // straight to addOrUpdate().
    connect(m_quantity, &QLineEdit::returnPressed, this,
            [this] { ScannerEnterGuard::runIfHumanEnter([this] { addOrUpdate(); }); });
    if (!lockUnitPrice)
        connect(m_price, &QLineEdit::returnPressed, this,
                [this] { ScannerEnterGuard::runIfHumanEnter([this] { addOrUpdate(); }); });
    connect(m_add, &QPushButton::clicked, this, [this] { addOrUpdate(); });
    // The base method is named explicitly because this class overrides reject() to do nothing; a
    // plain reject() would leave the dialog open.
    connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { finish(); });
    connect(m_controller, &BatchInsertController::stateChanged, this, [this] { render(); });
    render();
    // The next thing to type is a quantity, whether or not the price is locked.
    m_quantity->setFocus(Qt::OtherFocusReason);
}

// A line edit lets Enter travel on to the dialog after emitting returnPressed, and QDialog would
// then click the default button. Without this stop, one Enter would add the entry and also press
// "Finalizar". Enter from other widgets, such as the list, still reaches QDialog.
void BatchInsertDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in a field adds the entry (its returnPressed): it does not finish the dialog too.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && fieldAnswersEnter(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool BatchInsertDialog::eventFilter(QObject* watched, QEvent* event) {
    // Entering the list with no current row picks the first one, so that the arrows and the menu
    // key have a row to work on. The event is not consumed, and the view still handles its focus
    // as usual.
    if (watched == m_entries && event->type() == QEvent::FocusIn && !m_entries->currentIndex().isValid() &&
        m_model->rowCount() > 0)
        m_entries->setCurrentIndex(m_model->index(0, 0));
    if (watched == m_entries && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey =
            key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier);
        // This is -1 when the list has no current row, which the check below turns away.
        const int row = m_entries->currentIndex().row();
        if (menuKey && row >= 0 && row < m_model->rowCount()) {
            // Under the row's icons, as a click on them sits.
            const QRect icons = m_entries->visualRect(m_model->index(row, 1));
            // visualRect() answers in viewport coordinates, so the viewport does the mapping and
            // not the table itself.
            openRowMenu(row, m_entries->viewport()->mapToGlobal(icons.bottomLeft()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the actions for one row. The row number is captured by value and refers to the list as it
// stood when the menu opened.
void BatchInsertDialog::openRowMenu(int row, const QPoint& globalPos) {
    if (m_menu) m_menu->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("batchInsertRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor iconColor = themeOf(this).colors.onSurfaceVariant;
    QAction* edit = menu->addAction(appIcon(AppIcon::edit, iconColor, 20), QStringLiteral("Editar item"));
    QAction* remove = menu->addAction(batch_insert_dialog_detail::binIcon(iconColor, devicePixelRatioF()),
                                      QStringLiteral("Remover item"));
    // As the row's icons do; the rows are rebuilt once the menu has let go.
    connect(edit, &QAction::triggered, this, [this, row] {
        m_controller->edit(row);
        m_quantity->setFocus();
    });
    connect(remove, &QAction::triggered, this, [this, row] {
        m_controller->remove(row);
        // The count read here is the one after the removal, since render() has refreshed the model
        // through stateChanged. The selection stays at the same position or falls back to the new
        // last row: removing row 2 of three leaves two, and min(2, 1) selects row 1.
        if (m_model->rowCount() > 0) {
            m_entries->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
            m_entries->setFocus();
        } else {
            m_quantity->setFocus();
        }
    });
    m_menu = menu;
    // popup() returns at once, unlike exec(), so the key handler that called this finishes without
    // a nested event loop.
    menu->popup(globalPos);
}

BatchInsertDialog::~BatchInsertDialog() = default;

QMenu* BatchInsertDialog::rowMenu() const {
    return m_menu;
}

// Finds the button by the name render() gave it; the result is null when no row has that number.
QToolButton* BatchInsertDialog::editButton(int row) const {
    return findChild<QToolButton*>(QStringLiteral("batchInsertEdit%1").arg(row));
}

QToolButton* BatchInsertDialog::removeButton(int row) const {
    return findChild<QToolButton*>(QStringLiteral("batchInsertRemove%1").arg(row));
}

// QDialog also sends a window close request here, and because the dialog is still visible
// afterwards, that close is ignored.
void BatchInsertDialog::reject() {
    // A tap outside does not close it; Escape stands for that too. Only "Cancelar" discards.
}

// Brings the widgets in line with the controller's state. It runs on each stateChanged, keystrokes
// included, so the costly or disturbing steps are done only when something differs.
void BatchInsertDialog::render() {
    namespace d = batch_insert_dialog_detail;
    const BatchInsertState& s = m_controller->state();
    // setText() moves the cursor to the end, so writing back an equal text would disturb someone
    // editing in the middle of the number.
    if (m_quantity->text() != s.quantityText) m_quantity->setText(s.quantityText);
    if (!m_controller->lockUnitPrice() && m_price->text() != s.unitPriceText)
        m_price->setText(s.unitPriceText);
    m_add->setText(s.editingIndex ? QStringLiteral("✓  Atualizar") : QStringLiteral("+  Adicionar"));
    // Without the symbol of the visible label, so a screen reader gets just the word.
    m_add->setAccessibleName(s.editingIndex ? QStringLiteral("Atualizar") : QStringLiteral("Adicionar"));
    m_error->setText(s.errorMessage.value_or(QString()));
    m_error->setVisible(s.errorMessage.has_value());
    // Mirrors the check in finish(): an empty list cannot be finished.
    m_finish->setEnabled(!s.lines.isEmpty());
    m_empty->setVisible(s.lines.isEmpty());
    m_entries->setVisible(!s.lines.isEmpty());

    const std::vector<BatchInsertLine> lines(s.lines.begin(), s.lines.end());
    // Rows are rebuilt only when the lines changed. Typing alters just the field texts, and
    // rebuilding then would recreate the icons and resize the dialog on each key.
    if (lines != m_model->records()) {
        m_model->setRecords(lines);
        const QColor iconColor = themeOf(this).colors.onSurfaceVariant;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            auto* cell = new QWidget;
            auto* icons = new QHBoxLayout(cell);
            icons->setContentsMargins(0, 0, 4, 0);
            icons->setSpacing(4);
            QToolButton* edit =
                d::rowIcon(appIcon(AppIcon::edit, iconColor, 20), QStringLiteral("Editar item"),
                           QStringLiteral("batchInsertEdit%1").arg(row), cell);
            QToolButton* remove =
                d::rowIcon(d::binIcon(iconColor, devicePixelRatioF()), QStringLiteral("Remover item"),
                           QStringLiteral("batchInsertRemove%1").arg(row), cell);
            // Capturing the row number works because a change to the lines rebuilds the cells,
            // renumbering the buttons with them.
            connect(edit, &QToolButton::clicked, this, [this, row] {
                m_controller->edit(row);
                m_quantity->setFocus();
            });
            connect(remove, &QToolButton::clicked, this, [this, row] {
                m_controller->remove(row);
                m_quantity->setFocus();
            });
            icons->addWidget(edit);
            icons->addWidget(remove);
            // The view takes ownership of the cell, which is why it was created without a parent.
            m_entries->setIndexWidget(m_model->index(row, 1), cell);
        }
        // Four rows give 4 * 52 + 2 = 210 px and are shown whole; five give 262 and are held to
        // 260, and longer lists scroll.
        const int contentHeight = m_model->rowCount() * d::kRowHeight + 2;
        m_entries->setFixedHeight(std::min(d::kListMaxHeight, contentHeight));
        // Lets the dialog grow or shrink with the list; its width stays fixed.
        adjustSize();
    }
    const int count = static_cast<int>(s.lines.size());
    // Only a longer list scrolls: going from 5 to 6 lines does, while updating or removing a line
    // does not. A negative m_shownLines also skips the scroll.
    if (count > m_shownLines && m_shownLines >= 0) {
        // After the layout has settled, the new entry is brought into view.
        QTimer::singleShot(0, this, [this] {
            QScrollBar* bar = m_entries->verticalScrollBar();
            // Everything fits, so there is nothing to scroll to.
            if (bar->maximum() <= 0) return;
            // A scroll from the previous entry may still be running; it is ended first so that the
            // new one starts from where the bar is now.
            m_scroll->stop();
            m_scroll->setStartValue(bar->value());
            m_scroll->setEndValue(bar->maximum());
            m_scroll->start();
        });
    }
    // Stored last, because the comparison above needs the count from the previous render.
    m_shownLines = count;
}

// The controller decides from its state what submitting does, and the outcome comes back through
// stateChanged. Focus returns to the quantity either way, ready for the next entry or a
// correction.
void BatchInsertDialog::addOrUpdate() {
    m_controller->submit();
    m_quantity->setFocus(Qt::OtherFocusReason);
}

void BatchInsertDialog::finish() {
    if (m_controller->state().lines.isEmpty()) return;
    // Must be set before accept(), which ends the wait in showBatchInsertDialog() that reads it.
    m_result = m_controller->state().lines;
    accept();
}

// The texts are taken by value so that they belong to the coroutine. The context pointer is used
// only before the wait, so it may be gone by the time the coroutine resumes.
OwnedTask<std::optional<QList<BatchInsertLine>>> showBatchInsertDialog(QWidget* context, QString material,
                                                                       QString unit, double unitPrice,
                                                                       bool lockUnitPrice) {
    // The dialog is a child of the context's window and can be destroyed with it during the wait;
    // the QPointer then turns null and the caller gets no result.
    QPointer<BatchInsertDialog> dialog =
        new BatchInsertDialog(std::move(material), std::move(unit), unitPrice, lockUnitPrice, context);
    // Shows the dialog and returns immediately; the actual waiting is the co_await below.
    dialog->open();
    BatchInsertDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    std::optional<QList<BatchInsertLine>> result;
    if (dialog) {
        result = dialog->result();
        // Deletion is left to the event loop, since the coroutine may be resuming from inside the
        // dialog's own closing signal.
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace vk
