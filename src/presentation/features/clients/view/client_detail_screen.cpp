/*
 * Shows one client in a modal dialog made of a header and a row of tabs, and suspends the caller's
 * coroutine until that dialog finishes. The user's rights are read once while the screen is built,
 * and they settle which tabs exist for as long as it lives. The register tab draws from its
 * controller's state: each state change runs one full render, which updates the load view, the
 * edit button and the photo and rebuilds the two cards. User actions go the other way, as
 * coroutines spawned on the controller, and come back as new state. Icons and pixmaps are painted
 * in palette colours, so both widgets redraw them when the palette changes.
 */
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/theme/contrast.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/controller/client_profile_controller.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace client_detail_screen_detail {

QColor iconColor(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    // The rule selects by object name, so the border lands on this frame alone and not on the
    // labels inside it. The name therefore has to work as a style sheet id.
    frame->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid palette(mid); border-radius: 10px; }").arg(name));
    return frame;
}

// Breaks the text the way a wrapping label would and counts the lines. Text that fits in two lines
// comes back unchanged. With a third line, everything from the start of the second line onward is
// elided to the width: if "Maria Aparecida dos Santos Oliveira" breaks before "dos" and before
// "Oliveira", the result is "Maria Aparecida", a line break, then "dos Santos" with as much of
// "Oliveira" as fits before the ellipsis.
QString twoLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    // The width has to be set before the next line is created, because it decides where this line
    // ends and so where the next one starts.
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (!second.isValid()) {
        layout.endLayout();
        return text;
    }
    second.setLineWidth(width);
    const int secondStart = second.textStart();
    // The third line is created only to learn whether text is left over; it is never measured or
    // drawn.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (!more) return text;
    const QString rest = text.mid(secondStart).trimmed();
    return text.left(secondStart).trimmed() + QLatin1Char('\n') +
           QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

// A pixelSize of 0 keeps the inherited font size. Once either option is given, the weight is set
// explicitly too, so a sized label without bold gets the normal weight.
QLabel* label(const QString& text, QWidget* parent, int pixelSize = 0, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (pixelSize > 0 || bold) {
        QFont f = l->font();
        if (pixelSize > 0) f.setPixelSize(pixelSize);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

QLabel* iconLabel(AppIcon icon, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    // The pixmap is made for the parent's pixel ratio so that it stays sharp on scaled displays;
    // the 22 px icon sits in a fixed 24 px box.
    l->setPixmap(appIconPixmap(icon, color, 22, parent->devicePixelRatioF()));
    l->setFixedSize(24, 24);
    return l;
}

// A placeholder tab body for what has no screen here yet.
QWidget* notice(const QString& text, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* l = label(text, page);
    l->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(l);
    layout->addStretch(1);
    return page;
}

}  // namespace client_detail_screen_detail

// --- ClientDetailScreen -------------------------------------------------------------------------

QString ClientDetailScreen::statusLabel(const QString& status) {
    // Matching ignores case and outer spaces, so " RISCO " gives "Em risco". An unknown status is
    // shown trimmed but in its own case, and a blank one becomes "-".
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("normal")) return QStringLiteral("Normal");
    if (s == QLatin1String("atencao")) return QStringLiteral("Atencao");
    if (s == QLatin1String("risco")) return QStringLiteral("Em risco");
    if (s == QLatin1String("insuficiente")) return QStringLiteral("Historico insuficiente");
    if (s == QLatin1String("sem_historico")) return QStringLiteral("Sem historico");
    return status.trimmed().isEmpty() ? QStringLiteral("-") : status.trimmed();
}

QColor ClientDetailScreen::statusColor(const QString& status) {
    // Normalised in the same way as in statusLabel, so name and colour agree on what counts as a
    // known status. "sem_historico", blank and unknown statuses share the darker grey at the end,
    // while "insuficiente" has a lighter grey of its own.
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("normal")) return QColor(0x2e, 0x7d, 0x32);
    if (s == QLatin1String("atencao")) return QColor(0xf9, 0xa8, 0x25);
    if (s == QLatin1String("risco")) return QColor(0xc6, 0x28, 0x28);
    if (s == QLatin1String("insuficiente")) return QColor(0xbd, 0xbd, 0xbd);
    return QColor(0x75, 0x75, 0x75);
}

ClientDetailScreen::ClientDetailScreen(ContactSummary client, ClientDetailMainTab initialTab,
                                       SalesLocalDataSource& dataSource, CurrentUser currentUser,
                                       Reload onClientsReload, EditClient onEditClient, Extensions extensions,
                                       QWidget* parent)
    : QWidget(parent), m_client(std::move(client)) {
    namespace d = client_detail_screen_detail;
    setObjectName(QStringLiteral("clientDetailScreen"));
    // An empty currentUser callback counts as nobody signed in. The rights below are worked out
    // from this one reading, so a later change of user does not add or remove tabs.
    const std::optional<UserAccount> user = currentUser ? currentUser() : std::nullopt;
    const Extensions& ext = extensions;
    // Both callbacks must be present before the right is asked for. Testing scoreTab here is what
    // lets the score case below call the factory without a check of its own.
    m_canViewScore = ext.canViewScore && ext.scoreTab && ext.canViewScore(user);
    m_canViewAccount = AccessControl::canViewClientAccount(user);
    m_visible = visibleClientDetailTabs(m_canViewAccount, m_canViewScore);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("clientDetailHeader"));
    m_header->setStyleSheet(
        QStringLiteral("#clientDetailHeader { background: palette(alternate-base); border-bottom: 1px solid "
                       "palette(mid); }"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 12, 8, 12);
    header->setSpacing(12);
    m_avatar = new QLabel(m_client.initials(), m_header);
    m_avatar->setObjectName(QStringLiteral("clientDetailAvatar"));
    m_avatar->setAlignment(Qt::AlignCenter);
    header->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = d::label(m_client.nome, m_header, 22, true);
    m_name->setObjectName(QStringLiteral("clientDetailName"));
    // The label gets its final width from the layout after the screen itself has been resized, so
    // the name is fitted on the label's own resize events as well.
    m_name->installEventFilter(this);
    names->addWidget(m_name);
    const QString code = m_client.codigo.value_or(QString()).trimmed();
    m_code = d::label(QStringLiteral("Código: ") + code, m_header, 12);
    m_code->setObjectName(QStringLiteral("clientDetailCode"));
    // A missing or blank code hides the whole line instead of leaving the bare "Código: " prefix.
    m_code->setVisible(!code.isEmpty());
    names->addWidget(m_code);
    header->addLayout(names, 1);
    m_close = new QToolButton(m_header);
    m_close->setObjectName(QStringLiteral("clientDetailClose"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    m_close->setIconSize(QSize(24, 24));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &ClientDetailScreen::closeRequested);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addWidget(m_header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("clientDetailTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(QSize(20, 20));
    // Each case adds exactly one tab, in the order of m_visible, so tab index i belongs to
    // m_visible.at(i). refreshIcons relies on that match; a case that added none or two would
    // shift the icons.
    for (ClientDetailMainTab tab : m_visible) {
        switch (tab) {
            case ClientDetailMainTab::score:
                m_tabs->addTab(ext.scoreTab(m_client, m_tabs), QStringLiteral("Confiança"));
                break;
            case ClientDetailMainTab::statement: {
                auto* statement =
                    new ClientAccountStatementScreen(m_client, dataSource, onClientsReload, m_tabs);
                // The statement gets the callback itself rather than the user read above, so its
                // controller can ask again later.
                statement->controller().setCurrentUser(currentUser);
                m_tabs->addTab(statement, QStringLiteral("Extrato"));
                break;
            }
            case ClientDetailMainTab::profile: {
                auto* profile = new ClientProfileTab(m_client, dataSource, AccessControl::canEditClient(user),
                                                     onClientsReload, onEditClient, m_tabs);
                m_tabs->addTab(profile, QStringLiteral("Cadastro"));
                break;
            }
            case ClientDetailMainTab::history: {
                // The supplied factory has to return a widget, since the result is used straight
                // away. Without a factory a centred notice takes its place.
                QWidget* body = ext.historyPanel
                                    ? ext.historyPanel(m_client, m_tabs)
                                    : d::notice(QStringLiteral("O histórico de compras e vendas do cliente "
                                                               "ainda não está disponível nesta versão."),
                                                m_tabs);
                // A panel that brings its own object name keeps it; the default is only for
                // unnamed ones.
                body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("clientHistoryPanel")
                                                                 : body->objectName());
                m_tabs->addTab(body, QStringLiteral("Historico"));
                break;
            }
        }
    }
    // Picked after the loop, when all the tabs exist, and from the same two rights that chose
    // them, so that the index fits the tabs really shown.
    m_tabs->setCurrentIndex(resolveInitialTabIndex(m_canViewAccount, m_canViewScore, initialTab));
    layout->addWidget(m_tabs, 1);
    refreshIcons();
    // Needs the avatar, the name label and the tab bar, so it can run only once all three have
    // been created.
    applyWidth();
}

void ClientDetailScreen::refreshIcons() {
    const QColor color = client_detail_screen_detail::iconColor(this);
    m_close->setIcon(appIcon(AppIcon::close, color, 24));
    // Bounded by both lists, so a tab without an entry in m_visible, or an entry without a tab, is
    // passed over. The history tab keeps the icon set as the default.
    for (int i = 0; i < m_visible.size() && i < m_tabs->count(); ++i) {
        AppIcon icon = AppIcon::history;
        switch (m_visible.at(i)) {
            case ClientDetailMainTab::score:
                icon = AppIcon::shield;
                break;
            case ClientDetailMainTab::statement:
                icon = AppIcon::receipt;
                break;
            case ClientDetailMainTab::profile:
                icon = AppIcon::person;
                break;
            case ClientDetailMainTab::history:
                break;
        }
        m_tabs->setTabIcon(i, appIcon(icon, color, 20));
    }
}

void ClientDetailScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette event can reach the widget before its children exist. m_tabs is created after
    // m_close, so testing it covers both pointers that refreshIcons uses.
    if (event->type() == QEvent::PaletteChange && m_tabs) refreshIcons();
}

void ClientProfileTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The edit icon and the health icons are pixmaps in fixed colours and do not follow the
    // palette by themselves, hence the full render.
    if (event->type() == QEvent::PaletteChange && m_controller) render();
}

void ClientDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

// Measures the window rather than this widget, so margins and scroll bars around the screen do not
// move the threshold. At 899 px the avatar is 40 px with a radius of 20 and the tabs scroll; at
// 900 px it is 52 px with a radius of 26 and the tabs stretch across the bar. Half the size as
// radius is what makes the avatar a circle.
void ClientDetailScreen::applyWidth() {
    const QWidget* host = window();
    const bool wide = (host ? host->width() : width()) >= kWideWidth;
    const int size = wide ? 52 : 40;
    m_avatar->setFixedSize(size, size);
    m_avatar->setStyleSheet(
        QStringLiteral(
            "background: palette(highlight); color: palette(highlighted-text); border-radius: %1px; "
            "font-weight: bold; font-size: %2px;")
            .arg(size / 2)
            .arg(wide ? 20 : 16));
    fitName();
    m_tabs->tabBar()->setExpanding(wide);
    m_tabs->tabBar()->setUsesScrollButtons(!wide);
}

bool ClientDetailScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event is still passed on, so the label handles its resize as usual.
    if (watched == m_name && event->type() == QEvent::Resize) fitName();
    return QWidget::eventFilter(watched, event);
}

void ClientDetailScreen::fitName() {
    // At most two lines, broken where the label breaks them; a longer name ends its second
    // line with an ellipsis. (Eliding the name as one line twice as wide broke at other
    // places and left a third line cut off.)
    const int width = m_name->contentsRect().width();
    // Before the first layout the label may have no width, and there is nothing to fit yet; the
    // resize event that follows brings the fit back.
    if (width <= 0) return;
    // Starts from the stored name and not from the label's current text, so a name that was cut
    // comes back in full when the label widens.
    const QString text = client_detail_screen_detail::twoLines(m_client.nome, m_name->font(), width);
    // Setting the text can trigger a new layout and with it another resize event. Skipping an
    // unchanged text lets that cycle settle.
    if (m_name->text() != text) m_name->setText(text);
    // The tooltip carries the full name only while the label shows a shortened one.
    m_name->setToolTip(text == m_client.nome ? QString() : m_client.nome);
    // Room for two lines plus a little slack: a line spacing of 26 px gives a maximum of 56 px.
    m_name->setMaximumHeight(QFontMetrics(m_name->font()).lineSpacing() * 2 + 4);
}

// --- ClientProfileTab ---------------------------------------------------------------------------

ClientProfileTab::ClientProfileTab(ContactSummary client, SalesLocalDataSource& dataSource, bool mayEdit,
                                   ClientDetailScreen::Reload onClientsReload,
                                   ClientDetailScreen::EditClient onEditClient, QWidget* parent)
    : QWidget(parent) {
    namespace d = client_detail_screen_detail;
    setObjectName(QStringLiteral("clientProfileTab"));
    // Stays empty when no edit callback was given, and the controller receives it like that;
    // render then asks hasEditAction whether to show the button row.
    ClientProfileController::Edit edit;
    if (onEditClient) {
        // The edit coroutine reaches the tab through a guarded pointer, which turns null if the
        // tab is destroyed first, instead of holding a bare this.
        const QPointer<QWidget> context(this);
        edit = ownedBy(context, [onEditClient](auto context, ContactSummary c) -> OwnedTask<void> {
            QWidget* host = context.data();
            co_await onEditClient(host, std::move(c));
        });
    }
    m_controller = new ClientProfileController(std::move(client), dataSource, mayEdit,
                                               std::move(onClientsReload), std::move(edit), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("clientProfileScroll"));
    auto* content = new QWidget(scroll);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);

    m_editRow = new QWidget(content);
    auto* editRow = new QHBoxLayout(m_editRow);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addStretch(1);
    m_edit = new QPushButton(QStringLiteral("Editar cadastro"), m_editRow);
    m_edit->setObjectName(QStringLiteral("clientProfileEdit"));
    m_edit->setProperty("vkButton", QStringLiteral("tonal"));
    editRow->addWidget(m_edit);
    list->addWidget(m_editRow);
    // An exception from the edit ends in a short message over the tab; the record on display is
    // left as it is.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        spawn(this, m_controller->editarCadastro(), {}, [this](std::exception_ptr) {
            SnackBar::show(this, QStringLiteral("Falha ao abrir o cadastro."), SnackBar::defaultDurationMs);
        });
    });

    m_photo = new QLabel(content);
    m_photo->setObjectName(QStringLiteral("clientProfilePhoto"));
    m_photo->setAlignment(Qt::AlignCenter);
    list->addWidget(m_photo);

    m_health = d::card(content, QStringLiteral("clientHealthCard"));
    m_healthLayout = new QVBoxLayout(m_health);
    m_healthLayout->setContentsMargins(12, 8, 12, 8);
    list->addWidget(m_health);

    m_record = d::card(content, QStringLiteral("clientRecordCard"));
    m_recordLayout = new QVBoxLayout(m_record);
    m_recordLayout->setContentsMargins(12, 8, 12, 8);
    m_recordLayout->setSpacing(4);
    list->addWidget(m_record);
    list->addStretch(1);
    scroll->setWidget(content);
    // The loading and failed faces are the program's own; a failed reload keeps the record.
    m_body = new LoadStateView(scroll, this);
    m_body->setObjectName(QStringLiteral("clientProfileLoad"));
    layout->addWidget(m_body);
    connect(m_body, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->load()); });

    connect(m_controller, &ClientProfileController::stateChanged, this, &ClientProfileTab::render);
    connect(m_controller, &ClientProfileController::message, this,
            [this](const QString& text) { SnackBar::show(this, text, SnackBar::defaultDurationMs); });
    // Draws the starting state once. This has to come after the load view, both cards and their
    // layouts are created, since render uses them all.
    render();
    // The first load runs right after the tab is built, never inside its construction.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

QStringList ClientProfileTab::recordTexts() const {
    QStringList out;
    // Built from the same recordRows call that renderRecord uses, so the texts match the card
    // without reading its widgets back.
    for (const auto& [labelText, value] : ClientProfileController::recordRows(m_controller->state().detail))
        out << labelText + QStringLiteral(": ") + value;
    return out;
}

// Redraws the whole tab from the controller's state and keeps nothing from the previous pass
// except whether the health card is expanded, so it can be called at any time after construction.
void ClientProfileTab::render() {
    const ClientProfileTabState& s = m_controller->state();
    // A failure stays told while its retry runs.
    const LoadState load =
        LoadState::from(s.loading && !s.loadError, s.loadError, false, !s.detail.isEmpty());
    m_body->setState(load);
    // Without a record there is nothing to fill in, so the edit row, photo and cards are left
    // untouched.
    if (!load.hasContent) return;
    m_editRow->setVisible(m_controller->hasEditAction() && s.mayEdit);
    // Disabled while the form is opening or open, so a second click cannot start another edit.
    m_edit->setEnabled(!s.editing);
    m_edit->setIcon(appIcon(AppIcon::edit, client_detail_screen_detail::iconColor(this), 18));
    m_edit->setText(s.editing ? QStringLiteral("Abrindo...") : QStringLiteral("Editar cadastro"));
    QImage image;
    if (s.photoPath) {
        QImageReader reader(*s.photoPath);
        // Applies the orientation stored in the image file, so a photo taken with the camera
        // turned is shown upright.
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(120, 120));
        image = reader.read();
    }
    // A file that cannot be read gives a null image and ends in the same hidden label as having no
    // photo path.
    if (!image.isNull()) {
        QPixmap round(120, 120);
        // A new pixmap has undefined contents; the transparent fill keeps the corners outside the
        // circle clear.
        round.fill(Qt::transparent);
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(0, 0, 120, 120);
        painter.setClipPath(clip);
        painter.drawImage(QRect(0, 0, 120, 120), image);
        // The painter must let go of the pixmap before it is handed to the label.
        painter.end();
        m_photo->setPixmap(round);
        m_photo->setVisible(true);
    } else {
        m_photo->clear();
        m_photo->setVisible(false);
    }
    renderHealth();
    renderRecord();
}

// Rebuilds the card from scratch in one of four forms, tested in this order: busy bar while
// loading, hidden when there is neither data nor error, a retry row on failure, and the status
// otherwise. Loading comes first, so a reload replaces an older result with the bar; data wins
// over an error if both are set.
void ClientProfileTab::renderHealth() {
    namespace d = client_detail_screen_detail;
    const ClientProfileTabState& s = m_controller->state();
    // Old widgets are deleted later and not at once, because this can run from the click of the
    // retry button that sits in this very card.
    clearLayout(m_healthLayout, ClearedWidgets::deleteLater);
    if (s.behaviourLoading) {
        auto* bar = new QProgressBar(m_health);
        bar->setObjectName(QStringLiteral("clientHealthLoading"));
        // A range of 0 to 0 makes the bar a moving busy indicator without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        m_healthLayout->addWidget(bar);
        m_health->setVisible(true);
        return;
    }
    if (!s.behaviour && !s.behaviourError) {
        m_health->setVisible(false);
        return;
    }
    m_health->setVisible(true);
    // The case with neither value has already returned, so a missing behaviour means
    // behaviourError is set and can be dereferenced for the subtitle.
    const bool failed = !s.behaviour;
    const QString status = failed ? QString() : s.behaviour->text("status");
    auto* head = new QPushButton(m_health);
    head->setObjectName(QStringLiteral("clientHealthHeader"));
    head->setFlat(true);
    head->setCheckable(true);
    // Restores the state from before the rebuild. It is set before toggled is connected, so the
    // handler does not run for it.
    head->setChecked(m_healthExpanded);
    head->setCursor(Qt::PointingHandCursor);
    head->setMinimumHeight(52);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(4, 4, 4, 4);
    headLayout->addWidget(
        failed ? d::iconLabel(AppIcon::info, d::iconColor(this), head)
               : d::iconLabel(AppIcon::favoriteBorder, ClientDetailScreen::statusColor(status), head));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // The status "risco" gives "Saúde do cliente · Em risco"; a failure or an empty status leaves
    // the plain title.
    const QString title = failed || status.isEmpty() ? QStringLiteral("Saúde do cliente")
                                                     : QStringLiteral("Saúde do cliente · ") +
                                                           ClientDetailScreen::statusLabel(status);
    QLabel* titleLabel = d::label(title, head, 0, true);
    titleLabel->setObjectName(QStringLiteral("clientHealthTitle"));
    QLabel* subtitle =
        d::label(failed ? *s.behaviourError : QStringLiteral("Toque para expandir ou recolher"), head, 12);
    subtitle->setObjectName(QStringLiteral("clientHealthSubtitle"));
    // The labels lie on top of the button, so they let mouse events through and a click on the
    // text toggles the card as well.
    for (QLabel* l : {titleLabel, subtitle}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitle);
    headLayout->addLayout(texts, 1);
    m_healthLayout->addWidget(head);

    QWidget* content = nullptr;
    // On failure the collapsible part holds the retry button, so it is visible only while the card
    // is expanded.
    if (failed) {
        content = new QWidget(m_health);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        auto* retry = new QPushButton(QStringLiteral("Tentar novamente"), content);
        retry->setObjectName(QStringLiteral("clientHealthRetry"));
        retry->setProperty("vkButton", QStringLiteral("text"));
        row->addWidget(retry);
        // The detail is read from the state at the moment of the click, not captured when the card
        // was drawn.
        connect(retry, &QPushButton::clicked, this,
                [this] { spawn(this, m_controller->loadComportamento(m_controller->state().detail)); });
    } else {
        content = d::label(QStringLiteral("Situação informada pelo servidor: ") +
                               ClientDetailScreen::statusLabel(status) + QStringLiteral("."),
                           m_health);
    }
    content->setObjectName(QStringLiteral("clientHealthContent"));
    // Hidden from the start when collapsed; the toggle below then changes only this widget and the
    // flag, without a new render.
    content->setVisible(m_healthExpanded);
    m_healthLayout->addWidget(content);
    // The content is deleted whenever the card is rebuilt, so the handler holds it through a
    // guarded pointer and checks it before use.
    const QPointer<QWidget> body(content);
    connect(head, &QPushButton::toggled, this, [this, body](bool on) {
        m_healthExpanded = on;
        if (body) body->setVisible(on);
    });
}

void ClientProfileTab::renderRecord() {
    namespace d = client_detail_screen_detail;
    // The rows are rebuilt on every render, so nothing kept outside this method may hold on to a
    // row widget.
    clearLayout(m_recordLayout, ClearedWidgets::deleteLater);
    const auto rows = ClientProfileController::recordRows(m_controller->state().detail);
    // The register can be loaded and still yield no rows to show; the card then says so instead of
    // staying blank.
    if (rows.isEmpty()) {
        QLabel* empty = d::label(QStringLiteral("Nenhuma informação detalhada disponível."), m_record);
        empty->setObjectName(QStringLiteral("clientRecordEmpty"));
        m_recordLayout->addWidget(empty);
        return;
    }
    for (const auto& [labelText, value] : rows) {
        auto* row = new QWidget(m_record);
        row->setObjectName(QStringLiteral("clientRecordRow"));
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(0);
        rowLayout->addWidget(d::label(labelText, row, 0, true));
        QLabel* valueLabel = d::label(value, row);
        // Lets the user mark and copy a value, such as the code, with the mouse.
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLayout->addWidget(valueLabel);
        m_recordLayout->addWidget(row);
        auto* line = new QFrame(m_record);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: palette(mid);"));
        m_recordLayout->addWidget(line);
    }
}

// --- The dialog ---------------------------------------------------------------------------------

OwnedTask<void> openClientDetailScreen(QWidget* context, ContactSummary client,
                                       ClientDetailMainTab initialTab, SalesLocalDataSource& dataSource,
                                       ClientDetailScreen::CurrentUser currentUser,
                                       ClientDetailScreen::Reload onClientsReload,
                                       ClientDetailScreen::EditClient onEditClient,
                                       ClientDetailScreen::Extensions extensions) {
    QWidget* host = context ? context->window() : nullptr;
    // Guarded, because the dialog may be destroyed during the wait below, for example along with
    // its parent window.
    QPointer<QDialog> dialog = new QDialog(host);
    closeWithOwner(dialog, context);
    dialog->setObjectName(QStringLiteral("clientDetailDialog"));
    // Reads the name before client is moved into the screen further down; after that move it could
    // be empty.
    dialog->setWindowTitle(client.nome);
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ClientDetailScreen(std::move(client), initialTab, dataSource, std::move(currentUser),
                                          std::move(onClientsReload), std::move(onEditClient),
                                          std::move(extensions), dialog);
    // On a window shorter than the record needs (a large scale) the record scrolls as one; taller,
    // it fills the dialog and its lists scroll inside it as before.
    auto* scroll = new PageScrollArea(Qt::Vertical, dialog);
    scroll->setObjectName(QStringLiteral("clientDetailScroll"));
    scroll->setWidget(screen);
    layout->addWidget(scroll);
    // Closing from the header accepts the dialog, which finishes it and so lets the waiting
    // coroutine go on.
    QObject::connect(screen, &ClientDetailScreen::closeRequested, dialog, &QDialog::accept);
    if (host) {
        const QRect area = host->geometry();
        // A window of 1000 by 700 at (100, 50) gives a dialog of 968 by 668 at (116, 66).
        dialog->setGeometry(area.adjusted(16, 16, -16, -16));
    } else {
        dialog->resize(1334, 736);
    }
    // Returns at once, unlike exec, so no nested event loop runs and the coroutine can suspend
    // until the dialog finishes.
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    // The pointer is null here if the dialog was already destroyed during the wait. Otherwise it
    // is deleted from the event loop, since this code may be running inside the dialog's own
    // signal.
    if (dialog) dialog->deleteLater();
}

}  // namespace vk
