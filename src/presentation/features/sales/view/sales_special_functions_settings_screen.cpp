#include "presentation/features/sales/view/sales_special_functions_settings_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/pesagem/widgets/dvr_intelbras_settings_section.h"
#include "presentation/features/sales/controller/sales_special_functions_settings_controller.h"
#include "presentation/features/sales/widgets/balanca_operacoes_settings_section.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace sales_special_functions_settings_screen_detail {

QScrollArea* scrollingList(QVBoxLayout** list) {
    auto* area = new PageScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    area->setWidget(page);
    *list = layout;
    return area;
}

QProgressBar* busyIndicator(int size) {
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(size, size);
    return busy;
}

const QString kNoPrinter = QStringLiteral("Nenhuma (nao imprimir)");

}  // namespace sales_special_functions_settings_screen_detail

SalesSpecialFunctionsSettingsScreen::SalesSpecialFunctionsSettingsScreen(QWidget* bell,
                                                                         std::function<void()> onBack,
                                                                         Options options, QWidget* parent)
    : QWidget(parent) {
    namespace d = sales_special_functions_settings_screen_detail;
    setObjectName(QStringLiteral("salesSpecialFunctionsSettingsScreen"));
    m_controller = new SalesSpecialFunctionsSettingsController(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* appBar = new QFrame;
    appBar->setProperty("vkRole", QStringLiteral("appBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(16, 8, 12, 8);
    if (onBack) {
        auto* back = new QToolButton;
        back->setObjectName(QStringLiteral("settingsBack"));
        setButtonAppIcon(back, AppIcon::arrowBack, QStringLiteral("Voltar"));
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, [onBack] { onBack(); });
        bar->addWidget(back, 0, Qt::AlignVCenter);
    }
    auto* title = new QLabel(kTitle);
    title->setObjectName(QStringLiteral("settingsTitle"));
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    bar->addWidget(title, 1);
    if (bell) bar->addWidget(bell, 0, Qt::AlignVCenter);
    column->addWidget(appBar);

    m_stack = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(d::busyIndicator(36), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("specialFunctionsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(buildGeralTab(), QStringLiteral("Geral"));
    BalancaOperacoesSettingsSection::Actions balanca;
    SalesSpecialFunctionsSettingsController* controller = m_controller;
    balanca.onModeChosen = [controller](SalesQuantityInputMode mode) {
        controller->setQuantityInputMode(mode);
    };
    balanca.onStyleChosen = [controller](SalesManualAndScaleEntryStyle style) {
        controller->setManualAndScaleEntryStyle(style);
    };
    balanca.onCanalPainelChosen = [controller](std::optional<int> canal) {
        controller->setCanalPainel(canal);
    };
    balanca.onCanalPlataformaChosen = [controller](std::optional<int> canal) {
        controller->setCanalPlataforma(canal);
    };
    balanca.onDvrChanged = [controller] { spawn(controller, controller->loadChannels()); };
    balanca.dvrSection = std::move(options.dvrSection);
    balanca.openBalancas = std::move(options.openBalancas);
    m_balanca = new BalancaOperacoesSettingsSection(std::move(balanca));
    m_tabs->addTab(m_balanca, QStringLiteral("Balança"));
    m_tabs->addTab(buildBalanceiroTab(), QStringLiteral("Balanceiro"));
    m_stack->addWidget(m_tabs);
    column->addWidget(m_stack, 1);

    connect(m_controller, &SalesSpecialFunctionsSettingsController::stateChanged, this,
            &SalesSpecialFunctionsSettingsScreen::render);
    render();
    // The stores load once the screen is up.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

QWidget* SalesSpecialFunctionsSettingsScreen::buildGeralTab() {
    namespace d = sales_special_functions_settings_screen_detail;
    namespace parts = settings_card_parts;
    QVBoxLayout* list = nullptr;
    QScrollArea* area = d::scrollingList(&list);
    area->setObjectName(QStringLiteral("geralTab"));

    QVBoxLayout* column = nullptr;
    list->addWidget(parts::makeCard(&column));
    m_checklist =
        parts::addSwitch(column, QStringLiteral("Checklist de conferência na finalização"),
                         QStringLiteral("Exige marcar todos os itens de conferência antes de concluir "
                                        "compra ou venda em cenários configurados."));
    m_checklist->setObjectName(QStringLiteral("checklistSwitch"));
    parts::addDivider(column);
    m_sound = parts::addSwitch(column, QStringLiteral("Som da animação"),
                               QStringLiteral("Disponível somente no aplicativo mobile."));
    m_sound->setObjectName(QStringLiteral("soundSwitch"));
    m_sound->setEnabled(false);
    parts::addDivider(column);
    m_decimals = new QButtonGroup(this);
    parts::addChoice(column, m_decimals, 2, QStringLiteral("Quantidade com 2 casas decimais"),
                     QStringLiteral("Ex.: 1,25 KG"));
    parts::addChoice(column, m_decimals, 3, QStringLiteral("Quantidade com 3 casas decimais"),
                     QStringLiteral("Ex.: 1,250 KG"));

    QVBoxLayout* dvr = nullptr;
    list->addWidget(parts::makeCard(&dvr));
    auto* dvrRow = new DvrIntelbrasSettingsSection(true);
    dvrRow->setObjectName(QStringLiteral("dvrCompactRow"));
    dvr->addWidget(dvrRow);
    parts::addDivider(dvr);
    parts::addNote(
        dvr, QStringLiteral("Modo de pesagem, balança e canais do DVR para fotos nas operações ficam na "
                            "aba Balança."));
    list->addStretch(1);

    SalesSpecialFunctionsSettingsController* controller = m_controller;
    connect(m_checklist, &QCheckBox::toggled, m_controller,
            [controller](bool on) { controller->setFinalizeChecklistEnabled(on); });
    connect(m_decimals, &QButtonGroup::idClicked, m_controller,
            [controller](int places) { controller->setQuantityDecimalPlaces(places); });
    return area;
}

QWidget* SalesSpecialFunctionsSettingsScreen::buildBalanceiroTab() {
    namespace d = sales_special_functions_settings_screen_detail;
    namespace parts = settings_card_parts;
    QVBoxLayout* list = nullptr;
    QScrollArea* area = d::scrollingList(&list);
    area->setObjectName(QStringLiteral("balanceiroTab"));

    QVBoxLayout* printer = nullptr;
    list->addWidget(parts::makeCard(&printer));
    auto* head = new QHBoxLayout;
    auto* headTitle = new QLabel(QStringLiteral("Impressora do balanceiro"));
    headTitle->setProperty("vkText", QStringLiteral("titleMedium"));
    head->addWidget(headTitle, 1);
    m_refreshBusy = d::busyIndicator(18);
    head->addWidget(m_refreshBusy);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("refreshPrinters"));
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar lista"));
    m_refresh->setAutoRaise(true);
    head->addWidget(m_refresh);
    printer->addLayout(head);
    parts::addNote(printer,
                   QStringLiteral("Cada item inserido no balanceiro sera impresso na hora nesta impressora, "
                                  "sem cortar o cupom. Esta impressora e exclusiva do modulo Balanceiro."));
    auto* choiceLabel = new QLabel(QStringLiteral("Selecionar impressora"));
    choiceLabel->setProperty("vkText", QStringLiteral("labelMedium"));
    printer->addWidget(choiceLabel);
    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("balanceiroPrinter"));
    m_printer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printer->setMinimumContentsLength(24);
    m_printer->view()->setTextElideMode(Qt::ElideRight);
    choiceLabel->setBuddy(m_printer);
    m_printer->setAccessibleName(choiceLabel->text());
    printer->addWidget(m_printer);
    m_noPrinters = parts::addNote(
        printer, QStringLiteral("Nenhuma impressora detectada. Conecte a impressora e toque em atualizar."));
    m_noPrinters->setObjectName(QStringLiteral("noPrintersNote"));

    QVBoxLayout* format = nullptr;
    list->addWidget(parts::makeCard(&format));
    parts::addHeading(format, QStringLiteral("Formato da impressao"));
    m_format = new QButtonGroup(this);
    parts::addChoice(format, m_format, static_cast<int>(CouponFormat::mm58), QStringLiteral("58 mm"),
                     QStringLiteral("Impressoras termicas de 58 mm (ex.: POS58)."));
    parts::addChoice(format, m_format, static_cast<int>(CouponFormat::mm80), QStringLiteral("80 mm"),
                     QStringLiteral("Impressoras termicas de 80 mm."));

    QVBoxLayout* dvr = nullptr;
    list->addWidget(parts::makeCard(&dvr));
    parts::addHeading(dvr, QStringLiteral("Cameras do DVR"));
    m_useDvr =
        parts::addSwitch(dvr, QStringLiteral("Usar cameras do DVR no balanceiro"),
                         QStringLiteral("Desative quando nao houver DVR/cameras. Os itens serao registrados "
                                        "sem captura de imagens."));
    m_useDvr->setObjectName(QStringLiteral("useDvrSwitch"));
    list->addStretch(1);

    SalesSpecialFunctionsSettingsController* controller = m_controller;
    connect(m_refresh, &QToolButton::clicked, m_controller,
            [controller] { spawn(controller, controller->loadBalanceiroPrinters()); });
    connect(m_printer, &QComboBox::activated, m_controller, [this, controller](int index) {
        const QString id = index > 0 ? m_printer->itemData(index).toString() : QString();
        controller->updateBalanceiroPrinter(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    connect(m_format, &QButtonGroup::idClicked, m_controller,
            [controller](int id) { controller->updateBalanceiroFormat(static_cast<CouponFormat>(id)); });
    connect(m_useDvr, &QCheckBox::toggled, m_controller,
            [controller](bool on) { controller->updateBalanceiroUsaDvr(on); });
    return area;
}

bool SalesSpecialFunctionsSettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

void SalesSpecialFunctionsSettingsScreen::render() {
    namespace d = sales_special_functions_settings_screen_detail;
    const SalesSpecialFunctionsSettingsState& s = m_controller->state();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    {
        const QSignalBlocker checklist(m_checklist);
        const QSignalBlocker decimals(m_decimals);
        const QSignalBlocker printer(m_printer);
        const QSignalBlocker format(m_format);
        const QSignalBlocker useDvr(m_useDvr);
        m_checklist->setChecked(s.finalizeChecklist);
        m_sound->setChecked(s.animationSound);
        if (QAbstractButton* b = m_decimals->button(s.decimalPlaces == 3 ? 3 : 2)) b->setChecked(true);
        if (QAbstractButton* b = m_format->button(static_cast<int>(s.balanceiroFormat))) b->setChecked(true);
        m_useDvr->setChecked(s.balanceiroUsaDvr);

        m_printer->clear();
        m_printer->addItem(d::kNoPrinter, QString());
        for (const PrinterInfo& info : s.printers) {
            const QString name = info.name.trimmed().isEmpty() ? info.url : info.name;
            m_printer->addItem(name, info.url);
            m_printer->setItemData(m_printer->count() - 1, name, Qt::ToolTipRole);
        }
        m_printer->setCurrentIndex(m_controller->printerChoiceIndex());
    }
    m_balanca->setValues(s.quantityInputMode, s.entryStyle);
    m_balanca->setChannels(s.loadingChannels, s.canalPainel, s.canalPlataforma, s.activeDvrName);
    m_noPrinters->setVisible(s.printers.isEmpty());
    m_refresh->setVisible(!s.loadingPrinters);
    m_refresh->setEnabled(!s.loadingPrinters);
    m_refreshBusy->setVisible(s.loadingPrinters);
}

}  // namespace vk
