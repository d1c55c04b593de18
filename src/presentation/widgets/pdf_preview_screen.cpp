/*
 * Runs the preview dialog: a bar with closing, zoom and receipt menus above a PdfPreviewView that
 * lays out and shows the pages. The format, the template and the zoom are the state behind it all;
 * a choice changes one of them, brings the menus or zoom buttons into line and ends in
 * refreshView, which turns the state into a fresh set of options for the view. The mode is settled
 * once in the constructor, before the controls are built, because it decides which of them are
 * visible. Two coroutines at the end open the dialog and finish when it does.
 */
#include "presentation/widgets/pdf_preview_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_preview_helpers.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <functional>

namespace vk {

namespace pdf_preview_screen_detail {

// One menu entry 48 pixels high: a title and a line of description, marked when chosen.
class MenuChoice : public QFrame {
  public:
    // A plain frame has no keyboard stop, name or description of its own, so they are set here.
    // The mark and the bold title are fixed at construction; a changed choice needs a new entry.
    MenuChoice(const QString& title, const QString& description, bool chosen, std::function<void()> onChoose)
        : m_onChoose(std::move(onChoose)) {
        setObjectName(QStringLiteral("pdfPreviewMenuChoice"));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(48);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 4, 16, 4);
        row->setSpacing(10);
        // The mark keeps its width when empty, so the titles of chosen and other entries line up.
        auto* mark = new QLabel(chosen ? QStringLiteral("✓") : QString());
        mark->setFixedWidth(14);
        row->addWidget(mark);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* name = new QLabel(title);
        QFont big = name->font();
        big.setPixelSize(14);
        big.setBold(chosen);
        name->setFont(big);
        column->addWidget(name);
        auto* text = new QLabel(description);
        QFont small = text->font();
        small.setPixelSize(12);
        text->setFont(small);
        text->setEnabled(false);  // the muted tone
        column->addWidget(text);
        row->addLayout(column, 1);
        setAccessibleName(title);
        setAccessibleDescription(description);
    }

  protected:
    // The choice falls on release and only inside the entry, so dragging the pointer off before
    // letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos())) m_onChoose();
    }
    // Keys that do not choose go on to the base class, which leaves them to the menu around the
    // entry.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            m_onChoose();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // The entry shows its own focus, as the menu does not paint the inside of a widget entry.
        // The selector by object name keeps the background off the two labels and the mark, and
        // must match the name set in the constructor.
        setStyleSheet(QStringLiteral("#pdfPreviewMenuChoice { background: palette(highlight); }"));
        QFrame::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        setStyleSheet(QString());
        QFrame::focusOutEvent(event);
    }

  private:
    std::function<void()> m_onChoose;
};

void addChoice(QMenu* menu, const QString& title, const QString& description, bool chosen,
               std::function<void()> onChoose) {
    // The menu is the parent of the action, and the action owns the entry widget, so clearing the
    // menu in rebuildMenus removes both.
    auto* action = new QWidgetAction(menu);
    QPointer<QMenu> owner(menu);
    action->setDefaultWidget(new MenuChoice(title, description, chosen, [owner, onChoose] {
        // A click inside a widget entry does not close the menu by itself. It is closed before the
        // choice runs, because the choice rebuilds the entries of this very menu.
        if (owner) owner->close();
        onChoose();
    }));
    action->setText(title);
    menu->addAction(action);
}

// The title on one line, cut with an ellipsis only when the bar has no room for it.
QToolButton* barButton(const QString& text, const QString& tooltip, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tooltip);
    // The text of a button may be a bare sign such as "×" or "+", so the tooltip serves as the
    // name a screen reader gives.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setMinimumSize(36, 36);
    return button;
}

// A finished document as a layout function; a plain function, so the bytes live in the
// coroutine's own frame whatever becomes of the caller.
QCoro::Task<QByteArray> readyBytes(QByteArray bytes) {
    co_return bytes;
}

// The page format is ignored: a finished document has its pages already. The function keeps the
// bytes, so it can be called again for each new layout or print.
PdfLayoutCallback ready(QByteArray bytes) {
    return [bytes](PdfPageFormat) { return readyBytes(bytes); };
}

// The size of the parent's window comes first, then the free area of the primary screen, then a
// fixed size when there is no screen at all.
QSize roomFor(const QWidget* parent) {
    if (const QWidget* host = parent ? parent->window() : nullptr) return host->size();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
    return {1366, 768};
}

}  // namespace pdf_preview_screen_detail

// Neither receipt data nor a format is given, which makes this document mode. The values are
// matched to Options by position, so a field added or moved there must be followed here.
PdfPreviewScreen::PdfPreviewScreen(QByteArray pdf, QString title, QWidget* parent)
    : PdfPreviewScreen(Options{pdf_preview_screen_detail::ready(std::move(pdf)), std::nullopt, std::nullopt,
                               false, false, std::move(title), std::nullopt},
                       parent) {}

PdfPreviewScreen::PdfPreviewScreen(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("pdfPreviewScreen"));
    setWindowTitle(m_options.title);
    // Receipt data decides first: a receipt given with an initial format is still a receipt,
    // merely opened in that format.
    if (m_options.data)
        m_mode = Mode::receipt;
    else if (m_options.initialFormat)
        m_mode = Mode::fixedFormat;
    else
        m_mode = Mode::document;

    m_format = m_options.initialFormat;
    // A receipt without a format opens in the cached default. In document mode the format stays
    // empty, and the template is then neither looked up nor used.
    if (!m_format && m_mode == Mode::receipt) m_format = CouponPreferences::cachedFormat();
    if (m_format) {
        m_template = CouponPreferences::cachedTemplateFor(*m_format);
        // The stored template replaces the cached one once read, unless the user chose first.
        const CouponFormat format = *m_format;
        spawn(this, CouponPreferences::getTemplateForFormat(format),
              [this, format](CouponTemplateVariant stored) {
                  // The answer may come late. It is dropped when the user has picked a template,
                  // when the format is no longer the one asked for, or when it equals what is
                  // shown, which saves a second layout.
                  if (m_templateTouched || m_format != format || stored == m_template) return;
                  m_template = stored;
                  rebuildMenus();
                  refreshView();
              });
    }
    buildUi();
    // The size is set before the first refreshView, since the page width of a document is worked
    // out from it.
    resize(pdf_preview_screen_detail::roomFor(parent));
    refreshView();
    m_close->setFocus();
}

PdfPreviewScreen::~PdfPreviewScreen() {
    // The view detaches its pages from the document and goes before it (see PdfPreviewView).
    delete m_view;
    // document(), pageCount() and resizeEvent test this pointer, so it must not keep the deleted
    // address while the rest of the dialog is torn down.
    m_view = nullptr;
}

// Every control is created in every mode and merely hidden where it has no use, so rebuildMenus,
// refreshZoomButtons and the accessors need no test for null.
void PdfPreviewScreen::buildUi() {
    namespace d = pdf_preview_screen_detail;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("pdfPreviewBar"));
    bar->setAutoFillBackground(true);
    bar->setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(4);
    m_closeIcon = d::barButton(QStringLiteral("×"), QStringLiteral("Fechar visualização"),
                               QStringLiteral("pdfPreviewCloseIcon"));
    QFont iconFont = m_closeIcon->font();
    iconFont.setPixelSize(20);
    m_closeIcon->setFont(iconFont);
    // Closing is the preview's way out, as Escape is: nothing is kept or chosen by it.
    connect(m_closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeIcon);

    m_title = new ElidingLabel(m_options.title);
    m_title->setObjectName(QStringLiteral("pdfPreviewTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    m_title->setMinimumWidth(80);
    // The title alone stretches, so it takes the free width of the bar and pushes the buttons to
    // the right.
    row->addWidget(m_title, 1);

    // Only the document branch of refreshView and resizeEvent read the zoom, so in the other modes
    // the buttons would do nothing.
    const bool zoomable = m_mode == Mode::document;
    m_zoomOut = d::barButton(QStringLiteral("−"), QStringLiteral("Diminuir zoom"),
                             QStringLiteral("pdfPreviewZoomOut"));
    m_zoomReset = d::barButton(QStringLiteral("Ajustar"), QStringLiteral("Ajustar pagina na tela"),
                               QStringLiteral("pdfPreviewZoomReset"));
    m_zoomIn = d::barButton(QStringLiteral("+"), QStringLiteral("Aumentar zoom"),
                            QStringLiteral("pdfPreviewZoomIn"));
    for (QToolButton* b : {m_zoomOut, m_zoomIn}) b->setFont(iconFont);
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { adjustZoom(-kPdfPreviewZoomStep); });
    connect(m_zoomReset, &QToolButton::clicked, this, &PdfPreviewScreen::resetZoom);
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { adjustZoom(kPdfPreviewZoomStep); });
    for (QToolButton* b : {m_zoomOut, m_zoomReset, m_zoomIn}) {
        b->setVisible(zoomable);
        row->addWidget(b);
    }

    m_formatButton = d::barButton(QStringLiteral("Formato"), QStringLiteral("Formato do cupom"),
                                  QStringLiteral("pdfPreviewFormatMenu"));
    m_formatButton->setPopupMode(QToolButton::InstantPopup);
    // The menu is empty until rebuildMenus fills it at the end of this method.
    auto* formats = new QMenu(m_formatButton);
    formats->setObjectName(QStringLiteral("pdfPreviewFormatEntries"));
    m_formatButton->setMenu(formats);
    m_formatButton->setVisible(m_mode == Mode::receipt && m_options.showFormatSelector);
    row->addWidget(m_formatButton);
    m_templateButton = d::barButton(QStringLiteral("Modelo"), QStringLiteral("Modelo do cupom"),
                                    QStringLiteral("pdfPreviewTemplateMenu"));
    m_templateButton->setPopupMode(QToolButton::InstantPopup);
    auto* templates = new QMenu(m_templateButton);
    templates->setObjectName(QStringLiteral("pdfPreviewTemplateEntries"));
    m_templateButton->setMenu(templates);
    m_templateButton->setVisible(m_mode == Mode::receipt && m_options.showTemplateSelector);
    row->addWidget(m_templateButton);

    row->addSpacing(4);
    m_close = new QPushButton(QStringLiteral("× Fechar"));
    m_close->setObjectName(QStringLiteral("pdfPreviewClose"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    column->addWidget(bar);

    m_hint =
        new QLabel(QStringLiteral("Página inteira na tela. Use +/- para zoom nitido ou toque duas vezes na "
                                  "pagina para ampliar com gestos."));
    m_hint->setObjectName(QStringLiteral("pdfPreviewHint"));
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(12, 4, 12, 4);
    QFont small = m_hint->font();
    small.setPixelSize(12);
    m_hint->setFont(small);
    m_hint->setVisible(zoomable);
    column->addWidget(m_hint);

    // With empty options the view only shows its notice that there is no document; the first
    // refreshView gives it one.
    m_view = new PdfPreviewView(PdfPreviewView::Options{});
    column->addWidget(m_view, 1);
    // Both calls reach into controls made above, so they stay last.
    rebuildMenus();
    refreshZoomButtons();
}

// Entries are made anew rather than changed. Both menus are rebuilt together, since the template
// descriptions depend on whether the format is A4.
void PdfPreviewScreen::rebuildMenus() {
    namespace d = pdf_preview_screen_detail;
    QMenu* formats = m_formatButton->menu();
    formats->clear();
    // Document mode has no format, so the cached default stands in to give the hidden menus a
    // marked entry.
    const CouponFormat shown = m_format.value_or(CouponPreferences::cachedFormat());
    for (CouponFormat f : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58})
        d::addChoice(formats, pdfPreviewFormatLabel(f), pdfPreviewFormatDescription(f), f == shown,
                     [this, f] { chooseFormat(f); });
    QMenu* templates = m_templateButton->menu();
    templates->clear();
    const bool a4 = shown == CouponFormat::a4;
    for (CouponTemplateVariant t :
         {CouponTemplateVariant::standard, CouponTemplateVariant::tabular, CouponTemplateVariant::compact})
        d::addChoice(templates, pdfPreviewTemplateTitle(t), pdfPreviewTemplateDescription(t, a4),
                     t == m_template, [this, t] { chooseTemplate(t); });
}

// The template is not carried over: each format has its own, taken from the cache so that the
// screen changes at once. Saving the default runs beside this and is not waited for. An answer
// still due from the constructor belongs to the earlier format and fails its check there.
void PdfPreviewScreen::chooseFormat(CouponFormat format) {
    m_format = format;
    spawn(this, CouponPreferences::setDefaultPrintFormat(format), [](bool) {});
    m_template = CouponPreferences::cachedTemplateFor(format);
    // Refreshes the store's cache; its answer does not change the screen.
    spawn(this, CouponPreferences::getTemplateForFormat(format), [](CouponTemplateVariant) {});
    rebuildMenus();
    refreshView();
}

void PdfPreviewScreen::chooseTemplate(CouponTemplateVariant variant) {
    // A template is stored per format, so without one there is nothing to store it under.
    if (!m_format) return;
    // Set before anything else, so a stored template read later cannot undo the choice.
    m_templateTouched = true;
    m_template = variant;
    spawn(this, CouponPreferences::setTemplateForFormat(*m_format, variant), [](bool) {});
    rebuildMenus();
    refreshView();
}

void PdfPreviewScreen::adjustZoom(double delta) {
    const double next = pdfPreviewZoomStep(m_zoom, delta);
    // A step that leaves the zoom where it was ends here; going on would lay the whole document
    // out again for the same picture.
    if (next == m_zoom) return;
    m_zoom = next;
    refreshZoomButtons();
    refreshView();
}

void PdfPreviewScreen::resetZoom() {
    if (m_zoom == 1.0) return;
    m_zoom = 1.0;
    refreshZoomButtons();
    refreshView();
}

// Depends on the zoom alone, so it has to follow each change of it.
void PdfPreviewScreen::refreshZoomButtons() {
    m_zoomOut->setEnabled(pdfPreviewCanZoomOut(m_zoom));
    m_zoomReset->setEnabled(pdfPreviewCanResetZoom(m_zoom));
    m_zoomIn->setEnabled(pdfPreviewCanZoomIn(m_zoom));
}

// Starts from default options on each call, so whatever a branch leaves unset falls back to the
// view's defaults and nothing remains from the last state. Handing them over starts a new layout.
void PdfPreviewScreen::refreshView() {
    PdfPreviewView::Options view;
    QString job = m_options.title;
    view.shareFileName = m_options.shareFileName.isEmpty() ? job : m_options.shareFileName;
    if (m_mode == Mode::receipt && m_format) {
        const CouponFormat format = *m_format;
        // A layout given by the opener holds for whichever format is shown; otherwise each format
        // brings its own cached settings.
        const CouponLayoutSettings layout =
            m_options.layout.value_or(CouponPreferences::cachedLayoutFor(format));
        view.build = couponLayoutFor(format, m_template, *m_options.data, layout, false);
        const PdfPageFormat page = couponPageFormatForData(format, m_template, *m_options.data, layout);
        view.initialPageFormat = page;
        // The list has this one page, the same value as the initial format, so the view finds and
        // selects it.
        view.pageFormats = {{pdfPreviewFormatLabel(format), page}};
        // No page width is set here: the view fits the page to its own room, up to this limit.
        view.maxPageWidth = pdfPreviewMaxPageWidth(format);
        view.canChangePageFormat = m_options.showFormatSelector;
        view.canChangeOrientation = m_options.showFormatSelector;
        view.jobName = buildJobName(*m_options.data, format);
    } else if (m_mode == Mode::fixedFormat && m_format) {
        // Without receipt data the page comes from the format alone.
        const PdfPageFormat page = couponPageFormat(*m_format);
        view.build = m_options.build;
        view.initialPageFormat = page;
        view.pageFormats = {{pdfPreviewFormatLabel(*m_format), page}};
        view.maxPageWidth = pdfPreviewMaxPageWidth(*m_format);
        view.canChangePageFormat = true;
        view.canChangeOrientation = true;
        view.jobName = job;
    } else {
        view.build = m_options.build;
        view.initialPageFormat = pdfPreviewA4Page();
        view.pageFormats = {{QStringLiteral("A4"), pdfPreviewA4Page()},
                            {QStringLiteral("Letter"), pdfPreviewLetterPage()}};
        // The resolution and the page width both follow the zoom, so an enlarged page is laid out
        // for its new size. This is why a zoom step needs a new layout while a resize does not.
        view.dpi = pdfPreviewDpi(m_zoom);
        // The size of the whole dialog is taken, not that of the view; resizeEvent uses the same
        // measure, so the two agree.
        const QSize room = size();
        view.pageWidth = pdfPreviewDocumentPageWidth(room.width(), room.height(), m_zoom);
        view.jobName = job;
    }
    m_view->setOptions(std::move(view));
}

QString PdfPreviewScreen::title() const {
    return m_options.title;
}

QPdfDocument* PdfPreviewScreen::document() const {
    return m_view ? m_view->document() : nullptr;
}

int PdfPreviewScreen::pageCount() const {
    return m_view ? m_view->pageCount() : 0;
}

// In the other two modes the view works out the page width in its own resizeEvent.
void PdfPreviewScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The page follows the window, at the same zoom; no new layout is needed.
    if (m_mode == Mode::document && m_view)
        m_view->setPageWidth(pdfPreviewDocumentPageWidth(width(), height(), m_zoom));
}

// The options are taken by value, so they outlive the caller's own while the coroutine runs. With
// a null context the dialog has no parent and takes its size from the primary screen.
OwnedTask<void> showPdfPreviewScreen(QWidget* context, PdfPreviewScreen::Options options) {
    QPointer<PdfPreviewScreen> screen =
        new PdfPreviewScreen(std::move(options), context ? context->window() : nullptr);
    closeWithOwner(screen, context);
    // The dialog deletes itself once closed, so it is held by a QPointer, which turns null then,
    // and nobody else may delete it.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // open() makes the dialog window-modal and returns at once; the wait below is what holds the
    // coroutine until it is closed.
    screen->open();
    co_await awaitDialogFinished(screen.data());
}

// Follows the same steps as showPdfPreviewScreen, but through the constructor for finished bytes,
// so there are no receipt menus.
OwnedTask<void> showPdfPreview(QWidget* context, QByteArray pdf, QString title) {
    QPointer<PdfPreviewScreen> screen =
        new PdfPreviewScreen(std::move(pdf), std::move(title), context ? context->window() : nullptr);
    closeWithOwner(screen, context);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
    co_await awaitDialogFinished(screen.data());
}

}  // namespace vk
