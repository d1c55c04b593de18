/*
 * Shows the dialogs in which the user edits catalogue prices, and hands the typed text back to the
 * price editor. A screen hook fetches the CataloguePriceDialogs object of the screen's controller
 * and starts an editor task; the editor holds that object as its prompts. Each edit prompt builds
 * a CataloguePriceDialog, adds fields, sets the checks, opens it and waits for it to finish. An
 * empty optional means nothing is to be saved, whether the user cancelled or the screen or dialog
 * is gone. Prices leave here as text; rules and parsing are left to the check classes.
 */
#include "presentation/features/materials/view/catalogue_price_dialogs.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace catalogue_price_dialogs_detail {

QLineEdit* priceEdit(const QString& caption, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setAccessibleName(caption);
    field->setValidator(currencyInputFormatters(field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// Moves the field into a new row widget, which owns it from then on. The caller's pointer stays
// good for as long as that row lives.
QWidget* prefixed(QLineEdit* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("R$"), row));
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

}  // namespace catalogue_price_dialogs_detail

// Builds the fixed frame: heading, body, error line and buttons. The body starts empty and is
// filled through addPriceField and addRow. The dialog's Qt parent is the window around the given
// widget, while closeWithOwner receives the widget itself.
CataloguePriceDialog::CataloguePriceDialog(const QString& title, int contentWidth, bool compact,
                                           QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("cataloguePriceDialog"));
    setWindowTitle(title);
    setModal(true);
    const QMargins content = MaterialsScreen::dialogContentPadding(compact);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(content);
    root->setSpacing(10);
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setBold(true);
    heading->setFont(font);
    root->addWidget(heading);
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(14);
    // On a compact screen the width is left free, because a fixed minimum such as 420 could be
    // wider than the window.
    if (!compact) m_body->setMinimumWidth(contentWidth);
    root->addWidget(m_body, 1);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("cataloguePriceError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    m_error->hide();
    root->addWidget(m_error);
    auto* actions = new QHBoxLayout;
    // Kept so that addAction can later insert buttons into this row.
    m_actions = actions;
    actions->setContentsMargins(MaterialsScreen::dialogActionsPadding(compact));
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    // Push buttons in a QDialog are auto-default; with that off, Enter goes to "Salvar", the
    // default button, and does not trigger "Cancelar".
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Salvar"), this);
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setDefault(true);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    root->addLayout(actions);
    connect(m_save, &QPushButton::clicked, this, &CataloguePriceDialog::trySave);
    connect(m_cancel, &QPushButton::clicked, this, &CataloguePriceDialog::tryCancel);
}

// Adds a captioned field that takes part in the live check. The returned field belongs to the
// dialog, so callers must not use it once the dialog is deleted.
QLineEdit* CataloguePriceDialog::addPriceField(const QString& caption, const QString& text) {
    namespace d = catalogue_price_dialogs_detail;
    auto* label = new QLabel(caption, m_body);
    QLineEdit* field = d::priceEdit(caption, text, m_body);
    label->setBuddy(field);
    auto* box = new QWidget(m_body);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(d::prefixed(field, box));
    m_body->layout()->addWidget(box);
    decoracaoCampoMateriais(field, this);
    // Connected after the starting text is set, so that text triggers no check; a prompt that
    // wants one at opening calls recheck itself.
    connect(field, &QLineEdit::textChanged, this, &CataloguePriceDialog::recheck);
    // Tested before the append below, so just the first field added takes the focus.
    if (m_fields.isEmpty()) field->setFocus();
    m_fields.append(field);
    return field;
}

// Takes ownership of the row and puts it under what the body already holds. Fields inside it are
// not added to m_fields and do not trigger recheck.
void CataloguePriceDialog::addRow(QWidget* row) {
    row->setParent(m_body);
    m_body->layout()->addWidget(row);
}

QPushButton* CataloguePriceDialog::addAction(const QString& label) {
    auto* button = new QPushButton(label, this);
    button->setAutoDefault(false);
    button->setProperty("vkButton", QStringLiteral("tonal"));
    // Inserting at the current place of "Salvar" keeps it last, and several added buttons stay in
    // the order they were added.
    m_actions->insertWidget(m_actions->indexOf(m_save), button);
    return button;
}

// Only stores the two functions and runs neither. Without a check saving always passes; without a
// dirty test cancelling never asks.
void CataloguePriceDialog::setChecks(Check check, Dirty dirty) {
    m_check = std::move(check);
    m_dirty = std::move(dirty);
}

// Whether the label shows depends on the optional holding a value, not on its text. trySave reads
// that visibility as its verdict, so the two must stay in step.
void CataloguePriceDialog::recheck() {
    const std::optional<QString> error = m_check ? m_check() : std::nullopt;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void CataloguePriceDialog::trySave() {
    // Checked again here because fields added through addRow have not run the check while the user
    // typed.
    recheck();
    if (m_error->isVisible()) return;
    accept();
}

void CataloguePriceDialog::showEvent(QShowEvent* event) {
    // The buttons are made before the fields the screen adds: Tab goes in reading order.
    chainTabsInReadingOrder(this);
    QDialog::showEvent(event);
}

// QDialog sends Escape and the window's close button here, so they ask about unsaved edits just as
// "Cancelar" does. Accepting does not pass this way.
void CataloguePriceDialog::reject() {
    tryCancel();
}

void CataloguePriceDialog::tryCancel() {
    // One question at a time: a second Escape while it is open would otherwise stack another on
    // top.
    if (m_asking) return;
    if (!m_dirty || !m_dirty()) {
        // Named with its class on purpose: a plain reject() would call the override, which leads
        // straight back to this method.
        QDialog::reject();
        return;
    }
    m_asking = true;
    // The answer comes later, and the dialog may have been destroyed by then, for example together
    // with its window. The weak pointer lets the callback notice that.
    const QPointer<CataloguePriceDialog> self(this);
    spawn(this, confirmDiscardUnsavedPriceChanges(this), [self](bool discard) {
        if (!self) return;
        // Cleared on either answer, so after "Voltar" a later cancel asks again.
        self->m_asking = false;
        if (discard) self->QDialog::reject();
    });
}

QLineEdit* createPriceField(const QString& caption, const QString& text, QWidget* parent) {
    return catalogue_price_dialogs_detail::priceEdit(caption, text, parent);
}

QWidget* withCurrencyPrefix(QLineEdit* field, QWidget* parent) {
    return catalogue_price_dialogs_detail::prefixed(field, parent);
}

// Only asks; closing the dialog that holds the edits is left to the caller.
OwnedTask<bool> confirmDiscardUnsavedPriceChanges(QWidget* context) {
    const bool discard = co_await showConfirmActionDialog(
        context, QStringLiteral("Cancelar alterações?"),
        QStringLiteral("Há alterações de preço não salvas. Deseja realmente cancelar?"),
        QStringLiteral("Sim, cancelar"), QStringLiteral("Voltar"), true);
    co_return discard;
}

// The parent is the controller, not the screen, so this object can outlive the screen. That is why
// m_screen is a weak pointer and is tested before each prompt uses it.
CataloguePriceDialogs::CataloguePriceDialogs(MaterialsScreen& screen)
    : QObject(&screen.controller()), m_screen(&screen) {
    // The lookup in of() finds the object by this name, so both strings must match.
    setObjectName(QStringLiteral("cataloguePriceDialogs"));
    m_editor = new CataloguePriceEditor(screen.dataSource(), screen.controller(), *this, this);
}

// Gives one object per controller, created on first use. The constructor hands it to the
// controller as a child, so the bare new has an owner and the next call finds it.
CataloguePriceDialogs& CataloguePriceDialogs::of(MaterialsScreen& screen) {
    if (auto* existing = screen.controller().findChild<CataloguePriceDialogs*>(
            QStringLiteral("cataloguePriceDialogs"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new CataloguePriceDialogs(screen);
}

QCoro::Task<std::optional<QString>> CataloguePriceDialogs::editSalePrice(MaterialItem arg0,
                                                                         double referencePurchase,
                                                                         double currentSale) {
    return editSalePriceOwned(std::move(arg0), referencePurchase, currentSale);
}

// Does the work behind editSalePrice. The material is accepted but not used, as the dialog needs
// only the two prices. The result is the raw text of the field.
OwnedTask<std::optional<QString>> CataloguePriceDialogs::editSalePriceOwned(MaterialItem,
                                                                            double referencePurchase,
                                                                            double currentSale) {
    if (!m_screen) co_return std::nullopt;
    // A weak pointer, since the dialog may be destroyed while this coroutine is suspended at the
    // co_await below.
    QPointer<CataloguePriceDialog> dialog = new CataloguePriceDialog(
        QStringLiteral("Editar valor de venda"), 360, m_screen->isCompactDialog(), m_screen);
    QLineEdit* field =
        dialog->addPriceField(QStringLiteral("Valor"), MaterialPriceRules::fieldText(currentSale));
    // The field pointer is captured plainly: the dialog owns both the field and these functions.
    // currentSale is the starting value that the dirty test compares against.
    dialog->setChecks(
        [field, referencePurchase, currentSale] {
            return CataloguePriceChecks::saleDialogError(field->text(), referencePurchase, currentSale);
        },
        [field, currentSale] {
            return CataloguePriceChecks::saleDialogHasChanges(field->text(), currentSale);
        });
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> typed;
    // The order matters: the field dies with its dialog, so the text is read only after the dialog
    // is known to exist.
    if (finished && dialog && dialog->result() == QDialog::Accepted) typed = field->text();
    // Closing a QDialog only hides it by default, so it has to be deleted here after the text was
    // copied out.
    if (dialog) dialog->deleteLater();
    co_return typed;
}

QCoro::Task<std::optional<std::pair<QString, QString>>> CataloguePriceDialogs::alterPrices(
    MaterialItem arg0, double startPurchase, double startSale) {
    return alterPricesOwned(std::move(arg0), startPurchase, startSale);
}

// Works like the single price prompt, but with two fields under one check. An edit in either field
// runs the check on both, so correcting the purchase price can clear an error that concerns the
// sale price. The pair holds purchase first, then sale.
OwnedTask<std::optional<std::pair<QString, QString>>> CataloguePriceDialogs::alterPricesOwned(
    MaterialItem, double startPurchase, double startSale) {
    if (!m_screen) co_return std::nullopt;
    QPointer<CataloguePriceDialog> dialog = new CataloguePriceDialog(QStringLiteral("Alterar preços"), 420,
                                                                     m_screen->isCompactDialog(), m_screen);
    QLineEdit* purchase = dialog->addPriceField(QStringLiteral("Valor de compra"),
                                                MaterialPriceRules::fieldText(startPurchase));
    QLineEdit* sale =
        dialog->addPriceField(QStringLiteral("Valor de venda"), MaterialPriceRules::fieldText(startSale));
    dialog->setChecks(
        [=] {
            return CataloguePriceChecks::pricesDialogError(purchase->text(), sale->text(), startPurchase,
                                                           startSale);
        },
        [=] {
            return CataloguePriceChecks::pricesDialogHasChanges(purchase->text(), sale->text(), startPurchase,
                                                                startSale);
        });
    // A purchase price already above the sale price shows its error from the start.
    dialog->recheck();
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<std::pair<QString, QString>> typed;
    if (finished && dialog && dialog->result() == QDialog::Accepted)
        typed = std::make_pair(purchase->text(), sale->text());
    if (dialog) dialog->deleteLater();
    co_return typed;
}

QCoro::Task<std::optional<QList<CataloguePriceChecks::SaleRow>>> CataloguePriceDialogs::editSalePrices(
    QList<CataloguePriceChecks::SaleRow> rows) {
    return editSalePricesOwned(std::move(rows));
}

// Edits many sale prices in one scrolling list and returns all rows, changed or not, with their
// current text. The fields are built here and not through addPriceField, so typing runs no check,
// and an error shown by "Salvar" stays until the next "Salvar".
OwnedTask<std::optional<QList<CataloguePriceChecks::SaleRow>>> CataloguePriceDialogs::editSalePricesOwned(
    QList<CataloguePriceChecks::SaleRow> rows) {
    if (!m_screen) co_return std::nullopt;
    // Ends an edit still in progress on the screen, since a line edit that loses the focus emits
    // editingFinished.
    if (QWidget* focused = m_screen->focusWidget()) focused->clearFocus();
    const bool compact = m_screen->isCompactDialog();
    QPointer<CataloguePriceDialog> dialog =
        new CataloguePriceDialog(QStringLiteral("Editar venda"), 560, compact, m_screen);
    auto* hint = new QLabel(
        QStringLiteral("Altere os preços de venda desejados e clique em Salvar para atualizar em lote."));
    hint->setWordWrap(true);
    dialog->addRow(hint);
    // Made without a parent, like the hint above; addRow gives both to the dialog's body.
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QList<QLineEdit*> fields;
    for (const CataloguePriceChecks::SaleRow& row : rows) {
        auto* line = new QWidget(list);
        // Compact screens put the field under the material's name; otherwise both share one line,
        // with the field box fixed at 160 so the prices line up.
        auto* layout = new QBoxLayout(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(row.material.code + QStringLiteral(" - ") + row.material.name, line);
        // Plain text keeps a name that contains markup characters from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(0);
        // The label's own width is ignored, so a long name is cut short and does not widen the
        // list.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(label, 1);
        QLineEdit* field = catalogue_price_dialogs_detail::priceEdit(QStringLiteral("Venda"), row.text, line);
        field->setPlaceholderText(QStringLiteral("Venda"));
        decoracaoCampoMateriais(field, m_screen);
        QWidget* box = catalogue_price_dialogs_detail::prefixed(field, line);
        if (!compact) box->setFixedWidth(160);
        layout->addWidget(box);
        column->addWidget(line);
        // Fields are collected in row order; the function below pairs row i with field i, so no
        // row may be skipped in this loop.
        fields.append(field);
    }
    column->addStretch();
    scroll->setWidget(list);
    dialog->addRow(scroll);
    // Builds a fresh copy of the original rows on each call and puts the typed texts in. The
    // starting rows are never altered, and the checks and the final result see the same data.
    const auto current = [rows, fields] {
        QList<CataloguePriceChecks::SaleRow> now = rows;
        for (int i = 0; i < now.size(); ++i) now[i].text = fields.at(i)->text();
        return now;
    };
    dialog->setChecks([current] { return CataloguePriceChecks::bulkError(current()); },
                      [current] { return CataloguePriceChecks::bulkHasChanges(current()); });
    const QSize window = m_screen->window()->size();
    const int width = std::min(window.width() - 32, compact ? window.width() - 32 : 760);
    // The height follows the window within bounds: a window 600 high gives 568, one 1000 high
    // gives 720, and one 200 high gives 240.
    const int height = std::clamp(window.height() - 32, 240, 720);
    // The lower bound wins for narrow windows: 300 wide leaves 268, which is raised to 280. A wide
    // window of 1024 allows 992 but is held to 760.
    dialog->resize(std::max(280, width), height);
    // The check runs on "Salvar" only; an untouched list opens without an error.
    dialog->errorLabel()->hide();
    dialog->open();
    // These fields bypass addPriceField and its focus rule, so the first one is focused here; an
    // empty list has none.
    if (!fields.isEmpty()) fields.first()->setFocus();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QList<CataloguePriceChecks::SaleRow>> edited;
    if (finished && dialog && dialog->result() == QDialog::Accepted) edited = current();
    if (dialog) dialog->deleteLater();
    co_return edited;
}

QCoro::Task<void> CataloguePriceDialogs::showSummary(QList<MaterialPriceChange> changes, QString title) {
    return showSummaryOwned(std::move(changes), std::move(title));
}

// Shows one card per changed price, with the label in bold over a line of kind, old price and new
// price. It uses the shared Varken dialog, as there is nothing to edit, check or discard. An empty
// list still opens the dialog, just without cards.
OwnedTask<void> CataloguePriceDialogs::showSummaryOwned(QList<MaterialPriceChange> changes, QString title) {
    if (!m_screen) co_return;
    const QColor tint(0xFF3B82F6);
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const MaterialPriceChange& change : changes) {
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(change.label, body);
        QFont bold = label->font();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
        lines->addWidget(new QLabel(change.kind + QStringLiteral(": ") + fmt::money(change.oldPrice) +
                                        QStringLiteral(" → ") + fmt::money(change.newPrice),
                                    body));
        column->addWidget(new VarkenDialogDetailCard(tint, body));
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = title;
    options.contextChip = MaterialPriceRules::countChip(changes.size());
    options.details = details;
    // Limits the height of the card area, so a bulk change of many prices does not stretch the
    // dialog without end.
    options.detailsMaxHeight = 280;
    options.accentColor = tint;
    options.primaryActionColor = tint;
    options.actions = {VarkenDialogAction{QStringLiteral("OK"), true, true, false}};
    co_await showVarkenDialog(m_screen, options, VarkenDialogPriority::normal);
}

// The message is dropped without notice when the screen is already gone.
void CataloguePriceDialogs::showMessage(const QString& text) {
    if (m_screen) m_screen->showMessage(text);
}

// The hooks capture nothing and get the screen on each call, so the dialogs object is created when
// a hook first runs and not at installation. Each one starts its editor task with spawn, tied to
// the dialogs object, and returns without waiting for the user.
void installCataloguePriceHooks(MaterialsScreenHooks& hooks) {
    hooks.editSalePrices = [](MaterialsScreen& screen) {
        CataloguePriceDialogs& dialogs = CataloguePriceDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().openEditSaleFromMaterials());
    };
    hooks.editCatalogPrice = [](MaterialsScreen& screen, const MaterialItem& material) {
        CataloguePriceDialogs& dialogs = CataloguePriceDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().showAlterPricesDialog(material));
    };
    hooks.editSalePrice = [](MaterialsScreen& screen, const MaterialItem& material) {
        CataloguePriceDialogs& dialogs = CataloguePriceDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().editDatabasePrice(material));
    };
}

}  // namespace vk
