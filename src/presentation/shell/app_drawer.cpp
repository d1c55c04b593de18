/*
 * Builds the drawer's widgets from a header, a list of entries and a highlighted path, and walks
 * the keyboard through them. setContent stores the three and marks the drawer stale; rebuild makes
 * the widgets, at once if the drawer is visible, otherwise when setVisible or a method that needs
 * them calls ensureBuilt. A theme change takes the same way. Clicks only leave as signals, so the
 * owner decides where they lead. eventFilter and focusNextPrevChild turn keys into moveFocus,
 * which steps through the list from walkOrder.
 */
#include "presentation/shell/app_drawer.h"
#include "presentation/widgets/clear_layout.h"

#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/monochrome_theme.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/app_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace app_drawer_detail {

ResolvedTheme currentTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    return AppTheme::resolve(
        settings, AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
}

AppIcon iconFor(DrawerIcon icon) {
    switch (icon) {
        case DrawerIcon::dashboard:
            return AppIcon::dashboard;
        case DrawerIcon::briefcase:
            return AppIcon::work;
        case DrawerIcon::list:
            return AppIcon::list;
        case DrawerIcon::wallet:
            return AppIcon::wallet;
        case DrawerIcon::boxes:
            return AppIcon::inventory;
        case DrawerIcon::people:
            return AppIcon::people;
        case DrawerIcon::warehouse:
            return AppIcon::warehouse;
        case DrawerIcon::pointOfSale:
            return AppIcon::pointOfSale;
        case DrawerIcon::recycling:
            return AppIcon::recycling;
        case DrawerIcon::scale:
            return AppIcon::scale;
        case DrawerIcon::truck:
            return AppIcon::truck;
        case DrawerIcon::badge:
            return AppIcon::badge;
        case DrawerIcon::pen:
            return AppIcon::edit;
        case DrawerIcon::shield:
            return AppIcon::adminPanel;
        case DrawerIcon::gear:
            return AppIcon::settings;
    }
    // A value without a case above ends here, so a new DrawerIcon shows the list icon until it is
    // mapped.
    return AppIcon::list;
}

// The label comes back without a parent; the layout it is added to gives it one. Sizes are rounded
// to whole pixels, so 12.5 becomes 13.
QLabel* styledLabel(const QString& text, const QColor& color, double pixelSize, int weight = QFont::Normal) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace app_drawer_detail

QWidget* buildCabecalhoMarcaDrawerDesktop(bool withLerCupom, const std::function<void()>& onLerCupom) {
    const ResolvedTheme theme = app_drawer_detail::currentTheme();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("drawerWordMark"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QColor accent = theme.monochromeVisual ? theme.colors.onSurface : QColor(0x2E, 0x7D, 0x32);
    auto* mark = new QLabel;
    mark->setTextFormat(Qt::RichText);
    mark->setText(QStringLiteral("<span style=\"font-size:22px;font-weight:800;color:%1\">Varken</span>"
                                 "<span style=\"font-size:22px;font-weight:800;color:%2\">dal_</span>")
                      .arg(theme.colors.onSurface.name(), accent.name()));
    layout->addWidget(mark);
    layout->addStretch(1);
    if (withLerCupom) {
        auto* button = new QPushButton(QStringLiteral("Ler cupom"));
        button->setObjectName(QStringLiteral("drawerLerCupom"));
        button->setIcon(appIcon(AppIcon::qrCodeScanner, theme.colors.primary, 16));
        // The lambda keeps its own copy of the callback, as the reference may be gone by the time
        // of a click. Calling an empty std::function would throw, hence the check.
        QObject::connect(button, &QPushButton::clicked, row, [onLerCupom] {
            if (onLerCupom) onLerCupom();
        });
        layout->addWidget(button);
    }
    return row;
}

AppDrawer::AppDrawer(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("appDrawer"));
    setFixedWidth(kWidth);
    // rebuild puts the drawer's colour in the palette's Window role; without auto fill this child
    // widget would not paint it and the page would show through.
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(Qt::Vertical);
    m_scroll = scroll;
    m_content = new QWidget;
    // The layout must be on m_content before setWidget: QScrollArea does not show a widget whose
    // layout is added afterwards.
    m_list = new QVBoxLayout(m_content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(m_content);
    outer->addWidget(scroll);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &AppDrawer::rebuildWhenSeen);
}

void AppDrawer::setContent(const DrawerHeader& header, const QList<DrawerEntry>& entries,
                           const QString& highlightedPath) {
    // AppShell::render passes its content on each run, often unchanged. Keeping the built widgets
    // then also keeps the keyboard focus and the scroll position. Returning leaves m_stale alone,
    // so a rebuild still owed to a theme change is not lost. Before the first build the count is
    // 0, so even content equal to the empty defaults goes on.
    if (header == m_header && entries == m_entries && highlightedPath == m_highlighted && m_list->count() > 0)
        return;
    m_header = header;
    m_entries = entries;
    m_highlighted = highlightedPath;
    rebuildWhenSeen();
}

// In a closed drawer this only sets the mark, so three theme changes in that time cost one rebuild
// at the next show.
void AppDrawer::rebuildWhenSeen() {
    m_stale = true;
    if (isVisible()) rebuild();
}

// Lets the const getters build on demand. The cast is needed because rebuild changes the widgets
// and m_iconColors, though not the stored content.
void AppDrawer::ensureBuilt() const {
    if (m_stale) const_cast<AppDrawer*>(this)->rebuild();
}

void AppDrawer::setVisible(bool visible) {
    // Before the drawer shows, so that the new entries show with it.
    if (visible) ensureBuilt();
    QFrame::setVisible(visible);
}

QWidget* AppDrawer::buildHeader() {
    const ResolvedTheme theme = app_drawer_detail::currentTheme();
    const AppColorScheme& c = theme.colors;
    auto* block = new QFrame;
    block->setObjectName(QStringLiteral("drawerHeader"));
    // The rule names the frame because QLabel is a QFrame too: a bare QFrame rule would also paint
    // the labels inside the header.
    block->setStyleSheet(
        QStringLiteral("QFrame#drawerHeader { background: %1; }").arg(c.surfaceContainerHighest.name()));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(
        buildCabecalhoMarcaDrawerDesktop(m_header.showsLerCupom, [this] { Q_EMIT lerCupomRequested(); }));
    // Without a user there is no logout button and no tenant chip either, even when tenantChip is
    // set.
    if (m_header.hasUser) {
        auto* userRow = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = app_drawer_detail::styledLabel(m_header.displayName, c.onSurface, 16, QFont::DemiBold);
        name->setObjectName(QStringLiteral("drawerUserName"));
        auto* profile = app_drawer_detail::styledLabel(m_header.profileLine, c.onSurfaceVariant, 12);
        profile->setObjectName(QStringLiteral("drawerUserProfile"));
        texts->addWidget(name);
        texts->addWidget(profile);
        userRow->addLayout(texts, 1);
        auto* exit = new QToolButton;
        exit->setObjectName(QStringLiteral("drawerLogout"));
        exit->setToolTip(QStringLiteral("Sair"));
        exit->setAccessibleName(QStringLiteral("Sair"));
        exit->setAutoRaise(true);
        exit->setIcon(appIcon(AppIcon::logout, c.onSurfaceVariant, 20));
        exit->setIconSize(QSize(20, 20));
        connect(exit, &QToolButton::clicked, this, &AppDrawer::logoutRequested);
        userRow->addWidget(exit);
        column->addLayout(userRow);
        if (m_header.tenantChip) {
            auto* chip = new QFrame;
            chip->setObjectName(QStringLiteral("drawerTenantChip"));
            chip->setStyleSheet(
                QStringLiteral("QFrame#drawerTenantChip { background: %1; border: 1px solid %2;"
                               " border-radius: 14px; }")
                    .arg(c.surfaceContainerHighest.name(), c.outlineVariant.name()));
            auto* chipRow = new QHBoxLayout(chip);
            chipRow->setContentsMargins(10, 6, 10, 6);
            chipRow->setSpacing(6);
            auto* badge = new QLabel;
            badge->setPixmap(appIconPixmap(AppIcon::premium, c.primary, 16, 2.0));
            chipRow->addWidget(badge);
            auto* code =
                app_drawer_detail::styledLabel(*m_header.tenantChip, c.onSurface, 12, QFont::DemiBold);
            code->setObjectName(QStringLiteral("drawerTenantLabel"));
            chipRow->addWidget(code);
            auto* holder = new QHBoxLayout;
            holder->addWidget(chip);
            holder->addStretch(1);
            column->addLayout(holder);
        }
    }
    return block;
}

// Must run once per entry and in list order, since it appends to m_iconColors as it goes. The
// button has no text of its own, so entryButton and focusFirstEntry rely on the properties set
// here.
QWidget* AppDrawer::buildEntry(const DrawerEntry& entry, bool highlighted) {
    const ResolvedTheme theme = app_drawer_detail::currentTheme();
    const AppColorScheme& c = theme.colors;
    const bool legacy = ThemeController::instance().state().useLegacyDrawerColors();
    const QColor iconColor = MonochromeVisual::monoNavIconColor(theme, entry.ownColor, legacy);
    const TextStyle subtitleStyle = MonochromeVisual::monoNavSubtitleStyle(theme, entry.ownColor, legacy);
    m_iconColors.append(iconColor);

    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("drawerEntry"));
    button->setAccessibleName(entry.title);
    button->setProperty("entryTitle", entry.title);
    button->setProperty("highlighted", highlighted);
    button->setCursor(Qt::PointingHandCursor);
    // QPushButton takes its size hint from its own text and icon, not from the layout on it, so
    // the room is set by hand: 48 pixels for a title alone, 58 with a subtitle.
    button->setMinimumHeight(entry.subtitle.isEmpty() ? 48 : 58);
    // %1 is the resting background, %2 serves hover and focus, %3 is the ring. A highlighted row
    // also turns to %2 while hovered or focused. The ring colour is worked out from the drawer's
    // background, or the surface colour if the theme sets none.
    button->setStyleSheet(
        QStringLiteral("QPushButton#drawerEntry { text-align: left; border: none; border-radius: 0;"
                       " background: %1; padding: 0; }"
                       "QPushButton#drawerEntry:hover { background: %2; }"
                       // The keyboard's place: a ring inside the row, as reads on the drawer.
                       "QPushButton#drawerEntry:focus { background: %2; border: 2px solid %3; }")
            .arg(
                highlighted ? c.secondaryContainer.name() : QStringLiteral("transparent"),
                c.surfaceContainerHigh.name(),
                focusRingColor(theme.components.drawerBackground.isValid() ? theme.components.drawerBackground
                                                                           : c.surface,
                               c.surfaceContainerHigh)
                    .name()));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(16);
    auto* icon = new QLabel;
    icon->setPixmap(appIconPixmap(app_drawer_detail::iconFor(entry.icon), iconColor, 22, 2.0));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(app_drawer_detail::styledLabel(entry.title, c.onSurface, 14, QFont::Medium));
    if (entry.betaSeal) {
        auto* beta = app_drawer_detail::styledLabel(QStringLiteral("BETA"), Qt::white, 9, QFont::Bold);
        beta->setObjectName(QStringLiteral("recuperadosBetaSelo"));
        beta->setFixedHeight(16);
        beta->setAutoFillBackground(false);
        beta->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 1px 5px;")
                .arg(theme.monochromeVisual ? c.onSurfaceVariant.name() : QStringLiteral("#00897B")));
        titleRow->addWidget(beta, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (!entry.subtitle.isEmpty())
        texts->addWidget(
            app_drawer_detail::styledLabel(entry.subtitle, subtitleStyle.color, subtitleStyle.pixelSize));
    row->addLayout(texts, 1);
    if (!entry.trailing.isEmpty())
        row->addWidget(app_drawer_detail::styledLabel(entry.trailing, c.onSurfaceVariant, 12, QFont::Medium));
    // The entry is captured by value: the reference points into m_entries, which setContent may
    // replace while this button still stands in a closed drawer.
    connect(button, &QPushButton::clicked, this, [this, entry] { Q_EMIT entryActivated(entry); });
    return button;
}

void AppDrawer::rebuild() {
    m_stale = false;
    // The old widgets are to be hidden before they are deleted. entryButton and focusFirstEntry
    // skip hidden buttons and walkOrder wants visible ones, so they do not pick an entry of the
    // previous build.
    clearLayout(m_list, ClearedWidgets::hideThenDelete);
    m_iconColors.clear();
    const ResolvedTheme theme = app_drawer_detail::currentTheme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.components.drawerBackground.isValid()
                                           ? theme.components.drawerBackground
                                           : theme.colors.surface);
    setPalette(palette);
    // The scroll area makes its content widget fill its own background, so m_content needs the
    // same colour as the drawer around it.
    m_content->setPalette(palette);
    m_list->addWidget(buildHeader());
    // An empty m_highlighted marks nothing, even where an entry's path is empty too. Entries that
    // share the highlighted path are all marked.
    for (const DrawerEntry& entry : m_entries)
        m_list->addWidget(buildEntry(entry, !m_highlighted.isEmpty() && entry.path == m_highlighted));
    m_list->addStretch(1);
    // Comes after the widgets are added, and searches nested ones too, so the header's buttons get
    // the key filter along with the entries.
    for (QAbstractButton* button : m_content->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

// The focus chain is a ring through the whole window, so the walk passes over widgets outside
// m_content and ends on coming back to it. isVisibleTo looks no further up than m_content, so a
// hidden drawer still has an order.
QList<QAbstractButton*> AppDrawer::walkOrder() const {
    QList<QAbstractButton*> order;
    // Layout order: the focus chain follows the order the buttons were made in.
    for (QWidget* w = m_content->nextInFocusChain(); w && w != m_content; w = w->nextInFocusChain()) {
        if (!m_content->isAncestorOf(w)) continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button && button->isVisibleTo(m_content) && button->isEnabled() &&
            (button->focusPolicy() & Qt::TabFocus) && !order.contains(button))
            order.append(button);
    }
    return order;
}

void AppDrawer::moveFocus(int from, int step) {
    const QList<QAbstractButton*> order = walkOrder();
    // With no buttons n would be 0 and the remainder below undefined.
    if (order.isEmpty()) return;
    const int n = int(order.size());
    // A negative from means no current place: a step forward goes to the first button, a step back
    // to the last. Otherwise the ends wrap. With 5 buttons, 4 + 1 gives 5 % 5 = 0; 0 - 1 stays -1
    // under C++'s %, so n is added: (-1 + 5) % 5 = 4.
    const int to = from < 0 ? (step > 0 ? 0 : n - 1) : ((from + step) % n + n) % n;
    QAbstractButton* target = order.at(to);
    target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (m_scroll) m_scroll->ensureWidgetVisible(target, 0, 0);
}

void AppDrawer::focusFirstEntry() {
    ensureBuilt();
    QPushButton* target = nullptr;
    const QList<QPushButton*> entries = m_content->findChildren<QPushButton*>(QStringLiteral("drawerEntry"));
    for (QPushButton* button : entries) {
        if (button->isHidden()) continue;
        // The first entry is only the fallback; the search goes on for a highlighted one. With A,
        // B, C and B highlighted, target is A and then B.
        if (!target) target = button;
        if (button->property("highlighted").toBool()) {
            target = button;
            break;
        }
    }
    if (!target) {
        // Without entries the drawer itself takes the focus, so Tab still arrives in
        // focusNextPrevChild and can reach the header's buttons.
        setFocus(Qt::OtherFocusReason);
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
    if (m_scroll) m_scroll->ensureWidgetVisible(target, 0, 0);
}

// Qt hands Tab and Shift+Tab up from the focused child to this method. Answering true, even with
// nothing to focus, keeps them inside the open drawer. If the focus is on something outside the
// walk, indexOf gives -1, so Tab starts at the first button and Shift+Tab at the last.
bool AppDrawer::focusNextPrevChild(bool next) {
    if (!isVisible()) return QFrame::focusNextPrevChild(next);
    const QList<QAbstractButton*> order = walkOrder();
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    moveFocus(int(order.indexOf(focused)), next ? 1 : -1);
    return true;
}

bool AppDrawer::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with Shift, Ctrl or Alt keep their usual meaning. The keypad flag is let
    // through because the numeric pad's Enter and arrows carry it.
    if (key->modifiers() & ~Qt::KeypadModifier) return QFrame::eventFilter(watched, event);
    const QList<QAbstractButton*> order = walkOrder();
    const int at = int(order.indexOf(button));
    switch (key->key()) {
        case Qt::Key_Down:
            moveFocus(at, 1);
            return true;
        case Qt::Key_Up:
            moveFocus(at, -1);
            return true;
        case Qt::Key_Home:
            moveFocus(-1, 1);
            return true;
        case Qt::Key_End:
            moveFocus(-1, -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key presses once: its repeats are swallowed without another click.
            if (!key->isAutoRepeat()) button->click();
            return true;
        default:
            return QFrame::eventFilter(watched, event);
    }
}

QPushButton* AppDrawer::entryButton(const QString& title) const {
    ensureBuilt();
    for (auto* button : m_content->findChildren<QPushButton*>(QStringLiteral("drawerEntry")))
        if (button->property("entryTitle").toString() == title && !button->isHidden()) return button;
    return nullptr;
}

QList<QColor> AppDrawer::entryIconColors() const {
    ensureBuilt();
    return m_iconColors;
}

// Reads the stored entries, so it builds nothing, unlike the two getters above.
QStringList AppDrawer::entryTitles() const {
    QStringList titles;
    for (const DrawerEntry& entry : m_entries) titles << entry.title;
    return titles;
}

}  // namespace vk
