#include "presentation/features/sales/view/purchase_form_mobile.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"
#include "presentation/features/sales/widgets/selected_material_image.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

PurchaseFormMobile::PurchaseFormMobile(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("purchaseFormMobile"));

    PurchaseFormController::Services services;
    SalesController* sales = m_options.sales;
    if (sales) {
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        services.materials = &sales->dataSource();
    }
    services.priceMap = m_options.priceMap;
    services.canEditPrice = m_options.canEditPrice;
    services.restrictedMode = m_options.restrictedMode;
    services.canShowSuggestionPrice = m_options.canShowSuggestionPrice;
    services.moneyFormat = m_options.moneyFormat;
    m_controller = new PurchaseFormController(std::move(services), this);
    m_search = new MaterialLiveSearch(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);

    // Material: the text and its focus first, reported to the desk.
    m_materialEdit = new QLineEdit;
    m_materialEdit->setObjectName(QStringLiteral("materialField"));
    m_materialEdit->installEventFilter(this);
    PurchaseFormController* controller = m_controller;
    MaterialLiveTypeahead::Options typeahead;
    typeahead.field = m_materialEdit;
    typeahead.fetch = [controller](QString query) {
        return controller->fetchMaterialsLive(std::move(query));
    };
    typeahead.localMaterials = m_controller->catalogue();
    typeahead.onSelected = [this](const MaterialItem& m) { applyMaterial(m); };
    typeahead.onChanged = [this](const QString& text) { handleMaterialChanged(text); };
    typeahead.onSubmitted = [this](const QString& text) { handleMaterialFieldSubmitted(text); };
    const int windowHeight = parent && parent->window() ? parent->window()->height() : 0;
    typeahead.panelHeightFallback = std::max(240, static_cast<int>(windowHeight * 0.35));
    typeahead.subtitle = [controller](const MaterialItem& m) -> std::optional<QString> {
        return controller->suggestionSubtitle(m);
    };
    // The type-ahead drives the field from outside the row; made before the field's decoration,
    // it goes before the field when the form is destroyed.
    m_typeahead = new MaterialLiveTypeahead(std::move(typeahead), this);
    m_typeahead->hide();
    m_materialDecoration = decoracaoCampoOperacao(m_materialEdit, QStringLiteral("Material"));
    row->addWidget(m_materialDecoration, 2, Qt::AlignTop);

    // Quantidade.
    m_quantityEdit = new QLineEdit;
    BalancaQuantityField::Options quantity;
    quantity.field = m_quantityEdit;
    quantity.validator = [](const QString& text) { return positiveDoubleValidator(text); };
    quantity.textInputAction = m_options.canEditPrice ? TextInputAction::next : TextInputAction::done;
    quantity.inputFormatters = quantityInputFormatters(this);
    quantity.onAtualizar = [this] { redraw(); };
    quantity.onSubmitted = [this](const QString&) {
        if (m_options.canEditPrice && !m_options.restrictedMode) {
            m_priceEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
        submit();
    };
    m_quantity = new BalancaQuantityField(std::move(quantity));
    row->addWidget(m_quantity, 1, Qt::AlignTop);

    // Valor unitário: kept for its text in the restricted mode, never shown there.
    m_priceEdit = new QLineEdit;
    m_priceEdit->setObjectName(QStringLiteral("valorUnitarioField"));
    m_priceEdit->setValidator(currencyInputFormatters(m_priceEdit));
    m_priceEdit->setEnabled(m_options.canEditPrice);
    m_priceEdit->installEventFilter(this);
    m_priceDecoration = decoracaoCampoOperacao(m_priceEdit, QStringLiteral("Valor unitário"));
    if (m_options.restrictedMode) {
        m_priceDecoration->setParent(this);
        m_priceDecoration->hide();
    } else {
        row->addWidget(m_priceDecoration, 1, Qt::AlignTop);
    }
    column->addLayout(row);

    m_imageHost = new QVBoxLayout;
    m_imageHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_imageHost);
    column->addStretch(1);

    if (sales) {
        connect(sales, &SalesController::stateChanged, this,
                [this] { m_typeahead->setLocalMaterials(m_controller->catalogue()); });
    }
    connect(m_controller, &PurchaseFormController::stateChanged, this,
            &PurchaseFormMobile::refreshMaterialImage);

    if (m_options.hooks) {
        QPointer<PurchaseFormMobile> self(this);
        m_options.hooks->registerMaterialSetter(this, [self](const MaterialItem& material) {
            if (!self || !self->isShown()) return;
            qInfo().noquote() << "[PurchaseFormMobile] material recebido do atalho:" << material.name;
            self->applyMaterial(material);
            if (self->m_options.hooks) self->m_options.hooks->handleMaterialInput(QString());
        });
    }
    spawn(this, iniciarBalancaQuantidadeHelper());
}

PurchaseFormMobile::~PurchaseFormMobile() {
    if (m_options.hooks) m_options.hooks->unregisterMaterialSetter(this);
    m_search->dispose();
    if (m_helper) {
        m_quantity->setHelper(nullptr);
        vk::spawn(m_helper->dispose());
    }
}

// --- The tab's calls ----------------------------------------------------------------------------

void PurchaseFormMobile::focusMaterialField() {
    if (!isShown()) return;
    m_materialEdit->setFocus(Qt::OtherFocusReason);
}

double PurchaseFormMobile::currentUnitPriceValue() const {
    return parseToDouble(m_priceEdit->text());
}

QString PurchaseFormMobile::currentMaterialText() const {
    return m_materialEdit->text().trimmed();
}

void PurchaseFormMobile::clear() {
    m_materialEdit->clear();
    m_quantityEdit->clear();
    m_priceEdit->clear();
    m_controller->setEditingLineId(std::nullopt);
    m_controller->forgetMaterial();
    if (m_helper) m_helper->pararLeituraContinuaMaterial();
    redraw();
    focusMaterialField();
}

void PurchaseFormMobile::populate(const PurchaseLine& line) {
    if (m_helper) m_helper->reiniciarParaNovaCaptura();
    const bool scaleOnly = m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly;
    m_controller->setEditingLineId(line.id);
    m_materialEdit->setText(line.material);
    m_quantityEdit->setText(scaleOnly ? QString() : formatEditableQuantityDouble(line.quantity));
    m_priceEdit->setText(formatEditableCurrencyDouble(line.unitPrice));
    const std::optional<MaterialItem> material = m_controller->findInCatalogue(line.material);
    if (material)
        m_controller->selectMaterial(*material);
    else
        m_controller->forgetMaterial();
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

bool PurchaseFormMobile::validateFields() {
    const std::optional<QString> material = requiredValidator(m_materialEdit->text());
    m_materialDecoration->setValidationMessage(material);
    bool valid = !material;
    if (!m_quantity->validate()) valid = false;
    if (!m_options.restrictedMode) {
        const std::optional<QString> price = positiveDoubleValidator(m_priceEdit->text());
        m_priceDecoration->setValidationMessage(price);
        if (price) valid = false;
    }
    return valid;
}

void PurchaseFormMobile::submit() {
    qInfo().noquote() << "[PurchaseFormMobile] submit material=" << m_materialEdit->text()
                      << "quantidade=" << m_quantityEdit->text() << "valor=" << m_priceEdit->text()
                      << "linha=" << m_controller->state().editingLineId.value_or(QStringLiteral("-"));
    if (!validateFields()) return;
    const bool manual = m_helper && m_helper->deveTarjaQuantidadeManualNaCaptura();
    const PurchaseFormController::SubmitOutcome outcome = m_controller->prepareSubmit(
        m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(), manual);
    if (outcome.unitPriceText) m_priceEdit->setText(*outcome.unitPriceText);
    if (outcome.refusal) {
        SnackBar::show(this, *outcome.refusal, PurchaseFormController::kMsgPrecoRestritoMs);
        return;
    }
    if (!outcome.line) return;
    if (m_options.onSaveLine) m_options.onSaveLine(*outcome.line);

    m_materialEdit->clear();
    m_quantityEdit->clear();
    m_priceEdit->clear();
    m_controller->setEditingLineId(std::nullopt);
    m_controller->forgetMaterial();
    if (m_helper) m_helper->pararLeituraContinuaMaterial();
    redraw();
    if (m_options.hooks) m_options.hooks->handleMaterialInput(QString());
    focusMaterialField();
}

void PurchaseFormMobile::applyMaterial(const MaterialItem& material) {
    m_materialEdit->setText(material.name);
    m_materialEdit->setCursorPosition(static_cast<int>(material.name.size()));
    if (const std::optional<QString> price = m_controller->selectMaterial(material))
        m_priceEdit->setText(*price);
    redraw();

    if (m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly) {
        focusQuantityIfNeeded();
        capturarBalancaAposSelecionarMaterial();
    } else {
        if (m_helper) m_helper->iniciarLeituraContinuaMaterial(shownTest(), redrawCallback());
        focusQuantityIfNeeded();
    }

    QPointer<PurchaseFormMobile> self(this);
    m_controller->requestServerPrice(this, material, [self](const QString& price) {
        if (!self || !self->isShown()) return;
        self->m_priceEdit->setText(price);
        self->redraw();
    });
}

void PurchaseFormMobile::handleMaterialChanged(const QString& text) {
    if (m_controller->textLeavesSelection(text)) {
        m_controller->forgetMaterial();
        redraw();
        if (m_helper) {
            m_helper->cancelarCapturaMaterial();
            m_helper->pararLeituraContinuaMaterial();
        }
    }
    if (m_options.hooks) m_options.hooks->handleMaterialInput(text);
}

void PurchaseFormMobile::handleMaterialFieldSubmitted(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty() && m_quantityEdit->text().trimmed().isEmpty() &&
        m_priceEdit->text().trimmed().isEmpty()) {
        if (m_options.onFinalize) m_options.onFinalize();
        focusMaterialField();
        return;
    }
    spawn(this, resolveMaterialInput(typed), [this](std::optional<MaterialItem> material) {
        if (!isShown()) return;
        if (material)
            applyMaterial(*material);
        else
            focusMaterialField();
    });
}

QCoro::Task<std::optional<MaterialItem>> PurchaseFormMobile::resolveMaterialInput(QString text) {
    if (text.trimmed().isEmpty()) co_return std::nullopt;
    PurchaseFormController* controller = m_controller;
    MaterialFetch fetch = [controller](QString query) {
        return controller->fetchMaterialsLive(std::move(query));
    };
    QPointer<MaterialLiveSearch> search(m_search);
    const QList<MaterialItem> results = co_await search->searchNow(fetch, text);
    co_return findMaterialByInput(results, text);
}

QCoro::Task<QList<MaterialItem>> PurchaseFormMobile::fetchMaterialsLive(QString query) {
    return m_controller->fetchMaterialsLive(std::move(query));
}

double PurchaseFormMobile::effectivePurchasePriceForItem(const MaterialItem& material) const {
    return m_controller->effectivePurchasePriceForItem(material);
}

// --- The scale -----------------------------------------------------------------------------------

void PurchaseFormMobile::capturarBalancaAposSelecionarMaterial() {
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::scaleOnly) return;
    spawn(this, m_helper->capturarPesoAoSelecionarMaterial(shownTest(), redrawCallback()),
          [this](bool captured) {
              if (!captured || !isShown()) return;
              if (!m_options.restrictedMode && m_priceEdit->isEnabled())
                  m_priceEdit->setFocus(Qt::OtherFocusReason);
          });
}

QCoro::Task<void> PurchaseFormMobile::iniciarBalancaQuantidadeHelper() {
    QPointer<PurchaseFormMobile> self(this);
    if (m_helper) {
        QPointer<BalancaQuantidadeHelper> old = m_helper;
        m_quantity->setHelper(nullptr);
        m_helper = nullptr;
        co_await old->dispose();
        if (old) old->deleteLater();
        if (!self) co_return;
    }
    m_balancaReady = false;
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    if (!self) co_return;
    if (SalesMobileSpecialPreferences::quantityInputMode() == SalesQuantityInputMode::manual) {
        m_balancaReady = true;
        if (isShown()) redraw();
        co_return;
    }
    QLineEdit* edit = m_quantityEdit;
    auto* helper = new BalancaQuantidadeHelper(
        BalancaQuantidadeHelper::CampoQuantidade{[edit] { return edit->text(); },
                                                 [edit](const QString& text) { edit->setText(text); }},
        [](double kg) { return formatEditableQuantityDouble(kg); }, m_options.hub, m_options.resolveBalanca,
        this);
    m_helper = helper;
    m_quantity->setHelper(helper);
    BalancaQuantidadeHelper::OnMudanca onMudanca = redrawCallback();
    co_await helper->iniciar(onMudanca);
    if (!self) co_return;
    m_balancaReady = true;
    redraw();
}

BalancaQuantidadeHelper::Ativo PurchaseFormMobile::shownTest() {
    QPointer<PurchaseFormMobile> self(this);
    return [self] { return self && self->isShown(); };
}

BalancaQuantidadeHelper::OnMudanca PurchaseFormMobile::redrawCallback() {
    QPointer<PurchaseFormMobile> self(this);
    return [self] {
        if (self && self->isShown()) self->redraw();
    };
}

// --- Drawing and focus ---------------------------------------------------------------------------

void PurchaseFormMobile::redraw() {
    m_quantity->atualizar();
}

void PurchaseFormMobile::refreshMaterialImage() {
    const std::optional<MaterialItem>& material = m_controller->state().selectedMaterial;
    if (material == m_imageMaterial) return;
    m_imageMaterial = material;
    if (m_image) delete m_image.data();
    m_image = buildDesktopSelectedMaterialImage(this, material);
    if (m_image) m_imageHost->addWidget(m_image);
}

void PurchaseFormMobile::focusQuantityIfNeeded() {
    if (!m_quantityEdit->hasFocus()) m_quantityEdit->setFocus(Qt::OtherFocusReason);
}

bool PurchaseFormMobile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_materialEdit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (m_options.hooks) m_options.hooks->handleMaterialFocusChanged(event->type() == QEvent::FocusIn);
    } else if (watched == m_priceEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            QPointer<PurchaseFormMobile> self(this);
            ScannerEnterGuard::runIfHumanEnter([self] {
                if (self) self->submit();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
