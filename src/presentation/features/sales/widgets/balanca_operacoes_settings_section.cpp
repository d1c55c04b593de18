#include "presentation/features/sales/widgets/balanca_operacoes_settings_section.h"

#include "presentation/features/sales/widgets/settings_card_parts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vk {

BalancaOperacoesSettingsSection::BalancaOperacoesSettingsSection(Actions actions, QWidget* parent)
    : QScrollArea(parent), m_actions(std::move(actions)) {
    namespace parts = settings_card_parts;
    setObjectName(QStringLiteral("balancaOperacoesSettingsSection"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);

    QVBoxLayout* column = nullptr;
    QFrame* card = parts::makeCard(&column);
    parts::addHeading(column, QStringLiteral("Modo de pesagem (operações no PC)"));
    parts::addNote(column,
                   QStringLiteral("Com estoque negativo, compras e entradas não alteram o valor médio. No "
                                  "smartphone, compra, venda e sócio são sempre pesagem manual."));
    m_modes = new QButtonGroup(this);
    for (SalesQuantityInputMode mode : allSalesQuantityInputModes())
        parts::addChoice(column, m_modes, static_cast<int>(mode), salesQuantityInputModeLabel(mode),
                         modeSubtitle(mode));

    m_stylePart = new QWidget;
    auto* styleColumn = new QVBoxLayout(m_stylePart);
    styleColumn->setContentsMargins(0, 0, 0, 0);
    styleColumn->setSpacing(6);
    parts::addDivider(styleColumn);
    parts::addHeading(styleColumn, QStringLiteral("Manual e balança — campo de quantidade"));
    m_styles = new QButtonGroup(this);
    for (SalesManualAndScaleEntryStyle style : allSalesManualAndScaleEntryStyles())
        parts::addChoice(styleColumn, m_styles, static_cast<int>(style),
                         salesManualAndScaleEntryStyleLabel(style), styleSubtitle(style));
    column->addWidget(m_stylePart);
    list->addWidget(card);
    list->addStretch(1);
    setWidget(page);

    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.onModeChosen) m_actions.onModeChosen(static_cast<SalesQuantityInputMode>(id));
    });
    connect(m_styles, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.onStyleChosen) m_actions.onStyleChosen(static_cast<SalesManualAndScaleEntryStyle>(id));
    });
    setValues(SalesQuantityInputMode::manual, SalesManualAndScaleEntryStyle::focusLiveScale);
}

void BalancaOperacoesSettingsSection::setValues(SalesQuantityInputMode mode,
                                                SalesManualAndScaleEntryStyle style) {
    const QSignalBlocker modes(m_modes);
    const QSignalBlocker styles(m_styles);
    if (QAbstractButton* button = m_modes->button(static_cast<int>(mode))) button->setChecked(true);
    if (QAbstractButton* button = m_styles->button(static_cast<int>(style))) button->setChecked(true);
    m_stylePart->setVisible(mode == SalesQuantityInputMode::manualAndScale);
}

QString BalancaOperacoesSettingsSection::modeSubtitle(SalesQuantityInputMode mode) {
    switch (mode) {
        case SalesQuantityInputMode::manual:
            return QStringLiteral("Padrao: digitação manual. Sem balança e sem fotos do DVR.");
        case SalesQuantityInputMode::manualAndScale:
            return QStringLiteral(
                "Escolha abaixo se o campo segue o peso ao focar ou fica vazio até F6. Fotos do DVR só "
                "com canais ativos.");
        case SalesQuantityInputMode::scaleOnly:
            return QStringLiteral(
                "Quantidade só pela balança padrão. Fotos do DVR só se canais estiverem ativos abaixo.");
    }
    return QString();
}

QString BalancaOperacoesSettingsSection::styleSubtitle(SalesManualAndScaleEntryStyle style) {
    if (style == SalesManualAndScaleEntryStyle::emptyUntilF6)
        return QStringLiteral(
            "Quantidade começa vazia; F6 grava o peso estável da balança. Também pode digitar.");
    return QStringLiteral(
        "Ao focar quantidade, mostra o peso ao vivo da balança. F6 libera digitação manual.");
}

}  // namespace vk
