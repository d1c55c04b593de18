/*
 * Shows the purchase's materials as a list of cards and lets a permitted user correct weight and
 * price, remove a material and apply the review with a reason. The controller's state is the
 * single source: each edit or click calls the controller, whose stateChanged signal brings control
 * back to render. Render then refreshes texts, visibility and enabled flags, and calls
 * rebuildTiles first when the structure of the cards has changed. That split matters because a
 * rebuild replaces the line edits, and with them the cursor and selection of someone typing.
 */
#include "presentation/features/caixa/widgets/caixa_materiais_sheet.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/widgets/app_icon.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_materiais_sheet_detail {

// Picks by the widget's palette: the lighter red for a dark one, the darker red for a light one.
QString errorColor(const QWidget* w) {
    return isDarkPalette(w->palette()) ? QStringLiteral("#EF9A9A") : QStringLiteral("#C62828");
}

QString money(double value) {
    return CaixaFinancialModel::money(CaixaAmount::fromReais(value));
}

// Accepts null, because a tile that is not being edited has no fields. Skipping equal text matters
// too: setText moves the cursor to the end, which would disturb someone correcting a digit in the
// middle.
void setTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit && edit->text() != text) edit->setText(text);
}

}  // namespace caixa_materiais_sheet_detail

// The controller is kept by reference, so it has to outlive the sheet. Widgets are built first,
// then the signals are connected, and the closing render fills in everything that depends on the
// state.
CaixaMateriaisSheet::CaixaMateriaisSheet(CaixaFinancialConfirmationController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    using namespace caixa_materiais_sheet_detail;
    setObjectName(QStringLiteral("caixaMateriaisSheet"));
    setWindowTitle(QStringLiteral("Materiais do pedido"));
    setModal(true);
    const CaixaFinancialConfirmationState& s = m_controller.state();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 12, 20, 14);
    root->setSpacing(8);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.6); border-radius: 2px;"));
    root->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Materiais do pedido"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("caixaMateriaisClose"));
    setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    root->addLayout(header);
    auto* hint = new QLabel(CaixaPurchaseReview::sheetHint(s), this);
    hint->setObjectName(QStringLiteral("caixaMateriaisHint"));
    hint->setWordWrap(true);
    root->addWidget(hint);

    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    m_listBody = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listBody);
    m_list->setContentsMargins(0, 0, 4, 0);
    m_list->setSpacing(8);
    scroll->setWidget(m_listBody);
    root->addWidget(scroll, 1);
    m_empty = new QLabel(QStringLiteral("Nenhum material encontrado neste pedido."), this);
    m_empty->setObjectName(QStringLiteral("caixaMateriaisEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(errorColor(this)));
    root->addWidget(m_empty);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("caixaMateriaisTotal"));
    m_total->setFont(bold);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    root->addWidget(m_total);

    m_reviewBox = new QWidget(this);
    auto* review = new QVBoxLayout(m_reviewBox);
    review->setContentsMargins(0, 0, 0, 0);
    review->setSpacing(6);
    review->addWidget(new QLabel(QStringLiteral("Motivo da revisão (obrigatório ao alterar)"), m_reviewBox));
    m_reason = new QPlainTextEdit(m_reviewBox);
    m_reason->setObjectName(QStringLiteral("caixaReviewReason"));
    m_reason->setPlaceholderText(QStringLiteral("Motivo da revisão (obrigatório ao alterar)"));
    // Tab moves on to the next control instead of being typed into the reason.
    m_reason->setTabChangesFocus(true);
    const QFontMetrics metrics(m_reason->font());
    // Room for two text lines plus 16 pixels for frame and padding: a line spacing of 18 gives 52.
    m_reason->setFixedHeight(metrics.lineSpacing() * 2 + 16);
    review->addWidget(m_reason);
    m_error = new QLabel(m_reviewBox);
    m_error->setObjectName(QStringLiteral("caixaReviewError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(errorColor(this)));
    review->addWidget(m_error);
    m_apply = new QPushButton(QStringLiteral("Aplicar revisão"), m_reviewBox);
    m_apply->setObjectName(QStringLiteral("caixaAplicarRevisao"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a weight or price field
    // could press the button and apply the review.
    m_apply->setAutoDefault(false);
    m_apply->setIcon(appIcon(AppIcon::checklist, QColor(Qt::white), 18));
    m_apply->setStyleSheet(QStringLiteral("QPushButton { background: #2E7D32; color: white; border: none;"
                                          " border-radius: 8px; padding: 9px 16px; font-weight: 600; }"
                                          "QPushButton:disabled { background: rgba(46,125,50,0.45); }") +
                           focusRingRule(QStringLiteral("QPushButton"),
                                         m_reviewBox->palette().color(QPalette::Window),
                                         QColor(0x2E, 0x7D, 0x32), QStringLiteral("7px 14px"), 8));
    review->addWidget(m_apply);
    root->addWidget(m_reviewBox);

    // QPlainTextEdit emits textChanged for setPlainText as well as for typing, so a reason written
    // by render also passes through here. The comparison in render is what ends that round trip.
    connect(m_reason, &QPlainTextEdit::textChanged, this,
            [this] { m_controller.setReviewReason(m_reason->toPlainText()); });
    // Nothing is awaited here; progress and failure come back through applyingReview and
    // reviewError in the state.
    connect(m_apply, &QPushButton::clicked, this, [this] { spawn(this, m_controller.applyReview()); });
    connect(&m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // finished is emitted for accept and reject alike, so the item being edited is released
    // however the dialog ends, and the next opening does not start in the middle of an edit.
    connect(this, &QDialog::finished, &m_controller, [this] { m_controller.clearEditingItem(); });
    render();
}

void CaixaMateriaisSheet::showEvent(QShowEvent* event) {
    // A default QSize is invalid, so with neither a parent nor a screen the resize below is
    // skipped.
    QSize host;
    if (QWidget* p = parentWidget())
        host = p->window()->size();
    else if (QScreen* screen = QApplication::primaryScreen())
        host = screen->availableSize();
    // Width is capped at 760 and height is 85% of the host: a 1000 x 800 window gives 760 x 680, a
    // 600 x 800 one gives 600 x 680.
    if (host.isValid()) resize(std::min(host.width(), 760), qRound(host.height() * 0.85));
    QDialog::showEvent(event);
}

// Discards all the cards and creates one per item, in item order, so position i in m_tiles matches
// position i in the state. It sets up structure and handlers; the totals, the read-only line and
// the gross weight stay blank until render fills them right after.
void CaixaMateriaisSheet::rebuildTiles() {
    using namespace caixa_materiais_sheet_detail;
    clearLayout(m_list, ClearedWidgets::hideThenDelete);
    // The tiles hold plain pointers into the cards just cleared, so they have to go at the same
    // time.
    m_tiles.clear();
    const CaixaFinancialConfirmationState& s = m_controller.state();
    const QString error = errorColor(this);
    for (int i = 0; i < s.items.size(); ++i) {
        const CashPurchaseItem& item = s.items.at(i);
        const QString index = QString::number(i);
        auto* card = new QFrame(m_listBody);
        card->setObjectName(QStringLiteral("caixaMaterialTile_") + index);
        // The border is bound to the card's own object name so that it does not spread to child
        // widgets; QLabel is a QFrame, hence the second rule. For item 2 with a diverging price
        // the first rule becomes #caixaMaterialTile_2 with a 1.6px border in the error colour.
        card->setStyleSheet(
            QStringLiteral("#caixaMaterialTile_%1 { border: %2px solid %3; border-radius: 12px; }"
                           "#caixaMaterialTile_%1 QLabel { border: none; }")
                .arg(index, item.precoDiverge ? QStringLiteral("1.6") : QStringLiteral("0.8"),
                     item.precoDiverge ? error : QStringLiteral("rgba(128,128,128,0.45)")));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        auto* titles = new QVBoxLayout;
        const QString name = item.material.trimmed().toUpper();
        auto* title = new QLabel(name.isEmpty() ? QStringLiteral("MATERIAL") : name, card);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        titles->addWidget(title);
        // Less than about a cent counts as no current price: 0.01 gets the label, 0.005 does not.
        if (item.precoDiverge && item.precoVigente() > 0.009) {
            auto* vigente = new QLabel(QStringLiteral("Vigente: ") + money(item.precoVigente()), card);
            vigente->setStyleSheet(QStringLiteral("color: %1;").arg(error));
            titles->addWidget(vigente);
        }
        top->addLayout(titles, 1);
        // An empty editingItemIndex compares unequal to every i, so no card is in edit mode then.
        // Losing the edit right also turns the fields back into a plain line.
        const bool editing = s.canEditMateriais && s.editingItemIndex == i;
        if (s.canEditMateriais) {
            auto* pencil = new QToolButton(card);
            pencil->setObjectName(QStringLiteral("caixaMaterialEdit_") + index);
            setButtonAppIcon(
                pencil, editing ? AppIcon::check : AppIcon::edit,
                editing ? QStringLiteral("Concluir edição") : QStringLiteral("Alterar peso ou preço"), 18);
            pencil->setAutoRaise(true);
            // The handlers capture the position, not the item. They stay valid because adding or
            // removing an item changes the count in Shape and forces new cards.
            connect(pencil, &QToolButton::clicked, this, [this, i] { m_controller.toggleEditItem(i); });
            top->addWidget(pencil);
            auto* trash = new QToolButton(card);
            trash->setObjectName(QStringLiteral("caixaMaterialRemove_") + index);
            trash->setIcon(appIcon(AppIcon::deleteOutline, QColor(error), 18));
            trash->setToolTip(QStringLiteral("Excluir material"));
            trash->setAutoRaise(true);
            // Set only while building, which is why applyingReview is part of Shape: starting or
            // ending a review rebuilds the cards and so switches this button.
            trash->setEnabled(!s.applyingReview);
            connect(trash, &QToolButton::clicked, this,
                    [this, i] { spawn(this, m_controller.removeMaterial(i)); });
            top->addWidget(trash);
        }
        column->addLayout(top);
        Tile tile;
        if (editing) {
            auto* fields = new QHBoxLayout;
            const auto field = [&](const QString& label, const QString& objectName) {
                auto* box = new QVBoxLayout;
                box->addWidget(new QLabel(label, card));
                auto* edit = new QLineEdit(card);
                edit->setObjectName(objectName);
                edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                box->addWidget(edit);
                fields->addLayout(box, 1);
                return edit;
            };
            tile.qty = field(QStringLiteral("Peso (kg)"), QStringLiteral("caixaMaterialQty_") + index);
            tile.price =
                field(QStringLiteral("Preço unitário"), QStringLiteral("caixaMaterialPrice_") + index);
            // The fields show the texts kept in the state, not reformatted numbers, so a
            // half-typed value survives a rebuild.
            tile.qty->setText(s.itemQtyTexts.value(i));
            tile.price->setText(s.itemPriceTexts.value(i));
            // textEdited fires for user edits only, unlike textChanged, so the setText calls here
            // and in render do not echo back to the controller.
            connect(tile.qty, &QLineEdit::textEdited, this,
                    [this, i](const QString& text) { m_controller.setItemQtyText(i, text); });
            connect(tile.price, &QLineEdit::textEdited, this,
                    [this, i](const QString& text) { m_controller.setItemPriceText(i, text); });
            column->addLayout(fields);
            tile.total = new QLabel(card);
            tile.total->setFont(bold);
            tile.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            column->addWidget(tile.total);
        } else {
            auto* line = new QHBoxLayout;
            tile.line = new QLabel(card);
            line->addWidget(tile.line, 1);
            tile.total = new QLabel(card);
            tile.total->setFont(bold);
            line->addWidget(tile.total);
            column->addLayout(line);
        }
        // Both branches create the total, so render can use it without a check; line, qty and
        // price exist in just one of them and may be null.
        tile.total->setObjectName(QStringLiteral("caixaMaterialTotal_") + index);
        tile.gross = new QLabel(card);
        tile.gross->setObjectName(QStringLiteral("caixaMaterialGross_") + index);
        column->addWidget(tile.gross);
        m_list->addWidget(card);
        // A child created under a parent that is already visible stays hidden until shown, and the
        // focus request below needs a visible field.
        card->show();
        m_tiles.append(tile);
    }
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    m_list->addStretch(1);
    // The index may be empty, past the end or on a card without fields, so all three are checked.
    // Selecting the weight lets the first key replace it.
    if (s.editingItemIndex && *s.editingItemIndex < m_tiles.size() && m_tiles[*s.editingItemIndex].qty) {
        m_tiles[*s.editingItemIndex].qty->setFocus();
        m_tiles[*s.editingItemIndex].qty->selectAll();
    }
}

// Runs once from the constructor and again on each stateChanged, so it has to give the same
// picture when repeated with the same state.
void CaixaMateriaisSheet::render() {
    using namespace caixa_materiais_sheet_detail;
    const CaixaFinancialConfirmationState& s = m_controller.state();
    const Shape shape{static_cast<int>(s.items.size()), s.editingItemIndex, s.canEditMateriais,
                      s.applyingReview};
    // m_shape starts empty and differs from any value, so the first call always builds. Typing a
    // weight leaves all four members as they were, so the field keeps its cursor; opening another
    // item changes editing and rebuilds.
    if (m_shape != shape) {
        m_shape = shape;
        rebuildTiles();
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        const Tile& tile = m_tiles[i];
        // Computed from the state on each pass, so the total follows the weight and price while
        // they are typed.
        const QString total = QStringLiteral("Total: ") + money(CaixaPurchaseReview::itemTotal(s, i));
        tile.total->setText(total);
        if (tile.line)
            tile.line->setText(fmt::quantity(CaixaPurchaseReview::itemQty(s, i), u"KG") +
                               QStringLiteral(" X ") + money(CaixaPurchaseReview::itemUnitPrice(s, i)));
        // Usually a no-op for the field being typed in, as its text has just gone to the state.
        setTextIfChanged(tile.qty, s.itemQtyTexts.value(i));
        setTextIfChanged(tile.price, s.itemPriceTexts.value(i));
        const QString gross = CaixaPurchaseReview::grossWeightLine(s, i);
        tile.gross->setText(gross);
        tile.gross->setVisible(!gross.isEmpty());
    }
    const bool any = !s.items.isEmpty();
    m_empty->setVisible(!any);
    m_total->setVisible(any);
    m_total->setText(QStringLiteral("Total: ") + money(CaixaPurchaseReview::itemsTotalSum(s)));
    // The reason, error and button disappear together when the list is empty or the user may not
    // edit.
    m_reviewBox->setVisible(any && s.canEditMateriais);
    // Without the comparison each keystroke would reset the text, send the cursor to the start and
    // emit textChanged again.
    if (m_reason->toPlainText() != s.reviewReason) m_reason->setPlainText(s.reviewReason);
    m_error->setVisible(s.reviewError.has_value());
    m_error->setText(s.reviewError.value_or(QString()));
    // Disabled while a review is running, so a second click cannot start another one.
    m_apply->setEnabled(!s.applyingReview);
    m_apply->setText(s.applyingReview ? QStringLiteral("Aplicando…") : QStringLiteral("Aplicar revisão"));
}

}  // namespace vk
