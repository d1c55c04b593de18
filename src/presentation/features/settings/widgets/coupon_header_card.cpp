/*
 * Builds the settings card that edits the top part of the receipt and shows a live picture of it.
 * Most style edits lay a small change set over the style held by the controller and store the
 * result there; header fields and logo files go through their own controller calls. render() is
 * the way back: it copies the controller's state into the widgets and hands the receipt to the
 * preview, which turns it into a picture and scales that to fit. The constructor only builds, and
 * the card does not listen to the controller itself, so render() has to be called once after
 * construction and again after each change of state. Controls whose signals also fire on changes
 * made by code are blocked there, or showing the state would store it again.
 */
#include "presentation/features/settings/widgets/coupon_header_card.h"
#include "core/async/owned_task.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_card_parts.h"
#include "utils/coupon_header_picture.h"
#include "utils/coupon_preview_helpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace coupon_header_card_detail {

// Tinted frame left free around the paper. With kPaperMargin the picture starts 24 px in from the
// left and top edges, and the two sides together take 48 px of the width.
constexpr int kPadding = 16;
// White paper shown around the printed picture.
constexpr int kPaperMargin = 8;

// The value is rounded half away from zero before it is shown, so 14.5 reads "15 pt". render()
// rounds the slider position the same way, which keeps label and handle in agreement for sizes
// that are not whole.
QString pointsText(double value) {
    return QString::number(static_cast<int>(std::lround(value))) + QStringLiteral(" pt");
}

// "Exibir logotipo no cupom": stored and awaited; turned on, the logo is read again. Owned by the
// settings' controller.
OwnedTask<void> storeShowLogo(QPointer<CouponPrinterSettingsController> controller, CouponCompanyStyle next,
                              bool on) {
    // The style and the flag are parameters held by value, so they stay alive in the coroutine
    // while it is suspended; the style comes from a local of the switch's slot, which is gone by
    // then. The store is awaited first, so the logo is read after the new style is in place, and
    // switching off ends here.
    co_await controller->setCompanyStyle(next);
    if (on) co_await controller->refreshLogoPreview();
}

}  // namespace coupon_header_card_detail

// ---- CouponHeaderPreview

CouponHeaderPreview::CouponHeaderPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("couponHeaderPreview"));
    // The height follows the width through a minimum set on every change: a scroll area lays a
    // height-for-width child out too short, and the card would squeeze its other rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Renders the picture once per call and keeps it, so painting and resizing only place and scale
// it. The picture must be replaced before the height is set, since neededHeight() measures
// m_picture.
void CouponHeaderPreview::setHeader(const CouponData& receipt, CouponFormat format,
                                    const CouponLayoutSettings& layout) {
    // The receipt is kept for nameLine() and detailLines(); painting uses the picture alone.
    m_receipt = receipt;
    m_format = format;
    m_picture = couponHeaderPicture(receipt, format, layout);
    // The content is painted, not made of labels, so the format's label is given to assistive
    // technology as text.
    setAccessibleDescription(pdfPreviewFormatLabel(format));
    // The floor of 200 matches minimumSizeHint(): a widget that is still narrower, for example
    // before its first layout, would otherwise reserve the height of a tiny, heavily scaled
    // picture.
    setFixedHeight(neededHeight(std::max(width(), 200)));
    update();
}

// Finds where the picture goes for a given widget width, without touching the widget, so the
// height can be worked out before a resize. At width 480 the room is 480 - 32 - 16 = 432: a
// picture 576 wide is scaled by 0.75 to 432 and starts at x 24, while one 384 wide keeps its size
// and is centred at x 24 + 24 = 48.
QRect CouponHeaderPreview::paperRectAt(int width) const {
    namespace d = coupon_header_card_detail;
    // At least 1, so a widget narrower than its margins still gives a positive scale. A null
    // picture counts as 1 x 1 below, which avoids a division by zero.
    const int room = std::max(1, width - 2 * d::kPadding - 2 * d::kPaperMargin);
    const QSize picture = m_picture.isNull() ? QSize(1, 1) : m_picture.size();
    // Never enlarged: a dot of the roll stays one pixel, so what shows is what prints.
    const double scale = std::min(1.0, static_cast<double>(room) / picture.width());
    // Rounded down so the picture never passes the room, and held at 1 so a very flat or narrow
    // picture does not vanish when scaled.
    const QSize shown(std::max(1, static_cast<int>(std::floor(picture.width() * scale))),
                      std::max(1, static_cast<int>(std::floor(picture.height() * scale))));
    const int x = d::kPadding + d::kPaperMargin + (room - shown.width()) / 2;
    return {QPoint(x, d::kPadding + d::kPaperMargin), shown};
}

QRect CouponHeaderPreview::paperRect() const {
    return paperRectAt(width());
}

// Adds the lower margins to the end of the picture. QRect::bottom() is the last row inside the
// rectangle, hence the + 1: a picture shown 100 high ends at 124, and 8 of paper plus 16 of frame
// make 148.
int CouponHeaderPreview::neededHeight(int width) const {
    namespace d = coupon_header_card_detail;
    return paperRectAt(width).bottom() + 1 + d::kPaperMargin + d::kPadding;
}

// Both hints work out the height from the wider of their base width and the present width, so a
// card that is already wide does not ask for the height of a narrow, scaled-down picture.
QSize CouponHeaderPreview::sizeHint() const {
    return {480, neededHeight(std::max(480, width()))};
}

QSize CouponHeaderPreview::minimumSizeHint() const {
    return {200, neededHeight(std::max(200, width()))};
}

void CouponHeaderPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the scale and with it the height. setFixedHeight() brings another
    // resize event, but the width is then the same, so the heights agree and the comparison ends
    // the cycle.
    const int needed = neededHeight(width());
    if (needed != height()) setFixedHeight(needed);
}

void CouponHeaderPreview::paintEvent(QPaintEvent*) {
    namespace d = coupon_header_card_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor accent = pal.color(QPalette::Highlight);
    // A light tint of the accent over the surface, and a thin border in the accent.
    QColor tint = base;
    // Each channel is 93% surface and 7% accent: a white surface (1.0) under an accent channel of
    // 0 gives 0.93. Mixing with the palette's own base keeps the tint fitting on a dark surface
    // too.
    tint.setRedF(base.redF() * 0.93 + accent.redF() * 0.07);
    tint.setGreenF(base.greenF() * 0.93 + accent.greenF() * 0.07);
    tint.setBlueF(base.blueF() * 0.93 + accent.blueF() * 0.07);
    QColor border = accent;
    border.setAlphaF(0.35);
    p.setPen(QPen(border, 1));
    p.setBrush(tint);
    // The half-pixel inset centres the 1 px pen on whole pixels; on the bare rectangle the
    // antialiased line would blur over two pixels and be cut at the widget's edge. The sheet below
    // is inset for the same reason.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    // The paper: white as the roll or the sheet is, in either look, with the renderer's picture.
    const QRect paper = paperRect();
    // The paper rectangle covers the picture only, so it is grown by the margin on each side to
    // get the white sheet.
    const QRect sheet = paper.adjusted(-d::kPaperMargin, -d::kPaperMargin, d::kPaperMargin, d::kPaperMargin);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(sheet).adjusted(0.5, 0.5, -0.5, -0.5));
    // The frame and the sheet are drawn already, so with no picture the widget shows an empty bit
    // of paper.
    if (m_picture.isNull()) return;
    // Equal sizes mean a scale of 1: the image is copied dot for dot, with no smoothing to soften
    // the edges of the print. Smoothing is switched on just for a reduced picture, where dropped
    // rows and columns would break up thin strokes.
    if (paper.size() == m_picture.size()) {
        p.drawImage(paper.topLeft(), m_picture);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(paper, m_picture);
    }
}

// ---- CouponHeaderCard

CouponHeaderCard::CouponHeaderCard(CouponPrinterSettingsController* controller,
                                   std::function<void()> openCompanyProfile, QWidget* parent)
    : QFrame(parent), m_controller(controller), m_openCompanyProfile(std::move(openCompanyProfile)) {
    setObjectName(QStringLiteral("couponHeaderCard"));
    build();
}

// Lets a control name just the setting it changes. The callback fills a fresh change set, which is
// laid over the style the controller holds at that moment, so an alignment click keeps the sizes
// and weights set before it. The callback runs before this method returns, so it may capture
// locals by reference.
void CouponHeaderCard::changeStyle(const std::function<void(CouponCompanyStyleChanges&)>& change) {
    CouponCompanyStyleChanges changes;
    change(changes);
    const CouponCompanyStyle next = m_controller->state().style.copyWith(changes);
    spawn(this, m_controller->setCompanyStyle(next));
}

// Creates the widgets and connects them, but leaves them without the stored values, which come
// with render(). The signal chosen for each control matters: clicked, activated and idClicked come
// from the user alone, whereas toggled and valueChanged also fire when code sets a value, and
// render() has to block those.
void CouponHeaderCard::build() {
    namespace parts = settings_card_parts;
    namespace d = coupon_header_card_detail;
    QVBoxLayout* column = nullptr;
    QFrame* card = parts::makeCard(&column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    const QColor ink = palette().color(QPalette::WindowText);

    auto* titleRow = new QHBoxLayout;
    auto* badge = new QLabel;
    badge->setPixmap(appIconPixmap(AppIcon::badge, ink, 22, devicePixelRatioF()));
    titleRow->addWidget(badge);
    auto* heading = new QLabel(QStringLiteral("Cabeçalho do cupom"));
    heading->setProperty("vkText", QStringLiteral("titleSmall"));
    heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    titleRow->addWidget(heading, 1);
    column->addLayout(titleRow);
    parts::addNote(column,
                   QStringLiteral("Escolha quais dados da empresa aparecem no topo do cupom e personalize o "
                                  "estilo visual."));

    // The fifteen fields, three to a row.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    // Counts the fields to fill the grid row by row: index 7 lands in row 7 / 3 = 2, column 7 % 3
    // = 1. The order on screen is therefore that of allCompanyHeaderFields().
    int index = 0;
    for (CompanyHeaderField field : allCompanyHeaderFields()) {
        auto* box = new QCheckBox(displayLabel(field));
        box->setObjectName(QStringLiteral("headerField:") + enumName(field));
        grid->addWidget(box, index / 3, index % 3);
        // Keyed by the enum's number, which render() and fieldBox() cast back and forth to reach
        // the box of a field.
        m_fieldBoxes.insert(static_cast<int>(field), box);
        connect(box, &QCheckBox::toggled, this,
                [this, field](bool on) { spawn(this, m_controller->toggleHeaderField(field, on)); });
        ++index;
    }
    column->addLayout(grid);

    parts::addDivider(column);
    parts::addHeading(column, QStringLiteral("Ajustes visuais"));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    const struct {
        CompanyHeaderAlignment value;
        const char* text;
        const char* name;
    } alignments[] = {{CompanyHeaderAlignment::left, "Esquerda", "left"},
                      {CompanyHeaderAlignment::center, "Centro", "center"},
                      {CompanyHeaderAlignment::right, "Direita", "right"}};
    auto* segmentGroup = new QButtonGroup(this);
    // Exclusive, so a click on the checked segment leaves it checked and one alignment stays
    // chosen.
    segmentGroup->setExclusive(true);
    for (const auto& a : alignments) {
        auto* button = new QToolButton;
        button->setText(QString::fromUtf8(a.text));
        button->setObjectName(QStringLiteral("headerAlignment:") + QString::fromLatin1(a.name));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(appIcon(AppIcon::sort, ink, 18));
        button->setMinimumHeight(36);
        button->setMinimumWidth(120);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid palette(mid); padding: 6px 12px; } "
                           "QToolButton:checked { background: palette(highlight); color: "
                           "palette(highlighted-text); }") +
            focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), QColor(),
                          QStringLiteral("5px 11px")));
        segmentGroup->addButton(button);
        segments->addWidget(button);
        m_alignment.insert(static_cast<int>(a.value), button);
        // Copied out because the slot outlives the local array that the loop variable refers to.
        const CompanyHeaderAlignment value = a.value;
        connect(button, &QToolButton::clicked, this, [this, value] {
            changeStyle([value](CouponCompanyStyleChanges& c) { c.alignment = value; });
        });
    }
    segments->addStretch(1);
    column->addLayout(segments);

    // A labelled slider in whole points: dragging only shows, the drag's end stores; a change by
    // the keyboard stores at once.
    const auto sizeControl = [this, column](const QString& label, int min, int max, QLabel** valueLabel,
                                            bool name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label));
        row->addStretch(1);
        *valueLabel = new QLabel;
        row->addWidget(*valueLabel);
        column->addLayout(row);
        auto* slider = new QSlider(Qt::Horizontal);
        // The range is set before valueChanged is connected. A new slider stands at 0, so a range
        // of 14 to 30 moves it to 14 and emits the signal; with the slot already connected, merely
        // building the card would store 14 as the size.
        slider->setRange(min, max);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setAccessibleName(label);
        column->addWidget(slider);
        QLabel* shown = *valueLabel;
        connect(slider, &QSlider::valueChanged, this, [this, slider, shown, name](int value) {
            shown->setText(coupon_header_card_detail::pointsText(value));
            CouponCompanyStyleChanges c;
            if (name)
                c.nameFontSize = value;
            else
                c.detailsFontSize = value;
            // A drag from 18 to 22 can pass 19, 20 and 21 as well; each step goes to
            // showCompanyStyle(), so the drag does not start a store per point. The rest of the
            // style is read anew each time and not remembered from the start of the drag.
            const CouponCompanyStyle next = m_controller->state().style.copyWith(c);
            if (slider->isSliderDown())
                m_controller->showCompanyStyle(next);
            else
                spawn(this, m_controller->setCompanyStyle(next));
        });
        // No style is passed on release: this relies on the controller already holding the one
        // last given to showCompanyStyle().
        connect(slider, &QSlider::sliderReleased, this,
                [this] { spawn(this, m_controller->persistCompanyStyle()); });
        return slider;
    };
    m_nameSize = sizeControl(QStringLiteral("Tamanho do nome"), 14, 30, &m_nameSizeValue, true);
    m_nameSize->setObjectName(QStringLiteral("headerNameSize"));
    m_detailSize = sizeControl(QStringLiteral("Tamanho das linhas"), 8, 20, &m_detailSizeValue, false);
    m_detailSize->setObjectName(QStringLiteral("headerDetailSize"));

    // Builds one labelled weight list in a column of the shared grid, label in row 0 and box in
    // row 1. The name flag decides which of the two weights a choice changes.
    const auto weightBox = [this](const QString& label, QGridLayout* into, int col, bool name) {
        into->addWidget(new QLabel(label), 0, col);
        auto* box = new QComboBox;
        box->setAccessibleName(label);
        box->addItem(QStringLiteral("Normal"), static_cast<int>(CompanyFontWeightOption::regular));
        box->addItem(QStringLiteral("Médio"), static_cast<int>(CompanyFontWeightOption::medium));
        box->addItem(QStringLiteral("Negrito"), static_cast<int>(CompanyFontWeightOption::bold));
        into->addWidget(box, 1, col);
        connect(box, &QComboBox::activated, this, [this, box, name](int) {
            // The weight is read from the item's data, not from its position, so the entries can
            // be reordered or added to without changing what a choice means.
            const auto weight = static_cast<CompanyFontWeightOption>(box->currentData().toInt());
            changeStyle([weight, name](CouponCompanyStyleChanges& c) {
                if (name)
                    c.nameWeight = weight;
                else
                    c.detailsWeight = weight;
            });
        });
        return box;
    };
    auto* weights = new QGridLayout;
    weights->setHorizontalSpacing(16);
    m_nameWeight = weightBox(QStringLiteral("Peso do nome"), weights, 0, true);
    m_nameWeight->setObjectName(QStringLiteral("headerNameWeight"));
    m_detailWeight = weightBox(QStringLiteral("Peso das linhas"), weights, 1, false);
    m_detailWeight->setObjectName(QStringLiteral("headerDetailWeight"));
    weights->setColumnStretch(0, 1);
    weights->setColumnStretch(1, 1);
    column->addLayout(weights);

    m_fullBold = parts::addSwitch(
        column, QStringLiteral("Aplicar negrito em todo o cupom"),
        QStringLiteral("Quando ativado, todos os textos do comprovante serão renderizados em "
                       "negrito."));
    m_fullBold->setObjectName(QStringLiteral("headerFullBold"));
    connect(m_fullBold, &QCheckBox::toggled, this,
            [this](bool on) { changeStyle([on](CouponCompanyStyleChanges& c) { c.fullCouponBold = on; }); });
    m_italic = new QCheckBox(QStringLiteral("Linhas em itálico"));
    m_italic->setProperty("vkSwitch", true);
    m_italic->setObjectName(QStringLiteral("headerItalic"));
    column->addWidget(m_italic);
    connect(m_italic, &QCheckBox::toggled, this,
            [this](bool on) { changeStyle([on](CouponCompanyStyleChanges& c) { c.detailsItalic = on; }); });
    m_uppercase = new QCheckBox(QStringLiteral("Linhas em letras maiúsculas"));
    m_uppercase->setProperty("vkSwitch", true);
    m_uppercase->setObjectName(QStringLiteral("headerUppercase"));
    column->addWidget(m_uppercase);
    connect(m_uppercase, &QCheckBox::toggled, this, [this](bool on) {
        changeStyle([on](CouponCompanyStyleChanges& c) { c.detailsUppercase = on; });
    });

    parts::addDivider(column);
    m_showLogo =
        parts::addSwitch(column, QStringLiteral("Exibir logotipo no cupom"),
                         QStringLiteral("Será exibido no topo do cupom com a posição configurada abaixo."));
    m_showLogo->setObjectName(QStringLiteral("headerShowLogo"));
    // Does not go through changeStyle(), because the logo may only be read again once the style is
    // stored, and storeShowLogo() keeps the two steps in that order.
    connect(m_showLogo, &QCheckBox::toggled, this, [this](bool on) {
        CouponCompanyStyleChanges c;
        c.showLogo = on;
        const CouponCompanyStyle next = m_controller->state().style.copyWith(c);
        spawn(this, coupon_header_card_detail::storeShowLogo(m_controller, next, on));
    });

    m_logoOptions = new QWidget;
    m_logoOptions->setObjectName(QStringLiteral("headerLogoOptions"));
    // Its rows never give up room to the rest of the card.
    m_logoOptions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* logoColumn = new QVBoxLayout(m_logoOptions);
    logoColumn->setContentsMargins(0, 0, 0, 0);
    // One line that never wraps: a height-for-width part here would let the scroll area lay the
    // card out shorter than its rows need.
    parts::addHeading(logoColumn, QStringLiteral("Posicionamento da logo"))->setWordWrap(false);
    // The ids in this group are the placement enum's numbers: idClicked casts them back, and
    // render() finds the button of the stored placement by the same number.
    m_placement = new QButtonGroup(this);
    const struct {
        CouponLogoPlacement value;
        const char* text;
    } placements[] = {{CouponLogoPlacement::topLeft, "Topo à esquerda"},
                      {CouponLogoPlacement::topRight, "Topo à direita"},
                      {CouponLogoPlacement::inlineLeft, "Ao lado (logo à esquerda)"},
                      {CouponLogoPlacement::inlineRight, "Ao lado (logo à direita)"}};
    for (const auto& pl : placements) {
        // The texts hold accented letters in plain char literals, so they have to be decoded as
        // UTF-8; read as Latin-1 they would come out garbled.
        QRadioButton* radio = parts::addChoice(logoColumn, m_placement, static_cast<int>(pl.value),
                                               QString::fromUtf8(pl.text), {});
        radio->setObjectName(QStringLiteral("headerPlacement:") + enumName(pl.value));
    }
    connect(m_placement, &QButtonGroup::idClicked, this, [this](int id) {
        const auto placement = static_cast<CouponLogoPlacement>(id);
        changeStyle([placement](CouponCompanyStyleChanges& c) { c.logoPlacement = placement; });
    });
    auto* logoButtons = new QHBoxLayout;
    m_pickLogo = new QPushButton(appIcon(AppIcon::cloud, Qt::white, 18), QStringLiteral("Selecionar imagem"));
    m_pickLogo->setObjectName(QStringLiteral("headerPickLogo"));
    m_pickLogo->setMinimumHeight(36);
    // Blue 700 under white text (4.6:1).
    m_pickLogo->setStyleSheet(
        QStringLiteral("QPushButton { background: #1976D2; color: white; border: none; border-radius: 8px; "
                       "padding: 6px 16px; font-weight: 600; } QPushButton:disabled { background: #90CAF9; "
                       "color: #0D47A1; }") +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 14px"), 8));
    m_defaultLogo =
        new QPushButton(appIcon(AppIcon::deleteOutline, ink, 18), QStringLiteral("Usar logo padrão"));
    m_defaultLogo->setObjectName(QStringLiteral("headerDefaultLogo"));
    m_defaultLogo->setFlat(true);
    m_defaultLogo->setMinimumHeight(36);
    logoButtons->addWidget(m_pickLogo);
    logoButtons->addWidget(m_defaultLogo);
    logoButtons->addStretch(1);
    logoColumn->addLayout(logoButtons);
    column->addWidget(m_logoOptions);
    connect(m_pickLogo, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickLogo(this)); });
    connect(m_defaultLogo, &QPushButton::clicked, this, [this] { spawn(this, m_controller->removeLogo()); });

    parts::addDivider(column);
    parts::addHeading(column, QStringLiteral("Pré-visualização do cabeçalho"));
    m_preview = new CouponHeaderPreview;
    column->addWidget(m_preview);

    parts::addDivider(column);
    m_editCompany =
        new QPushButton(appIcon(AppIcon::edit, ink, 20), QStringLiteral("Editar dados da empresa"));
    m_editCompany->setObjectName(QStringLiteral("headerEditCompany"));
    m_editCompany->setFlat(true);
    m_editCompany->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; }"));
    m_editCompany->setMinimumHeight(52);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_editCompany, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(appIconPixmap(AppIcon::chevronRight, ink, 20, devicePixelRatioF()));
    editRow->addWidget(chevron);
    column->addLayout(editRow);
    // The second line wraps under the button, so a narrow page never cuts it.
    m_editCompany->setAccessibleDescription(
        parts::addNote(column, QStringLiteral("Atualize endereço, contatos e razão social."))->text());
    connect(m_editCompany, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function would throw
        // std::bad_function_call.
        if (m_openCompanyProfile) m_openCompanyProfile();
    });
}

// Brings the widgets in line with the controller's state and stores nothing. It can run in the
// middle of a drag, so it must neither emit the controls' change signals nor move a handle the
// user is holding.
void CouponHeaderCard::render() {
    namespace d = coupon_header_card_detail;
    const CouponPrinterSettingsState& s = m_controller->state();
    const CouponCompanyStyle& style = s.style;
    for (auto it = m_fieldBoxes.constBegin(); it != m_fieldBoxes.constEnd(); ++it) {
        // Without the block, setChecked() would emit toggled and send the field straight back
        // through toggleHeaderField().
        const QSignalBlocker block(it.value());
        it.value()->setChecked(s.headerFields.contains(static_cast<CompanyHeaderField>(it.key())));
    }
    // The hash has no fixed order, yet the result is the same: checking the right segment unchecks
    // the others, and an exclusive group ignores an attempt to uncheck its checked button. No
    // block is needed, as the slots hang on clicked.
    for (auto it = m_alignment.constBegin(); it != m_alignment.constEnd(); ++it)
        it.value()->setChecked(it.key() == static_cast<int>(style.alignment));
    // The limits repeat the slider ranges set in build() and must change along with them. A stored
    // size of 36 is shown as 30 pt with the handle at the end; the stored value itself stays 36
    // until the user moves the slider.
    const double nameSize = std::clamp(style.nameFontSize, 14.0, 30.0);
    const double detailSize = std::clamp(style.detailsFontSize, 8.0, 20.0);
    {
        const QSignalBlocker a(m_nameSize), b(m_detailSize);
        // A handle held down is left alone, or a render during the drag could pull it away from
        // the pointer.
        if (!m_nameSize->isSliderDown()) m_nameSize->setValue(static_cast<int>(std::lround(nameSize)));
        if (!m_detailSize->isSliderDown()) m_detailSize->setValue(static_cast<int>(std::lround(detailSize)));
    }
    // Set here directly, because the blocked valueChanged could not update the labels.
    m_nameSizeValue->setText(d::pointsText(nameSize));
    m_detailSizeValue->setText(d::pointsText(detailSize));
    // findData() gives -1 for a weight that is not in the list, and the box then shows no choice.
    // The slot hangs on activated, so setting the index stores nothing.
    m_nameWeight->setCurrentIndex(m_nameWeight->findData(static_cast<int>(style.nameWeight)));
    m_detailWeight->setCurrentIndex(m_detailWeight->findData(static_cast<int>(style.detailsWeight)));
    for (auto [box, on] :
         {std::pair{m_fullBold, style.fullCouponBold}, std::pair{m_italic, style.detailsItalic},
          std::pair{m_uppercase, style.detailsUppercase}, std::pair{m_showLogo, style.showLogo}}) {
        // Unblocked, each switch that changes would store the style again, and the logo switch
        // would also have the logo read again.
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    m_logoOptions->setVisible(style.showLogo);
    // button() returns null when no choice has this id; the mark then stays where it was.
    if (QAbstractButton* placed = m_placement->button(static_cast<int>(style.logoPlacement)))
        placed->setChecked(true);
    // Both buttons are off while the logo is busy, so neither a second pick nor a removal can be
    // started from the card meanwhile.
    m_pickLogo->setEnabled(!s.logoBusy);
    m_defaultLogo->setEnabled(!s.logoBusy);
    // "Enviando…" only once a file was chosen; while the picker is open nothing is sent.
    m_pickLogo->setText(s.logoBusy && !s.logoChoosing ? QStringLiteral("Enviando…")
                                                      : QStringLiteral("Selecionar imagem"));

    // The preview is fed from the controller and not from the widgets, so it shows the style's
    // real sizes even where the sliders are clamped. A format without a layout of its own falls
    // back to that format's defaults.
    m_preview->setHeader(m_controller->headerReceipt(), s.format,
                         s.currentLayout().value_or(CouponLayoutSettings::defaultsFor(s.format)));
    // A scroll area sizes its page by height-for-width, which reckons this card some rows short
    // and squeezes the logo buttons under the preview: the card keeps its minimum instead.
}

}  // namespace vk
