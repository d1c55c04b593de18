/*
 * Runs a physical stock count from start to finish: an opening question, a choice of materials, a
 * dialog for the counted figures, a typed confirmation, the writes and a closing question. The
 * last coroutine drives these steps in order and creates the session only after the first two are
 * accepted. Both dialogs key their state by material code. The count dialog keeps its figures in a
 * painted list with one shared line edit. Its figures are read before the dialog is deleted, and
 * the altered ones go to the data source before the adjustments are applied.
 */
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_variant.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_audit_follow_ups.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/search_field_icon.h"
#include "utils/auth_preferences.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vk {

namespace inventory_physical_count_detail {

// Below this the counted and the system quantity are the same.
constexpr double kEqualTolerance = 1e-9;

// Gives the dialogs a size to measure against. With no window it assumes 1366 x 768, so the size
// sums that follow still have usable numbers.
QSize hostArea(const QWidget* window) {
    return window ? window->size() : QSize(1366, 768);
}

QLabel* boldTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    title->setFont(bold);
    return title;
}

// The difference colours, lightened in the dark look so they stay readable.
QColor differenceColour(const ResolvedTheme& theme, double difference) {
    // Zero falls through both comparisons to the neutral colour, and so does a difference that is
    // not a number.
    const bool dark = theme.brightness == ThemeBrightness::dark;
    if (difference > 0) return dark ? QColor(0xFF81C784) : QColor(0xFF388E3C);
    if (difference < 0) return dark ? QColor(0xFFE57373) : QColor(0xFFD32F2F);
    return dark ? theme.colors.onSurfaceVariant : QColor(0xFF616161);
}

// A row's line: system, counted and difference, each with the material's unit.
QString subtitleOf(const InventoryItem& item, double real, double difference) {
    return QStringLiteral("Sistema: ") + InventoryAuditPdfBuilder::quantidade(item.unit, item.quantity) +
           QStringLiteral(" | Real: ") + InventoryAuditPdfBuilder::quantidade(item.unit, real) +
           QStringLiteral(" | Diferenca: ") + InventoryAuditPdfBuilder::quantidade(item.unit, difference);
}

QColor differenceColour(const QWidget* context, double difference) {
    return differenceColour(themeOf(context), difference);
}

QString trimmedLogin(const std::optional<QString>& login) {
    return login ? login->trimmed() : QString();
}

}  // namespace inventory_physical_count_detail

// The fallback is what the caller gets when the text cannot be read as a decimal, so it has to be
// a value that means "no change" there. The count passes the system quantity.
double parseInventoryValue(const QString& text, double fallback) {
    return json::parseTypedDecimal(text).value_or(fallback);
}

QString inventoryCountPrefill(double quantity) {
    // A quantity the server sent unreadable leaves the field empty rather than a count of zero.
    if (!std::isfinite(quantity)) return QString();
    return num::editableQuantity(quantity, 2);
}

// --- selection ------------------------------------------------------------------------------

InventoryMaterialsSelectDialog::InventoryMaterialsSelectDialog(QList<InventoryItem> materiais,
                                                               QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_materiais(std::move(materiais)) {
    closeWithOwner(this, parent);
    namespace d = inventory_physical_count_detail;
    setObjectName(QStringLiteral("inventoryMaterialsSelect"));
    setWindowTitle(QStringLiteral("Materiais do inventario"));
    setModal(true);
    // Everything starts marked, so pressing "Continuar" at once counts the whole stock. The marks
    // are kept as codes, apart from the check boxes, because the boxes are rebuilt whenever the
    // search changes.
    for (const InventoryItem& item : m_materiais) m_marcados.insert(item.code);
    const QSize area = d::hostArea(parentWidget());
    // From 560 pixels up the width is a fixed 520; below that it is the window less 32, so a 500
    // pixel window gives 468.
    const int width = area.width() >= 560 ? 520 : area.width() - 32;
    // At a window height of 768 this gives 629. At 300 the clamp raises 246 to 360, and the next
    // line brings it down to 284 so the dialog still fits in the window.
    const int height = std::clamp(static_cast<int>(area.height() * 0.82), 360, 640);
    resize(width, std::min(height, std::max(area.height() - 16, 200)));
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    column->addWidget(d::boldTitle(QStringLiteral("Materiais do inventario"), this));
    auto* hint = new QLabel(QStringLiteral("Marque os materiais que deseja contar. Somente os selecionados "
                                           "entrarao no inventario."),
                            this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("inventoryMaterialsSearch"));
    m_busca->setPlaceholderText(QStringLiteral("Buscar material"));
    m_busca->setAccessibleName(QStringLiteral("Buscar material"));
    m_busca->setClearButtonEnabled(true);
    new SearchFieldIcon(m_busca, appIcon(AppIcon::search, scheme.onSurfaceVariant, 18));
    column->addWidget(m_busca);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->addStretch(1);
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("inventoryMaterialsToggle"));
    m_toggle->setFlat(true);
    // A push button in a dialog is auto-default unless told otherwise, and would then take Enter
    // while focused. Only "Continuar" is meant to answer Enter here.
    m_toggle->setAutoDefault(false);
    toggleRow->addWidget(m_toggle);
    column->addLayout(toggleRow);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 4, 0);
    m_list->setSpacing(2);
    scroll->setWidget(m_listHost);
    column->addWidget(scroll, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("inventoryMaterialsCount"));
    column->addWidget(m_count);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(scheme.outlineVariant.name()));
    column->addWidget(line);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setAutoDefault(false);
    m_continue = new QPushButton(QStringLiteral("Continuar"), this);
    m_continue->setDefault(true);
    actions->addWidget(m_cancel);
    actions->addWidget(m_continue);
    column->addLayout(actions);

    // Filtering rebuilds the rows from scratch, and their ticks come back from m_marcados.
    connect(m_busca, &QLineEdit::textChanged, this, [this] { rebuildList(); });
    connect(m_toggle, &QPushButton::clicked, this, [this] { alternarTodos(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, [this] { confirmar(); });
    // The first fill has to come after the toggle, the counter label and "Continuar" exist,
    // because rebuildList ends in refreshCounters, which writes to the three of them.
    rebuildList();
    m_busca->setFocus();
}

// Matches the trimmed, lower-cased search text anywhere in the name or the code. A blank search
// returns the full list, and the order of m_materiais is kept in both cases.
QList<InventoryItem> InventoryMaterialsSelectDialog::visiveis() const {
    const QString busca = m_busca->text().trimmed().toLower();
    if (busca.isEmpty()) return m_materiais;
    QList<InventoryItem> shown;
    for (const InventoryItem& item : m_materiais)
        if (item.name.toLower().contains(busca) || item.code.toLower().contains(busca)) shown.append(item);
    return shown;
}

// Works on the whole list and not just on the rows the search shows. With 10 materials, 9 marked
// and 3 visible, one press marks all 10; the next press clears all 10.
void InventoryMaterialsSelectDialog::alternarTodos() {
    // Comparing sizes tells whether everything is marked as long as no two materials share a code,
    // since the marks hold each code once.
    const bool all = m_marcados.size() == m_materiais.size();
    m_marcados.clear();
    if (!all)
        for (const InventoryItem& item : m_materiais) m_marcados.insert(item.code);
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        // m_marcados is already final here. Without the blocker, each setChecked that changes a
        // box would run its toggled handler, which edits the marks again and refreshes the
        // counters once per row.
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_marcados.contains(it.key()));
    }
    refreshCounters();
}

// The result is built by walking m_materiais, not the set of marks, so the count shows the
// materials in their original order. Marks hidden by the current search are included. With nothing
// marked the dialog stays open.
void InventoryMaterialsSelectDialog::confirmar() {
    if (m_marcados.isEmpty()) return;
    m_result.clear();
    for (const InventoryItem& item : m_materiais)
        if (m_marcados.contains(item.code)) m_result.append(item);
    accept();
}

// Returns null for a code the current search hides, because only the rows on display have a box.
QCheckBox* InventoryMaterialsSelectDialog::checkBox(const QString& code) const {
    return m_checks.value(code);
}

void InventoryMaterialsSelectDialog::rebuildList() {
    // The map points to the boxes inside the rows, so it is emptied together with them. This runs
    // from the constructor and the search field, not from a row's own signal, so no box is
    // destroyed while it is emitting.
    clearLayout(m_list, ClearedWidgets::deleteNow);
    m_checks.clear();
    const AppColorScheme scheme = themeOf(this).colors;
    for (const InventoryItem& item : visiveis()) {
        auto* row = new QWidget(m_listHost);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        auto* check = new QCheckBox(item.name, row);
        check->setObjectName(QStringLiteral("inventoryMaterialCheck"));
        // Set before the toggled handler is connected, so restoring a tick does not count as a
        // click.
        check->setChecked(m_marcados.contains(item.code));
        // Only the box and the name take the click, as the row shows.
        check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        auto* sub = new QLabel(item.code + QStringLiteral(" · Sistema: ") + fmt::number(item.quantity, 2) +
                                   QLatin1Char(' ') + item.unit,
                               row);
        sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; margin-left: 26px;")
                               .arg(scheme.onSurfaceVariant.name()));
        text->addWidget(check, 0, Qt::AlignLeft);
        text->addWidget(sub);
        h->addLayout(text, 1);
        m_list->addWidget(row);
        // The handler needs its own copy of the code: item refers to an element of the temporary
        // list from visiveis(), which is gone once the loop ends.
        const QString code = item.code;
        connect(check, &QCheckBox::toggled, this, [this, code](bool on) {
            if (on)
                m_marcados.insert(code);
            else
                m_marcados.remove(code);
            refreshCounters();
        });
        m_checks.insert(code, check);
    }
    // Takes up the spare height, so a short search result stays at the top instead of spreading
    // its rows out.
    m_list->addStretch(1);
    // The rows built now come after the actions below them in the chain made at creation.
    chainTabsInReadingOrder(this);
    refreshCounters();
}

void InventoryMaterialsSelectDialog::refreshCounters() {
    const bool all = m_marcados.size() == m_materiais.size();
    m_toggle->setText(all ? QStringLiteral("Desmarcar todos")
                          : QStringLiteral("Marcar todos (") + QString::number(m_materiais.size()) +
                                QLatin1Char(')'));
    m_count->setText(QString::number(m_marcados.size()) + QStringLiteral(" selecionado(s)"));
    m_continue->setEnabled(!m_marcados.isEmpty());
}

// Returns no value when there is nothing to choose from, when the dialog is cancelled and when it
// is destroyed during the wait. The caller can treat the three alike.
OwnedTask<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(
    QWidget* context, QList<InventoryItem> materiais) {
    if (materiais.isEmpty()) co_return std::nullopt;
    // The dialog belongs to the context's window and can be deleted with it while this coroutine
    // is suspended. The QPointer turns null then, which is why it is tested before the result is
    // read.
    QPointer<InventoryMaterialsSelectDialog> dialog =
        new InventoryMaterialsSelectDialog(std::move(materiais), context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    std::optional<QList<InventoryItem>> chosen;
    if (dialog->result() == QDialog::Accepted) chosen = dialog->selecionados();
    dialog->deleteLater();
    co_return chosen;
}

// --- count ----------------------------------------------------------------------------------

namespace inventory_physical_count_detail {

// The rows of a count, drawn: the name and code, the line (system, counted, difference) in the
// difference's colour, the "Estoque real" caption and the figure typed. One line edit, a child
// of the viewport, is the field of the current row; the others draw their text in its frame.
// Row heights follow the wrapped texts and are measured again only for the row that changed,
// or for every row when the width changes.
class CountList : public QAbstractScrollArea {  // own-scroll-area: rows it paints, its one field the stop
  public:
    // The position fields are in content coordinates, counted from the top of the first row;
    // subtract offset() to get viewport coordinates. The heights stay 0 until measure has run,
    // which needs the list to be visible.
    struct Row {
        QString label;  // "name (code)"
        QString text;   // what the field holds
        QString subtitle;
        double difference = 0.0;
        int nameHeight = 0;
        int subtitleHeight = 0;
        int top = 0;
        int height = 0;
    };

    // Row padding, the space between the texts and the field, the field's width, the gap the
    // scroll bar keeps, and the separator with the space on each side of it.
    static constexpr int kPad = 4;
    // For a viewport 760 wide these constants put the field at 760 - 4 - 4 - 130 = 622. The texts
    // run from 4 to 610, which leaves the gap of 12 before the field.
    static constexpr int kGap = 12;
    static constexpr int kFieldWidth = 130;
    static constexpr int kRightGap = 4;
    static constexpr int kSeparator = 5;

    // The callback is given the index of the row whose text was typed. The list itself refuses
    // focus and passes it to the line edit, so keyboard handling goes through the event filter
    // installed here.
    CountList(std::function<void(int)> edited, QWidget* parent)
        : QAbstractScrollArea(parent), m_edited(std::move(edited)) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setFocusPolicy(Qt::NoFocus);
        // The rows lie on the dialog's own background: nothing to fill first.
        viewport()->setAutoFillBackground(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalScrollBar()->setSingleStep(24);
        m_editor = new QLineEdit(viewport());
        m_editor->setObjectName(QStringLiteral("inventoryCountField"));
        m_editor->setAccessibleName(QStringLiteral("Estoque real"));
        m_editor->setFixedWidth(kFieldWidth);
        m_editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_editor->installEventFilter(this);
        setFocusProxy(m_editor);
        // textEdited is sent for typing but not for setText. That is what lets setCurrent load a
        // row's text into the field without marking that row as counted.
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_current < 0) return;
            // Stored before the callback runs, because the dialog works out the new figure from
            // the row's text and not from the line edit.
            m_rows[m_current].text = text;
            m_edited(m_current);
        });
    }

    QLineEdit* editor() const { return m_editor; }
    int current() const { return m_current; }
    int count() const { return static_cast<int>(m_rows.size()); }
    const Row& row(int i) const { return m_rows[i]; }

    void setRows(std::vector<Row> rows) {
        m_rows = std::move(rows);
        // Drops the remembered width, so the next visible relayout measures the new rows even if
        // the width has not changed.
        m_measuredWidth = -1;
        m_editor->setVisible(!m_rows.empty());
        relayout();
    }

    // The row's line changed: only its height is measured again, and the rows below move
    // only when that height did change.
    void setSubtitle(int i, QString subtitle, double difference) {
        // Before the list has been measured the new text is only stored, and the first visible
        // relayout gives it a height.
        Row& r = m_rows[i];
        r.subtitle = std::move(subtitle);
        r.difference = difference;
        if (m_measuredWidth >= 0) {
            // A longer line need not make the row taller, because the row is at least as high as
            // its caption and field. With a field part of 40 and a name of 17, a line growing from
            // 14 to 20 gives 17 + 2 + 20 = 39, and nothing moves.
            const int before = r.height;
            measure(r, textWidth());
            if (r.height != before) {
                restack(i);
                viewport()->update();
                return;
            }
        }
        viewport()->update(rowRect(i));
    }

    // Puts the field on row i, with its text selected, and scrolls the row into view.
    void setCurrent(int i) {
        if (i < 0 || i >= count()) return;
        // The row being left needs no saving: its text was stored as it was typed. Only the one
        // line edit is moved and refilled.
        m_current = i;
        m_editor->setText(m_rows[i].text);
        m_editor->selectAll();
        m_editor->setAccessibleDescription(m_rows[i].label + QStringLiteral(". ") + m_rows[i].subtitle);
        ensureVisible(i);
        // Called even after ensureVisible, since the field is moved by a scroll only when the
        // bar's value changes. Going to a row already in view would otherwise leave the field on
        // the old row.
        placeEditor();
        viewport()->update();
    }

    // Row i's line, in the viewport's coordinates.
    QRect subtitleRect(int i) const {
        // The 2 is the space between name and line. paintEvent and measure use the same figure, so
        // the three must change together.
        const Row& r = m_rows[i];
        return QRect(kPad, r.top + kPad + r.nameHeight + 2 - offset(), textWidth(), r.subtitleHeight);
    }

    void ensureVisible(int i) {
        if (i < 0 || i >= count()) return;
        const Row& r = m_rows[i];
        QScrollBar* bar = verticalScrollBar();
        const int view = viewport()->height();
        // Scrolls as little as possible. With a view of 300, a row at 500 that is 50 high gives
        // 250, its bottom on the view's bottom edge. A row 400 high gives min(500, 600) = 500, so
        // a row taller than the view shows its start.
        if (r.top < bar->value())
            bar->setValue(r.top);
        else if (r.top + r.height > bar->value() + view)
            bar->setValue(std::min(r.top, r.top + r.height - view));
    }

  protected:
    // Sees the line edit's keys before the line edit does. Returning true uses the key up; passing
    // it on leaves it to the field and then to the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_editor || event->type() != QEvent::KeyPress)
            return QAbstractScrollArea::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The Enter of the numeric keypad arrives with the keypad modifier set. Removing it makes
        // that key behave like the main one, while Shift, Ctrl and Alt still count as modifiers.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool last = m_current + 1 >= count();
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The last row's Enter does nothing: the count is applied by its button only.
                if (mods == Qt::NoModifier) return last ? true : moveTo(m_current + 1);
                break;
            case Qt::Key_Down:
                if (mods == Qt::NoModifier && !last) return moveTo(m_current + 1);
                break;
            case Qt::Key_Up:
                if (mods == Qt::NoModifier && m_current > 0) return moveTo(m_current - 1);
                break;
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
                if (mods == Qt::NoModifier) return moveTo(pageStep(key->key() == Qt::Key_PageDown));
                break;
            default:
                break;
        }
        return QAbstractScrollArea::eventFilter(watched, event);
    }

    // Runs relayout for a change in height too: the texts keep their measures, but the scroll
    // range and page step depend on the viewport's height.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }

    // The dialog picks its first row while still hidden, when the rows have no height yet. The
    // current row is therefore brought into view again once relayout has real measures.
    void showEvent(QShowEvent* event) override {
        QAbstractScrollArea::showEvent(event);
        relayout();
        ensureVisible(m_current);
    }

    // The line edit is a real child widget and does not follow the painted rows, so it is moved by
    // hand and the whole viewport is drawn again at the new offset.
    void scrollContentsBy(int, int) override {
        placeEditor();
        viewport()->update();
    }

    // A click anywhere on a row, texts included, brings the field there with its text selected.
    // Below the last row there is nothing to pick, and the event goes to the base class.
    void mousePressEvent(QMouseEvent* event) override {
        const int i = rowAt(event->position().toPoint().y() + offset());
        if (i < 0) return QAbstractScrollArea::mousePressEvent(event);
        moveTo(i);
        event->accept();
    }

    // The measured heights belong to the old font or style. The width alone would not show that
    // they are out of date, so it is reset to force a new measure.
    void changeEvent(QEvent* event) override {
        QAbstractScrollArea::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_measuredWidth = -1;
            relayout();
        }
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const QRect dirty = event->rect();
        const ResolvedTheme theme = themeOf(this);
        const int top = offset();
        // Drawing starts at the first row touching the dirty area and stops at the first one below
        // it, so the cost follows what is visible and not the length of the list.
        const int first = rowAt(dirty.top() + top);
        if (first < 0) return;
        const int width = textWidth();
        const int fieldX = fieldLeft();
        const QFont base = viewport()->font();
        const QFont nameFont = this->nameFont();
        const QFont subFont = subtitleFont();
        const QFont capFont = captionFont();
        const int captionHeight = QFontMetrics(capFont).height();
        QStyleOptionFrame frame;
        // The frame is described from the real line edit so that the drawn fields share its
        // palette and state. Focus and hover are then taken out, or every drawn field would look
        // active together with the real one.
        frame.initFrom(m_editor);
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, m_editor);
        frame.midLineWidth = 0;
        frame.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        for (int i = first; i < count(); ++i) {
            const Row& r = m_rows[i];
            const int y = r.top - top;
            if (y > dirty.bottom()) break;
            // The separator is 5 high: 2 empty pixels, the line at y - 3, and 2 more empty pixels
            // above this row. The first row has nothing above it to be parted from.
            if (i > 0)
                painter.fillRect(QRect(0, y - kSeparator + 2, viewport()->width() - kRightGap, 1),
                                 theme.colors.outlineVariant);
            painter.setFont(nameFont);
            painter.setPen(theme.text.body);
            painter.drawText(QRect(kPad, y + kPad, width, r.nameHeight), Qt::TextWordWrap, r.label);
            painter.setFont(subFont);
            painter.setPen(differenceColour(theme, r.difference));
            painter.drawText(QRect(kPad, y + kPad + r.nameHeight + 2, width, r.subtitleHeight),
                             Qt::TextWordWrap, r.subtitle);
            painter.setFont(capFont);
            painter.setPen(theme.colors.onSurfaceVariant);
            painter.drawText(QRect(fieldX, y + kPad, kFieldWidth, captionHeight),
                             Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Estoque real"));
            // The line edit itself lies over this row's field. Its name, line and caption are
            // already drawn by now, as the widget covers only the field.
            if (i == m_current) continue;
            // The other rows' fields: the line edit's own frame, with their text where it puts it.
            frame.rect = QRect(fieldX, y + kPad + captionHeight, kFieldWidth, editorHeight());
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, m_editor);
            const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &frame, m_editor);
            const QMargins margins = m_editor->textMargins();
            painter.setFont(base);
            painter.setPen(m_editor->palette().color(QPalette::Text));
            painter.drawText(inside.marginsRemoved(margins).adjusted(2, 0, -2, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, r.text);
        }
    }

  private:
    // Returns true even for an index out of range, so the event filter can return the result
    // directly and the key is used up either way.
    bool moveTo(int i) {
        if (i < 0 || i >= count()) return true;
        setCurrent(i);
        if (!m_editor->hasFocus()) m_editor->setFocus(Qt::OtherFocusReason);
        return true;
    }

    // Finds the row one viewport height away from the current row's top. With rows 50 high plus
    // the separator of 5 and a view of 220, Page Down from row 2 (top 110) aims at 330 and lands
    // on row 6. Page Up aims at -110, is held at 0 and lands on row 0.
    int pageStep(bool down) const {
        // moveTo ignores -1, so with no current row the key does nothing.
        if (m_current < 0) return -1;
        const int view = std::max(1, viewport()->height());
        const int target = m_rows[m_current].top + (down ? view : -view);
        int i = rowAt(std::clamp(target, 0, std::max(0, m_total - 1)));
        if (i < 0) i = down ? count() - 1 : 0;
        // A row taller than the view would be its own target. Moving by one keeps the key from
        // getting stuck there, and the last clamp holds the first and last rows in place.
        if (i == m_current) i += down ? 1 : -1;
        return std::clamp(i, 0, count() - 1);
    }

    // Measuring and painting both take their fonts from here and the two methods below. A font set
    // in only one of those places would cut the wrapped texts or leave gaps under them.
    QFont nameFont() const {
        QFont f = viewport()->font();
        f.setWeight(QFont::Medium);
        return f;
    }
    QFont subtitleFont() const {
        QFont f = viewport()->font();
        f.setPixelSize(12);
        return f;
    }
    QFont captionFont() const {
        QFont f = viewport()->font();
        f.setPixelSize(11);
        return f;
    }
    int editorHeight() const { return m_editor->sizeHint().height(); }
    int offset() const { return verticalScrollBar()->value(); }
    int fieldLeft() const { return viewport()->width() - kRightGap - kPad - kFieldWidth; }
    // The floor of 40 keeps a usable wrapping width when the viewport is very narrow; the texts
    // may then reach under the field.
    int textWidth() const { return std::max(40, fieldLeft() - kGap - kPad); }

    QRect rowRect(int i) const {
        const Row& r = m_rows[i];
        return QRect(0, r.top - offset(), viewport()->width(), r.height);
    }

    // The row at content height y, or -1 past the last.
    int rowAt(int y) const {
        if (m_rows.empty() || y >= m_total) return -1;
        // Binary search on the rows' bottoms, which rise from row to row. A height inside a
        // separator belongs to the row below: with row 0 ending at 50 and row 1 starting at 55, 52
        // gives row 1. A negative height gives row 0.
        auto it = std::upper_bound(m_rows.begin(), m_rows.end(), y,
                                   [](int at, const Row& r) { return at < r.top + r.height; });
        return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
    }

    void measure(Row& r, int width) const {
        // The height of 1 << 20 only stands for "no limit", so the wrapped text decides how tall
        // its rectangle becomes.
        const QRect room(0, 0, width, 1 << 20);
        r.nameHeight = QFontMetrics(nameFont()).boundingRect(room, Qt::TextWordWrap, r.label).height();
        r.subtitleHeight =
            QFontMetrics(subtitleFont()).boundingRect(room, Qt::TextWordWrap, r.subtitle).height();
        const int field = QFontMetrics(captionFont()).height() + editorHeight();
        // The texts on the left and the caption with its field on the right share the row, so the
        // taller side sets its height.
        r.height = 2 * kPad + std::max(r.nameHeight + 2 + r.subtitleHeight, field);
    }

    // The tops of the rows from i on, and the scroll range.
    void restack(int from) {
        // Relies on the row before this one being placed correctly, so after a height change it
        // must start at or before the changed row. Heights of 50 and 70 give tops of 0 and 55 and
        // a total of 125, with no separator after the last row.
        int y = from > 0 ? m_rows[from - 1].top + m_rows[from - 1].height + kSeparator : 0;
        for (int i = from; i < count(); ++i) {
            m_rows[i].top = y;
            y += m_rows[i].height + kSeparator;
        }
        m_total = m_rows.empty() ? 0 : y - kSeparator;
        verticalScrollBar()->setRange(0, std::max(0, m_total - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        // The rows may have moved without the scroll value changing, in which case nothing else
        // would bring the field along.
        placeEditor();
    }

    // Measured once shown: before that the width is not the one the rows will have.
    void relayout() {
        if (!isVisible()) {
            // Forgetting the width makes the next visible pass measure everything, including texts
            // changed while the list was hidden.
            m_measuredWidth = -1;
            restack(0);
            return;
        }
        const int width = textWidth();
        // Wrapping depends on the width alone here, so a resize that changes only the height skips
        // the measuring.
        if (width != m_measuredWidth) {
            m_measuredWidth = width;
            for (Row& r : m_rows) measure(r, width);
        }
        restack(0);
        viewport()->update();
    }

    void placeEditor() {
        if (m_current < 0 || m_current >= count()) return;
        const int captionHeight = QFontMetrics(captionFont()).height();
        m_editor->setGeometry(fieldLeft(), m_rows[m_current].top - offset() + kPad + captionHeight,
                              kFieldWidth, editorHeight());
    }

    std::function<void(int)> m_edited;
    QLineEdit* m_editor = nullptr;
    std::vector<Row> m_rows;
    // The index of the row that holds the line edit, or -1 before setCurrent has picked one.
    int m_current = -1;
    // The height of all rows with the separators between them, kept by restack. rowAt treats
    // anything from here on as past the end.
    int m_total = 0;
    // The text width the row heights were measured for; -1 means they have to be measured again.
    int m_measuredWidth = -1;
};

}  // namespace inventory_physical_count_detail

InventoryCountDialog::InventoryCountDialog(qint64 id, QList<InventoryItem> materiais, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_materiais(std::move(materiais)) {
    closeWithOwner(this, parent);
    namespace d = inventory_physical_count_detail;
    const QString title = QStringLiteral("Inventario #") + QString::number(id);
    setObjectName(QStringLiteral("inventoryCount"));
    setWindowTitle(title);
    setModal(true);
    const QSize area = d::hostArea(parentWidget());
    // 800 x 620 where there is room, otherwise the window less 24 each way. A 700 x 500 window
    // gives 676 x 476.
    resize(std::min(800, area.width() - 24), std::min(620, area.height() - 24));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    column->addWidget(d::boldTitle(title, this));
    auto* hint =
        new QLabel(QString::number(m_materiais.size()) +
                       QStringLiteral(" material(is) selecionado(s). Informe o estoque real de cada um."),
                   this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    // Typing marks the material counted and redraws its row alone.
    m_list = new d::CountList(
        [this](int i) {
            // The list's index is used directly on m_materiais, so rows and materials must stay in
            // the same order; the loop below builds them together.
            const InventoryItem& item = m_materiais[i];
            // Marked first, because contado returns the system quantity for a code that is not in
            // m_edited and would ignore the text just typed.
            m_edited.insert(item.code);
            const double real = contado(item);
            // A gap under the tolerance is shown as exactly zero, so leftover floating point noise
            // does not colour the row as a gain or a loss.
            const double difference = alterado(item) ? real - item.quantity : 0.0;
            m_list->setSubtitle(i, d::subtitleOf(item, real, difference), difference);
        },
        this);
    std::vector<d::CountList::Row> rows;
    rows.reserve(m_materiais.size());
    m_rowOf.reserve(m_materiais.size());
    for (int i = 0; i < m_materiais.size(); ++i) {
        const InventoryItem& item = m_materiais[i];
        m_rowOf.insert(item.code, i);
        d::CountList::Row row;
        row.label = item.name + QStringLiteral(" (") + item.code + QLatin1Char(')');
        row.text = inventoryCountPrefill(item.quantity);
        row.subtitle = d::subtitleOf(item, item.quantity, 0.0);
        rows.push_back(std::move(row));
    }
    m_list->setRows(std::move(rows));
    column->addWidget(m_list, 1);

    auto* actions = new QHBoxLayout;
    m_pdf = new QToolButton(this);
    m_pdf->setObjectName(QStringLiteral("inventoryCountPdf"));
    setButtonAppIcon(m_pdf, AppIcon::pdf, QStringLiteral("PDF do inventario em andamento"));
    m_pdf->setText(QStringLiteral("PDF"));
    m_pdf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actions->addWidget(m_pdf);
    actions->addStretch(1);
    // "Cancelar" ends the open count; with figures typed it asks first (reject), and Escape
    // answers as it does.
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setAutoDefault(false);
    escapePresses(this, m_cancel);
    m_apply = new QPushButton(QStringLiteral("Aplicar ajustes"), this);
    m_apply->setAutoDefault(false);
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);
    connect(m_pdf, &QToolButton::clicked, this, &InventoryCountDialog::pdfRequested);
    connect(m_cancel, &QPushButton::clicked, this, &InventoryCountDialog::reject);
    // Accepting only closes the dialog with a positive result. The code to type and the writes
    // come afterwards in runPhysicalInventoryAudit, which reads the figures from the closed
    // dialog.
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after setRows, as setCurrent ignores an index that has no row yet.
    if (!m_materiais.isEmpty()) {
        m_list->setCurrent(0);
        m_list->editor()->setFocus();
    }
}

InventoryCountDialog::~InventoryCountDialog() {
    // Gone with its owner while asking: the question's end must not reach the half-gone rows.
    if (m_discardQuestion) m_discardQuestion->disconnect(this);
}

// Cancel, Escape and closing the window end up here. With nothing typed the dialog closes at once.
// Typing counts even if the original figure was put back, since m_edited records the edit and not
// the difference. While the question is open, further calls are ignored.
void InventoryCountDialog::reject() {
    if (m_discardQuestion) return;
    if (m_edited.isEmpty()) {
        QDialog::reject();
        return;
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Descartar contagem?");
    options.message = QStringLiteral(
        "Os valores digitados serão perdidos e o inventário será encerrado "
        "sem ajustes.");
    // Keeping the count is the way out; dropping it is never the default, so Enter takes nothing.
    options.actions = {VarkenDialogAction{QStringLiteral("Continuar contando"), false, false, false, true},
                       VarkenDialogAction{QStringLiteral("Descartar contagem"), true, false, true}};
    auto* question = new VarkenDialog(std::move(options), this);
    question->setObjectName(QStringLiteral("inventoryCountDiscard"));
    question->setBarrierDismissible(false);
    m_discardQuestion = question;
    connect(question, &QDialog::finished, this, [this, question] {
        // A question closed without an answer has an invalid value, which reads as false and so
        // keeps the count.
        const bool discard = question->chosenValue().toBool();
        question->deleteLater();
        // Cleared so that a later cancel can ask again; reject returns early for as long as this
        // is set.
        m_discardQuestion = nullptr;
        if (discard) {
            // Calls the base class on purpose. This class's own reject would find m_edited still
            // filled and ask the same question again.
            QDialog::reject();
            return;
        }
        // Back to the count, on the row it was left at.
        activateWindow();
        m_list->editor()->setFocus(Qt::OtherFocusReason);
    });
    question->open();
}

QLineEdit* InventoryCountDialog::editor() const {
    return m_list->editor();
}

QString InventoryCountDialog::currentCode() const {
    const int i = m_list->current();
    return i >= 0 ? m_materiais[i].code : QString();
}

// Moves the shared line edit to the material's row before returning it. The pointer is the same
// for every known code, so it stands for this material only until the current row changes. An
// unknown code gives null.
QLineEdit* InventoryCountDialog::field(const QString& code) {
    const auto it = m_rowOf.constFind(code);
    if (it == m_rowOf.cend()) return nullptr;
    if (m_list->current() != *it) m_list->setCurrent(*it);
    return m_list->editor();
}

// Reads the row's stored text and leaves the field where it is, unlike field().
QString InventoryCountDialog::fieldText(const QString& code) const {
    const auto it = m_rowOf.constFind(code);
    return it == m_rowOf.cend() ? QString() : m_list->row(*it).text;
}

QString InventoryCountDialog::rowSubtitle(const QString& code) const {
    const auto it = m_rowOf.constFind(code);
    return it == m_rowOf.cend() ? QString() : m_list->row(*it).subtitle;
}

QColor InventoryCountDialog::rowSubtitleColour(const QString& code) const {
    const auto it = m_rowOf.constFind(code);
    if (it == m_rowOf.cend()) return {};
    return inventory_physical_count_detail::differenceColour(this, m_list->row(*it).difference);
}

QRect InventoryCountDialog::rowSubtitleArea(const QString& code) {
    const auto it = m_rowOf.constFind(code);
    if (it == m_rowOf.cend()) return {};
    // Scrolled into view first, since the rectangle is worked out from the current scroll position
    // and then mapped to the dialog's coordinates.
    m_list->ensureVisible(*it);
    const QRect inView = m_list->subtitleRect(*it);
    return QRect(m_list->viewport()->mapTo(this, inView.topLeft()), inView.size());
}

// An untouched material gives back the exact system quantity and not its prefilled text. If the
// prefill shows 10.456 as 10.46, reading it back would invent a difference of 0.004. Typed text
// that cannot be read, such as a cleared field, also counts as the system quantity.
double InventoryCountDialog::contado(const InventoryItem& item) const {
    const auto it = m_rowOf.constFind(item.code);
    if (it == m_rowOf.cend() || !m_edited.contains(item.code)) return item.quantity;
    return parseInventoryValue(m_list->row(*it).text, item.quantity);
}

// Compares values, not edits: a material with 5 in the system and 5 typed again is not altered and
// is not sent.
bool InventoryCountDialog::alterado(const InventoryItem& item) const {
    return std::abs(contado(item) - item.quantity) >= inventory_physical_count_detail::kEqualTolerance;
}

// Holds every selected material, altered or not, for the PDF of the open count. The flow picks the
// altered ones itself when it applies the count.
QList<QPair<double, InventoryItem>> InventoryCountDialog::contagem() const {
    QList<QPair<double, InventoryItem>> pairs;
    pairs.reserve(m_materiais.size());
    for (const InventoryItem& item : m_materiais) pairs.append({contado(item), item});
    return pairs;
}

// --- flow -----------------------------------------------------------------------------------

namespace inventory_physical_count_detail {

// The start question; the observation typed, or none when not started.
OwnedTask<std::optional<QString>> askStart(QWidget* context) {
    // An empty text and no value mean different things: the first starts the count without an
    // observation, the second means it was not started.
    auto* field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("inventoryCountObservation"));
    field->setPlaceholderText(QStringLiteral("Observacao (opcional)"));
    field->setAccessibleName(QStringLiteral("Observacao (opcional)"));
    field->setTabChangesFocus(true);
    // Keeps the field between two and three lines of its own font. With a line spacing of 16 that
    // is 48 to 64 pixels.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 2 + 16);
    field->setMaximumHeight(line * 3 + 16);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Iniciar inventario fisico");
    options.details = field;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false},
                       VarkenDialogAction{QStringLiteral("Iniciar"), true, true}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    dialog->open();
    field->setFocus();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    std::optional<QString> observation;
    // The text is read while the dialog still exists, before its deletion is requested below.
    if (dialog->chosenValue().toBool()) observation = field->toPlainText();
    dialog->deleteLater();
    co_return observation;
}

// Tries the stored login first, then the current user's login, and ends with a fixed name. Blank
// logins are passed over at both steps, so the session has a non-empty user name.
OwnedTask<QString> userName(const InventoryScreen& screen) {
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    const QString remembered = trimmedLogin(stored.username);
    if (!remembered.isEmpty()) co_return remembered;
    if (screen.services().currentUser)
        if (const std::optional<UserAccount> user = screen.services().currentUser();
            user && !user->usuarioLogin.trimmed().isEmpty())
            co_return user->usuarioLogin.trimmed();
    co_return QStringLiteral("sistema");
}

QString counters(int saved, int unchanged, int failed, int movements) {
    return QStringLiteral("Itens alterados salvos: ") + QString::number(saved) +
           QStringLiteral(", sem alteracao: ") + QString::number(unchanged) + QStringLiteral(", falhas: ") +
           QString::number(failed) + QStringLiteral(", movimentos aplicados: ") + QString::number(movements) +
           QLatin1Char('.');
}

// Gives 0 when there is no answer, so the tally can be built before the caller knows whether the
// adjustments went through.
int movementsOf(const std::optional<JsonObject>& answer) {
    if (!answer) return 0;
    const QVariant v = answer->variant("ajustados");
    // A count the server sends as a number; a text there is no count.
    if (v.typeId() == QMetaType::QString) return 0;
    const std::optional<double> n = json::readNumberVariant(v);
    // The limit keeps the value within a 32-bit int before the cast. A fraction is cut, so 3.9
    // gives 3, and a value that is not a number fails the comparison and gives 0.
    return n && std::fabs(*n) < 2.0e9 ? static_cast<int>(std::trunc(*n)) : 0;
}

}  // namespace inventory_physical_count_detail

// Sends the altered counts one at a time, then asks for the adjustments. A returned tally means
// they were applied and the asker is still there to be asked about closing; no value means the
// ending has been dealt with here. The arguments are held by value because the work can outlast
// the screen that started it.
OwnedTask<std::optional<QString>> applyInventoryAuditCounts(WriteFollowUps* owner,
                                                            InventoryAuditSession session,
                                                            QList<QPair<double, InventoryItem>> counted,
                                                            int unchanged) {
    namespace d = inventory_physical_count_detail;
    int saved = 0;
    int failed = 0;
    for (const auto& [real, item] : counted) {
        const bool ok = co_await session.dataSource->addInventoryAuditItem(session.id, item.code, real);
        // A failed item is counted and the rest still go out. The adjustments are requested
        // afterwards whatever the number of failures, and also when no item was altered.
        ok ? ++saved : ++failed;
    }
    const std::optional<JsonObject> applied =
        co_await session.dataSource->applyInventoryAuditAdjustments(session.id, session.user);
    const QString tally = d::counters(saved, unchanged, failed, d::movementsOf(applied));
    if (!applied) {
        // Nothing was booked: the recorded counts stay in the open session for another try.
        owner->tell(session.asker, session.say, QStringLiteral("Inventario fisico"),
                    QStringLiteral("Falha ao aplicar os ajustes. Inventario #") +
                        QString::number(session.id) + QStringLiteral(" continua aberto. ") + tally);
        co_return std::nullopt;
    }
    if (!session.asker) {
        // Gone before the question: the session is closed without it.
        co_await closeInventoryAudit(owner, session, tally);
        co_return std::nullopt;
    }
    co_return tally;
}

// Takes the count, the observation and the user by value, so the preview shows the figures as they
// were at the click, whatever is typed later.
OwnedTask<void> exportarPdfInventarioAtivo(InventoryScreen& screen,
                                           QList<QPair<double, InventoryItem>> contagem, qint64 id,
                                           std::optional<QString> observacao, QString usuario) {
    PdfPreviewScreen::Options options;
    options.title = QStringLiteral("Inventario #") + QString::number(id);
    options.build = inventoryAuditPdfLayout(id, QStringLiteral("aberto"), std::move(usuario),
                                            std::move(observacao), QDateTime::currentDateTime(), std::nullopt,
                                            InventoryAuditPdfBuilder::linhasFromContagem(contagem));
    co_await showPdfPreviewScreen(&screen, std::move(options));
}

// The whole flow in order. Leaving at either of the first two dialogs creates nothing; once the
// session exists, the paths below decide whether it is ended, kept open or closed.
OwnedTask<void> runPhysicalInventoryAudit(InventoryScreen& screen) {
    namespace d = inventory_physical_count_detail;
    SalesLocalDataSource* ds = screen.dataSource();
    if (!ds) co_return;
    // A copy, so the choice of materials works on one fixed list even if the screen reloads during
    // the waits.
    const QList<InventoryItem> stock = screen.controller().state().items;
    if (stock.isEmpty()) co_return;

    const std::optional<QString> typed = co_await d::askStart(&screen);
    // Tests for a missing value, not an empty text: starting without an observation is allowed.
    if (!typed) co_return;
    const std::optional<QList<InventoryItem>> chosen =
        co_await mostrarDialogoMateriaisInventario(&screen, stock);
    if (!chosen || chosen->isEmpty()) co_return;
    const QList<InventoryItem> selected = *chosen;
    const QString user = co_await d::userName(screen);

    QStringList codes;
    for (const InventoryItem& item : selected) codes.append(item.code);
    InventoryAuditSession session;
    session.asker = &screen;
    session.say = [shown = &screen](const QString& text) { shown->showMessage(text); };
    session.dataSource = ds;
    session.user = user;
    // The session is made, and from then on written, by the program's follow-ups: a screen that
    // closes meanwhile leaves it closed, never half done.
    WriteFollowUps* followUps = &WriteFollowUps::instance();
    const std::optional<qint64> created = co_await createInventoryAudit(followUps, session, codes, *typed);
    if (!created) co_return;
    const qint64 id = *created;
    session.id = id;
    const QString trimmed = typed->trimmed();
    // A blank observation becomes no value for the PDF, while the session above was created with
    // the text as typed.
    const std::optional<QString> observation =
        trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);

    // The screen gone with the count open: the session ends as a cancelled count ends it.
    InventoryAuditLeftOpen countOpen;
    countOpen.session = session;
    QPointer<InventoryCountDialog> count = new InventoryCountDialog(id, selected, &screen);
    // The dialog is also the connection's context, so the handler goes away with it. contagem() is
    // called at the click, and the PDF holds what has been typed up to then.
    QObject::connect(
        count, &InventoryCountDialog::pdfRequested, count, [shown = &screen, count, id, observation, user] {
            if (!count) return;
            spawn(count.data(), exportarPdfInventarioAtivo(*shown, count->contagem(), id, observation, user));
        });
    count->open();
    co_await awaitDialogFinished(count.data());
    // A dialog destroyed during the wait counts as not applied and takes the same path as a
    // cancelled count.
    const bool apply = count && count->result() == QDialog::Accepted;
    QList<QPair<double, InventoryItem>> counted;
    if (count) {
        if (apply)
            for (const InventoryItem& item : selected)
                if (count->alterado(item)) counted.append({count->contado(item), item});
        count->deleteLater();
    }
    // The count has ended and the code below decides what becomes of the session, so the guard
    // must no longer act on it.
    countOpen.armed = false;

    if (!apply) {
        co_await endInventoryAuditWithoutAdjustments(followUps, session);
        screen.reload();
        co_return;
    }

    const bool confirmed = co_await showRandomCodeConfirmDialog(
        &screen, QStringLiteral("Confirmar inventario fisico"),
        QStringLiteral("Digite o codigo abaixo para aplicar os ajustes de estoque (") +
            QString::number(selected.size()) + QStringLiteral(" material(is))."),
        QStringLiteral("Aplicar ajustes"));
    // Not confirmed (or the screen gone meanwhile): the session stays open on the server with
    // nothing recorded.
    if (!confirmed) co_return;

    // With 10 materials selected and 3 altered, 3 are sent and 7 are reported as unchanged.
    const int unchanged = static_cast<int>(selected.size() - counted.size());
    const std::optional<QString> tally =
        co_await applyInventoryAuditCounts(followUps, session, counted, unchanged);
    // The outcome has already been handled where the counts were applied, so only the list is
    // refreshed.
    if (!tally) {
        screen.reload();
        co_return;
    }

    // Gone while asking: the session is closed without the question.
    InventoryAuditLeftOpen asking;
    asking.session = session;
    asking.appliedTally = *tally;
    const bool close = co_await showConfirmActionDialog(
        &screen, QStringLiteral("Ajustes aplicados"), QStringLiteral("Deseja fechar o inventário agora?"),
        QStringLiteral("Fechar inventário"), QStringLiteral("Manter aberto"));
    asking.armed = false;
    // The adjustments are already applied at this point. Keeping the session open does not undo
    // them, and the list is reloaded on both answers to show the new stock.
    if (!close) {
        screen.showMessage(inventoryAuditKeptOpenText(*tally));
        screen.reload();
        co_return;
    }
    co_await closeInventoryAudit(followUps, session, *tally);
    screen.reload();
}

}  // namespace vk
