/*
 * Walks the user through moving stock between two materials: choosing a source, choosing a target
 * with a quantity, and entering the credentials that authorise it. InventoryTransferFlow is a
 * child of the screen and owns the controller, which is given the flow to ask its questions
 * through. Each question opens a dialog, suspends a coroutine until it finishes and returns an
 * optional that is empty when the user backs out. The two list dialogs build their cards once, and
 * searching only shows or hides them. This depends on items, cards and dividers being lists of
 * equal length in the same order.
 */
#include "presentation/features/inventory/view/inventory_transfer_dialogs.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/material_scheme.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace vk {

namespace inventory_transfer_dialogs_detail {

// Writes the alpha in front of the colour, which QColor's default name would drop. The tinted info
// box needs it: an alpha of 0.55 comes out as 8c.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A pixel size of 0, a weight of -1 and an absent colour each leave that part of the label's look
// alone, so callers can set a later argument without fixing the earlier ones.
QLabel* label(const QString& text, QWidget* parent, int pixelSize = 0, int weight = -1,
              std::optional<QColor> color = std::nullopt) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    if (color) l->setStyleSheet(QStringLiteral("color: %1;").arg(css(*color)));
    return l;
}

QLineEdit* searchField(const QString& label, const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setClearButtonEnabled(true);
    new SearchFieldIcon(field,
                        appIcon(AppIcon::search, parent->palette().color(QPalette::PlaceholderText), 20), 20);
    return field;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(css(themeOf(parent).colors.outlineVariant)));
    return line;
}

QFrame* borderedCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("transferCard"));
    card->setStyleSheet(QStringLiteral("QFrame#transferCard { border: 1px solid %1; border-radius: 10px; }")
                            .arg(css(themeOf(parent).colors.outlineVariant)));
    return card;
}

// The dialog's size: fixed on a wide window, a share of it on a narrow one.
void sizeDialog(QDialog* dialog, QWidget* parent, bool narrow, QSize wide, double narrowHeightShare) {
    const QWidget* window = parent ? parent->window() : nullptr;
    const QSize area = window ? window->size() : QSize(1366, 768);
    // A 700 by 600 window gives the target dialog 644 by 468, from shares of 0.92 and 0.78.
    if (narrow) {
        dialog->resize(int(area.width() * 0.92), int(area.height() * narrowHeightShare));
    } else {
        // The wanted size, but at least 24 pixels smaller than the window each way: a height of
        // 520 becomes 476 in a window 500 high.
        dialog->resize(std::min(wide.width(), area.width() - 24),
                       std::min(wide.height(), area.height() - 24));
    }
}

// A scrolling column for the cards.
QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column) {
    auto* scroll = new PageScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(6);
    scroll->setWidget(inner);
    *column = layout;
    return scroll;
}

// The cards of a list dialog in a scrolling column, a divider between two on a wide window, with
// the empty text as the stack's first page and the column as its second.
void fillCardList(QStackedWidget* body, QLabel* empty, bool narrow, int count,
                  const std::function<QWidget*(int)>& buildCard, QList<QWidget*>& cards,
                  QList<QWidget*>& dividers) {
    QVBoxLayout* list = nullptr;
    QScrollArea* scroll = scrollColumn(body, &list);
    for (int i = 0; i < count; ++i) {
        // Each card gets one entry in dividers, null for the first card and for all cards on a
        // narrow window. So dividers[i] is the line above cards[i], which showKept relies on when
        // it walks both by one index.
        if (i > 0 && !narrow) {
            QFrame* line = divider(scroll->widget());
            dividers.append(line);
            list->addWidget(line);
        } else {
            dividers.append(nullptr);
        }
        // Cards are built in list order. The target dialog depends on it: the first card of a code
        // registers the field that later cards of that code mirror.
        QWidget* card = buildCard(i);
        cards.append(card);
        list->addWidget(card);
    }
    list->addStretch(1);
    // The order fixes the page numbers: 0 is the empty text and 1 the cards, as showKept selects
    // them.
    body->addWidget(empty);
    body->addWidget(scroll);
}

// Shows the cards of the items kept by the search (a subsequence of all, in its order) and the
// dividers between shown ones; the empty page when none is kept.
void showKept(const QList<InventoryItem>& all, const QList<InventoryItem>& kept, const QList<QWidget*>& cards,
              const QList<QWidget*>& dividers, QStackedWidget* body) {
    // Index of the next kept item not yet met. With A, B, C, D in all and B, D kept, A does not
    // match kept[0] and is hidden, B matches and moves next to 1, C is hidden and D matches. A
    // kept list in another order would leave items unmatched and their cards hidden.
    int next = 0;
    bool first = true;
    for (int i = 0; i < all.size(); ++i) {
        const bool keep = next < kept.size() && kept[next] == all[i];
        if (keep) ++next;
        cards[i]->setVisible(keep);
        // The first shown card has nothing above it to be divided from, so its line is hidden;
        // with B and D kept, only the line above D shows.
        if (dividers[i]) dividers[i]->setVisible(keep && !first);
        if (keep) first = false;
    }
    body->setCurrentIndex(kept.isEmpty() ? 0 : 1);
}

// A narrow window's card of one material: its name and its code, the rest added by the caller.
QFrame* narrowCard(const InventoryItem& item, QWidget* parent, QVBoxLayout** column) {
    QFrame* frame = borderedCard(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(label(item.name, frame, 0, QFont::Bold));
    layout->addWidget(
        label(QStringLiteral("Código ") + item.code, frame, 11, -1, themeOf(parent).colors.onSurfaceVariant));
    *column = layout;
    return frame;
}

// Asks isHidden, the card's own flag, because isVisible is false for every card until the dialog
// itself is on screen. The codes come from the vkCode property set by the card builders.
QStringList visible(const QList<QWidget*>& cards) {
    QStringList out;
    for (QWidget* card : cards)
        if (!card->isHidden()) out << card->property("vkCode").toString();
    return out;
}

}  // namespace inventory_transfer_dialogs_detail

// --- Target dialog -----------------------------------------------------------------------------------

InventoryTransferTargetDialog::InventoryTransferTargetDialog(InventoryItem source,
                                                             QList<InventoryItem> targets, bool narrow,
                                                             QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_source(std::move(source)),
      m_targets(std::move(targets)) {
    closeWithOwner(this, parent);
    namespace d = inventory_transfer_dialogs_detail;
    setObjectName(QStringLiteral("inventoryTransferTargetDialog"));
    setWindowTitle(transferTargetDialogTitle(m_source));
    setModal(true);
    d::sizeDialog(this, parent, narrow, QSize(860, 520), 0.78);
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 16, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    QLabel* title = d::label(transferTargetDialogTitle(m_source), this, 18, QFont::Bold);
    title->setObjectName(QStringLiteral("transferTargetTitle"));
    // Long names stop after a few lines.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * (narrow ? 4 : 2) + 2);
    m_closeIcon = new QToolButton(this);
    m_closeIcon->setObjectName(QStringLiteral("transferTargetCloseIcon"));
    m_closeIcon->setAutoRaise(true);
    setButtonAppIcon(m_closeIcon, AppIcon::close, QStringLiteral("Fechar"));
    header->addWidget(title, 1);
    header->addWidget(m_closeIcon, 0, Qt::AlignTop);
    column->addLayout(header);

    QLabel* box = d::label(transferSourceBox(m_source), this, 0, QFont::Bold, scheme.onPrimaryContainer);
    box->setObjectName(QStringLiteral("transferSourceBox"));
    // Replaces the whole style sheet that label() set, so the text colour has to be given again
    // with the background.
    box->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 10px; }")
            .arg(d::css(scheme.primaryContainer), d::css(scheme.onPrimaryContainer)));
    column->addWidget(box);
    column->addWidget(
        d::label(QStringLiteral("Informe a quantidade e escolha o destino. A mesma quantidade sai da "
                                "origem e entra no destino, levando o custo médio correspondente."),
                 this, 12, -1, scheme.onSurfaceVariant));
    m_search = d::searchField(QStringLiteral("Buscar material destino"),
                              QStringLiteral("transferTargetSearch"), this);
    column->addWidget(m_search);

    m_body = new QStackedWidget(this);
    m_empty = d::label(QStringLiteral("Nenhum material encontrado."), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    // m_source and m_targets must be set by now: the builder reads both and fills m_fields,
    // m_errors and m_buttons as a side effect. The lambda is only used during this call.
    d::fillCardList(
        m_body, m_empty, narrow, static_cast<int>(m_targets.size()),
        [this, narrow](int i) { return buildTransferTargetCard(narrow, m_targets[i]); }, m_cards, m_dividers);
    column->addWidget(m_body, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("transferTargetClose"));
    // An auto-default button could be pressed by Enter in the search or a quantity field and close
    // the dialog.
    m_close->setAutoDefault(false);
    actions->addWidget(m_close);
    column->addLayout(actions);

    connect(m_closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
    // Sets every card, divider and the page once before the dialog opens; with no targets this is
    // what brings up the empty text.
    refilter();
    m_search->setFocus(Qt::OtherFocusReason);
}

// Creates the quantity field, its caption, its error line and the button without parents, wires
// them, and then places the same widgets in either a stacked card or a wide row, whose layouts
// take them over. The wiring is thus shared by both forms.
QWidget* InventoryTransferTargetDialog::buildTransferTargetCard(bool narrow, const InventoryItem& target) {
    namespace d = inventory_transfer_dialogs_detail;
    const AppColorScheme scheme = themeOf(this).colors;
    const QColor balance = transferBalanceColor(target.quantity);
    // A material listed twice under one code shares the first one's field.
    const bool firstOfCode = !m_fields.contains(target.code);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("transferQuantity"));
    field->setPlaceholderText(transferQuantityLabel(m_source));
    field->setAccessibleName(transferQuantityLabel(m_source));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLabel* caption = form_parts::caption(transferQuantityLabel(m_source), nullptr);
    caption->setBuddy(field);
    QLabel* error = form_parts::errorLine(QStringLiteral("transferQuantityError"), scheme.error, nullptr);
    auto* button = new QPushButton(QStringLiteral("Transferir"));
    button->setObjectName(QStringLiteral("transferButton"));
    // With nothing in the source there is nothing to move, so the button is off on every card;
    // Enter in the field respects this too.
    button->setEnabled(m_source.quantity > 0);
    button->setAutoDefault(false);
    if (firstOfCode) {
        // The maps are keyed by code and hold the first card's widgets, so transfer() reads one
        // field whichever card of the code was used.
        m_fields.insert(target.code, field);
        m_errors.insert(target.code, error);
        m_buttons.insert(target.code, button);
    } else {
        // One quantity and one error per code: the cards of a code mirror each other.
        QLineEdit* twin = m_fields.value(target.code);
        m_twinErrors.insert(target.code, error);
        // textEdited fires only for what the user types, not for setText, so text mirrored into
        // this field is not sent back as a new edit.
        connect(field, &QLineEdit::textEdited, twin, [twin](const QString& text) { twin->setText(text); });
        // Carries the first field's text to this one, also when it was typed in a third card.
        // Typing 5 here sets the first field to 5, whose change arrives back equal and is skipped;
        // without that test setText would move the cursor to the end while the user types.
        connect(twin, &QLineEdit::textChanged, field, [field](const QString& text) {
            if (field->text() != text) field->setText(text);
        });
    }
    const InventoryItem chosen = target;
    connect(button, &QPushButton::clicked, this, [this, chosen] { transfer(chosen); });
    connect(field, &QLineEdit::returnPressed, button, [button] {
        if (button->isEnabled()) button->click();
    });

    QWidget* card = nullptr;
    if (narrow) {
        QVBoxLayout* column = nullptr;
        QFrame* frame = d::narrowCard(target, m_body, &column);
        column->addWidget(d::label(transferTargetBalanceLine(target), frame, 0, QFont::DemiBold, balance));
        column->addWidget(caption);
        column->addWidget(field);
        column->addWidget(error);
        column->addWidget(button);
        card = frame;
    } else {
        auto* row = new QWidget(m_body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(d::label(target.name + QStringLiteral(" (") + target.code + QLatin1Char(')'), row, 0,
                                 QFont::Medium));
        text->addWidget(d::label(transferTargetBalanceLine(target), row, 12, -1, balance));
        line->addLayout(text, 1);
        auto* block = new QWidget(row);
        block->setFixedWidth(320);
        auto* grid = new QGridLayout(block);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(2);
        grid->addWidget(caption, 0, 0);
        grid->addWidget(field, 1, 0);
        grid->addWidget(button, 1, 1);
        grid->addWidget(error, 2, 0, 1, 2);
        grid->setColumnStretch(0, 1);
        line->addWidget(block);
        card = row;
    }
    card->setProperty("vkCode", target.code);
    return card;
}

QStringList InventoryTransferTargetDialog::visibleCodes() const {
    return inventory_transfer_dialogs_detail::visible(m_cards);
}

void InventoryTransferTargetDialog::refilter() {
    // filteredTargets keeps the targets' order, so one pass matches them.
    inventory_transfer_dialogs_detail::showKept(m_targets, filteredTargets(m_targets, m_search->text()),
                                                m_cards, m_dividers, m_body);
}

// Checks the typed quantity against the source's balance and either closes the dialog with a
// result or shows the reason and stays open. The item of the clicked card is returned, while the
// text comes from the field shared by its code.
void InventoryTransferTargetDialog::transfer(const InventoryItem& target) {
    QLineEdit* field = m_fields.value(target.code);
    QLabel* error = m_errors.value(target.code);
    if (!field || !error) return;
    const TransferQuantityCheck check = checkTransferQuantity(field->text(), m_source.quantity);
    // Every card of the code shows the same message, so it is seen on whichever one the user
    // clicked.
    QList<QLabel*> errors = m_twinErrors.values(target.code);
    errors.prepend(error);
    if (!check.quantity) {
        for (QLabel* e : errors) {
            e->setText(check.error);
            e->show();
        }
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QLabel* e : errors) {
        e->clear();
        e->hide();
    }
    // Set before accept(), which finishes the dialog and lets the waiting flow read the result.
    // Closing in another way leaves it empty, which the flow returns as no choice.
    m_result = TransferParams{target, *check.quantity};
    accept();
}

// --- Source dialog -----------------------------------------------------------------------------------

InventoryTransferSourceDialog::InventoryTransferSourceDialog(QList<InventoryItem> candidates, bool narrow,
                                                             QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_candidates(std::move(candidates)) {
    closeWithOwner(this, parent);
    namespace d = inventory_transfer_dialogs_detail;
    setObjectName(QStringLiteral("inventoryTransferSourceDialog"));
    setWindowTitle(QStringLiteral("Selecionar material de origem"));
    setModal(true);
    d::sizeDialog(this, parent, narrow, QSize(640, 460), 0.72);
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(d::label(QStringLiteral("Selecionar material de origem"), this, 18, QFont::Bold));

    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("transferInfoBox"));
    QColor tint = scheme.secondaryContainer;
    tint.setAlphaF(0.55);
    info->setStyleSheet(
        QStringLiteral("QFrame#transferInfoBox { background: %1; border-radius: 10px; }").arg(d::css(tint)));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    auto* icon = new QLabel(info);
    icon->setPixmap(appIconPixmap(AppIcon::info, scheme.onSecondaryContainer, 20, devicePixelRatioF()));
    QLabel* how =
        d::label(QStringLiteral("Como funciona a transferência\n"
                                "1) Escolha o material de origem (com saldo).\n"
                                "2) Depois escolha o material de destino e a quantidade.\n"
                                "3) O estoque sai da origem e entra no destino na mesma quantidade.\n"
                                "4) O custo médio acompanha a quantidade transferida."),
                 info, 12, -1, scheme.onSecondaryContainer);
    how->setObjectName(QStringLiteral("transferHowItWorks"));
    infoRow->addWidget(icon, 0, Qt::AlignTop);
    infoRow->addWidget(how, 1);
    column->addWidget(info);

    m_search = d::searchField(QStringLiteral("Buscar material de origem"),
                              QStringLiteral("transferSourceSearch"), this);
    column->addWidget(m_search);
    m_body = new QStackedWidget(this);
    m_empty = d::label(QStringLiteral("Nenhum material de origem encontrado."), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    d::fillCardList(
        m_body, m_empty, narrow, static_cast<int>(m_candidates.size()),
        [this, narrow](int i) { return buildTransferSourceCard(narrow, m_candidates[i]); }, m_cards,
        m_dividers);
    column->addWidget(m_body, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("transferSourceCancel"));
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
    refilter();
    m_search->setFocus(Qt::OtherFocusReason);
}

// Picking a source needs no input, so the button alone ends the dialog: it stores the item and
// accepts. The card comes as a stacked frame or a wide row, as in the target dialog.
QWidget* InventoryTransferSourceDialog::buildTransferSourceCard(bool narrow, const InventoryItem& item) {
    namespace d = inventory_transfer_dialogs_detail;
    const AppColorScheme scheme = themeOf(this).colors;
    auto* button = new QPushButton(QStringLiteral("Selecionar"));
    button->setObjectName(QStringLiteral("transferSelect"));
    button->setProperty("vkVariant", QStringLiteral("tonal"));
    button->setAutoDefault(false);
    // Only the first button of a code is registered. Further cards with that code still work,
    // since each button is connected to its own item.
    if (!m_buttons.contains(item.code)) m_buttons.insert(item.code, button);
    const InventoryItem chosen = item;
    connect(button, &QPushButton::clicked, this, [this, chosen] {
        m_result = chosen;
        accept();
    });
    QWidget* card = nullptr;
    if (narrow) {
        QVBoxLayout* column = nullptr;
        QFrame* frame = d::narrowCard(item, m_body, &column);
        // The colour is asked for a quantity of 1, not for this item's own, so all narrow cards
        // show the colour of a positive balance.
        column->addWidget(
            d::label(QStringLiteral("Saldo: ") + formatQuantityWithUnit(item.unit, item.quantity), frame, 0,
                     QFont::DemiBold, transferBalanceColor(1)));
        column->addWidget(button);
        card = frame;
    } else {
        auto* row = new QWidget(m_body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(
            d::label(item.name + QStringLiteral(" (") + item.code + QLatin1Char(')'), row, 0, QFont::Medium));
        text->addWidget(
            d::label(QStringLiteral("Saldo disponível: ") + formatQuantityWithUnit(item.unit, item.quantity),
                     row, 12, -1, scheme.onSurfaceVariant));
        line->addLayout(text, 1);
        line->addWidget(button);
        card = row;
    }
    card->setProperty("vkCode", item.code);
    return card;
}

QStringList InventoryTransferSourceDialog::visibleCodes() const {
    return inventory_transfer_dialogs_detail::visible(m_cards);
}

void InventoryTransferSourceDialog::refilter() {
    inventory_transfer_dialogs_detail::showKept(m_candidates, filteredTargets(m_candidates, m_search->text()),
                                                m_cards, m_dividers, m_body);
}

// --- Flow --------------------------------------------------------------------------------------------

InventoryTransferFlow::InventoryTransferFlow(InventoryScreen& screen) : QObject(&screen), m_screen(screen) {
    setObjectName(QStringLiteral("inventoryTransferFlow"));
    // The flow passes itself both to be asked for the user's answers and as the QObject parent, so
    // the controller dies with the flow and the flow with the screen. The data source is
    // dereferenced and must be set before the first transfer.
    m_controller = new InventoryTransferController(screen.controller(), *screen.dataSource(), *this, this);
}

// Gives one flow per screen. The first call creates it as a child of the screen, so later calls
// find it there and reuse its controller. Only direct children are searched, so a flow deeper in
// the widget tree is not picked up.
InventoryTransferFlow& InventoryTransferFlow::of(InventoryScreen& screen) {
    if (auto* flow = screen.findChild<InventoryTransferFlow*>(QString(), Qt::FindDirectChildrenOnly))
        return *flow;
    return *new InventoryTransferFlow(screen);
}

// Measured on the whole window, and anew for each dialog; an open dialog keeps the form it was
// built with. A width equal to kNarrowWidth counts as wide.
bool InventoryTransferFlow::narrow() const {
    const QWidget* window = m_screen.window();
    return (window ? window->width() : m_screen.width()) < InventoryScreen::kNarrowWidth;
}

// A plain function, not a coroutine: it calls the owned version and lets the result convert to
// QCoro::Task. The target and authorisation questions are split in the same way.
QCoro::Task<std::optional<InventoryItem>> InventoryTransferFlow::chooseTransferSource(
    QList<InventoryItem> candidates) {
    return chooseTransferSourceOwned(std::move(candidates));
}

OwnedTask<std::optional<InventoryItem>> InventoryTransferFlow::chooseTransferSourceOwned(
    QList<InventoryItem> candidates) {
    // Watched through a QPointer, because the dialog is a child of the window and may be destroyed
    // while the coroutine waits.
    QPointer<InventoryTransferSourceDialog> dialog =
        new InventoryTransferSourceDialog(std::move(candidates), narrow(), &m_screen);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    // A dialog that was destroyed counts as no choice, the same as one that was cancelled.
    if (!dialog) co_return std::nullopt;
    const std::optional<InventoryItem> chosen = dialog->chosenSource();
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<TransferParams>> InventoryTransferFlow::chooseTransferTarget(
    InventoryItem source, QList<InventoryItem> targets) {
    return chooseTransferTargetOwned(std::move(source), std::move(targets));
}

OwnedTask<std::optional<TransferParams>> InventoryTransferFlow::chooseTransferTargetOwned(
    InventoryItem source, QList<InventoryItem> targets) {
    QPointer<InventoryTransferTargetDialog> dialog =
        new InventoryTransferTargetDialog(std::move(source), std::move(targets), narrow(), &m_screen);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    const std::optional<TransferParams> chosen = dialog->chosenTarget();
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<TransferCredentials>> InventoryTransferFlow::authorizeTransfer(
    Authorisation request) {
    return authorizeTransferOwned(std::move(request));
}

// Puts user and password fields into a confirm dialog and returns the pair as typed, or nothing
// when the dialog is cancelled or destroyed. The request supplies the message, the login to start
// from and an optional unit warning shown above the fields.
OwnedTask<std::optional<TransferCredentials>> InventoryTransferFlow::authorizeTransferOwned(
    Authorisation request) {
    namespace d = inventory_transfer_dialogs_detail;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (request.unitWarning) {
        QLabel* warning = d::label(*request.unitWarning, box, 0, QFont::DemiBold, VarkenDialog::errorColor());
        warning->setObjectName(QStringLiteral("transferUnitWarning"));
        column->addWidget(warning);
    }
    QLabel* userCaption = form_parts::caption(QStringLiteral("Usuário"), box);
    auto* user = new QLineEdit(request.login, box);
    user->setObjectName(QStringLiteral("transferUser"));
    user->setAccessibleName(QStringLiteral("Usuário"));
    userCaption->setBuddy(user);
    QLabel* passwordCaption = form_parts::caption(QStringLiteral("Senha"), box);
    auto* password = new QLineEdit(box);
    password->setObjectName(QStringLiteral("transferPassword"));
    password->setAccessibleName(QStringLiteral("Senha"));
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    passwordCaption->setBuddy(password);
    column->addWidget(userCaption);
    column->addWidget(user);
    column->addWidget(passwordCaption);
    column->addWidget(password);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Autorizar transferência");
    options.message = request.text;
    options.details = box;
    // Only the confirm action carries the value ok. Cancel has an invalid QVariant, whose string
    // is empty, so the handler below does not take it for a confirmation.
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Confirmar"), QStringLiteral("ok"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, &m_screen);
    dialog->setObjectName(QStringLiteral("inventoryTransferAuthDialog"));
    dialog->setBarrierDismissible(false);
    // Shared between the handler, which is handed to the dialog, and this coroutine. Either can go
    // first, and a reference to a local of the coroutine could then dangle. It starts as an empty
    // optional, so every way out but Confirmar returns nothing.
    auto confirmed = std::make_shared<std::optional<TransferCredentials>>();
    VarkenDialog* raw = dialog.data();
    // The order matters: the password is copied first, then cleared from the field, and closeWith
    // comes last because it ends the wait below.
    dialog->setActionHandler([raw, user, password, confirmed](const VarkenDialogAction& chosen) {
        if (chosen.value.toString() == QLatin1String("ok"))
            *confirmed = TransferCredentials{user->text(), password->text()};
        // Nothing typed stays in the dialog once it is answered.
        password->clear();
        raw->closeWith(chosen);
    });
    // Enter in the password field goes through the confirm button and so through the same handler.
    // The button is looked up by its caption, which must match the one in options.actions.
    connect(password, &QLineEdit::returnPressed, raw, [raw] {
        if (QPushButton* ok = raw->actionButton(QStringLiteral("Confirmar"))) ok->click();
    });
    dialog->open();
    // The cursor starts on the first thing left to fill in: the user when the login is blank or
    // only spaces, otherwise the password.
    if (request.login.trimmed().isEmpty())
        user->setFocus(Qt::OtherFocusReason);
    else
        password->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return std::nullopt;
    dialog->deleteLater();
    co_return *confirmed;
}

void InventoryTransferFlow::showTransferMessage(const QString& text) {
    m_screen.showMessage(text);
}

}  // namespace vk
