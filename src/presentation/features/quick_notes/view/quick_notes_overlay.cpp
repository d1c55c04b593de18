/*
 * Lays the page out above a floating button, builds the note panel on demand and draws both from
 * the controller's state. Clicks and typing go to the controller, and its state changes come back
 * through render(), which also runs on theme changes and when the button gains or loses the
 * pointer or the focus. render() ends in place(), which positions the page, the button and the
 * panel. The panel's pointers are null until ensurePanel() has run, so code that may come earlier
 * tests them first.
 */
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/quick_notes/controller/quick_notes_controller.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace quick_notes_overlay_detail {

// Resolved afresh on each call, so a render() after a theme change draws with the new colours.
ResolvedTheme currentTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    return AppTheme::resolve(
        settings, AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
}

void reportFailure(std::exception_ptr error) {
    reportUnhandledError(error);
}

}  // namespace quick_notes_overlay_detail

QuickNotesOverlay::QuickNotesOverlay(QWidget* child, QWidget* parent, EpiPanelFactory epiPanel)
    : QWidget(parent), m_epiPanel(std::move(epiPanel)), m_child(child) {
    setObjectName(QStringLiteral("quickNotesOverlay"));
    if (m_child) m_child->setParent(this);

    QuickNotesController::ViewProbe probe;
    // Called later by the controller's timer; until the panel is built there is no field, and the
    // answer is no.
    probe.fieldHasFocus = [this] { return m_field && m_field->hasFocus(); };
    probe.keyboardShown = [] { return QGuiApplication::inputMethod()->isVisible(); };
    m_controller = new QuickNotesController(probe, this);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("quickNotesButton"));
    m_button->setToolTip(QStringLiteral("Anotacao rapida"));
    m_button->setAccessibleName(QStringLiteral("Anotacao rapida"));
    m_button->setFixedSize(48, 48);
    m_button->setIconSize(QSize(24, 24));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->installEventFilter(this);
    m_buttonOpacity = new QGraphicsOpacityEffect(m_button);
    m_button->setGraphicsEffect(m_buttonOpacity);
    m_dot = new QWidget(m_button);
    m_dot->setObjectName(QStringLiteral("quickNotesDot"));
    // The left edge is the button's 48 less 8 for the dot and 8 for the margin, so 32: the dot
    // spans 32 to 40 and stays 8 from the top and right edges.
    m_dot->setGeometry(48 - 8 - 8, 8, 8, 8);
    // The dot lies over the button, so clicks on it have to pass through to the button.
    m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_button, &QToolButton::clicked, m_controller, &QuickNotesController::togglePanel);

    connect(m_controller, &QuickNotesController::focusFieldRequested, this, [this] {
        // The field is made together with the panel, so testing m_panel covers both; a request
        // while the panel is off screen is dropped.
        if (m_panel && m_panel->isVisible()) m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(m_controller, &QuickNotesController::clearFocusRequested, this, [this] {
        if (m_field && m_field->hasFocus()) m_field->clearFocus();
    });
    connect(m_controller, &QuickNotesController::stateChanged, this, &QuickNotesOverlay::render);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &QuickNotesOverlay::render);

    // The load may finish after the overlay is gone, so its callback holds a guarded pointer and
    // not this.
    const QPointer<QuickNotesOverlay> self(this);
    spawn(m_controller, m_controller->load(), [self] {
        if (!self) return;
        if (self->m_field) {
            // Without the block, filling the field with the stored text would reach textChanged()
            // as if the user had typed it.
            const QSignalBlocker block(self->m_field);
            self->m_field->setPlainText(self->m_controller->text());
        }
        self->render();
    });
    // Draws the state before the load is done: loaded is false, so the button stays hidden until
    // the callback above renders again.
    render();
}

// Builds the panel if need be, hence the const_cast. Asking for it does not open it: it stays
// hidden while the state says closed.
QFrame* QuickNotesOverlay::panel() const {
    const_cast<QuickNotesOverlay*>(this)->ensurePanelDrawn();
    return m_panel;
}

QPlainTextEdit* QuickNotesOverlay::noteField() const {
    const_cast<QuickNotesOverlay*>(this)->ensurePanelDrawn();
    return m_field;
}

void QuickNotesOverlay::ensurePanelDrawn() {
    if (m_panel) return;
    ensurePanel();
    // ensurePanel() builds the widgets but leaves the title, colours, height and chosen tab to
    // render().
    render();
}

// Builds the widgets once and leaves them hidden. It must not call render(), which calls it in
// turn when the panel is to show.
void QuickNotesOverlay::ensurePanel() {
    if (m_panel) return;
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("quickNotesPanel"));
    // Only the width is fixed here; the height depends on the tab and is set in render().
    m_panel->setFixedWidth(340);
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_panel->setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    m_panelIcon = new QLabel;
    m_panelTitle = new QLabel;
    m_panelTitle->setObjectName(QStringLiteral("quickNotesTitle"));
    QFont titleFont = m_panelTitle->font();
    titleFont.setWeight(QFont::Bold);
    m_panelTitle->setFont(titleFont);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("quickNotesClose"));
    setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"));
    close->setAutoRaise(true);
    header->addWidget(m_panelIcon);
    header->addWidget(m_panelTitle, 1);
    header->addWidget(close);
    column->addLayout(header);

    m_tabSwitch = new QWidget;
    auto* tabs = new QHBoxLayout(m_tabSwitch);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_notesTab = new QPushButton(QStringLiteral("Anotacoes"));
    m_epiTab = new QPushButton(QStringLiteral("EPI"));
    for (QPushButton* tab : {m_notesTab, m_epiTab}) {
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
        tabs->addWidget(tab);
    }
    column->addWidget(m_tabSwitch);

    m_pages = new QStackedWidget;
    auto* notes = new QWidget;
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(8);
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("quickNotesField"));
    {
        const QSignalBlocker block(m_field);
        // The load may have finished before the field existed, in which case its callback had
        // nothing to fill; the text is therefore taken here as well.
        m_field->setPlainText(m_controller->text());
    }
    m_field->setPlaceholderText(
        QStringLiteral("Comprar fio de cobre\nVerificar preco alum.\nLigar fornecedor"));
    // Focus changes of the field reach eventFilter(), which passes them on to stop or rearm the
    // auto-collapse.
    m_field->installEventFilter(this);
    notesColumn->addWidget(m_field, 1);
    auto* actions = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Salvar"));
    save->setObjectName(QStringLiteral("quickNotesSave"));
    m_pin = new QPushButton(QStringLiteral("Fixar"));
    m_pin->setObjectName(QStringLiteral("quickNotesPin"));
    auto* closeNotes = new QPushButton(QStringLiteral("Fechar"));
    actions->addWidget(save);
    actions->addWidget(m_pin);
    actions->addStretch(1);
    actions->addWidget(closeNotes);
    notesColumn->addLayout(actions);
    m_pages->addWidget(notes);

    // This page starts with just its close button; buildEpiBody() puts the content above it later.
    auto* epi = new QWidget;
    m_epiColumn = new QVBoxLayout(epi);
    m_epiColumn->setContentsMargins(0, 0, 0, 0);
    auto* closeEpi = new QPushButton(QStringLiteral("Fechar"));
    m_epiColumn->addWidget(closeEpi, 0, Qt::AlignRight);
    m_pages->addWidget(epi);
    column->addWidget(m_pages, 1);

    const auto closePanel = [this] {
        // The controller owns the spawned flow, and a failed write goes to the error report while
        // the panel stays open with the text in it.
        spawn(m_controller, m_controller->closePanel(), {}, &quick_notes_overlay_detail::reportFailure);
    };
    connect(close, &QToolButton::clicked, this, closePanel);
    connect(closeNotes, &QPushButton::clicked, this, closePanel);
    connect(closeEpi, &QPushButton::clicked, this, closePanel);
    connect(save, &QPushButton::clicked, this, [this] {
        spawn(m_controller, m_controller->saveAndClose(), {}, &quick_notes_overlay_detail::reportFailure);
    });
    connect(m_pin, &QPushButton::clicked, this, [this] {
        spawn(m_controller, m_controller->togglePinned(), {}, &quick_notes_overlay_detail::reportFailure);
    });
    connect(m_notesTab, &QPushButton::clicked, this, [this] { m_controller->selectTab(0); });
    connect(m_epiTab, &QPushButton::clicked, this, [this] { m_controller->selectTab(1); });
    // Connected after the field is filled, so from here on a change of its text is an edit to pass
    // on.
    connect(m_field, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->textChanged(m_field->toPlainText()); });
    m_panel->hide();
}

void QuickNotesOverlay::buildEpiBody() {
    if (m_epiBuilt) return;
    // Set before the factory runs, so a call that comes back here while the content is being made
    // returns at once.
    m_epiBuilt = true;
    QWidget* epiBody = nullptr;
    // The factory gets a callback that stops the collapse timer; calling it on each interaction
    // keeps a half-filled form from closing.
    if (m_epiPanel) epiBody = m_epiPanel([this] { m_controller->markInteraction(); });
    // A factory that returns null ends here too, so the tab has a body in either case.
    if (!epiBody) {
        auto* placeholder = new QLabel(QStringLiteral("Entrega rápida de EPI indisponível nesta versão."));
        placeholder->setObjectName(QStringLiteral("quickEpiPlaceholder"));
        placeholder->setWordWrap(true);
        placeholder->setAlignment(Qt::AlignCenter);
        epiBody = placeholder;
    }
    // Index 0 puts the content above the close button, and the stretch of 1 gives it the free
    // height.
    m_epiColumn->insertWidget(0, epiBody, 1);
}

QuickNotesOverlay::~QuickNotesOverlay() {
    // The children go one by one from here on: nothing may reach the controller meanwhile.
    if (m_field) {
        // A field that loses the focus while it is torn down would otherwise go through
        // eventFilter() to a controller that no longer exists.
        m_field->removeEventFilter(this);
        m_field->disconnect(this);
    }
    m_button->removeEventFilter(this);
    m_controller->disconnect(this);
    disconnect(&ThemeController::instance(), nullptr, this, nullptr);
    // Deleted here and not left to the QObject children, so that it goes while the other widgets
    // still exist. Once loaded, its own destructor starts a last write of the note.
    delete m_controller;
    // reservedBand() tests for null, so it answers 0 from here on.
    m_controller = nullptr;
}

// Applies the whole state and theme each time, so callers need not say what changed. It may run
// before the load is done and before the panel exists.
void QuickNotesOverlay::render() {
    const QuickNotesState& s = m_controller->state();
    const ResolvedTheme theme = quick_notes_overlay_detail::currentTheme();
    const AppColorScheme& c = theme.colors;
    // A theme may leave primaryContainer unset; the primary colour then fills the button.
    const QColor container = c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
    m_button->setVisible(s.loaded);
    m_button->setIcon(appIcon(AppIcon::editNote, c.onPrimaryContainer, 24));
    // The button floats over the page: its ring reads on the page's own background.
    m_button->setStyleSheet(QStringLiteral("QToolButton#quickNotesButton { background: %1; border: none;"
                                           " border-radius: 24px; }")
                                .arg(container.name()) +
                            focusRingRule(QStringLiteral("QToolButton#quickNotesButton"),
                                          theme.components.scaffoldBackground, container, QString(), 24));
    m_dot->setVisible(s.hasNote);
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(c.primary.name()));
    // Dimmed while nobody points at it; whole under the pointer, open, or with the keys on it,
    // where a dimmed ring would not read on the page.
    m_buttonOpacity->setOpacity(m_hovered || s.open || m_button->hasFocus() ? 1.0 : 0.42);

    const bool epi = s.visibleTab() == 1;
    const bool shown = s.loaded && s.open;
    // The panel is built the first time it has to show. Until then, only the button and the page
    // are drawn and placed.
    if (shown) ensurePanel();
    if (!m_panel) {
        place();
        return;
    }
    if (epi && shown) buildEpiBody();
    m_panel->setVisible(shown);
    // 420 for the EPI tab and 280 for the note. place() reads this height to find the panel's top,
    // so it has to run after this line.
    m_panel->setFixedHeight(s.panelHeight());
    m_panel->setStyleSheet(QStringLiteral("QFrame#quickNotesPanel { background: %1; border-radius: 12px; }")
                               .arg(c.surface.name()));
    m_panelIcon->setPixmap(
        appIconPixmap(epi ? AppIcon::healthAndSafety : AppIcon::editNote, c.primary, 20, 2.0));
    m_panelTitle->setText(epi ? QStringLiteral("Entrega de EPI") : QStringLiteral("Anotacao rapida"));
    m_tabSwitch->setVisible(s.showsEpiTab);
    m_notesTab->setChecked(!epi);
    m_epiTab->setChecked(epi);
    m_pages->setCurrentIndex(epi ? 1 : 0);
    m_pin->setText(s.pinned ? QStringLiteral("Desfixar") : QStringLiteral("Fixar"));
    place();
}

// Edge, button and gap make 16 + 48 + 8 = 72 once the state is loaded. Before that the button is
// hidden and the page keeps the full height.
int QuickNotesOverlay::reservedBand() const {
    if (!m_controller || !m_controller->state().loaded) return 0;
    return kEdge + m_button->height() + kGap;
}

// In an overlay of 800 by 600 with the state loaded, the page gets 800 by 528, the button goes to
// 736, 536, and a note panel of 340 by 280 goes to 444, 248.
void QuickNotesOverlay::place() {
    // The button floats in the bottom-right corner of every page, where pages keep their last
    // row's actions, a list's last card or a floating button of their own: the page ends above
    // the button's band instead, so nothing of it is ever under the button.
    if (m_child) m_child->setGeometry(QRect(0, 0, width(), std::max(0, height() - reservedBand())));
    m_button->move(width() - kEdge - m_button->width(), height() - kEdge - m_button->height());
    // The page is a sibling, so the button is raised above it, and the panel after that above
    // both.
    m_button->raise();
    if (!m_panel) return;
    // The 72 equals the reserved band, so the panel's bottom edge meets the end of the page and
    // leaves the button uncovered.
    m_panel->move(width() - 16 - m_panel->width(), height() - 72 - m_panel->height());
    m_panel->raise();
}

void QuickNotesOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Only watches: the events go on to the base filter, so the button and the field still handle
// them.
bool QuickNotesOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_hovered = event->type() == QEvent::Enter;
        // The opacity depends on m_hovered, which is not part of the controller's state, so no
        // stateChanged would redraw it.
        render();
    }
    if (watched == m_button && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        render();
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_controller->focusChanged(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
