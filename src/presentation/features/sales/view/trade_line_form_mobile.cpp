/*
 * Builds the material, quantity and money fields of a trade line and ties them to a line
 * controller, a live material search and, unless the quantity is typed, a scale helper. A material
 * reaches the derived form's applyMaterial from the type-ahead, the desk's hook or a resolved
 * text; startQuantityForMaterial then leads on to the weight, and Enter on the last money field to
 * submit. buildEntry has to run first, since the other methods use the widgets it makes. The
 * callbacks from shownTest, redrawCallback and serverPriceSink hold a QPointer, so they may
 * outlive the form.
 */
#include "presentation/features/sales/view/trade_line_form_mobile.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/controller/trade_line_form_controller.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/selected_material_image.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

TradeLineFormMobile::TradeLineFormMobile(QWidget* parent) : QWidget(parent) {}

void TradeLineFormMobile::buildEntry(EntrySetup setup) {
    m_lineController = setup.controller;
    m_hooks = setup.hooks;
    m_hub = setup.hub;
    m_resolveBalanca = std::move(setup.resolveBalanca);
    // placedFields reads this flag, so it has to be set before the first placeFields call further
    // down.
    m_priceShown = setup.priceShown;
    m_usesScale = setup.useScale;
    m_search = new MaterialLiveSearch(this);
    m_twoRowsBelowWidth = setup.twoRowsBelowWidth;

    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Material: the text and its focus first, reported to the desk.
    m_materialEdit = new QLineEdit;
    m_materialEdit->setObjectName(QStringLiteral("materialField"));
    m_materialEdit->installEventFilter(this);
    // The lambdas below copy this pointer instead of going through the form, so the controller has
    // to live as long as the type-ahead that calls them.
    TradeLineFormController* controller = m_lineController;
    MaterialLiveTypeahead::Options typeahead;
    typeahead.field = m_materialEdit;
    typeahead.fetch = [controller](QString query) {
        return controller->fetchMaterialsLive(std::move(query));
    };
    typeahead.localMaterials = controller->catalogue();
    typeahead.onSelected = [this](const MaterialItem& m) { applyMaterial(m); };
    typeahead.onChanged = [this](const QString& text) { handleMaterialChanged(text); };
    typeahead.onSubmitted = [this](const QString& text) { handleMaterialFieldSubmitted(text); };
    QWidget* parent = parentWidget();
    const int windowHeight = parent && parent->window() ? parent->window()->height() : 0;
    // 35 % of the window's height, but at least 240: a window 1000 high gives 350, one 600 high
    // gives 210 and so 240. Without a parent the height counts as 0 and 240 holds as well.
    typeahead.panelHeightFallback = std::max(240, static_cast<int>(windowHeight * 0.35));
    typeahead.subtitle = [controller](const MaterialItem& m) -> std::optional<QString> {
        return controller->suggestionSubtitle(m);
    };
    // The type-ahead drives the field from outside the row; made before the field's decoration,
    // it goes before the field when the form is destroyed.
    m_typeahead = new MaterialLiveTypeahead(std::move(typeahead), this);
    // It is a child of the form but sits in no layout, so left visible it would lie over the
    // form's top left corner.
    m_typeahead->hide();
    m_materialDecoration = decoracaoCampoOperacao(m_materialEdit, QStringLiteral("Material"));

    // Quantidade.
    m_quantityEdit = new QLineEdit;
    BalancaQuantityField::Options quantity;
    quantity.field = m_quantityEdit;
    quantity.validator = std::move(setup.quantityValidator);
    quantity.textInputAction = setup.quantityInputAction;
    quantity.inputFormatters = quantityInputFormatters(this);
    quantity.onAtualizar = [this] { redraw(); };
    // The callback is moved into the lambda because setup ends with this method; a form that gave
    // none gets an Enter that does nothing here.
    quantity.onSubmitted = [onSubmitted = std::move(setup.onQuantitySubmitted)](const QString&) {
        if (onSubmitted) onSubmitted();
    };
    m_quantity = new BalancaQuantityField(std::move(quantity));
    // F6 wherever the keys are while the form shows takes them to "Quantidade" and does there
    // what F6 does (reads the scale, or lets the weight be typed): the weight never waits for a
    // click on the field.
    auto* scaleKey = new QShortcut(QKeySequence(Qt::Key_F6), this);
    // Qt skips the shortcuts of hidden widgets, so forms on different tabs of one window can each
    // hold F6. Two of them visible at once would make the key ambiguous, and neither would get
    // activated().
    scaleKey->setContext(Qt::WindowShortcut);
    connect(scaleKey, &QShortcut::activated, m_quantity, &BalancaQuantityField::teclaF6);

    // Valor unitário (or the form's own label).
    m_priceEdit = new QLineEdit;
    m_priceEdit->setObjectName(QStringLiteral("valorUnitarioField"));
    m_priceEdit->setValidator(currencyInputFormatters(m_priceEdit));
    if (!setup.priceEditable) m_priceEdit->setEnabled(false);
    // The filter sees Enter whatever the field holds, while QLineEdit emits returnPressed only for
    // text its validator accepts.
    m_priceEdit->installEventFilter(this);
    m_priceDecoration = decoracaoCampoOperacao(m_priceEdit, setup.priceLabel);
    // A price the server could not give is said by the price field, which keeps what it had.
    connect(controller, &TradeLineFormController::serverPriceFailed, this, [this](const QString& message) {
        m_priceDecoration->setValidationMessage(message);
        redraw();
    });
    if (setup.secondPriceLabel) {
        m_secondPriceEdit = new QLineEdit;
        m_secondPriceEdit->setObjectName(QStringLiteral("segundoValorField"));
        m_secondPriceEdit->setValidator(currencyInputFormatters(m_secondPriceEdit));
        m_secondPriceEdit->installEventFilter(this);
        m_secondPriceDecoration = decoracaoCampoOperacao(m_secondPriceEdit, *setup.secondPriceLabel);
    }
    // Laid out again whenever the form's width changes how many fields a row holds: at a large
    // scale a quarter of the entry column is narrower than a weight or a price.
    m_fieldGrid = new QGridLayout;
    m_fieldGrid->setHorizontalSpacing(setup.fieldSpacing);
    m_fieldGrid->setVerticalSpacing(8);
    // placeFields leaves a hidden price out of the grid, so nothing else would make it a child of
    // the form and destroy it with the form. The field has to exist all the same: resetEntry and
    // loadLine write to it.
    if (!m_priceShown) {
        m_priceDecoration->setParent(this);
        m_priceDecoration->hide();
    }
    // placeFields cuts the 4 down to the fields there are: material, quantity and one price give
    // three on a row. This is only a first guess, which resizeEvent corrects once the real width
    // is known.
    placeFields(m_priceShown || m_secondPriceDecoration ? 4 : 2);
    column->addLayout(m_fieldGrid);

    m_imageHost = new QVBoxLayout;
    m_imageHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_imageHost);
    column->addStretch(1);

    if (SalesController* sales = setup.sales) {
        connect(sales, &SalesController::stateChanged, this,
                [this] { m_typeahead->setLocalMaterials(m_lineController->catalogue()); });
    }
    connect(m_lineController, &TradeLineFormController::stateChanged, this,
            &TradeLineFormMobile::refreshMaterialImage);

    // The destructor unregisters this setter under the same key, the form itself. A form that is
    // not shown logs the call and leaves the material alone, so a push from the desk does not
    // change a line on a hidden tab.
    if (m_hooks) {
        QPointer<TradeLineFormMobile> self(this);
        m_hooks->registerMaterialSetter(this, [self](const MaterialItem& material) {
            if (!self) return;
            self->logMaterialSetterCall(material);
            if (!self->isShown()) return;
            self->applyMaterial(material);
            if (self->m_hooks) self->m_hooks->handleMaterialInput(QString());
        });
    }
    // Without the scale m_helper stays null, which makes the other methods skip their scale steps,
    // and the form counts as ready at once.
    if (setup.useScale)
        iniciarBalancaQuantidadeHelper();
    else
        m_balancaReady = true;
}

namespace trade_line_form_mobile_detail {

// The width a field needs for `widest` whole: its frame, margins and the icons inside it (the
// text Qt sizes it for aside), the value, and room for a mark at its end (the scale's).
int widthForValue(const QLineEdit* field, const QString& widest, bool markAtEnd) {
    const QFontMetrics metrics(field->font());
    // QLineEdit's size hint makes room for 17 letters x, so taking them off leaves the frame,
    // margins and icons. With a hint of 150 and an x 7 wide that is 150 - 119 = 31; a value 60
    // wide without a mark then needs 31 + 60 + 4 = 95.
    const int chrome = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    const int mark =
        markAtEnd ? field->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, field) + 8 : 0;
    return chrome + metrics.horizontalAdvance(widest) + mark + 4;
}

}  // namespace trade_line_form_mobile_detail

QList<QWidget*> TradeLineFormMobile::placedFields() const {
    QList<QWidget*> fields{m_materialDecoration, m_quantity};
    if (m_priceShown) fields.append(m_priceDecoration);
    if (m_secondPriceDecoration) fields.append(m_secondPriceDecoration);
    return fields;
}

// One field a row counts too: with three fields, 3 a row gives false while 2 or 1 gives true.
bool TradeLineFormMobile::fieldsOnTwoRows() const {
    return m_perRow < static_cast<int>(placedFields().size());
}

int TradeLineFormMobile::fieldsPerRow(int width) const {
    namespace d = trade_line_form_mobile_detail;
    const QList<QWidget*> fields = placedFields();
    // What each field needs: its caption whole, and the widest value it takes (five whole digits
    // of a weight or a price); the material twice a figure's.
    const int quantity =
        std::max(m_quantity->minimumSizeHint().width(),
                 d::widthForValue(m_quantityEdit, formatEditableQuantityDouble(99999.999), m_usesScale));
    const auto money = [](const OperationFieldDecoration* cell, const QLineEdit* field) {
        return std::max(cell->minimumSizeHint().width(),
                        d::widthForValue(field, formatEditableCurrencyDouble(99999.99), false));
    };
    // Same order as placedFields, because the check below gives index 0, the material, the double
    // share.
    QList<int> needs{std::max(m_materialDecoration->minimumSizeHint().width(), quantity), quantity};
    if (m_priceShown) needs.append(money(m_priceDecoration, m_priceEdit));
    if (m_secondPriceDecoration) needs.append(money(m_secondPriceDecoration, m_secondPriceEdit));
    const int spacing = m_fieldGrid->horizontalSpacing();
    const auto fits = [&](int perRow) {
        // On one row the material takes twice a figure's share; on more, the shares are equal.
        const bool oneRow = perRow == fields.size();
        const int shares = oneRow ? perRow + 1 : perRow;
        // Three fields in a width of 800 with a spacing of 16: one row has 4 shares of (800 - 32)
        // / 4 = 192, so the material gets 384 and the others 192 each. Two a row get (800 - 16) /
        // 2 = 392 each.
        const double share = double(width - spacing * (perRow - 1)) / shares;
        for (int i = 0; i < needs.size(); ++i) {
            const double room = share * (oneRow && i == 0 ? 2 : 1);
            if (needs[i] > room) return false;
        }
        return true;
    };
    const int all = static_cast<int>(fields.size());
    // The form's own width limit rules out only the single row. After that come two a row and then
    // one, so four fields go from 4 to 2 and are not tried as 3 and 1. One a row is the last
    // resort and is taken without a check.
    if (width >= m_twoRowsBelowWidth && fits(all)) return all;
    if (all >= 2 && fits(2)) return 2;
    return 1;
}

void TradeLineFormMobile::placeFields(int perRow) {
    const QList<QWidget*> fields = placedFields();
    // Keeps the divisor below at 1 or more, and turns a request for more fields than there are
    // into a single row.
    perRow = std::clamp(perRow, 1, static_cast<int>(fields.size()));
    m_perRow = perRow;
    // The same widgets are placed again right after, so they only leave the grid and are not
    // deleted.
    clearLayout(m_fieldGrid, ClearedWidgets::keep);
    // With two a row, field 2 goes to row 1, column 0 and field 3 to row 1, column 1.
    for (int i = 0; i < fields.size(); ++i)
        m_fieldGrid->addWidget(fields[i], i / perRow, i % perRow, Qt::AlignTop);
    // QGridLayout keeps a column's stretch after its widgets are gone. Without this reset, going
    // from four a row to two would leave columns 2 and 3 taking a share of the width. Four is the
    // highest number of fields placedFields can return.
    for (int c = 0; c < 4; ++c) m_fieldGrid->setColumnStretch(c, 0);
    if (perRow < fields.size()) {
        for (int c = 0; c < perRow; ++c) m_fieldGrid->setColumnStretch(c, 1);
    } else {
        // The material field twice as wide as each of the others.
        for (int c = 0; c < perRow; ++c) m_fieldGrid->setColumnStretch(c, c == 0 ? 2 : 1);
    }
}

void TradeLineFormMobile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize can come before buildEntry has made the grid.
    if (!m_fieldGrid) return;
    const int perRow = std::min(fieldsPerRow(width()), static_cast<int>(placedFields().size()));
    // The grid is rebuilt only when the count changes, not at each step while the window is
    // dragged.
    if (perRow != m_perRow) placeFields(perRow);
}

TradeLineFormMobile::~TradeLineFormMobile() {
    // The hooks may already be gone here; the QPointer is null then and there is nothing to
    // unregister from.
    if (m_hooks) m_hooks->unregisterMaterialSetter(this);
    if (m_search) m_search->dispose();
    if (m_helper) {
        // The child widgets are deleted after this body, so the quantity field can still be used.
        // It lets go of the helper first, and the disposal is started without the form as its
        // context, since the form is going away.
        m_quantity->setHelper(nullptr);
        vk::spawn(m_helper->dispose());
    }
}

// --- The tab's calls ----------------------------------------------------------------------------

void TradeLineFormMobile::focusMaterialField() {
    // Qt remembers a setFocus on a hidden widget and applies it when the widget is shown, so a
    // form on another tab would grab the focus later.
    if (!isShown()) return;
    m_materialEdit->setFocus(Qt::OtherFocusReason);
}

double TradeLineFormMobile::currentUnitPriceValue() const {
    return parseToDouble(m_priceEdit->text());
}

QString TradeLineFormMobile::currentMaterialText() const {
    return m_materialEdit->text().trimmed();
}

void TradeLineFormMobile::resetEntry() {
    m_materialEdit->clear();
    m_quantityEdit->clear();
    m_priceEdit->clear();
    if (m_secondPriceEdit) m_secondPriceEdit->clear();
    m_lineController->setEditingLineId(std::nullopt);
    m_lineController->forgetMaterial();
    // The helper holds a setter for the quantity text, so a reading left running could fill the
    // field just emptied.
    if (m_helper) m_helper->pararLeituraContinuaMaterial();
    redraw();
}

void TradeLineFormMobile::loadLine(const QString& id, const QString& materialName, double quantity,
                                   double unitPrice) {
    // The helper is restarted before the texts change, so a capture for the previous line does not
    // carry over into this one.
    if (m_helper) m_helper->reiniciarParaNovaCaptura();
    const bool scaleOnly = m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly;
    m_lineController->setEditingLineId(id);
    m_materialEdit->setText(materialName);
    // When only the scale may give the weight, the stored quantity is not shown: the field starts
    // empty and the line has to be weighed again. In the other modes it shows the stored quantity.
    m_quantityEdit->setText(scaleOnly ? QString() : formatEditableQuantityDouble(quantity));
    m_priceEdit->setText(formatEditableCurrencyDouble(unitPrice));
    // A name the catalogue does not know stays as text with no material chosen, and the method
    // ends before any capture or reading is started for it.
    const std::optional<MaterialItem> material = m_lineController->findInCatalogue(materialName);
    if (material)
        m_lineController->chooseMaterial(*material);
    else
        m_lineController->forgetMaterial();
    redraw();
    if (!material) return;
    if (scaleOnly) {
        focusQuantityIfNeeded();
        capturarBalancaAposSelecionarMaterial();
    } else if (m_helper) {
        m_helper->iniciarLeituraContinuaMaterial(shownTest(), redrawCallback());
    }
}

// --- Entry ---------------------------------------------------------------------------------------

bool TradeLineFormMobile::validateMaterialAndQuantity() {
    const std::optional<QString> material = requiredValidator(m_materialEdit->text());
    m_materialDecoration->setValidationMessage(material);
    bool valid = !material;
    // Checked even when the material has failed, so both fields show their messages at once. An
    // empty result for the material also clears its earlier message.
    if (!m_quantity->validate()) valid = false;
    return valid;
}

void TradeLineFormMobile::startQuantityForMaterial() {
    if (m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly) {
        // The focus is set before the capture because a finished capture may move it on to the
        // price; the other way round, this call could pull it back to the quantity.
        focusQuantityIfNeeded();
        capturarBalancaAposSelecionarMaterial();
    } else {
        if (m_helper) m_helper->iniciarLeituraContinuaMaterial(shownTest(), redrawCallback());
        focusQuantityIfNeeded();
    }
}

std::function<void(QString)> TradeLineFormMobile::serverPriceSink(QLineEdit* field) {
    QPointer<TradeLineFormMobile> self(this);
    // No field given means the main price field. Both pointers are guarded, since the server's
    // answer can come after the form or the field is gone.
    QPointer<QLineEdit> target(field ? field : m_priceEdit);
    return [self, target](const QString& price) {
        // An answer that comes while the form is hidden is dropped, not kept for later.
        if (!self || !target || !self->isShown()) return;
        target->setText(price);
        // A price that came answers an earlier lookup that could not be made.
        if (target == self->m_priceEdit) self->m_priceDecoration->setValidationMessage(std::nullopt);
        self->redraw();
    };
}

void TradeLineFormMobile::handleMaterialChanged(const QString& text) {
    // Runs when the text no longer stands for the chosen material. The material is forgotten, and
    // the capture and the reading started for it are stopped, so that its weight does not end up
    // on whatever is typed next.
    if (m_lineController->textLeavesSelection(text)) {
        m_lineController->forgetMaterial();
        redraw();
        if (m_helper) {
            m_helper->cancelarCapturaMaterial();
            m_helper->pararLeituraContinuaMaterial();
        }
    }
    // The desk hears of each change, whether or not the selection was left.
    if (m_hooks) m_hooks->handleMaterialInput(text);
}

void TradeLineFormMobile::resolveAndApply(const QString& typed) {
    spawn(this, resolveMaterialInput(typed), [this](std::optional<MaterialItem> material) {
        if (!isShown()) return;
        // When nothing matches, the focus goes back to the material field so the text can be
        // corrected.
        if (material)
            applyMaterial(*material);
        else
            focusMaterialField();
    });
}

// The text is taken by value because it is used again after the wait, when a reference to the
// caller's string might no longer be valid.
OwnedTask<std::optional<MaterialItem>> TradeLineFormMobile::resolveMaterialInput(QString text) {
    if (text.trimmed().isEmpty()) co_return std::nullopt;
    TradeLineFormController* controller = m_lineController;
    MaterialFetch fetch = [controller](QString query) {
        return controller->fetchMaterialsLive(std::move(query));
    };
    QPointer<MaterialLiveSearch> search(m_search);
    const QList<MaterialItem> results = co_await search->searchNow(fetch, text);
    // From the wait on, only locals are used, so this last step does not touch the form.
    co_return findMaterialByInput(results, text);
}

QCoro::Task<QList<MaterialItem>> TradeLineFormMobile::fetchMaterialsLive(QString query) {
    return m_lineController->fetchMaterialsLive(std::move(query));
}

// --- The scale -----------------------------------------------------------------------------------

void TradeLineFormMobile::capturarBalancaAposSelecionarMaterial() {
    // Callers need not check the mode: outside scaleOnly, or without a helper, this does nothing.
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::scaleOnly) return;
    spawn(this, m_helper->capturarPesoAoSelecionarMaterial(shownTest(), redrawCallback()),
          [this](bool captured) {
              if (!captured || !isShown()) return;
              // With a weight captured the entry goes on to the price, unless that field is hidden
              // or disabled; then the focus stays where it is, as it does when the capture fails.
              if (m_priceShown && m_priceEdit->isEnabled()) m_priceEdit->setFocus(Qt::OtherFocusReason);
          });
}

void TradeLineFormMobile::iniciarBalancaQuantidadeHelper() {
    if (!m_helper) {
        iniciarBalancaAposPreferencias();
        return;
    }
    // Replaces a running helper. The quantity field and m_helper let go of it first, so the form
    // acts as if it had no scale while the old one shuts down. The new one is made only after the
    // disposal has finished, which keeps two helpers from writing to the same field.
    QPointer<BalancaQuantidadeHelper> old = m_helper;
    m_quantity->setHelper(nullptr);
    m_helper = nullptr;
    spawn(this, old->dispose(), [this, old] {
        // Checked again because the old helper may have been deleted during the wait.
        if (old) old->deleteLater();
        iniciarBalancaAposPreferencias();
    });
}

void TradeLineFormMobile::iniciarBalancaAposPreferencias() {
    m_balancaReady = false;
    spawn(this, SalesMobileSpecialPreferences::ensureLoaded(), [this] {
        // A typed quantity gets no helper: m_helper stays null and the form is ready as soon as
        // the preferences are loaded.
        if (SalesMobileSpecialPreferences::quantityInputMode() == SalesQuantityInputMode::manual) {
            m_balancaReady = true;
            if (isShown()) redraw();
            return;
        }
        // The helper reads and writes the quantity through these two functions and formats
        // kilograms with the same function as loadLine, so a weighed and a loaded quantity look
        // alike.
        QLineEdit* edit = m_quantityEdit;
        auto* helper = new BalancaQuantidadeHelper(
            BalancaQuantidadeHelper::CampoQuantidade{[edit] { return edit->text(); },
                                                     [edit](const QString& text) { edit->setText(text); }},
            [](double kg) { return formatEditableQuantityDouble(kg); }, m_hub, m_resolveBalanca, this);
        // Set before the start, so a change reported while the helper starts is already drawn with
        // it. balancaHelper() therefore returns it during the start, while balancaReady() turns
        // true only when iniciar is done.
        m_helper = helper;
        m_quantity->setHelper(helper);
        spawn(this, helper->iniciar(redrawCallback()), [this] {
            m_balancaReady = true;
            redraw();
        });
    });
}

BalancaQuantidadeHelper::Ativo TradeLineFormMobile::shownTest() {
    // The test can be kept and asked at any later time; once the form is destroyed it answers
    // false.
    QPointer<TradeLineFormMobile> self(this);
    return [self] { return self && self->isShown(); };
}

BalancaQuantidadeHelper::OnMudanca TradeLineFormMobile::redrawCallback() {
    QPointer<TradeLineFormMobile> self(this);
    return [self] {
        if (self && self->isShown()) self->redraw();
    };
}

// --- Drawing and focus ---------------------------------------------------------------------------

void TradeLineFormMobile::redraw() {
    m_quantity->atualizar();
}

void TradeLineFormMobile::refreshMaterialImage() {
    const std::optional<MaterialItem>& material = m_lineController->state().selectedMaterial;
    // Runs on each state change of the line controller, so an unchanged material returns here and
    // the picture is not rebuilt while other state changes.
    if (material == m_imageMaterial) return;
    m_imageMaterial = material;
    // Deleting the widget also takes it out of the layout. The builder may return null for the new
    // material, and then the place under the fields stays empty.
    if (m_image) delete m_image.data();
    m_image = buildDesktopSelectedMaterialImage(this, material);
    if (m_image) m_imageHost->addWidget(m_image);
}

void TradeLineFormMobile::focusQuantityIfNeeded() {
    if (!m_quantityEdit->hasFocus()) m_quantityEdit->setFocus(Qt::OtherFocusReason);
}

bool TradeLineFormMobile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_materialEdit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Focus changes are only reported: the event still goes on to the field through the return
        // at the end.
        if (m_hooks) m_hooks->handleMaterialFocusChanged(event->type() == QEvent::FocusIn);
    } else if ((watched == m_priceEdit || (m_secondPriceEdit && watched == m_secondPriceEdit)) &&
               event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held Enter counts once, since its repeats are not handled here and go on to the field.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            if (watched == m_priceEdit && m_secondPriceEdit) {
                // The sale value comes next; only Enter there saves the line.
                m_secondPriceEdit->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // The guard decides whether and when the callback runs, so the form is checked again
            // before the line is saved.
            QPointer<TradeLineFormMobile> self(this);
            ScannerEnterGuard::runIfHumanEnter([self] {
                if (self) self->submit();
            });
            // The key is consumed even when the guard does not run the callback, so a scanner's
            // Enter ends here without saving the line or reaching the field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
