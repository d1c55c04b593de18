/*
 * Shows the materials as a filterable card list with a price table selector and a set of actions.
 * State flows one way: search text and table choices go to the controller, and its stateChanged
 * signal makes render() copy the new state into the widgets. Most actions are optional hooks
 * supplied by the caller, and an empty hook leaves its button disabled or its gesture without
 * effect. The window's width picks one of two headers, and updateLayoutMode moves the same search
 * and selector boxes between them. The constructor starts the controller last, once the widgets
 * that render() and restyle() touch exist.
 */
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/css_color.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/widgets/assign_table_dialog.h"
#include "presentation/features/materials/widgets/material_card_list.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/search_field_icon.h"
#include "presentation/widgets/shell_title.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk {

namespace materials_screen_detail {

// The values are page indexes, so they must match the order of the addWidget calls: the empty page
// and then the content in m_body, the cards and then the no-match label in m_listStack.
enum BodyPage { emptyPage = 0, contentPage = 1 };
enum ListPage { cardsPage = 0, noMatchPage = 1 };

// A caption over a field, both in one box.
QWidget* captioned(QLabel* caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Caption and field may arrive without a parent; from here on the box owns them and takes them
    // along when it moves between headers.
    caption->setParent(box);
    field->setParent(box);
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}

}  // namespace materials_screen_detail

// Colours come from the context widget, or from the field itself when the context is null.
void decoracaoCampoMateriais(QWidget* field, const QWidget* context) {
    namespace d = materials_screen_detail;
    const FinancePalette palette = financePaletteOf(context ? context : field);
    const QColor fill = MaterialsInventorySurface::campo(context ? context : field);
    // The name goes into the style sheet as its type selector. inherits() also accepts subclasses
    // of QComboBox, and any other field is styled as a line edit.
    const QString type =
        field->inherits("QComboBox") ? QStringLiteral("QComboBox") : QStringLiteral("QLineEdit");
    field->setStyleSheet(
        QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 8px;"
                       " padding: 6px 10px; min-height: 22px; }"
                       "%1:focus { border: 2px solid %5; }"
                       "QComboBox QAbstractItemView { background: %6; color: %3; }")
            .arg(type, cssRgba(fill), cssRgba(palette.text), cssRgba(palette.border), cssRgba(palette.accent),
                 cssRgba(palette.panel)));
}

MaterialsScreen::MaterialsScreen(SalesLocalDataSource& dataSource, Services services, QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_services(std::move(services)) {
    namespace d = materials_screen_detail;
    setObjectName(QStringLiteral("materialsScreen"));
    // Filled from m_services, because the services parameter has already been moved from in the
    // initialiser list.
    MaterialsController::Services cs;
    cs.currentUser = m_services.currentUser;
    cs.sales = m_services.sales;
    cs.orders = m_services.orders;
    // The controller is a child of the screen and also holds on to it as its counterpart. Creating
    // it before the widgets works because it is not started until the end of this constructor.
    m_controller = new MaterialsController(dataSource, *this, cs, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    outer->addWidget(MaterialsInventorySurface::envolverFundo(page, this));

    m_titleBar = new QWidget(page);
    m_titleBar->setObjectName(QStringLiteral("materialsTitleBar"));
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(16, 8, 8, 8);
    auto* title = new QLabel(QStringLiteral("Materiais"), m_titleBar);
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    bar->addWidget(title, 1);
    // Both steps are optional: the factory may be unset, and it may return no widget.
    if (m_services.makeBell)
        if (QWidget* bell = m_services.makeBell()) bar->addWidget(bell);
    root->addWidget(m_titleBar);
    // Stays hidden until showEvent can ask whether the shell already shows the title.
    m_titleBar->hide();

    auto* margin = new QVBoxLayout;
    margin->setContentsMargins(16, 16, 16, 16);
    // The catalogue's own empty page (with "Cadastrar material") and the content; loading and a
    // failed read are the house's load frame around them.
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("materialsBody"));
    m_load = new LoadStateView(m_body, page);
    m_load->setObjectName(QStringLiteral("materialsLoad"));
    connect(m_load, &LoadStateView::retryRequested, this,
            [this] { spawn(m_controller, m_controller->load()); });
    margin->addWidget(m_load);
    root->addLayout(margin, 1);
    // The narrow layout's "Ações" button rests in a band of its own under the list, never over its
    // last rows; unfolded, its entries rise over the list like any menu.
    m_fabBand = new QWidget(page);
    m_fabBand->setObjectName(QStringLiteral("materialsFabBand"));
    m_fabBand->hide();
    root->addWidget(m_fabBand);

    auto* empty = new QWidget(m_body);
    auto* emptyColumn = new QVBoxLayout(empty);
    m_empty = new QLabel(QStringLiteral("Nenhum material encontrado."), empty);
    m_empty->setObjectName(QStringLiteral("materialsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_emptyCreate = new QPushButton(QStringLiteral("Cadastrar material"), empty);
    m_emptyCreate->setObjectName(QStringLiteral("materialsEmptyCreate"));
    m_emptyCreate->setProperty("vkButton", QStringLiteral("filled"));
    // Enabled state is decided once, from whether the hook is set at construction.
    m_emptyCreate->setEnabled(static_cast<bool>(m_services.hooks.createMaterial));
    connect(m_emptyCreate, &QPushButton::clicked, this,
            [this] { runScreenHook(m_services.hooks.createMaterial); });
    emptyColumn->addStretch();
    emptyColumn->addWidget(m_empty);
    emptyColumn->addSpacing(12);
    emptyColumn->addWidget(m_emptyCreate, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_body->addWidget(empty);

    auto* content = new QWidget(m_body);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(12);
    // buildHeader also creates the search field, the selector, the buttons and the spinner, so it
    // has to run before restyle(), updateLayoutMode() and render().
    contentColumn->addWidget(buildHeader());
    m_listStack = new QStackedWidget(content);
    m_list = new MaterialCardList(m_listStack);
    // Prices and pending images are not part of the materials handed to the list; it asks the
    // controller for them through these two callbacks. That is why render() calls refresh() even
    // when the rows have not changed.
    m_list->purchasePrice = [this](const MaterialItem& m) { return m_controller->purchasePriceFor(m); };
    m_list->pendingImage = [this](const MaterialItem& m) {
        return m_controller->state().pendingImageBytes.value(MaterialsController::materialImagePreviewKey(m));
    };
    m_list->setPreviewEnabled(static_cast<bool>(m_services.hooks.previewImage));
    // A tap on the card and a preview request share one handler, which decides whether there is a
    // picture to show.
    connect(m_list, &MaterialCardList::tapped, this, &MaterialsScreen::handleTap);
    connect(m_list, &MaterialCardList::previewRequested, this, &MaterialsScreen::handleTap);
    connect(m_list, &MaterialCardList::doubleTapped, this, &MaterialsScreen::handleDoubleTap);
    connect(m_list, &MaterialCardList::actionsRequested, this, &MaterialsScreen::openActions);
    m_listStack->addWidget(m_list);
    m_noMatch = new QLabel(QStringLiteral("Nenhum material corresponde ao filtro."), m_listStack);
    m_noMatch->setObjectName(QStringLiteral("materialsNoMatch"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_noMatch);
    contentColumn->addWidget(m_listStack, 1);
    m_body->addWidget(content);

    // An entry without a callback is passed on as disabled, through the last member.
    QList<MobileFanFabAction> fanActions;
    for (const MaterialFloatingActionItem& item : floatingActionItems())
        fanActions.append(
            MobileFanFabAction{item.label, item.icon, item.onPressed, static_cast<bool>(item.onPressed)});
    // The menu is a child of the screen itself and sits in no layout, so it can rise over the
    // page; placeFloatingMenu sets its geometry by hand.
    m_fab = new MobileFanFabMenu(fanActions, QStringLiteral("materialsFab"), QStringLiteral("Ações"),
                                 QStringLiteral("Fechar menu"), this);
    // Unfolding or folding the menu takes the keyboard focus away from the fields.
    connect(m_fab->mainButton(), &QPushButton::clicked, this, [this] {
        if (QWidget* focused = focusWidget()) focused->clearFocus();
    });
    m_fab->hide();
    // Unfolded or folded, the menu stays anchored at the bottom right.
    m_fab->installEventFilter(this);

    connect(m_controller, &MaterialsController::stateChanged, this, [this] { render(); });
    // Colours and layout come before the first render(), which already asks for the header
    // button's geometry when it places the spinner.
    restyle();
    updateLayoutMode();
    render();
    // Comes last because a state change signalled from here runs render(), which needs the widgets
    // above.
    spawn(m_controller, m_controller->start());
}

MaterialsScreen::~MaterialsScreen() = default;

// Creates the controls of both headers but places only the headers themselves. The buttons, search
// and selector boxes stay outside any row until updateLayoutMode puts them in one.
QWidget* MaterialsScreen::buildHeader() {
    namespace d = materials_screen_detail;
    auto* header = new QWidget;
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_buttonsBox = new QWidget(header);
    // One row: at the wide layout's narrowest the six fit beside nothing else, and the search
    // and the selector wrap below them.
    auto* buttonsFlow = new QHBoxLayout(m_buttonsBox);
    buttonsFlow->setContentsMargins(0, 0, 0, 0);
    buttonsFlow->setSpacing(8);
    // "own" marks the button that the screen handles itself through assignTables(). It has no hook
    // to take its enabled state from; render() sets that from savingAssignments instead.
    struct ButtonDef {
        QString label;
        AppIcon icon;
        MaterialsScreenHooks::ScreenAction hook;
        bool filled;
        bool own;
    };
    const MaterialsScreenHooks& h = m_services.hooks;
    // The label is also a key: it completes the object name, and headerButton() finds a button by
    // it. If "Atribuir tabela" were renamed only here, render() would no longer find the button
    // and would skip its enabled state and the spinner.
    const QList<ButtonDef> defs{
        {QStringLiteral("Cadastrar"), AppIcon::add, h.createMaterial, true, false},
        {QStringLiteral("Editar venda"), AppIcon::editNote, h.editSalePrices, false, false},
        {QStringLiteral("Nova tabela"), AppIcon::tableChart, h.newPriceTable, false, false},
        {QStringLiteral("Editar tabela"), AppIcon::edit, h.editPriceTable, false, false},
        {QStringLiteral("Atribuir tabela"), AppIcon::groupAdd, {}, false, true},
        {QStringLiteral("Compartilhar"), AppIcon::share, h.sharePriceTable, false, false},
    };
    for (const ButtonDef& def : defs) {
        auto* button = new QPushButton(def.label, m_buttonsBox);
        button->setObjectName(QStringLiteral("materialsButton_") + def.label);
        button->setProperty("vkButton", def.filled ? QStringLiteral("filled") : QStringLiteral("tonal"));
        // The icon's enum value is kept on the button so that restyle() can draw it again in the
        // current colours.
        button->setProperty("vkIcon", static_cast<int>(def.icon));
        button->setAutoDefault(false);
        if (def.own) {
            connect(button, &QPushButton::clicked, this, [this] { assignTables(); });
        } else {
            button->setEnabled(static_cast<bool>(def.hook));
            // Copied for the lambda, because defs is a local list that is gone by the time the
            // button is clicked.
            const auto hook = def.hook;
            connect(button, &QPushButton::clicked, this, [this, hook] { runScreenHook(hook); });
        }
        buttonsFlow->addWidget(button);
        m_buttons.append(button);
    }
    m_assignSpinner = new QProgressBar(m_buttonsBox);
    m_assignSpinner->setObjectName(QStringLiteral("materialsAssignSpinner"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage. It is in no layout;
    // render() moves it under its button.
    m_assignSpinner->setRange(0, 0);
    m_assignSpinner->setTextVisible(false);
    m_assignSpinner->setFixedSize(48, 6);
    m_assignSpinner->hide();

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("materialsSearch"));
    m_search->setClearButtonEnabled(true);
    // Starts with an empty icon; restyle() supplies the coloured one.
    m_searchIcon = new SearchFieldIcon(m_search, QIcon());
    m_searchCaption = new QLabel;
    m_searchCaption->setObjectName(QStringLiteral("materialsSearchCaption"));
    m_searchCaption->setBuddy(m_search);
    m_searchBox = d::captioned(m_searchCaption, m_search, header);
    // Runs for each change of the text, including the clear button, so the list follows the
    // typing.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->applyFilter(text); });

    m_selector = new QComboBox;
    m_selector->setObjectName(QStringLiteral("materialsPriceTable"));
    m_selector->setAccessibleName(QStringLiteral("Tabela de preços"));
    // With the minimum length below, the width follows that length and not the longest table name.
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_selector->setMinimumContentsLength(8);
    // Long table names stay on one line, cut at the end.
    m_selector->view()->setTextElideMode(Qt::ElideRight);
    auto* selectorCaption = new QLabel(QStringLiteral("Tabela de preços"));
    selectorCaption->setBuddy(m_selector);
    m_selectorBox = d::captioned(selectorCaption, m_selector, header);
    m_captions = {m_searchCaption, selectorCaption};
    // activated is sent for the user's choice only, so renderSelector can set the index without
    // coming back here. Picking the table that is already selected does nothing.
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        const QString name = m_selector->itemText(index);
        if (index >= 0 && name != m_controller->state().selectedPriceTable)
            m_controller->selectPriceTable(name);
    });

    // Both headers stay in the column for good; updateLayoutMode shows one and hides the other.
    m_wideHeader = new QWidget(header);
    m_wideHeader->setObjectName(QStringLiteral("materialsWideHeader"));
    m_wideFlow = new FlowLayout(m_wideHeader, 12);
    m_wideFlow->setContentsMargins(0, 0, 0, 0);
    m_narrowHeader = new QWidget(header);
    m_narrowHeader->setObjectName(QStringLiteral("materialsNarrowHeader"));
    m_narrowRow = new QHBoxLayout(m_narrowHeader);
    m_narrowRow->setContentsMargins(0, 0, 0, 0);
    m_narrowRow->setSpacing(8);
    stack->addWidget(m_wideHeader);
    stack->addWidget(m_narrowHeader);
    return header;
}

QList<MaterialFloatingActionItem> MaterialsScreen::floatingActionItems() {
    const MaterialsScreenHooks& h = m_services.hooks;
    // An empty hook gives an empty function, not a lambda that does nothing, since the constructor
    // reads emptiness as "disabled". The hook is captured by value because the returned items
    // outlive this call.
    const auto wrap = [this](const MaterialsScreenHooks::ScreenAction& hook) -> std::function<void()> {
        if (!hook) return {};
        return [this, hook] {
            if (QWidget* focused = focusWidget()) focused->clearFocus();
            runScreenHook(hook);
        };
    };
    const QColor icon = financePaletteOf(this).text;
    // The first entry stands just above the main button, the last on top.
    return {
        {QStringLiteral("Cadastrar material"), appIcon(AppIcon::add, icon, 18), wrap(h.createMaterial)},
        {QStringLiteral("Editar venda"), appIcon(AppIcon::editNote, icon, 18), wrap(h.editSalePrices)},
        {QStringLiteral("Nova tabela"), appIcon(AppIcon::tableChart, icon, 18), wrap(h.newPriceTable)},
        {QStringLiteral("Editar tabela"), appIcon(AppIcon::edit, icon, 18), wrap(h.editPriceTable)},
        {QStringLiteral("Atribuir tabela"), appIcon(AppIcon::groupAdd, icon, 18),
         [this] {
             // Takes the focus from the search field first, as the wrapped hooks do. This entry
             // has no hook, so it is enabled in any case.
             if (QWidget* focused = focusWidget()) focused->clearFocus();
             assignTables();
         }},
        {QStringLiteral("Compartilhar tabela"), appIcon(AppIcon::share, icon, 18), wrap(h.sharePriceTable)},
    };
}

// Matches the visible text exactly and returns null when no header button has it.
QPushButton* MaterialsScreen::headerButton(const QString& label) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == label) return b;
    return nullptr;
}

// The width of the top-level window counts, not the screen's own. Before the screen is put into a
// window, window() is the screen itself, so showEvent evaluates the mode again.
bool MaterialsScreen::isNarrow() const {
    return MaterialsController::isNarrow(window()->width());
}

bool MaterialsScreen::isCompactDialog() const {
    return MaterialsController::isCompactDialog(window()->width());
}

// QMargins takes left, top, right and bottom: a compact dialog keeps 12 px at the sides and 16 px
// above and below.
QMargins MaterialsScreen::dialogInsetPadding(bool compact) {
    return compact ? QMargins(12, 16, 12, 16) : QMargins(40, 24, 40, 24);
}

QMargins MaterialsScreen::dialogContentPadding(bool compact) {
    return compact ? QMargins(16, 12, 16, 8) : QMargins(24, 20, 24, 12);
}

QMargins MaterialsScreen::dialogActionsPadding(bool compact) {
    return compact ? QMargins(12, 0, 12, 8) : QMargins(24, 0, 24, 16);
}

// Called for each resize and show, but it does its work only when the mode flips. m_layoutKnown
// lets the first call through, when m_lastNarrow holds no real answer yet. Because of the early
// return, callers place the floating menu themselves afterwards.
void MaterialsScreen::updateLayoutMode() {
    const bool narrow = isNarrow();
    if (m_layoutKnown && narrow == m_lastNarrow) return;
    m_layoutKnown = true;
    m_lastNarrow = narrow;
    // The boxes are only taken out of their row, not deleted; the same widgets are added again
    // below, so the typed search text and the selected table survive the switch.
    clearLayout(m_wideFlow, ClearedWidgets::keep);
    clearLayout(m_narrowRow, ClearedWidgets::keep);
    if (narrow) {
        // The narrow layout offers these actions in the floating menu, so the button row is
        // parked, hidden, in the wide header.
        m_buttonsBox->setParent(m_wideHeader);
        m_buttonsBox->hide();
        m_searchBox->setParent(m_narrowHeader);
        m_selectorBox->setParent(m_narrowHeader);
        // setFixedWidth in the wide layout sets both minimum and maximum, so both have to be
        // released before the boxes can stretch.
        m_searchBox->setMinimumWidth(0);
        m_searchBox->setMaximumWidth(QWIDGETSIZE_MAX);
        m_selectorBox->setMinimumWidth(0);
        m_selectorBox->setMaximumWidth(QWIDGETSIZE_MAX);
        // Stretch factors share the row 35 to 65: with 408 px and the 8 px gap, the search gets
        // 140 and the selector 260, as far as their minimum sizes allow.
        m_narrowRow->addWidget(m_searchBox, 35);
        m_narrowRow->addWidget(m_selectorBox, 65);
        m_searchCaption->setText(QStringLiteral("Buscar material"));
        m_wideHeader->hide();
        m_narrowHeader->show();
    } else {
        m_buttonsBox->setParent(m_wideHeader);
        m_searchBox->setParent(m_wideHeader);
        m_selectorBox->setParent(m_wideHeader);
        m_searchBox->setFixedWidth(260);
        m_selectorBox->setFixedWidth(220);
        m_wideFlow->addWidget(m_buttonsBox);
        m_wideFlow->addWidget(m_searchBox);
        m_wideFlow->addWidget(m_selectorBox);
        m_buttonsBox->show();
        m_searchCaption->setText(QStringLiteral("Filtrar por nome ou código"));
        m_narrowHeader->hide();
        m_wideHeader->show();
    }
    // setParent hides a widget when it moves it to another parent, so both boxes must be shown
    // again.
    m_searchBox->show();
    m_selectorBox->show();
    // The caption differs between the layouts, and the accessible name and the placeholder follow
    // it.
    m_search->setAccessibleName(m_searchCaption->text());
    m_search->setPlaceholderText(m_searchCaption->text());
    m_fab->setVisible(narrow);
    m_fabBand->setVisible(narrow);
    // Folded when the wide layout takes over, so that it does not come back open at the next
    // narrow width.
    if (!narrow) m_fab->setOpen(false);
    placeFloatingMenu();
}

// The menu changes its size when it unfolds, and its top left corner depends on that size, so it
// is placed again. Setting an unchanged geometry sends no further resize event, which ends the
// round. The event is passed on, not consumed.
bool MaterialsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fab && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeFloatingMenu();
    return QWidget::eventFilter(watched, event);
}

void MaterialsScreen::placeFloatingMenu() {
    // A hidden menu is left alone; showEvent and updateLayoutMode come back here once it is
    // visible.
    if (!m_fab || !m_fab->isVisible()) return;
    const QSize size = m_fab->sizeHint();
    // The unfolded menu never runs past the window: at most its height minus 96, 120..480.
    const int limit = std::clamp(window()->height() - 96, 120, 480);
    const int resting = m_fab->mainButton()->sizeHint().height();
    // A window 400 px high gives a limit of 304, so a menu asking for 420 is cut to 304 while one
    // asking for 200 keeps its size. The inner maximum keeps the main button whole even if it is
    // taller than the limit.
    const int height = std::min(size.height(), std::max(limit, resting));
    // The band holds the resting button plus the same 16 px that the menu keeps from the bottom
    // edge. The comparison avoids setting the height, and with it a new layout pass, when nothing
    // has changed.
    if (m_fabBand->height() != resting + 16) m_fabBand->setFixedHeight(resting + 16);
    // Clear of the list's scroll bar.
    m_fab->setGeometry(width() - size.width() - 36, this->height() - height - 16, size.width(), height);
    // The page and the menu are siblings, so the menu has to be lifted above the page to be seen
    // and clicked.
    m_fab->raise();
}

void MaterialsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayoutMode();
    // Needed even when the mode stays the same, because the menu is anchored to the corner that
    // has just moved.
    placeFloatingMenu();
}

void MaterialsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked at each show, since the answer depends on where the screen sits by then.
    m_titleBar->setVisible(!titledByShell(this));
    updateLayoutMode();
    placeFloatingMenu();
}

void MaterialsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // restyle() sets style sheets on child widgets only, so it does not send this screen another
    // StyleChange and cannot call itself in a loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

void MaterialsScreen::restyle() {
    namespace d = materials_screen_detail;
    // A change event can come before the list has been built, when there is nothing to colour yet.
    if (!m_list) return;
    const FinancePalette palette = financePaletteOf(this);
    for (QLabel* caption : m_captions)
        caption->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 12px; }").arg(cssRgba(palette.textSecondary)));
    m_empty->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 16px; }").arg(cssRgba(palette.text)));
    m_noMatch->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssRgba(palette.textSecondary)));
    m_assignSpinner->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: transparent; }"
                       "QProgressBar::chunk { background: %1; border-radius: 3px; }")
            .arg(cssRgba(palette.accent)));
    // The floating entries stand over the list: raised panels, not flat text.
    m_fab->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 18px; padding: 8px 16px; }"
                                        "QPushButton:disabled { color: %4; }"
                                        "QPushButton:focus { border: 2px solid %5; }")
                             .arg(cssRgba(palette.panel), cssRgba(palette.text), cssRgba(palette.border),
                                  cssRgba(withOpacity(palette.textSecondary, 0.7)), cssRgba(palette.accent)));
    decoracaoCampoMateriais(m_search, this);
    decoracaoCampoMateriais(m_selector, this);
    // Icons are drawn again from the stored enum value. A filled button stands on the primary
    // colour and takes onPrimary; the tonal ones take the normal text colour.
    for (QPushButton* b : m_buttons)
        b->setIcon(appIcon(static_cast<AppIcon>(b->property("vkIcon").toInt()),
                           b->property("vkButton").toString() == QLatin1String("filled")
                               ? themeOf(this).colors.onPrimary
                               : palette.text,
                           18));
    m_emptyCreate->setIcon(appIcon(AppIcon::add, themeOf(this).colors.onPrimary, 18));
    m_searchIcon->setIcon(appIcon(AppIcon::search, palette.textSecondary, 18));
    m_list->refresh();
}

// The entries are replaced only when the names differ, so that ordinary state changes do not
// rebuild the box while it is in use.
void MaterialsScreen::renderSelector() {
    const MaterialsScreenState& s = m_controller->state();
    QStringList current;
    for (int i = 0; i < m_selector->count(); ++i) current.append(m_selector->itemText(i));
    // Clearing and refilling moves the current index; the blocker keeps those steps from being
    // announced as changes.
    const QSignalBlocker block(m_selector);
    if (current != s.priceTableNames) {
        m_selector->clear();
        m_selector->addItems(s.priceTableNames);
    }
    // A selected name missing from the list gives -1, which leaves the box with no entry chosen.
    m_selector->setCurrentIndex(static_cast<int>(s.priceTableNames.indexOf(s.selectedPriceTable)));
}

// The load frame shows an error in one of two places: as a notice when there is content, or as a
// failure page when there is none. The label is looked up by object name in the matching place,
// and the result is null if it does not exist.
QLabel* MaterialsScreen::errorLabel() const {
    return m_load->findChild<QLabel*>(m_load->state().hasContent ? QStringLiteral("loadStateNoticeText")
                                                                 : QStringLiteral("loadStateFailedText"));
}

// Brings the widgets in line with the controller's state. It can run at any time and as often as
// needed, because it reads the state afresh and keeps only m_shown from the previous pass.
void MaterialsScreen::render() {
    namespace d = materials_screen_detail;
    const MaterialsScreenState& s = m_controller->state();
    // An empty catalogue is the screen's own page, with its button.
    m_load->setState(
        LoadState::from(s.isLoading || !s.loadedOnce, s.loadError, false, !s.allMaterials.isEmpty()));
    // This choice looks at the whole catalogue, the one for m_listStack further down at the
    // filtered rows. With 40 materials and a search that matches none, the content page stays,
    // search field included, and shows the no-match label.
    m_body->setCurrentIndex(s.allMaterials.isEmpty() ? d::emptyPage : d::contentPage);
    // The list gets its rows again only when they differ from those last handed over. m_shownValid
    // makes the first pass go through even if the rows are empty and so equal to the initial
    // m_shown.
    if (!m_shownValid || !(m_shown == s.visibleMaterials)) {
        m_shown = s.visibleMaterials;
        m_shownValid = true;
        m_list->setMaterials(m_shown);
    }
    m_listStack->setCurrentIndex(s.visibleMaterials.isEmpty() ? d::noMatchPage : d::cardsPage);
    renderSelector();
    if (QPushButton* assign = headerButton(QStringLiteral("Atribuir tabela"))) {
        assign->setEnabled(!s.savingAssignments);
        // The narrow layout hides the button row, so the spinner is left out there.
        m_assignSpinner->setVisible(s.savingAssignments && !isNarrow());
        // Button and spinner share a parent, so the button's geometry can be used as it is. The
        // offsets are half the spinner's width of 48 and its height of 6: a button from x 200 to
        // 339 has its centre at 269, and the spinner starts at 245 on the lower edge.
        if (m_assignSpinner->isVisible())
            m_assignSpinner->move(assign->geometry().center().x() - 24, assign->geometry().bottom() - 6);
    }
    m_list->refresh();
}

void MaterialsScreen::runScreenHook(const MaterialsScreenHooks::ScreenAction& hook) {
    if (hook) hook(*this);
}

// Does nothing without a preview hook or when the card shows no thumbnail. The hook gets the item
// as the controller resolves it, not the copy held by the card.
void MaterialsScreen::handleTap(const MaterialItem& material) {
    if (!m_services.hooks.previewImage || !m_list->showsThumbnail(material)) return;
    m_services.hooks.previewImage(*this, m_controller->resolveMaterialItem(material));
}

// The active price table decides which price is edited: the catalogue's own price under the
// default table, the table's price under any other.
void MaterialsScreen::handleDoubleTap(const MaterialItem& material) {
    const MaterialItem latest = m_controller->resolveMaterialItem(material);
    const MaterialsScreenHooks::MaterialAction& hook = m_controller->isDefaultPriceTable()
                                                           ? m_services.hooks.editCatalogPrice
                                                           : m_services.hooks.editTablePrice;
    if (hook) hook(*this, latest);
}

void MaterialsScreen::openActions(const MaterialItem& material, const QPoint& where) {
    if (m_services.hooks.openActions)
        m_services.hooks.openActions(*this, m_controller->resolveMaterialItem(material), where);
}

// Shared by the header button and the floating menu entry. While assignments are being saved,
// render() disables the header button.
void MaterialsScreen::assignTables() {
    spawn(m_controller, m_controller->openAssignTableDialog());
}

QCoro::Task<std::optional<QSet<QString>>> MaterialsScreen::pickAssignments(QString tableName,
                                                                           QList<CounterpartyOption> options,
                                                                           QSet<QString> initial) {
    // The coroutine below does the work; this wrapper only returns its task as the type declared
    // here.
    return pickAssignmentsOwned(std::move(tableName), std::move(options), std::move(initial));
}

// The arguments are taken by value, so they live in the coroutine's own frame and stay valid
// across the wait.
OwnedTask<std::optional<QSet<QString>>> MaterialsScreen::pickAssignmentsOwned(
    QString tableName, QList<CounterpartyOption> options, QSet<QString> initial) {
    QPointer<AssignTableDialog> dialog = new AssignTableDialog(tableName, options, initial, this);
    // Closing must not destroy the dialog, because its result and selection are read after the
    // wait; it is deleted by hand further down.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QSet<QString>> answer;
    // Accepting with nothing ticked gives an empty set, which is a real answer. Cancelling, or
    // losing the dialog during the wait, gives no value at all.
    if (finished && dialog && dialog->result() == QDialog::Accepted) answer = dialog->selection();
    if (dialog) dialog->deleteLater();
    co_return answer;
}

void MaterialsScreen::showMessage(const QString& text) {
    // A message that arrives while the screen is hidden is dropped, not kept for later.
    if (!isVisible()) return;
    SnackBar::show(this, text);
}

}  // namespace vk
