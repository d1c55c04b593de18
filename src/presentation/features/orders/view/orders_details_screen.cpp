#include "presentation/features/orders/view/orders_details_screen.h"

#include "core/navigation/navigator.h"
#include "core/qr/qr_code.h"
#include "core/theme/contrast.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/orders/widgets/order_kind_colors.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace orders_details_screen_detail {

std::optional<QColor> orderColor(const OrdersDetailsView& view, bool dark) {
    if (view.sale) return order_kind_colors::sale(dark);
    if (view.purchase) return order_kind_colors::purchase(dark);
    return std::nullopt;
}

QColor profitColor(bool negative, bool dark) {
    if (negative) return dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xC6, 0x28, 0x28);
    return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
}

QString colorCss(const std::optional<QColor>& color) {
    return color ? QStringLiteral("color: %1;").arg(color->name()) : QString();
}

QLabel* label(const QString& text, const QString& objectName = {}) {
    auto* l = new QLabel(text);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel* boldLabel(const QString& text, const QString& objectName = {}, int pixelSize = 0) {
    QLabel* l = label(text, objectName);
    QFont font = l->font();
    font.setBold(true);
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    l->setFont(font);
    return l;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("ordersDetailsDivider"));
    return line;
}

QFrame* card(const QString& objectName) {
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("ordersDetailsCard", true);
    return frame;
}

// An open eye, crossed out when the totals are hidden.
QIcon eyeIcon(const QColor& color, bool crossed) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3));
    QPainterPath lid;
    lid.moveTo(4, 20);
    lid.quadTo(20, 4, 36, 20);
    lid.quadTo(20, 36, 4, 20);
    p.drawPath(lid);
    p.setBrush(color);
    p.drawEllipse(QPointF(20, 20), 5, 5);
    if (crossed) p.drawLine(QPointF(7, 34), QPointF(33, 6));
    p.end();
    return QIcon(pixmap);
}

QToolButton* eyeButton(const QString& objectName, const QString& tooltip, bool crossed, const QColor& color) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(eyeIcon(color, crossed));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One line of text cut with an ellipsis when the width ends.
class ElidedLabel : public QLabel {
  public:
    explicit ElidedLabel(const QString& text) : QLabel(text) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

}  // namespace orders_details_screen_detail

OrdersDetailsScreen::OrdersDetailsScreen(SalesLocalDataSource& dataSource, QString orderNumber,
                                         Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("ordersDetailsScreen"));
    // Takes the focus for Escape when clicked, but is no Tab stop: it would show nothing.
    setFocusPolicy(Qt::ClickFocus);
    m_controller =
        new OrdersDetailsController(dataSource, std::move(orderNumber), m_services.controller, this);
    buildFrame();
    connect(m_controller, &OrdersDetailsController::stateChanged, this, &OrdersDetailsScreen::render);
    connect(m_controller, &OrdersDetailsController::message, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    m_controller->start();
    render();
}

OrdersDetailsScreen::~OrdersDetailsScreen() = default;

void OrdersDetailsScreen::sessionChanged() {
    render();
}

void OrdersDetailsScreen::buildFrame() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame;
    bar->setObjectName(m_services.insideShell ? QStringLiteral("ordersDetailsBackRow")
                                              : QStringLiteral("ordersDetailsAppBar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("ordersDetailsBack"));
    setButtonAppIcon(back, AppIcon::arrowBack, QStringLiteral("Voltar"));
    back->setAccessibleName(QStringLiteral("Voltar"));
    back->setAutoRaise(true);
    QFont backFont = back->font();
    backFont.setPixelSize(20);
    back->setFont(backFont);
    connect(back, &QToolButton::clicked, this, &OrdersDetailsScreen::goBack);
    row->addWidget(back);

    m_title = new orders_details_screen_detail::ElidedLabel(m_controller->view().title);
    m_title->setObjectName(QStringLiteral("ordersDetailsTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_title->setMinimumHeight(28);
    row->addWidget(m_title, 1);

    m_actionsRow = new QHBoxLayout;
    m_actionsRow->setSpacing(4);
    if (!m_services.insideShell && m_services.makeBell)
        if (QWidget* bell = m_services.makeBell()) m_actionsRow->addWidget(bell);
    if (m_services.extensions.topBarActions) m_topBarActions = m_services.extensions.topBarActions(*this);
    for (QWidget* action : m_topBarActions) m_actionsRow->addWidget(action);
    row->addLayout(m_actionsRow);
    column->addWidget(bar);

    m_scroll = new PageScrollArea;
    m_scroll->setObjectName(QStringLiteral("ordersDetailsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // An order that could not be read shows the failed face, never an empty order.
    m_load = new LoadStateView(m_scroll, this);
    connect(m_load, &LoadStateView::retryRequested, m_controller, &OrdersDetailsController::load);
    column->addWidget(m_load, 1);
}

void OrdersDetailsScreen::render() {
    const OrdersDetailsView view = m_controller->view();
    m_title->setText(view.title);
    m_title->setToolTip(view.title);
    for (QWidget* action : m_topBarActions) action->setEnabled(view.actionsEnabled);

    applyStyle();

    const OrdersDetailsState& s = m_controller->state();
    const bool shown = s.header.has_value() || !s.items.isEmpty();
    m_load->setState(LoadState::from(s.loading, s.loadError, false, shown));
    if (s.loading) return;
    if (s.loadError && !shown) return;
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QWidget* old = m_scroll->takeWidget();
    m_qrBlock = nullptr;
    if (old) old->deleteLater();
    m_scroll->setWidget(buildContent(view));
    m_scroll->verticalScrollBar()->setValue(scrolled);
    m_lastCompact = width() <= kCompactWidth;
}

QWidget* OrdersDetailsScreen::buildContent(const OrdersDetailsView& view) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ordersDetailsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildSummaryCard(view));
    column->addWidget(buildItemsCard(view));
    if (!view.restricted) column->addWidget(buildImagesCard());
    column->addStretch(1);
    return content;
}

QWidget* OrdersDetailsScreen::buildSummaryCard(const OrdersDetailsView& view) {
    using namespace orders_details_screen_detail;
    const bool dark = isDarkPalette(palette());
    const bool compact = width() <= kCompactWidth;
    QFrame* frame = card(QStringLiteral("ordersDetailsSummary"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(boldLabel(view.orderLine, QStringLiteral("ordersDetailsOrderLine"), 18));
    if (view.eyeShown) {
        const bool on = m_controller->state().exibirTotaisLucro;
        QToolButton* eye = eyeButton(QStringLiteral("ordersDetailsEye"), view.eyeTooltip, !on,
                                     palette().color(QPalette::WindowText));
        connect(eye, &QToolButton::clicked, m_controller,
                &OrdersDetailsController::alternarExibirTotaisLucro);
        titleRow->addWidget(eye);
    }
    QLabel* profit = nullptr;
    if (!view.profitText.isEmpty()) {
        profit = boldLabel(view.profitText, QStringLiteral("ordersDetailsProfit"), 16);
        profit->setStyleSheet(colorCss(profitColor(view.profitNegative, dark)));
        profit->setWordWrap(false);
        if (!compact) titleRow->addWidget(profit);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (profit && compact) column->addWidget(profit);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(label(view.counterpartyLine, QStringLiteral("ordersDetailsCounterparty")));
    if (!view.totalLine.isEmpty()) {
        QLabel* total = boldLabel(view.totalLine, QStringLiteral("ordersDetailsTotal"), 16);
        total->setStyleSheet(colorCss(orderColor(view, dark)));
        left->addWidget(total);
    }
    left->addWidget(label(view.itemsLine, QStringLiteral("ordersDetailsItemsLine")));
    left->addWidget(label(view.dateLine, QStringLiteral("ordersDetailsDate")));
    left->addWidget(label(view.payoutLine, QStringLiteral("ordersDetailsPayout")));

    if (view.showFinancial) {
        left->addSpacing(6);
        left->addWidget(
            boldLabel(QStringLiteral("Situação financeira"), QStringLiteral("ordersDetailsFinancialTitle")));
        left->addWidget(label(view.financialStatusLine, QStringLiteral("ordersDetailsFinancialStatus")));
        left->addWidget(label(view.valorRecebidoLine, QStringLiteral("ordersDetailsValorRecebido")));
        left->addWidget(label(view.valorPendenteLine, QStringLiteral("ordersDetailsValorPendente")));
        left->addWidget(label(view.lastPaymentLine, QStringLiteral("ordersDetailsLastPayment")));
        auto* open = new QPushButton(QStringLiteral("Abrir no Caixa"));
        open->setObjectName(QStringLiteral("ordersDetailsAbrirCaixa"));
        open->setCursor(Qt::PointingHandCursor);
        connect(open, &QPushButton::clicked, m_controller, &OrdersDetailsController::openInCaixa);
        left->addWidget(open, 0, Qt::AlignLeft);
    }
    if (view.purchase && m_services.extensions.payoutActions) {
        const QList<QWidget*> buttons = m_services.extensions.payoutActions(*this, view);
        if (!buttons.isEmpty()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            for (QWidget* button : buttons) row->addWidget(button);
            row->addStretch(1);
            left->addLayout(row);
        }
    }
    left->addStretch(1);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    QLabel* chip = label(view.typeLabel, QStringLiteral("ordersDetailsTypeChip"));
    chip->setWordWrap(false);
    chip->setAlignment(Qt::AlignCenter);
    const QString chipBackground = view.sale       ? QStringLiteral("#FFCCBC")
                                   : view.purchase ? QStringLiteral("#C8E6C9")
                                                   : QStringLiteral("#BBDEFB");
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: #212121; border-radius: 12px; "
                                       "padding: 4px 12px; }")
                            .arg(chipBackground));
    right->addWidget(chip, 0, Qt::AlignRight);
    if (!view.authenticationCode.isEmpty()) right->addWidget(buildQrBlock(view), 0, Qt::AlignRight);
    right->addStretch(1);
    auto* rightHost = new QWidget;
    rightHost->setMaximumWidth(132);
    rightHost->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    body->addWidget(rightHost, 0, Qt::AlignTop);
    column->addLayout(body);
    return frame;
}

QWidget* OrdersDetailsScreen::buildQrBlock(const OrdersDetailsView& view) {
    using namespace orders_details_screen_detail;
    auto* block = new QFrame;
    block->setObjectName(QStringLiteral("ordersDetailsQrBlock"));
    block->setCursor(Qt::PointingHandCursor);
    block->setToolTip(QStringLiteral("Toque para copiar o número"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    QLabel* caption = boldLabel(QStringLiteral("QR do pedido"), QStringLiteral("ordersDetailsQrCaption"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto* qr = new QLabel;
    qr->setObjectName(QStringLiteral("ordersDetailsQr"));
    qr->setFixedSize(kQrSize, kQrSize);
    qr->setAlignment(Qt::AlignCenter);
    // Dark modules on white in either theme: a reader needs the contrast.
    qr->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    const QImage image = qr::renderToFit(view.qrPayload, kQrSize);
    if (!image.isNull()) qr->setPixmap(QPixmap::fromImage(image));
    qr->setAccessibleName(QStringLiteral("QR do pedido"));
    column->addWidget(qr, 0, Qt::AlignHCenter);
    QLabel* hint = label(QStringLiteral("Toque para copiar o número"), QStringLiteral("ordersDetailsQrHint"));
    hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(11);
    hint->setFont(hintFont);
    column->addWidget(hint);
    QLabel* code = label(view.authenticationCode, QStringLiteral("ordersDetailsAuthCode"));
    code->setAlignment(Qt::AlignCenter);
    QFont codeFont = code->font();
    codeFont.setUnderline(true);
    code->setFont(codeFont);
    column->addWidget(code);
    block->installEventFilter(this);
    m_qrBlock = block;
    m_qrCode = view.authenticationCode;
    return block;
}

QWidget* OrdersDetailsScreen::buildItemsCard(const OrdersDetailsView& view) {
    using namespace orders_details_screen_detail;
    const bool dark = isDarkPalette(palette());
    QFrame* frame = card(QStringLiteral("ordersDetailsItems"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(boldLabel(QStringLiteral("Material")));
    header->addStretch(1);
    header->addWidget(boldLabel(QStringLiteral("Total")));
    column->addLayout(header);
    column->addWidget(divider());

    if (view.items.isEmpty()) {
        auto* row = new QHBoxLayout;
        QLabel* icon = label(QString());
        icon->setWordWrap(false);
        icon->setPixmap(appIconPixmap(AppIcon::info, icon->palette().color(QPalette::WindowText), 18,
                                      icon->devicePixelRatioF()));
        row->addWidget(icon);
        row->addWidget(label(QStringLiteral("Nenhum item encontrado para este pedido."),
                             QStringLiteral("ordersDetailsNoItems")),
                       1);
        column->addLayout(row);
    }
    for (int i = 0; i < view.items.size(); ++i) {
        const OrdersDetailsView::Item& item = view.items.at(i);
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("ordersDetailsItem%1").arg(i));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 2, 0, 2);
        blockColumn->setSpacing(2);
        auto* first = new QHBoxLayout;
        auto* material = new ElidedLabel(item.material);
        material->setObjectName(QStringLiteral("ordersDetailsMaterial"));
        QFont materialFont = material->font();
        materialFont.setBold(true);
        material->setFont(materialFont);
        material->setMinimumHeight(material->fontMetrics().height() + 2);
        first->addWidget(material, 1);
        if (item.hasImages) {
            QToolButton* photos =
                eyeButton(QStringLiteral("ordersDetailsFotos"), QStringLiteral("Ver fotos da pesagem"), false,
                          palette().color(QPalette::WindowText));
            const QList<QVariantMap> images = item.images;
            const std::optional<qint64> itemId = item.itemId;
            const QString title = item.material;
            connect(photos, &QToolButton::clicked, this, [this, images, itemId, title] {
                mostrarImagensRemotasItemPedido(this, m_controller->dataSource(), images, itemId, title);
            });
            first->addWidget(photos);
        }
        blockColumn->addLayout(first);
        auto* second = new QHBoxLayout;
        second->addWidget(label(item.quantityLine, QStringLiteral("ordersDetailsQuantity")), 1);
        QLabel* lineTotal = label(item.totalLine, QStringLiteral("ordersDetailsLineTotal"));
        lineTotal->setWordWrap(false);
        lineTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        second->addWidget(lineTotal);
        blockColumn->addLayout(second);
        column->addWidget(block);
    }
    column->addWidget(divider());
    QLabel* closing = boldLabel(view.closingTotalLine, QStringLiteral("ordersDetailsClosingTotal"), 16);
    closing->setWordWrap(false);
    closing->setAlignment(Qt::AlignRight);
    closing->setStyleSheet(colorCss(orderColor(view, dark)));
    column->addWidget(closing, 0, Qt::AlignRight);
    return frame;
}

QWidget* OrdersDetailsScreen::buildImagesCard() {
    QFrame* frame = orders_details_screen_detail::card(QStringLiteral("ordersDetailsImagesCard"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    auto* check = new QCheckBox(QStringLiteral("Enviar imagens do pedido no WhatsApp"));
    check->setObjectName(QStringLiteral("ordersDetailsEnviarImagens"));
    check->setChecked(m_controller->state().enviarImagens);
    connect(check, &QCheckBox::toggled, m_controller, &OrdersDetailsController::setEnviarImagens);
    column->addWidget(check);
    QLabel* subtitle = orders_details_screen_detail::label(
        QStringLiteral("Quando marcado, os comprovantes de imagem do pedido vão junto com o texto."));
    QFont font = subtitle->font();
    font.setPixelSize(12);
    subtitle->setFont(font);
    column->addWidget(subtitle);
    return frame;
}

void OrdersDetailsScreen::applyStyle() {
    const int dark = isDarkPalette(palette()) ? 1 : 0;
    if (dark == m_styledDark) return;
    m_styledDark = dark;
    setStyleSheet(
        QStringLiteral("QFrame[ordersDetailsCard=\"true\"] { background: palette(base); border: 1px solid "
                       "%1; border-radius: 8px; }"
                       "QFrame[ordersDetailsCard=\"true\"] QLabel { background: transparent; border: none; }"
                       "QFrame#ordersDetailsDivider { max-height: 1px; border: none; background: %1; }")
            .arg(dark ? QStringLiteral("#555555") : QStringLiteral("#d6d6d6")));
}

void OrdersDetailsScreen::goBack() {
    if (Navigator* navigator = Navigator::instance()) navigator->pop();
}

void OrdersDetailsScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OrdersDetailsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_qrBlock && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_controller->copyAuthenticationCode(m_qrCode);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrdersDetailsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The profit moves to its own line in a narrow window.
    if ((width() <= kCompactWidth) != m_lastCompact && !m_controller->state().loading) render();
}

void OrdersDetailsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch redraws the colours that depend on it.
    if (event->type() == QEvent::PaletteChange && m_controller &&
        (isDarkPalette(palette()) ? 1 : 0) != m_styledDark)
        render();
}

}  // namespace vk
