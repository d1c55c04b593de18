#include "presentation/features/sales/view/sale_form_mobile.h"

#include "core/async/guarded_spawn.h"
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

SaleFormMobile::SaleFormMobile(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("saleFormMobile"));

    SaleFormController::Services services;
    SalesController* sales = m_options.sales;
    if (sales) {
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        services.materials = &sales->dataSource();
    }
    services.moneyFormat = m_options.moneyFormat;
    m_controller = new SaleFormController(std::move(services), this);
    m_search = new MaterialLiveSearch(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);

    m_materialEdit = new QLineEdit;
    m_materialEdit->setObjectName(QStringLiteral("materialField"));
    m_materialEdit->installEventFilter(this);
    SaleFormController* controller = m_controller;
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
    m_typeahead = new MaterialLiveTypeahead(std::move(typeahead), this);
    m_typeahead->hide();
    m_materialDecoration = decoracaoCampoOperacao(m_materialEdit, QStringLiteral("Material"));
    row->addWidget(m_materialDecoration, 2, Qt::AlignTop);

    m_quantityEdit = new QLineEdit;
    BalancaQuantityField::Options quantity;
    quantity.field = m_quantityEdit;
    quantity.validator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return QStringLiteral("Informe a quantidade");
        return std::nullopt;
    };
    quantity.textInputAction = TextInputAction::next;
    quantity.inputFormatters = quantityInputFormatters(this);
    quantity.onAtualizar = [this] { redraw(); };
    quantity.onSubmitted = [this](const QString&) { m_priceEdit->setFocus(Qt::OtherFocusReason); };
    m_quantity = new BalancaQuantityField(std::move(quantity));
    row->addWidget(m_quantity, 1, Qt::AlignTop);

    m_priceEdit = new QLineEdit;
    m_priceEdit->setObjectName(QStringLiteral("valorUnitarioField"));
    m_priceEdit->setValidator(currencyInputFormatters(m_priceEdit));
    m_priceEdit->installEventFilter(this);
    m_priceDecoration = decoracaoCampoOperacao(m_priceEdit, QStringLiteral("Valor unitário"));
    row->addWidget(m_priceDecoration, 1, Qt::AlignTop);
    column->addLayout(row);

    m_imageHost = new QVBoxLayout;
    m_imageHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_imageHost);
    column->addStretch(1);

    if (sales) {
        connect(sales, &SalesController::stateChanged, this,
                [this] { m_typeahead->setLocalMaterials(m_controller->catalogue()); });
    }
    connect(m_controller, &SaleFormController::stateChanged, this, &SaleFormMobile::refreshMaterialImage);

    if (m_options.hooks) {
        QPointer<SaleFormMobile> self(this);
        m_options.hooks->registerMaterialSetter(this, [self](const MaterialItem& material) {
            qInfo().noquote() << "SaleFormMobile.setter called -> \"" + material.name + "\"";
            if (!self || !self->isShown()) return;
            self->applyMaterial(material);
            if (self->m_options.hooks) self->m_options.hooks->handleMaterialInput(QString());
        });
    }
    spawn(this, iniciarBalancaQuantidadeHelper());
}

SaleFormMobile::~SaleFormMobile() {
    if (m_options.hooks) m_options.hooks->unregisterMaterialSetter(this);
    m_search->dispose();
    if (m_helper) {
        m_quantity->setHelper(nullptr);
        vk::spawn(m_helper->dispose());
    }
}

void SaleFormMobile::focusMaterialField() {
    if (!isShown()) return;
    m_materialEdit->setFocus(Qt::OtherFocusReason);
}

double SaleFormMobile::currentUnitPriceValue() const {
    return parseToDouble(m_priceEdit->text());
}

QString SaleFormMobile::currentMaterialText() const {
    return m_materialEdit->text().trimmed();
}

void SaleFormMobile::resetFields() {
    m_materialEdit->clear();
    m_quantityEdit->clear();
    m_priceEdit->clear();
    m_materialDecoration->setValidationMessage(std::nullopt);
    m_priceDecoration->setValidationMessage(std::nullopt);
    m_controller->setEditingLineId(std::nullopt);
    m_controller->forgetMaterial();
    if (m_helper) m_helper->pararLeituraContinuaMaterial();
    redraw();
}

void SaleFormMobile::clear() {
    resetFields();
    focusMaterialField();
}

void SaleFormMobile::populate(const SaleLine& line) {
    if (m_helper) m_helper->reiniciarParaNovaCaptura();
    const bool scaleOnly = m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly;
    m_controller->setEditingLineId(line.id);
    m_materialEdit->setText(line.material);
    m_quantityEdit->setText(scaleOnly ? QString() : formatEditableQuantityDouble(line.quantity));
    m_priceEdit->setText(formatEditableCurrencyDouble(line.unitPrice));
    const std::optional<MaterialItem> material = m_controller->findInCatalogue(line.material);
    if (material)
        m_controller->chooseMaterial(*material);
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

bool SaleFormMobile::validateFields() {
    const std::optional<QString> material = requiredValidator(m_materialEdit->text());
    m_materialDecoration->setValidationMessage(material);
    bool valid = !material;
    if (!m_quantity->validate()) valid = false;
    const std::optional<QString> price = m_priceEdit->text().isEmpty()
                                             ? std::optional<QString>(QStringLiteral("Informe o valor"))
                                             : std::nullopt;
    m_priceDecoration->setValidationMessage(price);
    if (price) valid = false;
    return valid;
}

void SaleFormMobile::submit() {
    qInfo().noquote() << QStringLiteral(
                             "SaleForm._submit called -> material=\"%1\", quantity=\"%2\", "
                             "unitPrice=\"%3\", editingId=\"%4\"")
                             .arg(m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(),
                                  m_controller->state().editingLineId.value_or(QString()));
    if (!validateFields()) {
        qInfo().noquote() << "SaleForm._submit: validation failed";
        return;
    }
    const bool manual = m_helper && m_helper->deveTarjaQuantidadeManualNaCaptura();
    const SaleLineSubmission line = m_controller->prepareSubmit(
        m_materialEdit->text(), m_quantityEdit->text(), m_priceEdit->text(), manual);
    if (m_options.onSaveLine) m_options.onSaveLine(line);
    resetFields();
    if (m_options.hooks) m_options.hooks->handleMaterialInput(QString());
    focusMaterialField();
    qInfo().noquote() << "SaleForm._submit: cleared fields and requested focus on material";
}

void SaleFormMobile::applyMaterial(const MaterialItem& material) {
    m_controller->chooseMaterial(material);
    redraw();
    if (m_helper && m_helper->modo() == SalesQuantityInputMode::scaleOnly) {
        focusQuantityIfNeeded();
        capturarBalancaAposSelecionarMaterial();
    } else {
        if (m_helper) m_helper->iniciarLeituraContinuaMaterial(shownTest(), redrawCallback());
        focusQuantityIfNeeded();
    }
    {
        // Writing the name is no typing over the chosen material.
        m_materialEdit->setText(material.name);
        m_materialEdit->setCursorPosition(static_cast<int>(material.name.size()));
    }
    QPointer<SaleFormMobile> self(this);
    m_controller->requestServerPrice(this, material, [self](const QString& price) {
        if (!self || !self->isShown()) return;
        self->m_priceEdit->setText(price);
        self->redraw();
    });
}

void SaleFormMobile::handleMaterialChanged(const QString& text) {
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

void SaleFormMobile::handleMaterialFieldSubmitted(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        if (m_controller->saleLineCount() <= 0) return;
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

QCoro::Task<std::optional<MaterialItem>> SaleFormMobile::resolveMaterialInput(QString text) {
    if (text.trimmed().isEmpty()) co_return std::nullopt;
    SaleFormController* controller = m_controller;
    MaterialFetch fetch = [controller](QString query) {
        return controller->fetchMaterialsLive(std::move(query));
    };
    QPointer<MaterialLiveSearch> search(m_search);
    const QList<MaterialItem> results = co_await search->searchNow(fetch, text);
    co_return findMaterialByInput(results, text);
}

QCoro::Task<QList<MaterialItem>> SaleFormMobile::fetchMaterialsLive(QString query) {
    return m_controller->fetchMaterialsLive(std::move(query));
}

void SaleFormMobile::capturarBalancaAposSelecionarMaterial() {
    if (!m_helper || m_helper->modo() != SalesQuantityInputMode::scaleOnly) return;
    spawn(this, m_helper->capturarPesoAoSelecionarMaterial(shownTest(), redrawCallback()),
          [this](bool captured) {
              if (!captured || !isShown()) return;
              m_priceEdit->setFocus(Qt::OtherFocusReason);
          });
}

QCoro::Task<void> SaleFormMobile::iniciarBalancaQuantidadeHelper() {
    QPointer<SaleFormMobile> self(this);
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

BalancaQuantidadeHelper::Ativo SaleFormMobile::shownTest() {
    QPointer<SaleFormMobile> self(this);
    return [self] { return self && self->isShown(); };
}

BalancaQuantidadeHelper::OnMudanca SaleFormMobile::redrawCallback() {
    QPointer<SaleFormMobile> self(this);
    return [self] {
        if (self && self->isShown()) self->redraw();
    };
}

void SaleFormMobile::redraw() {
    m_quantity->atualizar();
}

void SaleFormMobile::refreshMaterialImage() {
    const std::optional<MaterialItem>& material = m_controller->state().selectedMaterial;
    if (material == m_imageMaterial) return;
    m_imageMaterial = material;
    if (m_image) delete m_image.data();
    m_image = buildDesktopSelectedMaterialImage(this, material);
    if (m_image) m_imageHost->addWidget(m_image);
}

void SaleFormMobile::focusQuantityIfNeeded() {
    if (!m_quantityEdit->hasFocus()) m_quantityEdit->setFocus(Qt::OtherFocusReason);
}

bool SaleFormMobile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_materialEdit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (m_options.hooks) m_options.hooks->handleMaterialFocusChanged(event->type() == QEvent::FocusIn);
    } else if (watched == m_priceEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            QPointer<SaleFormMobile> self(this);
            ScannerEnterGuard::runIfHumanEnter([self] {
                if (self) self->submit();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
