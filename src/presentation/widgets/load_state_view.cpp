/*
 * Shows one LoadState as a stack of loading, content, empty and failed pages, with a notice and a
 * thin busy bar for the cases where earlier content stays up. The constructor builds every page
 * once; after that setState stores a new state and refresh derives the page, texts and visibility
 * from it. Nothing else picks the page, so the stored state and the screen stay in step. Clicks on
 * either retry button or on the empty page's button only emit signals. Icons are painted apart
 * from the state, at construction and again on palette or style changes.
 */
#include "presentation/widgets/load_state_view.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/current_page_stack.h"
#include "presentation/widgets/material_icon.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace load_state_view_detail {

constexpr int kPageIcon = 48;
constexpr int kNoticeIcon = 20;
const QString kRetry = QStringLiteral("Tentar novamente");

// A centred column: icon, text and, for the failed page, its button. The stretches above and
// below centre it; its margins above and below are only what it keeps when the room is short, so
// they stay small: a list's empty face at 200 % fits under the screen's header and filters.
QWidget* centredPage(QWidget* parent, QLabel*& icon, QLabel*& text, const QString& textName) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(12);
    // Only the upper stretch is added here. The caller appends its button and then the lower
    // stretch, without which the column would sit at the bottom.
    column->addStretch(1);
    icon = new QLabel(page);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedHeight(kPageIcon);
    column->addWidget(icon);
    text = new QLabel(page);
    text->setObjectName(textName);
    text->setProperty("vkText", QStringLiteral("bodyLarge"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return page;
}

// Keeps the busy bar along the top edge of the frame, as wide as it, where the row of the
// failure notice (hidden while loading) leaves its margin. The bar takes no row of its own:
// showing and hiding it moves nothing, so a reload does not lay the content out and paint it
// whole twice (once lower, once back).
class PinToTop : public QObject {
  public:
    // The bar must already have its parent and its height, since both are read here. Being a child
    // of the bar, this object is deleted with it.
    explicit PinToTop(QWidget* bar) : QObject(bar), m_bar(bar) {
        bar->parentWidget()->installEventFilter(this);
        place();
    }

    // Returning false lets the parent handle its own resize as usual; the filter only listens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar->parentWidget() && event->type() == QEvent::Resize) place();
        return false;
    }

  private:
    // Takes the parent's full width and the bar's own height: a 400 px wide frame and a 4 px bar
    // give (0, 0, 400, 4).
    void place() { m_bar->setGeometry(0, 0, m_bar->parentWidget()->width(), m_bar->height()); }

    QWidget* m_bar;
};

}  // namespace load_state_view_detail

// Builds all the pages and then applies the default state. `content` may be null, in which case a
// blank widget stands in for it, so m_content is set from then on.
LoadStateView::LoadStateView(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content) {
    using namespace load_state_view_detail;
    setObjectName(QStringLiteral("loadStateView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A failed reload over content already shown: the sentence and the retry above it.
    m_notice = new QFrame(this);
    m_notice->setObjectName(QStringLiteral("loadStateNotice"));
    m_notice->setProperty("vkRole", QStringLiteral("loadFailed"));
    auto* noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(12, 6, 8, 6);
    noticeRow->setSpacing(8);
    m_noticeIcon = new QLabel(m_notice);
    m_noticeIcon->setFixedSize(kNoticeIcon, kNoticeIcon);
    noticeRow->addWidget(m_noticeIcon, 0, Qt::AlignVCenter);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setObjectName(QStringLiteral("loadStateNoticeText"));
    m_noticeText->setProperty("vkText", QStringLiteral("bodyMedium"));
    m_noticeText->setWordWrap(true);
    noticeRow->addWidget(m_noticeText, 1);
    m_noticeRetry = new QPushButton(kRetry, m_notice);
    m_noticeRetry->setObjectName(QStringLiteral("loadStateNoticeRetry"));
    m_noticeRetry->setProperty("vkButton", QStringLiteral("text"));
    m_noticeRetry->setCursor(Qt::PointingHandCursor);
    connect(m_noticeRetry, &QPushButton::clicked, this, &LoadStateView::retryRequested);
    noticeRow->addWidget(m_noticeRetry, 0, Qt::AlignVCenter);
    m_notice->hide();
    auto* noticeBox = new QVBoxLayout;
    // The 8 px above the notice leave room for the 4 px busy bar, which lies over the top edge of
    // the frame.
    noticeBox->setContentsMargins(12, 8, 12, 4);
    noticeBox->addWidget(m_notice);
    column->addLayout(noticeBox);

    // Only the face shown counts in the frame's least room: a short list behind it is not held
    // to the failed face's sentence and retry.
    m_pages = new CurrentPageStack(this);
    m_pages->setObjectName(QStringLiteral("loadStateFaces"));
    column->addWidget(m_pages, 1);

    // A reload over content already shown: a thin bar above it, the content stays usable.
    m_busyBar = new QProgressBar(this);
    m_busyBar->setObjectName(QStringLiteral("loadStateBusyBar"));
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(4);
    m_busyBar->hide();
    // The bar is left out of `column`, so this object alone sets its place. Made after m_pages,
    // the bar is also stacked above it. No pointer is kept because the bar owns the pinner.
    new PinToTop(m_busyBar);

    m_loadingPage = new QWidget(m_pages);
    auto* loadingColumn = new QVBoxLayout(m_loadingPage);
    loadingColumn->setSpacing(12);
    loadingColumn->addStretch(1);
    auto* spinner = new QProgressBar(m_loadingPage);
    spinner->setObjectName(QStringLiteral("loadStateSpinner"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    m_loadingText = new QLabel(m_loadingPage);
    m_loadingText->setObjectName(QStringLiteral("loadStateLoadingText"));
    m_loadingText->setProperty("vkText", QStringLiteral("bodyMedium"));
    m_loadingText->setAlignment(Qt::AlignCenter);
    m_loadingText->hide();
    loadingColumn->addWidget(m_loadingText);
    loadingColumn->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    if (!m_content) m_content = new QWidget;
    m_pages->addWidget(m_content);

    m_emptyPage = centredPage(m_pages, m_emptyIcon, m_emptyText, QStringLiteral("loadStateEmptyText"));
    // The cast holds because centredPage gives its page a QVBoxLayout; a change of layout there
    // must be followed here and for the failed page.
    auto* emptyColumn = static_cast<QVBoxLayout*>(m_emptyPage->layout());
    m_emptyAction = new QPushButton(m_emptyPage);
    m_emptyAction->setObjectName(QStringLiteral("loadStateEmptyAction"));
    m_emptyAction->setProperty("vkButton", QStringLiteral("outlined"));
    m_emptyAction->setCursor(Qt::PointingHandCursor);
    m_emptyAction->setAutoDefault(false);
    m_emptyAction->hide();
    connect(m_emptyAction, &QPushButton::clicked, this, &LoadStateView::emptyActionRequested);
    emptyColumn->addWidget(m_emptyAction, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_pages->addWidget(m_emptyPage);

    m_failedPage = centredPage(m_pages, m_failedIcon, m_failedText, QStringLiteral("loadStateFailedText"));
    auto* failedColumn = static_cast<QVBoxLayout*>(m_failedPage->layout());
    m_failedRetry = new QPushButton(kRetry, m_failedPage);
    m_failedRetry->setObjectName(QStringLiteral("loadStateRetry"));
    m_failedRetry->setProperty("vkButton", QStringLiteral("filled"));
    m_failedRetry->setCursor(Qt::PointingHandCursor);
    connect(m_failedRetry, &QPushButton::clicked, this, &LoadStateView::retryRequested);
    failedColumn->addWidget(m_failedRetry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    m_pages->addWidget(m_failedPage);

    paintIcons();
    // Must come last: refresh touches the stack, the bar, the notice and the failed text, which
    // all have to exist by now.
    refresh();
}

void LoadStateView::setEmptyText(const QString& text) {
    m_emptyText->setText(text);
}

QString LoadStateView::emptyText() const {
    return m_emptyText->text();
}

// An empty text hides the button again. A text set while another page is up shows the button once
// the empty page appears.
void LoadStateView::setEmptyAction(const QString& text) {
    m_emptyAction->setText(text);
    m_emptyAction->setVisible(!text.isEmpty());
}

void LoadStateView::setLoadingText(const QString& text) {
    m_loadingText->setText(text);
    m_loadingText->setVisible(!text.isEmpty());
}

void LoadStateView::setState(const LoadState& state) {
    // An equal state changes nothing, so repeating the same state does not set texts or switch
    // pages again.
    if (state == m_state) return;
    m_state = state;
    refresh();
}

// Names the face of the state, not the page on screen. Idle or loading counts as content once
// there is some, while failed stays failed even when content is kept; refresh settles that case.
LoadStateView::Face LoadStateView::face() const {
    switch (m_state.phase) {
        case LoadPhase::idle:
        case LoadPhase::loading:
            return m_state.hasContent ? Face::content : Face::loading;
        case LoadPhase::loaded:
            return Face::content;
        case LoadPhase::empty:
            return Face::empty;
        case LoadPhase::failed:
            return Face::failed;
    }
    // Reached only if the phase holds a value outside the cases above.
    return Face::content;
}

// Empty is numbered like content: with contentPage 1 both give 3. A failure gives 1 even when the
// kept content is still on screen.
int LoadStateView::pageNumber(int contentPage) const {
    switch (face()) {
        case Face::loading:
            return 0;
        case Face::failed:
            return 1;
        case Face::content:
        case Face::empty:
            break;
    }
    return 2 + contentPage;
}

bool LoadStateView::showsContent() const {
    // Asks the stack rather than face(), which says failed even while kept content is up.
    return m_pages->currentWidget() == m_content;
}

QString LoadStateView::failureText() const {
    if (!m_state.isFailed()) return {};
    return m_state.error;
}

QPushButton* LoadStateView::retryButton() const {
    // Returns the retry that goes with the current failure: the notice's over kept content, else
    // the failed page's. When nothing has failed it is the failed page's button, which is then not
    // on screen.
    return m_state.isFailed() && m_state.hasContent ? m_noticeRetry : m_failedRetry;
}

void LoadStateView::placeNoticeAfter(QWidget* above) {
    QWidget::setTabOrder(above, m_noticeRetry);
}

// Turns the state into what is seen. Loading without content shows the loading page; loading with
// content keeps the content page and shows the bar; failed with content keeps the page and shows
// the notice; failed without content shows the failed page.
void LoadStateView::refresh() {
    const bool failed = m_state.isFailed();
    const bool keep = m_state.hasContent;
    QWidget* page = m_content;
    switch (face()) {
        case Face::loading:
            page = m_loadingPage;
            break;
        case Face::content:
            page = m_content;
            break;
        case Face::empty:
            page = m_emptyPage;
            break;
        case Face::failed:
            page = keep ? m_content : m_failedPage;
            break;
    }
    m_pages->setCurrentWidget(page);
    m_busyBar->setVisible(m_state.isLoading() && keep);
    // Both sentences are cleared when they do not apply, so an old error does not linger in a
    // hidden label.
    m_failedText->setText(failed ? m_state.error : QString());
    m_noticeText->setText(failed && keep ? m_state.error : QString());
    m_notice->setVisible(failed && keep);
}

void LoadStateView::paintIcons() {
    // Setting pixmaps or an icon could bring a change event back here through changeEvent; the
    // flag ends such a nested call at once.
    if (m_painting) return;
    m_painting = true;
    const ResolvedTheme theme = themeOf(this);
    // Passed on with each icon so that it is drawn for the screen's pixel density.
    const qreal dpr = devicePixelRatioF();
    using namespace load_state_view_detail;
    m_emptyIcon->setPixmap(
        materialPixmap(QStringLiteral("inbox"), theme.colors.onSurfaceVariant, kPageIcon, dpr));
    m_failedIcon->setPixmap(materialPixmap(QStringLiteral("cloud_off"), theme.colors.error, kPageIcon, dpr));
    m_noticeIcon->setPixmap(
        materialPixmap(QStringLiteral("cloud_off"), theme.colors.onErrorContainer, kNoticeIcon, dpr));
    m_emptyAction->setIcon(QIcon(materialPixmap(QStringLiteral("refresh"), theme.colors.primary, 18, dpr)));
    m_painting = false;
}

void LoadStateView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are fixed in the pixmaps when drawn, so a new palette or style shows on the
    // icons only after they are painted again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintIcons();
}

}  // namespace vk
