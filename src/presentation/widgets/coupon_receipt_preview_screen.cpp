/*
 * Shows one coupon in a dialog with two pages, a paper strip for the thermal formats and a PDF
 * view for A4, under a bar of controls. A choice made there replaces m_state through a helper
 * function, and apply() then brings the buttons and the visible page in line with it. The widgets
 * are made once in buildUi(), which has to run before the first apply(). The A4 template is taken
 * from the cache first and replaced if the stored one turns out to differ. openCouponPreview()
 * opens the dialog with preset options and waits for it to finish.
 */
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/coupon_receipt_preview_widget.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace coupon_receipt_preview_screen_detail {

// The A4 receipt as a layout function; a plain function, so the copies live in the coroutine.
PdfLayoutCallback a4Layout(CouponTemplateVariant variant, CouponData data, CouponLayoutSettings layout,
                           bool hideQrCodes) {
    // The captures are copies, so a later call depends on neither the screen nor its options. The
    // page format handed in is ignored: A4 and Letter are built from the same arguments.
    return [variant, data, layout, hideQrCodes](PdfPageFormat) {
        return buildA4Coupon(variant, data, layout, hideQrCodes);
    };
}

QSize roomFor(const QWidget* parent) {
    // The size comes from the parent's window, else from the primary screen's free area, else from
    // a fixed fallback for when there is no screen at all.
    if (const QWidget* host = parent ? parent->window() : nullptr) return host->size();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
    return {1366, 768};
}

}  // namespace coupon_receipt_preview_screen_detail

CouponReceiptPreviewScreen::CouponReceiptPreviewScreen(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("couponReceiptPreviewScreen"));
    setWindowTitle(m_options.title);
    // Read from m_options, as the parameter has been moved from. The format list has to be settled
    // before the next line, which picks the first format out of it.
    m_formats = m_options.formats.value_or(couponPreviewDefaultFormats());
    m_state.format = couponPreviewInitialFormat(m_options.initialFormat, m_formats);
    m_a4Template = CouponPreferences::cachedTemplateFor(CouponFormat::a4);
    spawn(this, CouponPreferences::getTemplateForFormat(CouponFormat::a4),
          [this](CouponTemplateVariant stored) {
              // An equal template needs no second PDF build.
              if (stored == m_a4Template) return;
              m_a4Template = stored;
              // While a thermal format is shown the new template is only stored; the next apply()
              // that shows A4 picks it up.
              if (m_state.format == CouponFormat::a4) apply();
          });
    buildUi();
    resize(coupon_receipt_preview_screen_detail::roomFor(parent));
    apply();
}

CouponReceiptPreviewScreen::~CouponReceiptPreviewScreen() {
    // The PDF view's pages go before its document (see PdfPreviewView).
    delete m_a4;
    // Deleting the view also takes it out of its parent's children, so the base destructor does
    // not delete it again; the null keeps a4View() from handing out a dead pointer.
    m_a4 = nullptr;
}

// Widgets are created without a parent and get one when their layout is attached to the dialog,
// which then owns them. Anything added here has to end up in one of these layouts.
void CouponReceiptPreviewScreen::buildUi() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("couponPreviewBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(6);
    m_back = new QToolButton;
    m_back->setObjectName(QStringLiteral("couponPreviewBack"));
    setButtonAppIcon(m_back, AppIcon::arrowBack, QStringLiteral("Voltar"));
    m_back->setAccessibleName(QStringLiteral("Voltar"));
    m_back->setAutoRaise(true);
    m_back->setMinimumSize(36, 36);
    QFont backFont = m_back->font();
    backFont.setPixelSize(20);
    m_back->setFont(backFont);
    // Going back is the preview's way out, as Escape is: it stores nothing.
    connect(m_back, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_back);
    m_titleLabel = new ElidingLabel(m_options.title);
    m_titleLabel->setObjectName(QStringLiteral("couponPreviewTitle"));
    m_titleLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    m_titleLabel->setMinimumWidth(80);
    row->addWidget(m_titleLabel, 1);

    m_samplePix = new QPushButton;
    m_samplePix->setObjectName(QStringLiteral("couponPreviewSamplePix"));
    m_samplePix->setFlat(true);
    // A click flips the button's own check before the slot runs. apply() then sets the check from
    // m_state, so the state decides and not the button.
    m_samplePix->setCheckable(true);
    connect(m_samplePix, &QPushButton::clicked, this, &CouponReceiptPreviewScreen::toggleSamplePix);
    row->addWidget(m_samplePix);
    m_cut = new QPushButton;
    m_cut->setObjectName(QStringLiteral("couponPreviewCut"));
    m_cut->setFlat(true);
    m_cut->setCheckable(true);
    connect(m_cut, &QPushButton::clicked, this, &CouponReceiptPreviewScreen::toggleCut);
    row->addWidget(m_cut);

    m_segmentRow = new QWidget;
    m_segmentRow->setObjectName(QStringLiteral("couponPreviewSegments"));
    auto* segments = new QHBoxLayout(m_segmentRow);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto* group = new QButtonGroup(m_segmentRow);
    // Checking one segment unchecks the others, so apply() has to check only the one for the
    // current format.
    group->setExclusive(true);
    for (CouponFormat format : std::as_const(m_formats)) {
        // A format listed twice gets one button: 80 mm, A4, 80 mm gives two segments.
        if (m_segments.contains(static_cast<int>(format))) continue;
        auto* segment = new QToolButton;
        segment->setObjectName(QStringLiteral("couponPreviewSegment_") + enumName(format));
        segment->setText(couponPreviewSegmentLabel(format));
        segment->setCheckable(true);
        // The look's segment: the format shown reads as chosen.
        segment->setProperty("vkSegment", true);
        segment->setMinimumSize(64, 34);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(segment);
        segments->addWidget(segment);
        m_segments.insert(static_cast<int>(format), segment);
        connect(segment, &QToolButton::clicked, this, [this, format] { selectFormat(format); });
    }
    // Distinct formats count here, so a list that repeats a single format shows no row. The
    // segments are in the map even when the row is hidden.
    m_segmentRow->setVisible(m_options.allowFormatSwitch && m_segments.size() > 1);
    row->addWidget(m_segmentRow);
    column->addWidget(bar);

    m_body = new QStackedWidget;
    m_paperScroll = new QScrollArea;  // own-scroll-area: the paper the arrows scroll; it holds no stop
    m_paperScroll->setObjectName(QStringLiteral("couponPreviewPaperScroll"));
    // Lets the backdrop grow to fill the viewport, so the grey covers the whole page while the
    // strip keeps its fixed size.
    m_paperScroll->setWidgetResizable(true);
    m_paperScroll->setFrameShape(QFrame::NoFrame);
    // The strip is a stop for the arrows that scroll it: named for what it shows, with the ring
    // a stop shows.
    m_paperScroll->setAccessibleName(QStringLiteral("Cupom"));
    giveAccessibleRole(m_paperScroll, QAccessible::Document);
    m_paperScroll->setStyleSheet(
        QStringLiteral("#couponPreviewPaperScroll { border: 2px solid transparent; }") +
        focusRingRule(QStringLiteral("#couponPreviewPaperScroll"), themeOf(this).colors.surface));
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("couponPreviewBackdrop"));
    // Light grey whatever the look, so the white paper stands out.
    backdrop->setAutoFillBackground(true);
    QPalette grey = backdrop->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    backdrop->setPalette(grey);
    auto* centred = new QVBoxLayout(backdrop);
    centred->setContentsMargins(12, 24, 12, 24);
    m_thermal = new CouponReceiptPreviewWidget;
    centred->addWidget(m_thermal, 0, Qt::AlignHCenter | Qt::AlignTop);
    centred->addStretch(1);
    m_paperScroll->setWidget(backdrop);
    m_body->addWidget(m_paperScroll);

    // There is no build callback yet. apply() adds it to a copy of these options when A4 is shown,
    // so the page formats and width set here carry over.
    PdfPreviewView::Options a4;
    a4.initialPageFormat = pdfPreviewA4Page();
    a4.pageFormats = {{QStringLiteral("A4"), pdfPreviewA4Page()},
                      {QStringLiteral("Letter"), pdfPreviewLetterPage()}};
    a4.maxPageWidth = 720;
    m_a4 = new PdfPreviewView(a4);
    m_a4->setObjectName(QStringLiteral("couponPreviewA4"));
    m_body->addWidget(m_a4);
    column->addWidget(m_body, 1);
}

bool CouponReceiptPreviewScreen::segmentsShown() const {
    // isVisible() would be false until the dialog itself is on screen; isHidden() tells only
    // whether the row was hidden on purpose.
    return m_segmentRow && !m_segmentRow->isHidden();
}

void CouponReceiptPreviewScreen::toggleSamplePix() {
    m_state = couponPreviewToggleSamplePix(m_state);
    apply();
}

void CouponReceiptPreviewScreen::toggleCut() {
    m_state = couponPreviewToggleCut(m_state);
    apply();
}

void CouponReceiptPreviewScreen::selectFormat(CouponFormat format) {
    if (!m_formats.contains(format) || format == m_state.format) {
        // A format that is not offered or is already shown leaves the state alone. The check is
        // set again so that the segments still agree with m_state.
        if (QToolButton* shown = segment(m_state.format)) shown->setChecked(true);
        return;
    }
    m_state = couponPreviewSelectFormat(m_state, format);
    apply();
}

// Brings all widgets in line with m_state and can be called repeatedly. The thermal branch returns
// early, so the PDF view is touched only while A4 is the current format.
void CouponReceiptPreviewScreen::apply() {
    const bool thermal = isThermalCouponFormat(m_state.format);
    const bool tools = m_options.showPixTools && thermal;
    m_samplePix->setVisible(tools);
    m_cut->setVisible(tools);
    // The pressed look stands for the filled icon while a toggle is on.
    m_samplePix->setText(m_state.samplePix ? QStringLiteral("Ocultar PIX") : QStringLiteral("PIX exemplo"));
    m_samplePix->setChecked(m_state.samplePix);
    m_cut->setText(m_state.cut ? QStringLiteral("Ocultar corte") : QStringLiteral("Corte PIX"));
    m_cut->setChecked(m_state.cut);
    if (QToolButton* shown = segment(m_state.format)) shown->setChecked(true);

    if (thermal) {
        CouponPreviewInputs inputs;
        inputs.data = m_options.data;
        inputs.format = m_state.format;
        // Passed on as an optional, unlike in the A4 branch below, where a missing override is
        // replaced by the cached layout right here.
        inputs.layout = m_options.layoutOverride;
        // The toggles count only when the opener asked for the tools, whatever m_state holds.
        inputs.showSamplePix = m_options.showPixTools && m_state.samplePix;
        inputs.pixAfterCut = m_options.showPixTools && m_state.cut;
        inputs.showQrCodes = !m_options.hideQrCodes;
        const CouponPreviewInputs& before = m_thermal->inputs();
        // setInputs() starts a new build each time, so equal inputs are skipped, as on going from
        // 80 mm to A4 and back. The rebuild count has to be above zero because a new widget's
        // default inputs could equal these before anything was built. A field added to the inputs
        // has to be compared here too, or changing it would not refresh the strip.
        const bool same = m_thermal->rebuilds() > 0 && before.format == inputs.format &&
                          before.showSamplePix == inputs.showSamplePix &&
                          before.pixAfterCut == inputs.pixAfterCut &&
                          before.showQrCodes == inputs.showQrCodes && before.data == inputs.data &&
                          before.layout == inputs.layout;
        if (!same) m_thermal->setInputs(std::move(inputs));
        m_body->setCurrentWidget(m_paperScroll);
        return;
    }
    // Starts from the view's current options, so only the callback and the names are replaced.
    PdfPreviewView::Options a4 = m_a4->options();
    const CouponLayoutSettings layout =
        m_options.layoutOverride.value_or(CouponPreferences::cachedLayoutFor(CouponFormat::a4));
    a4.build = coupon_receipt_preview_screen_detail::a4Layout(m_a4Template, m_options.data, layout,
                                                              m_options.hideQrCodes);
    a4.jobName = buildJobName(m_options.data, CouponFormat::a4);
    a4.shareFileName = a4.jobName;
    // Done on each pass with A4 current, without a comparison like the one for the strip.
    m_a4->setOptions(std::move(a4));
    m_body->setCurrentWidget(m_a4);
}

OwnedTask<void> openCouponPreview(QWidget* context, CouponData data, CouponFormat format, QString title,
                                  std::optional<CouponLayoutSettings> layoutOverride) {
    CouponReceiptPreviewScreen::Options options;
    options.data = std::move(data);
    const QList<CouponFormat> formats{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4};
    options.initialFormat = couponPreviewInitialFormat(format, formats);
    options.allowFormatSwitch = true;
    options.layoutOverride = std::move(layoutOverride);
    options.title = std::move(title);
    options.formats = formats;
    options.showPixTools = false;
    options.hideQrCodes = false;
    // The dialog deletes itself on closing, so it is held by a pointer that turns null when that
    // happens.
    QPointer<CouponReceiptPreviewScreen> screen =
        new CouponReceiptPreviewScreen(std::move(options), context ? context->window() : nullptr);
    closeWithOwner(screen, context);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the coroutine is what waits, on the next line, while the event loop
    // goes on.
    screen->open();
    co_await awaitDialogFinished(screen.data());
}

}  // namespace vk
