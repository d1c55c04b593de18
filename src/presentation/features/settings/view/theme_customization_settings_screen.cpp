/*
 * Builds the page for display mode, colour preset, start screen and visual switches, and keeps its
 * controls in step with two controllers. A user's choice is started as a task on the theme
 * controller or the page's own controller; the controls are then set from the state by render()
 * for the theme and renderHome() for the start screen. Both block signals while they set controls,
 * so drawing a state does not write it back. Icon and chip colours are handled apart in
 * applyLook(), which runs again when the palette changes. The cards must all be built before the
 * first of these three calls, since they use the card members directly.
 */
#include "presentation/features/settings/view/theme_customization_settings_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/theme_controller.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "presentation/features/settings/widgets/custom_color_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"
#include "presentation/widgets/shell_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vk {

namespace theme_customization_settings_screen_detail {

// Returns the card's frame and hands back, through column, the layout that the caller fills.
QFrame* card(QVBoxLayout** column) {
    return settings_card_parts::makeCard(column);
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("titleMedium"));
    return label;
}

QLabel* note(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

// Draws a filled circle as an icon. The 28 pixel image at ratio 2 measures 14 by 14 logical units,
// and the 12 unit circle starting at 1 leaves a margin of 1 on each side (1 + 12 + 1 = 14).
QIcon dot(const QColor& color) {
    QPixmap pixmap(28, 28);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap has undefined content, so without this the corners around the circle could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 12, 12));
    return QIcon(pixmap);
}

// A switch with its title and the line under it (returned through subtitle).
QCheckBox* switchRow(QVBoxLayout* column, const QString& name, const QString& title,
                     const QString& subtitleText, QLabel** subtitle) {
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    box->setProperty("vkSwitch", true);
    column->addWidget(box);
    auto* line = new QLabel(subtitleText);
    line->setProperty("vkText", QStringLiteral("bodySmall"));
    line->setWordWrap(true);
    line->setContentsMargins(28, 0, 0, 4);
    column->addWidget(line);
    // Callers whose text never changes pass null. Only the contrast switch asks for the label,
    // because render() replaces its text.
    if (subtitle) *subtitle = line;
    return box;
}

// The two texts under the contrast switch; render() picks one according to the black-and-white
// look.
const QString kContrastOn = QStringLiteral("Aumenta a diferença entre textos e fundos.");
const QString kContrastOff = QStringLiteral("Indisponível com o tema preto e branco ativo.");

}  // namespace theme_customization_settings_screen_detail

// The controller must not be null: it is used at once, and the screen becomes its owner. An empty
// onBack is allowed and leaves the page without its inline back button.
ThemeCustomizationSettingsScreen::ThemeCustomizationSettingsScreen(ThemeCustomizationController* controller,
                                                                   QWidget* bell,
                                                                   std::function<void()> onBack,
                                                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("themeCustomizationSettingsScreen"));
    // From here on the controller is deleted together with the screen, so the caller must not
    // delete it or share it beyond the screen's life.
    m_controller->setParent(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The callback is passed as a copy, because the inline back button below calls the member as
    // well.
    m_appBar = makeSettingsAppBar(QStringLiteral("Temas e animações"), bell, m_onBack);
    column->addWidget(m_appBar);

    auto* scroll = new PageScrollArea;
    scroll->setObjectName(QStringLiteral("themeCustomizationList"));
    scroll->setProperty("primaryScroll", true);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(16);
    if (m_onBack) {
        m_inlineBack = new QPushButton(QStringLiteral("Voltar"));
        m_inlineBack->setObjectName(QStringLiteral("themeInlineBack"));
        m_inlineBack->setProperty("vkButton", QStringLiteral("text"));
        // Stays hidden until placeFrame() knows whether the app bar is shown, so that the page
        // does not offer two ways back at once.
        m_inlineBack->hide();
        connect(m_inlineBack, &QPushButton::clicked, this, [this] { m_onBack(); });
        list->addWidget(m_inlineBack, 0, Qt::AlignLeft);
    }
    list->addWidget(buildModeCard());
    list->addWidget(buildAppearanceCard());
    list->addWidget(buildHomeCard());
    list->addWidget(buildSwitchesCard());
    m_restore = new QPushButton(QStringLiteral("Restaurar padrões"));
    m_restore->setObjectName(QStringLiteral("themeRestoreDefaults"));
    m_restore->setProperty("vkButton", QStringLiteral("text"));
    list->addWidget(m_restore, 0, Qt::AlignRight);
    list->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    ThemeController& theme = m_controller->theme();
    connect(m_restore, &QPushButton::clicked, this, [this] { spawn(this, m_controller->restoreDefaults()); });
    // Listening to the theme controller itself, and not just to this page's clicks, also brings in
    // theme changes made elsewhere.
    connect(&theme, &ThemeController::stateChanged, this, &ThemeCustomizationSettingsScreen::render);
    connect(m_controller, &ThemeCustomizationController::stateChanged, this,
            &ThemeCustomizationSettingsScreen::renderHome);
    // The signals connected above only report later changes, so the current state is drawn once by
    // hand. The loads start after that, and until the state says the start screen is loaded,
    // renderHome() shows the progress bar in place of the rows.
    applyLook();
    render();
    renderHome();
    spawn(HomeScreenPreferences::ensureLoaded());
    spawn(this, m_controller->loadHome());
}

QWidget* ThemeCustomizationSettingsScreen::buildModeCard() {
    namespace d = theme_customization_settings_screen_detail;
    QVBoxLayout* column = nullptr;
    QFrame* frame = d::card(&column);
    column->addWidget(d::heading(QStringLiteral("Modo de exibição")));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the one before it.
    m_modeGroup = new QButtonGroup(this);
    const struct {
        AppThemeMode mode;
        const char* label;
        const char* name;
    } segments[] = {{AppThemeMode::system, "Sistema", "themeModeSystem"},
                    {AppThemeMode::light, "Claro", "themeModeLight"},
                    {AppThemeMode::dark, "Escuro", "themeModeDark"}};
    for (const auto& segment : segments) {
        auto* button = new QPushButton(QString::fromUtf8(segment.label));
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setProperty("vkSegment", true);
        button->setCheckable(true);
        button->setMinimumHeight(36);
        // The enum value serves as the button's id, and the click handler below casts it back. Qt
        // replaces an id of -1 with one of its own, so no mode may have that value.
        m_modeGroup->addButton(button, static_cast<int>(segment.mode));
        m_modes.insert(segment.mode, button);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    ThemeController* theme = &m_controller->theme();
    // idClicked comes only from a user's click and not from setChecked(), so render() can move the
    // selection without starting a change.
    connect(m_modeGroup, &QButtonGroup::idClicked, this,
            [this, theme](int id) { spawn(this, theme->setThemeMode(static_cast<AppThemeMode>(id))); });
    return frame;
}

QWidget* ThemeCustomizationSettingsScreen::buildAppearanceCard() {
    namespace d = theme_customization_settings_screen_detail;
    QVBoxLayout* column = nullptr;
    QFrame* frame = d::card(&column);
    column->addWidget(d::heading(QStringLiteral("Aparência do app")));
    column->addWidget(d::note(QStringLiteral(
        "Padrão mantém as cores atuais do menu. Os outros temas alteram a interface inteira.")));
    m_monochromeNote = d::note(QStringLiteral("Desativada enquanto o tema preto e branco estiver ativo."));
    m_monochromeNote->setObjectName(QStringLiteral("themeMonochromeNote"));
    column->addWidget(m_monochromeNote);

    m_presetArea = new QWidget;
    m_presetArea->setObjectName(QStringLiteral("themePresetArea"));
    auto* area = new QVBoxLayout(m_presetArea);
    area->setContentsMargins(0, 4, 0, 0);
    area->setSpacing(8);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    ThemeController* theme = &m_controller->theme();
    for (const AppThemePresetInfo& info : appThemePresets()) {
        // The custom colour has no chip, as it is chosen through the dialog. While it is active no
        // chip is checked, and the "Cor personalizada ativa" note shows instead.
        if (info.preset == AppThemePreset::personalizado) continue;
        auto* chip = new QPushButton(info.label);
        chip->setObjectName(QStringLiteral("themePreset_") + info.name);
        chip->setProperty("vkChip", true);
        chip->setCheckable(true);
        if (info.seedColor) chip->setIcon(d::dot(*info.seedColor));
        // A copy of the value for the lambda, which outlives the loop's reference.
        const AppThemePreset preset = info.preset;
        connect(chip, &QPushButton::clicked, this, [this, theme, preset] {
            spawn(this, theme->setPreset(preset));
            // The chips are checkable but belong to no group, so a click flips the chip by itself.
            // Clicking the chip that is already active would leave it unchecked if the state did
            // not change; drawing straight away sets every chip back to what the state says.
            render();
        });
        flow->addWidget(chip);
        m_chips.insert(info.preset, chip);
    }
    area->addWidget(chips);
    m_customActive = d::note(QStringLiteral("Cor personalizada ativa"));
    m_customActive->setObjectName(QStringLiteral("themeCustomActive"));
    area->addWidget(m_customActive);
    m_custom = new QPushButton(QStringLiteral("Escolher cor personalizada"));
    m_custom->setObjectName(QStringLiteral("themeCustomColor"));
    m_custom->setProperty("vkButton", QStringLiteral("text"));
    connect(m_custom, &QPushButton::clicked, this, &ThemeCustomizationSettingsScreen::chooseCustomColor);
    area->addWidget(m_custom, 0, Qt::AlignLeft);
    column->addWidget(m_presetArea);
    return frame;
}

// The rows are made once from the choices the controller offers at this moment. The box around
// them starts with the progress bar above it, and renderHome() shows one or the other.
QWidget* ThemeCustomizationSettingsScreen::buildHomeCard() {
    namespace d = theme_customization_settings_screen_detail;
    QVBoxLayout* column = nullptr;
    QFrame* frame = d::card(&column);
    column->addWidget(d::heading(QStringLiteral("Tela inicial")));
    column->addWidget(
        d::note(QStringLiteral("Onde o app abre após o login. Padrão: Operações (no celular, Compra). "
                               "Dashboard só para Master/Gerente (ou "
                               "perfil com permissão).")));
    m_homeProgress = new QProgressBar;
    m_homeProgress->setObjectName(QStringLiteral("themeHomeProgress"));
    m_homeProgress->setRange(0, 0);
    m_homeProgress->setTextVisible(false);
    m_homeProgress->setFixedHeight(4);
    column->addWidget(m_homeProgress);
    m_homeRowsBox = new QWidget;
    auto* rows = new QVBoxLayout(m_homeRowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    m_homeGroup = new QButtonGroup(this);
    for (const AppHomeScreen choice : m_controller->homeChoices()) {
        auto* radio = new QRadioButton(ThemeCustomizationController::homeLabel(choice));
        radio->setObjectName(QStringLiteral("themeHome_") + appHomeScreenName(choice));
        // As with the display modes, the id is the enum value, so the click handler can turn it
        // back into a choice.
        m_homeGroup->addButton(radio, static_cast<int>(choice));
        m_homeRows.insert(choice, radio);
        rows->addWidget(radio);
    }
    column->addWidget(m_homeRowsBox);
    connect(m_homeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { spawn(this, m_controller->setHome(static_cast<AppHomeScreen>(id))); });
    return frame;
}

QWidget* ThemeCustomizationSettingsScreen::buildSwitchesCard() {
    namespace d = theme_customization_settings_screen_detail;
    QVBoxLayout* column = nullptr;
    QFrame* frame = d::card(&column);
    m_monochrome =
        d::switchRow(column, QStringLiteral("themeMonochrome"), QStringLiteral("Tema preto e branco"),
                     QStringLiteral("Visual monocromático como o modo offline: no tema claro, fundo claro e "
                                    "textos pretos; no escuro, fundo preto e textos brancos. Não altera "
                                    "funcionalidades do sistema."),
                     nullptr);
    settings_card_parts::addDivider(column);
    m_contrast = d::switchRow(column, QStringLiteral("themeHighContrast"),
                              QStringLiteral("Melhorar contraste"), d::kContrastOn, &m_contrastSubtitle);
    settings_card_parts::addDivider(column);
    m_motion =
        d::switchRow(column, QStringLiteral("themeReducedMotion"), QStringLiteral("Reduzir animações"),
                     QStringLiteral("Remove transições com movimento para evitar desconforto."), nullptr);
    ThemeController* theme = &m_controller->theme();
    // Unlike idClicked, toggled also fires when code calls setChecked(). Any code that sets these
    // three boxes has to block their signals, as render() does, or it would save the value it is
    // only showing.
    connect(m_monochrome, &QCheckBox::toggled, this,
            [this, theme](bool on) { spawn(this, theme->setMonochromeVisual(on)); });
    connect(m_contrast, &QCheckBox::toggled, this,
            [this, theme](bool on) { spawn(this, theme->setHighContrast(on)); });
    connect(m_motion, &QCheckBox::toggled, this,
            [this, theme](bool on) { spawn(this, theme->setReducedMotion(on)); });
    return frame;
}

// Follows the order of the controller's choices and not that of the map. A choice that has no row
// is left out, so the list never holds a null pointer.
QList<QRadioButton*> ThemeCustomizationSettingsScreen::homeRows() const {
    QList<QRadioButton*> rows;
    for (const AppHomeScreen choice : m_controller->homeChoices())
        if (QRadioButton* row = m_homeRows.value(choice)) rows.append(row);
    return rows;
}

void ThemeCustomizationSettingsScreen::chooseCustomColor() {
    const QColor current = m_controller->theme().state().seedColor;
    ThemeController* theme = &m_controller->theme();
    // The answer arrives later, and the screen may be gone by then. The guarded pointer is checked
    // before anything else is used, including the theme pointer.
    const QPointer<ThemeCustomizationSettingsScreen> self(this);
    spawn(this, showCustomColorDialog(this, current), [self, theme](std::optional<QColor> color) {
        // An empty result means no colour was picked, and the theme stays as it is.
        if (!self || !color) return;
        spawn(self.data(), theme->setSeedColor(*color));
    });
}

// Sets every theme control from the current state. It changes nothing in the theme, so it can be
// called at any time once the cards exist.
void ThemeCustomizationSettingsScreen::render() {
    namespace d = theme_customization_settings_screen_detail;
    const ThemeSettings& s = m_controller->theme().state();
    {
        const QSignalBlocker modes(m_modeGroup);
        // Checking the active segment is enough, since the group unchecks the others. A mode
        // without a button leaves the selection as it was.
        if (QPushButton* button = m_modes.value(s.themeMode)) button->setChecked(true);
    }
    for (auto it = m_chips.constBegin(); it != m_chips.constEnd(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(it.key() == s.preset);
    }
    const bool mono = s.monochromeVisual;
    m_monochromeNote->setVisible(mono);
    m_customActive->setVisible(s.preset == AppThemePreset::personalizado);
    // The whole preset area is faded and ignores taps while the black-and-white look is on.
    m_presetArea->setEnabled(!mono);
    if (mono) {
        // An effect left by an earlier call is used again, so repeated drawing in black and white
        // does not create a new one each time.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_presetArea->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_presetArea);
            m_presetArea->setGraphicsEffect(effect);
        }
        effect->setOpacity(0.45);
    } else if (m_presetArea->graphicsEffect()) {
        // Removing the effect also deletes it, which returns the area to full opacity; the next
        // switch to black and white makes a new one.
        m_presetArea->setGraphicsEffect(nullptr);
    }
    // The button lies inside the preset area but has its own flag. Qt keeps a child that was
    // disabled explicitly disabled even when its parent is enabled, so both have to be set back
    // together.
    m_custom->setEnabled(!mono);
    {
        const QSignalBlocker a(m_monochrome);
        const QSignalBlocker b(m_contrast);
        const QSignalBlocker c(m_motion);
        m_monochrome->setChecked(mono);
        m_contrast->setChecked(s.highContrast);
        m_motion->setChecked(s.reducedMotion);
    }
    // The box keeps showing the stored contrast choice while it cannot be changed, so the choice
    // reappears unaltered when the black-and-white look is turned off.
    m_contrast->setEnabled(!mono);
    m_contrastSubtitle->setText(mono ? d::kContrastOff : d::kContrastOn);
}

void ThemeCustomizationSettingsScreen::renderHome() {
    const ThemeCustomizationState& s = m_controller->state();
    m_homeProgress->setVisible(!s.homeLoaded);
    m_homeRowsBox->setVisible(s.homeLoaded);
    const QSignalBlocker block(m_homeGroup);
    // A stored choice this user may not open selects no row.
    m_homeGroup->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, which is why exclusivity is off
    // during this loop. If the stored choice matches no row, all of them end up unchecked.
    for (auto it = m_homeRows.constBegin(); it != m_homeRows.constEnd(); ++it)
        it.value()->setChecked(it.key() == s.home);
    // Must be turned on again, or the user's next click could leave two rows selected.
    m_homeGroup->setExclusive(true);
}

// Sets the colours that are fixed into icons and style sheets and so do not follow a theme change
// by themselves.
void ThemeCustomizationSettingsScreen::applyLook() {
    const ResolvedTheme theme = themeOf(this);
    m_custom->setIcon(appIcon(AppIcon::edit, theme.colors.primary, 16));
    m_restore->setIcon(appIcon(AppIcon::history, theme.colors.primary, 16));
    // A selected chip is tinted with its own colour.
    for (auto it = m_chips.constBegin(); it != m_chips.constEnd(); ++it) {
        const std::optional<QColor> seed = appThemePresetSeed(it.key());
        // A preset without a seed colour keeps the general chip style.
        if (!seed) continue;
        // A seed of red 46, green 125, blue 50 gives "rgba(46, 125, 50, 0.25)", a quarter-strength
        // tint. The focus rule is joined on after the arg() calls, so they do not touch any text
        // in it, and it has to be part of this string because each call replaces the chip's whole
        // style sheet.
        it.value()->setStyleSheet(
            QStringLiteral("QPushButton:checked { background-color: rgba(%1, %2, %3, 0.25); }")
                .arg(seed->red())
                .arg(seed->green())
                .arg(seed->blue()) +
            focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window)));
    }
}

// Inside the app frame the page hides its own app bar and offers the inline back button; outside
// it is the other way round. The button is missing when no back callback was given.
void ThemeCustomizationSettingsScreen::placeFrame() {
    const bool inside = ShellFrame::around(parentWidget()) != nullptr;
    m_appBar->setVisible(!inside);
    if (m_inlineBack) m_inlineBack->setVisible(inside);
}

// The check is made on each showing, because the page may get its parent, or move to another one,
// after it was constructed.
void ThemeCustomizationSettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeFrame();
}

void ThemeCustomizationSettingsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette change is the sign that the theme's colours are different, so the icons and chip
    // tints are made again. The states of the controls are left to render().
    if (event->type() == QEvent::PaletteChange) applyLook();
}

}  // namespace vk
