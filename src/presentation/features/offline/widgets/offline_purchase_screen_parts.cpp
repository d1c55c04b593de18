/*
 * Builds the widgets of the offline purchase screen: the action toolbar, the framed panel around
 * the line form, the summary and the list of purchase lines. They hold no purchase logic. Clicks
 * leave as signals from the toolbar and the summary, or through the callbacks carried by each row
 * of the table, and the owner answers by pushing new state back through the setters, setData and
 * setRows. The fixed widget trees are built in the constructors, and later updates change texts,
 * visibility and enabled states. The table also adds, drops or swaps line boxes, and ties their
 * buttons to a place in the list rather than to a line.
 */
#include "presentation/features/offline/widgets/offline_purchase_screen_parts.h"

#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace offline_screen_parts_detail {

// The style name travels as the dynamic property vkText, set before the label is first shown, so
// style sheet selectors on that property match without a repolish. Both char pointers are read as
// Latin-1, so accented text belongs in the QString argument.
QLabel* styledLabel(const QString& text, const char* style, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QString::fromLatin1(style));
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The selector is tied to the object name because QLabel derives from QFrame: a bare QFrame rule
// would also draw a border around the labels inside the card. Renaming the frame later makes it
// lose its border.
void frameAsCard(QFrame* frame, const QString& name, std::optional<QColor> border = std::nullopt,
                 double width = 1.35) {
    frame->setObjectName(name);
    frame->setStyleSheet(
        OfflineTheme::cardBorder(border, 12.0, width).styleSheet(QStringLiteral("QFrame#") + name));
}

}  // namespace offline_screen_parts_detail

namespace osp_detail = offline_screen_parts_detail;

// --- Toolbar ----------------------------------------------------------------------------------

OfflineDesktopToolbarRow::OfflineDesktopToolbarRow(const QString& supplierLabel, const QString& finalizeLabel,
                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("offlineToolbar"));
    auto* flow = new FlowLayout(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Buttons enter the flow layout in call order, so the order of the calls below is the order on
    // screen. Tab-only focus means that a mouse click does not take the focus from the field being
    // typed in, and autoDefault is off so that Enter inside a dialog does not press one of these
    // buttons.
    const auto make = [&](const QString& text, AppIcon icon, bool filled, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("vkButton", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
        b->setIcon(appIcon(icon, filled ? QColor(Qt::black) : QColor(Qt::white), 18));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        flow->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    auto* add = make(QStringLiteral("Adicionar item"), AppIcon::add, true, "offlineAddItem");
    // The label is lowercased here but kept as given for the clear button: "Fornecedor" gives
    // "Selecionar fornecedor" and "Limpar Fornecedor". Lookups through button() must use these
    // exact texts.
    auto* select = make(QStringLiteral("Selecionar ") + supplierLabel.toLower(), AppIcon::personSearch, true,
                        "offlineSelectSupplier");
    m_clearSupplier =
        make(QStringLiteral("Limpar ") + supplierLabel, AppIcon::close, false, "offlineClearSupplier");
    auto* batch = make(QStringLiteral("Lote"), AppIcon::playlistAdd, false, "offlineBatch");
    auto* cancel = make(QStringLiteral("Cancelar"), AppIcon::cancel, false, "offlineCancel");
    m_finalize = make(finalizeLabel, AppIcon::checkCircle, true, "offlineFinalize");
    connect(add, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::addItemClicked);
    connect(select, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::selectSupplierClicked);
    connect(m_clearSupplier, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::clearSupplierClicked);
    connect(batch, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::batchClicked);
    connect(cancel, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::cancelClicked);
    connect(m_finalize, &QPushButton::clicked, this, &OfflineDesktopToolbarRow::finalizeClicked);
    // The toolbar starts with no supplier and nothing to finalize, until the owner says otherwise.
    // Both setters dereference their button, so these calls must stay after the buttons are made.
    setSupplierSelected(false);
    setFinalizeEnabled(false);
}

void OfflineDesktopToolbarRow::setSupplierSelected(bool selected) {
    m_clearSupplier->setEnabled(selected);
}

void OfflineDesktopToolbarRow::setFinalizeEnabled(bool enabled) {
    m_finalize->setEnabled(enabled);
}

// Finds a button by its full visible text, case included, and returns null when none matches.
// Changing a caption therefore breaks callers that look it up by the old text.
QPushButton* OfflineDesktopToolbarRow::button(const QString& text) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == text) return b;
    return nullptr;
}

// --- Insertion panel ---------------------------------------------------------------------------

OfflineInsertionFormPanel::OfflineInsertionFormPanel(QWidget* form, QWidget* parent) : QFrame(parent) {
    osp_detail::frameAsCard(this, QStringLiteral("offlineInsertionPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto* title =
        osp_detail::styledLabel(QStringLiteral("Insercao"), "titleMedium", this, "offlineInsertionTitle");
    // The weight is set on the font and again in the label's own sheet, because a style sheet font
    // rule overrides setFont, while a widget's own sheet wins over those of its ancestors.
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    // The panel becomes the form's parent and so deletes it with itself. A null form leaves a card
    // with just its title.
    if (form) {
        form->setParent(this);
        column->addWidget(form);
    }
}

// --- Summary -----------------------------------------------------------------------------------

OfflineSummaryPanel::OfflineSummaryPanel(QWidget* parent) : QFrame(parent) {
    namespace d = osp_detail;
    d::frameAsCard(this, QStringLiteral("offlineSummaryPanel"));
    // Kept as a member because setData changes its margins and spacing between compact and normal.
    m_outer = new QVBoxLayout(this);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto* orderBox = new QVBoxLayout;
    orderBox->setSpacing(2);
    orderBox->addWidget(d::styledLabel(QStringLiteral("Pedido"), "labelMedium", this));
    m_order = d::styledLabel(QString(), "headlineSmall", this, "offlineSummaryOrder");
    m_order->setStyleSheet(QStringLiteral("font-weight: 800;"));
    orderBox->addWidget(m_order);
    orderBox->addStretch(1);
    // The three columns share the width by stretch 2, 3 and 2, which gives the supplier name in
    // the middle the most room. The row of items and weight further down repeats these factors to
    // stay roughly aligned with the columns above.
    first->addLayout(orderBox, 2);

    auto* supplierBox = new QVBoxLayout;
    supplierBox->setSpacing(2);
    auto* supplierCaption = d::styledLabel(QStringLiteral("Fornecedor"), "labelMedium", this);
    supplierCaption->setAlignment(Qt::AlignHCenter);
    supplierBox->addWidget(supplierCaption);
    m_supplier = d::styledLabel(QString(), "titleMedium", this, "offlineSummarySupplier");
    m_supplier->setAlignment(Qt::AlignHCenter);
    m_supplier->setWordWrap(true);
    supplierBox->addWidget(m_supplier);
    m_table = d::styledLabel(QString(), "bodySmall", this, "offlineSummaryTable");
    m_table->setAlignment(Qt::AlignHCenter);
    supplierBox->addWidget(m_table);
    supplierBox->addStretch(1);
    first->addLayout(supplierBox, 3);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    // This box and m_hiddenBox share the right column, and setData shows exactly one of them. The
    // eye button is a child of this box, so it disappears together with the total in restricted
    // mode.
    m_totalBox = new QWidget(this);
    auto* totalColumn = new QVBoxLayout(m_totalBox);
    totalColumn->setContentsMargins(0, 0, 0, 0);
    totalColumn->setSpacing(2);
    auto* eyeRow = new QHBoxLayout;
    eyeRow->addStretch(1);
    m_eye = new QToolButton(m_totalBox);
    m_eye->setObjectName(QStringLiteral("offlineSummaryEye"));
    m_eye->setAutoRaise(true);
    eyeRow->addWidget(m_eye);
    eyeRow->addWidget(d::styledLabel(QStringLiteral("Total"), "labelMedium", m_totalBox));
    totalColumn->addLayout(eyeRow);
    m_total = d::styledLabel(QString(), "headlineSmall", m_totalBox, "offlineSummaryTotal");
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setStyleSheet(QStringLiteral("font-weight: 800;"));
    totalColumn->addWidget(m_total);
    right->addWidget(m_totalBox);
    m_hiddenBox = new QWidget(this);
    auto* hiddenColumn = new QVBoxLayout(m_hiddenBox);
    hiddenColumn->setContentsMargins(0, 0, 0, 0);
    hiddenColumn->setSpacing(2);
    auto* hidden =
        d::styledLabel(QStringLiteral("Valores ocultos"), "titleSmall", m_hiddenBox, "offlineSummaryHidden");
    hidden->setAlignment(Qt::AlignRight);
    auto* qr = d::styledLabel(QStringLiteral("Ver no QR do cupom"), "bodySmall", m_hiddenBox);
    qr->setAlignment(Qt::AlignRight);
    hiddenColumn->addWidget(hidden);
    hiddenColumn->addWidget(qr);
    right->addWidget(m_hiddenBox);
    right->addStretch(1);
    first->addLayout(right, 2);
    m_outer->addLayout(first);

    auto* second = new QHBoxLayout;
    m_items = d::styledLabel(QString(), "bodyMedium", this, "offlineSummaryItems");
    m_weight = d::styledLabel(QString(), "bodyMedium", this, "offlineSummaryWeight");
    m_weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    second->addWidget(m_items, 2);
    // An empty stretch stands in for the supplier column, keeping the 2, 3, 2 proportions of the
    // first row.
    second->addStretch(3);
    second->addWidget(m_weight, 2);
    m_outer->addLayout(second);
    // The click is passed on as a signal and changes nothing here. The values switch when the
    // owner calls setData with showValues flipped.
    connect(m_eye, &QToolButton::clicked, this, &OfflineSummaryPanel::toggleValues);
    // Gives the labels and the two right-hand boxes a defined state before the first real data,
    // for example "Itens: 0". It touches every member widget, so it has to come last.
    setData(Data{});
}

// Replaces the whole state, not single fields: a caller that wants to change one value starts from
// a copy of data(), or the others fall back to their defaults.
void OfflineSummaryPanel::setData(const Data& data) {
    m_data = data;
    const int inner = data.compact ? 10 : 14;
    m_outer->setContentsMargins(inner, inner, inner, inner);
    m_outer->setSpacing(data.compact ? 8 : 12);
    m_order->setText(data.orderLabel);
    m_supplier->setText(data.supplierText);
    // The first test guards the dereferences after it. Trimming applies to the tests but not to
    // the text shown: " Padrão " is hidden, while "Atacado" gives "Tabela: Atacado". The
    // comparison is case-sensitive, so "padrão" would be shown.
    const bool showTable = data.priceTableName && !data.priceTableName->trimmed().isEmpty() &&
                           data.priceTableName->trimmed() != QStringLiteral("Padrão");
    m_table->setVisible(showTable);
    m_table->setText(showTable ? QStringLiteral("Tabela: ") + *data.priceTableName : QString());
    m_totalBox->setVisible(!data.restricted);
    m_hiddenBox->setVisible(data.restricted);
    m_eye->setIcon(appIcon(data.showValues ? AppIcon::visibility : AppIcon::visibilityOff, Qt::white, 20));
    m_eye->setToolTip(data.showValues ? QStringLiteral("Ocultar valores")
                                      : QStringLiteral("Mostrar valores"));
    m_eye->setAccessibleName(m_eye->toolTip());  // an eye alone says nothing aloud
    // The mask has a fixed length, so it gives no hint of how large the amount is. Restricted mode
    // empties the label as well as hiding its box.
    m_total->setText(data.restricted ? QString()
                                     : (data.showValues ? data.totalText : QStringLiteral(".....")));
    m_items->setText(QStringLiteral("Itens: ") + QString::number(data.lineCount));
    m_weight->setText(QStringLiteral("Peso Total: ") + formatOfflineTotalWeight(data.totalWeight));
}

// --- Lines -------------------------------------------------------------------------------------

OfflineLinesTable::OfflineLinesTable(QWidget* parent) : QFrame(parent) {
    osp_detail::frameAsCard(this, QStringLiteral("offlineLinesTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    // The empty message and the scroll area take the same space in the column, and setRows shows
    // one or the other.
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("offlineLinesEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);
    // This call also sets m_host, the widget that carries the boxes, and m_list, its layout. Both
    // are null before it, so the lines below depend on it.
    m_scroll = makeOfflineListScroll(this, m_host, m_list);
    m_scroll->setObjectName(QStringLiteral("offlineLinesScroll"));
    // The stretch pushes the boxes to the top when they are few. It must remain the last item of
    // the layout, since setRows inserts new boxes just before it.
    m_list->addStretch(1);
    // One sheet for every line's card (the edited one framed solid white), not one on each.
    m_host->setStyleSheet(OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineLine")) +
                          OfflineTheme::cardBorder(QColor(Qt::white), 12.0, 2.0)
                              .styleSheet(QStringLiteral("QFrame#offlineLineEditing")));
    column->addWidget(m_scroll, 1);
}

// Matches the boxes to the new rows by place: surplus ones go from the end, existing ones are
// refilled and missing ones are appended. With 3 boxes and 5 rows, places 0 to 2 are refilled and
// places 3 and 4 are made. The rows are stored first because the buttons look up their callbacks
// in m_rows.
void OfflineLinesTable::setRows(const QString& emptyText, QList<OfflineLineRowData> rows) {
    m_rows = std::move(rows);
    m_empty->setText(emptyText);
    m_empty->setVisible(m_rows.isEmpty());
    m_scroll->setVisible(!m_rows.isEmpty());
    // Painting is held back until all boxes are filled, so the list repaints once instead of
    // showing half-updated rows. It has to be switched on again at the end.
    m_host->setUpdatesEnabled(false);
    // Boxes beyond the new count go (hidden at once, deleted later: the button being clicked
    // may be on one of them).
    while (m_cards.size() > m_rows.size()) {
        QFrame* box = m_cards.takeLast().box;
        m_list->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const bool restricted = m_rows[i].restricted;
        // A restricted box has no price labels and a normal one does, so refilling cannot turn one
        // kind into the other and a new box is made for the same place.
        if (i < m_cards.size() && m_cards[i].restricted != restricted) {
            QFrame* old = m_cards[i].box;
            m_cards[i] = makeCard(static_cast<int>(i), restricted);
            m_list->replaceWidget(old, m_cards[i].box);
            old->hide();
            old->deleteLater();
        } else if (i == m_cards.size()) {
            m_cards.append(makeCard(static_cast<int>(i), restricted));
            // Before the closing stretch.
            m_list->insertWidget(m_list->count() - 1, m_cards[i].box);
        }
        fillCard(m_cards[i], m_rows[i]);
    }
    m_host->setUpdatesEnabled(true);
}

// The index is fixed into the box's buttons, so a box must stay at the place it was made for. That
// holds because setRows removes boxes from the end and swaps them in place. The labels are left
// empty here, and fillCard has to follow.
OfflineLinesTable::LineCard OfflineLinesTable::makeCard(int index, bool restricted) {
    LineCard card;
    card.restricted = restricted;
    card.box = new QFrame(m_host);
    card.box->setObjectName(QStringLiteral("offlineLine"));
    auto* v = new QVBoxLayout(card.box);
    v->setContentsMargins(10, 8, 10, 6);
    v->setSpacing(2);
    card.title = new QLabel(card.box);
    card.title->setObjectName(QStringLiteral("offlineLineTitle"));
    setOfflineTextStyle(card.title, true);
    v->addWidget(card.title);
    auto* figures = new QHBoxLayout;
    card.quantity = new QLabel(card.box);
    figures->addWidget(card.quantity);
    // In restricted mode unitPrice and total stay null, which is why fillCard tests them before
    // use. Both branches add a stretch, so the quantity stays on the left either way.
    if (!restricted) {
        figures->addSpacing(12);
        card.unitPrice = new QLabel(card.box);
        figures->addWidget(card.unitPrice);
        figures->addStretch(1);
        card.total = new QLabel(card.box);
        card.total->setObjectName(QStringLiteral("offlineLineTotal"));
        figures->addWidget(card.total);
    } else {
        figures->addStretch(1);
    }
    v->addLayout(figures);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    const auto action = [&](AppIcon icon, const QString& tip, bool edit) {
        auto* b = new QToolButton(card.box);
        b->setIcon(appIcon(icon, Qt::white, 18));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::TabFocus);
        // By place: the box serves whichever line is at its place after each rebuild.
        connect(b, &QToolButton::clicked, this, [this, index, edit] { runAction(index, edit); });
        actions->addWidget(b);
    };
    action(AppIcon::edit, QStringLiteral("Editar"), true);
    action(AppIcon::deleteOutline, QStringLiteral("Excluir"), false);
    v->addLayout(actions);
    return card;
}

// Runs for every row on each setRows call, so the costly restyling happens just when a line enters
// or leaves editing.
void OfflineLinesTable::fillCard(LineCard& card, const OfflineLineRowData& row) {
    const QString name = row.isEditing ? QStringLiteral("offlineLineEditing") : QStringLiteral("offlineLine");
    if (card.box->objectName() != name) {
        card.box->setObjectName(name);
        // The host's sheet picks the frame by name: the box takes it again.
        card.box->style()->unpolish(card.box);
        card.box->style()->polish(card.box);
        card.box->update();
    }
    // The number shown comes from the row's own position, not from the box's index: position 2
    // with material "Cobre" reads "2. Cobre".
    card.title->setText(QString::number(row.position) + QStringLiteral(". ") + row.material);
    card.quantity->setText(QStringLiteral("Qtd: ") + row.quantityText);
    if (card.unitPrice) card.unitPrice->setText(QStringLiteral("Unit.: ") + row.unitPriceText);
    if (card.total) card.total->setText(QStringLiteral("Total: ") + row.totalText);
}

void OfflineLinesTable::runAction(int index, bool edit) {
    // The index was fixed when the button was made, while m_rows may have shrunk since: with 2
    // rows left, index 2 is ignored.
    if (index < 0 || index >= m_rows.size()) return;
    // A copy: the action may rebuild the rows while it runs.
    const std::function<void()> run = edit ? m_rows[index].onEdit : m_rows[index].onRemove;
    // A row may come without a callback, and calling an empty std::function would throw.
    if (run) run();
}

}  // namespace vk
