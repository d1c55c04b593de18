/*
 * Builds a scrolling settings page of cards and passes the operator's choices on through the
 * callbacks in Actions, keeping no settings of its own. The constructor creates the widgets and
 * connects them; setValues and setChannels then write the current state into them. Button ids
 * carry the enum values and combo items carry the channel numbers, so a click translates straight
 * into a callback argument. A choice does not refresh the rest of the page: whoever owns it calls
 * the setters again with the new state.
 */
#include "presentation/features/sales/widgets/balanca_operacoes_settings_section.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vk {

namespace balanca_operacoes_settings_section_detail {

// The highest channel offered; a higher number passed to showChannel has no item to select.
constexpr int kCanais = 16;

// Each item's data is its channel number, with 0 for "Desativado". That 0 is a marker inside the
// combo only: chosenChannel and showChannel translate it to and from an empty optional.
QComboBox* channelChoice(const QString& name) {
    auto* choice = new QComboBox;
    choice->setObjectName(name);
    choice->addItem(QStringLiteral("Desativado"), 0);
    for (int canal = 1; canal <= kCanais; ++canal)
        choice->addItem(QStringLiteral("Canal ") + QString::number(canal), canal);
    return choice;
}

// Reads the item's data rather than using the index as a channel. Item data 3 gives channel 3;
// data 0 gives an empty optional, as does an index without an item, whose empty data converts to
// 0.
std::optional<int> chosenChannel(QComboBox* choice, int index) {
    const int canal = choice->itemData(index).toInt();
    if (canal < 1) return std::nullopt;
    return canal;
}

void showChannel(QComboBox* choice, std::optional<int> canal) {
    // Keeps listeners of the combo's index change quiet while a value is shown, so a refresh is
    // not taken for a choice.
    const QSignalBlocker block(choice);
    // An empty channel looks up 0 and finds "Desativado". A channel outside the list, such as 20,
    // is not found (-1) and falls back to the first item as well; only the display changes, as no
    // callback is called.
    const int index = choice->findData(canal.value_or(0));
    choice->setCurrentIndex(index < 0 ? 0 : index);
}

}  // namespace balanca_operacoes_settings_section_detail

// From here on the callbacks must be read from m_actions, since the parameter has been moved from.
// Any of them may be unset, so each one is tested before it is called.
BalancaOperacoesSettingsSection::BalancaOperacoesSettingsSection(Actions actions, QWidget* parent)
    : PageScrollArea(parent), m_actions(std::move(actions)) {
    namespace parts = settings_card_parts;
    namespace d = balanca_operacoes_settings_section_detail;
    setObjectName(QStringLiteral("balancaOperacoesSettingsSection"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);

    // 1. The DVR section, when the camera module gave one.
    if (m_actions.dvrSection) {
        // The factory runs during construction and receives a function that captures this page.
        // onDvrChanged is looked up when that function is called, not now. The factory may also
        // return null, in which case no widget is added.
        m_dvrSection = m_actions.dvrSection([this] {
            if (m_actions.onDvrChanged) m_actions.onDvrChanged();
        });
        if (m_dvrSection) list->addWidget(m_dvrSection);
    }

    // 2. The weighing mode.
    QVBoxLayout* column = nullptr;
    QFrame* card = parts::makeCard(&column);
    parts::addHeading(column, QStringLiteral("Modo de pesagem (operações no PC)"));
    parts::addNote(column,
                   QStringLiteral("Com estoque negativo, compras e entradas não alteram o valor médio. No "
                                  "smartphone, compra, venda e sócio são sempre pesagem manual."));
    m_modes = new QButtonGroup(this);
    // The enum value is the button's id in the group. setValues finds the button by it and the
    // idClicked handler casts it back, so both must use the same numbering.
    for (SalesQuantityInputMode mode : allSalesQuantityInputModes())
        parts::addChoice(column, m_modes, static_cast<int>(mode), salesQuantityInputModeLabel(mode),
                         modeSubtitle(mode));

    // The style choices sit in a container of their own so that setValues can show or hide the
    // divider, heading and buttons together.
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

    // 3. The scale register.
    QVBoxLayout* registry = nullptr;
    list->addWidget(parts::makeCard(&registry));
    parts::addHeading(registry, QStringLiteral("Cadastro da balança"));
    parts::addNote(registry, QStringLiteral("Defina qual balanca (rede ou cabo) e a padrao nas operacoes."));
    m_openBalancas = new QPushButton(QStringLiteral("Abrir configuração de balanças"));
    m_openBalancas->setObjectName(QStringLiteral("abrirBalancas"));
    m_openBalancas->setProperty("vkButton", QStringLiteral("tonal"));
    // The icon takes its colour from the theme in force at construction.
    m_openBalancas->setIcon(appIcon(AppIcon::scale, themeOf(this).colors.onSecondaryContainer, 16));
    registry->addWidget(m_openBalancas, 0, Qt::AlignLeft);

    // 4. The photo channels.
    QVBoxLayout* photos = nullptr;
    list->addWidget(parts::makeCard(&photos));
    m_channelsBusy = new QProgressBar;
    m_channelsBusy->setObjectName(QStringLiteral("channelsBusy"));
    // An empty range makes the bar show a running busy mark instead of a percentage.
    m_channelsBusy->setRange(0, 0);
    m_channelsBusy->setTextVisible(false);
    m_channelsBusy->setFixedHeight(4);
    photos->addWidget(m_channelsBusy);
    m_channels = new QWidget;
    auto* channels = new QVBoxLayout(m_channels);
    channels->setContentsMargins(0, 0, 0, 0);
    channels->setSpacing(6);
    parts::addHeading(channels, QStringLiteral("Fotos do DVR (opcional)"));
    parts::addNote(channels,
                   QStringLiteral("Somente nos modos com balança. Com canais desativados, nenhuma foto é "
                                  "tirada. Se vazio, usa canais Tara/Bruto do DVR ativo."));
    m_noDvr = parts::addNote(channels, kSemDvr);
    m_noDvr->setObjectName(QStringLiteral("noDvrHint"));
    m_noDvr->setProperty("vkText", QStringLiteral("labelSmall"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    m_canalPainel = d::channelChoice(QStringLiteral("canalPainel"));
    m_canalPlataforma = d::channelChoice(QStringLiteral("canalPlataforma"));
    auto* painelLabel = new QLabel(QStringLiteral("Painel da balança"));
    painelLabel->setProperty("vkText", QStringLiteral("inputLabel"));
    painelLabel->setBuddy(m_canalPainel);
    m_canalPainel->setAccessibleName(painelLabel->text());
    auto* plataformaLabel = new QLabel(QStringLiteral("Plataforma de pesagem"));
    plataformaLabel->setProperty("vkText", QStringLiteral("inputLabel"));
    plataformaLabel->setBuddy(m_canalPlataforma);
    m_canalPlataforma->setAccessibleName(plataformaLabel->text());
    grid->addWidget(painelLabel, 0, 0);
    grid->addWidget(plataformaLabel, 0, 1);
    grid->addWidget(m_canalPainel, 1, 0);
    grid->addWidget(m_canalPlataforma, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    channels->addLayout(grid);
    // The page starts in the loading look: the busy bar stands in for the channel controls until
    // setChannels is called with loading false.
    m_channels->hide();
    photos->addWidget(m_channels);

    // Takes up the spare height, so the cards stay at the top of a tall window.
    list->addStretch(1);
    setWidget(page);

    connect(m_openBalancas, &QPushButton::clicked, this, [this] {
        if (m_actions.openBalancas) m_actions.openBalancas(this);
    });
    // activated is emitted only when the user picks an item, also when it is the one already
    // shown. Values written by showChannel therefore never reach the callback.
    connect(m_canalPainel, &QComboBox::activated, this, [this](int index) {
        if (m_actions.onCanalPainelChosen)
            m_actions.onCanalPainelChosen(
                balanca_operacoes_settings_section_detail::chosenChannel(m_canalPainel, index));
    });
    connect(m_canalPlataforma, &QComboBox::activated, this, [this](int index) {
        if (m_actions.onCanalPlataformaChosen)
            m_actions.onCanalPlataformaChosen(
                balanca_operacoes_settings_section_detail::chosenChannel(m_canalPlataforma, index));
    });

    // idClicked comes from clicks, not from setChecked. The style part does not follow the click
    // by itself: it changes when setValues is called with the new mode.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.onModeChosen) m_actions.onModeChosen(static_cast<SalesQuantityInputMode>(id));
    });
    connect(m_styles, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.onStyleChosen) m_actions.onStyleChosen(static_cast<SalesManualAndScaleEntryStyle>(id));
    });
    // Starting values, shown until the owner passes the real ones. This needs both button groups
    // and the style part to exist already.
    setValues(SalesQuantityInputMode::manual, SalesManualAndScaleEntryStyle::focusLiveScale);
}

// Checks the button of each value and leaves the callbacks uncalled. A value without a button
// leaves that group's selection as it was. The style is checked even when its part is hidden, so
// it is already right when manualAndScale brings the part into view.
void BalancaOperacoesSettingsSection::setValues(SalesQuantityInputMode mode,
                                                SalesManualAndScaleEntryStyle style) {
    const QSignalBlocker modes(m_modes);
    const QSignalBlocker styles(m_styles);
    if (QAbstractButton* button = m_modes->button(static_cast<int>(mode))) button->setChecked(true);
    if (QAbstractButton* button = m_styles->button(static_cast<int>(style))) button->setChecked(true);
    m_stylePart->setVisible(mode == SalesQuantityInputMode::manualAndScale);
}

void BalancaOperacoesSettingsSection::setChannels(bool loading, std::optional<int> painel,
                                                  std::optional<int> plataforma,
                                                  const std::optional<QString>& activeDvrName) {
    namespace d = balanca_operacoes_settings_section_detail;
    // The bar and the channel controls are never shown together. The hint lies inside the
    // controls, so it too stays out of sight while loading, whatever the DVR name says.
    m_channelsBusy->setVisible(loading);
    m_channels->setVisible(!loading);
    m_noDvr->setVisible(!activeDvrName.has_value());
    // Written during loading as well, while the combos are hidden. For example, painel 3 with an
    // empty plataforma shows "Canal 3" and "Desativado".
    d::showChannel(m_canalPainel, painel);
    d::showChannel(m_canalPlataforma, plataforma);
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
    // Reached only by a value outside the cases above; the choice then has an empty subtitle.
    return QString();
}

QString BalancaOperacoesSettingsSection::styleSubtitle(SalesManualAndScaleEntryStyle style) {
    // Only emptyUntilF6 is tested, so any other style gets the live-weight text below.
    if (style == SalesManualAndScaleEntryStyle::emptyUntilF6)
        return QStringLiteral(
            "Quantidade começa vazia; F6 grava o peso estável da balança. Também pode digitar.");
    return QStringLiteral(
        "Ao focar quantidade, mostra o peso ao vivo da balança. F6 libera digitação manual.");
}

}  // namespace vk
