#include "presentation/features/caixa/widgets/caixa_cards.h"

#include "core/formatting/br_format.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vk {

// The light look's shades are dark enough for the cards' titles to read at 4.5:1 on their tint.
QColor caixaMethodColor(const QString& key, bool dark) {
    if (key == QLatin1String("cartao")) return dark ? QColor(0x9F, 0xA8, 0xDA) : QColor(0x39, 0x49, 0xAB);
    if (key == QLatin1String("dinheiro")) return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x1B, 0x5E, 0x20);
    if (key == QLatin1String("pix")) return dark ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B);
    if (key == QLatin1String("transferencia"))
        return dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xBF, 0x36, 0x0C);
    return dark ? QColor(0xB0, 0xBE, 0xC5) : QColor(0x54, 0x6E, 0x7A);
}

QIcon caixaLockIcon(const QColor& color, int size, bool open) {
    QIcon icon;
    for (int side : {size, size * 2}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = side / 16.0;
        QPen pen(color, 1.6 * u);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The shackle: lifted to the left when open.
        const QRectF shackle(4.5 * u, 1.5 * u, 7 * u, 8 * u);
        QPainterPath path;
        path.moveTo(shackle.left(), open ? 5.5 * u : 7.5 * u);
        path.arcTo(shackle, 180, -180);
        path.lineTo(shackle.right(), 7.5 * u);
        if (open) p.translate(-2.5 * u, -1 * u);
        p.drawPath(path);
        p.resetTransform();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(2.5 * u, 7 * u, 11 * u, 7.5 * u), 1.5 * u, 1.5 * u);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

CaixaPaymentMethodCard::CaixaPaymentMethodCard(const QString& key, QWidget* parent)
    : QFrame(parent), m_key(key) {
    setObjectName(QStringLiteral("caixaMethodCard_") + key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    m_label = new QLabel(this);
    m_entries = new QLabel(this);
    m_exits = new QLabel(this);
    m_balance = new QLabel(this);
    m_label->setObjectName(QStringLiteral("caixaMethodLabel"));
    m_balance->setObjectName(QStringLiteral("caixaMethodBalance"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_balance->setFont(bold);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_labelPointSize = bold.pointSizeF();
    m_label->setFont(bold);
    // The card's width is the row's to share; the name fits itself into it (fitLabel).
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Four cards share a narrow band on a small screen: a five-digit amount wraps onto a second
    // line rather than being cut; the band is tall enough for every line to wrap once.
    for (QLabel* amount : {m_entries, m_exits, m_balance}) amount->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addWidget(m_entries);
    layout->addWidget(m_exits);
    layout->addWidget(m_balance);
    layout->addStretch(1);
}

void CaixaPaymentMethodCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitLabel();
}

double CaixaPaymentMethodCard::fittingLabelSize() const {
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int available = contentsRect().width() - margins.left() - margins.right();
    if (available <= 0 || m_labelPointSize <= 0) return 0;
    QFont f = m_label->font();
    double size = m_labelPointSize;
    f.setPointSizeF(size);
    // Down to two thirds of its size; below that the name would no longer read as a heading.
    while (size > m_labelPointSize * 2 / 3 &&
           QFontMetrics(f).horizontalAdvance(m_label->text()) > available) {
        size -= 0.5;
        f.setPointSizeF(size);
    }
    return size;
}

void CaixaPaymentMethodCard::fitLabel() {
    // The cards of one band are read side by side as one row of headings: every name takes the
    // size the tightest of them needs, so "Transferência" is not the one drawn smaller.
    QList<CaixaPaymentMethodCard*> band;
    if (parentWidget())
        band = parentWidget()->findChildren<CaixaPaymentMethodCard*>(Qt::FindDirectChildrenOnly);
    if (!band.contains(this)) band.append(this);
    double size = 0;
    for (const CaixaPaymentMethodCard* card : std::as_const(band)) {
        const double fits = card->fittingLabelSize();
        if (fits > 0) size = size > 0 ? std::min(size, fits) : fits;
    }
    if (size <= 0) return;
    for (CaixaPaymentMethodCard* card : std::as_const(band)) {
        QFont f = card->m_label->font();
        f.setPointSizeF(size);
        if (f != card->m_label->font()) card->m_label->setFont(f);
    }
}

void CaixaPaymentMethodCard::setTexts(const caixa::PaymentMethodCardTexts& texts, bool dark) {
    m_label->setText(texts.label);
    fitLabel();
    m_entries->setText(fmt::keepMoneyTogether(texts.entries));
    m_exits->setText(fmt::keepMoneyTogether(texts.exits));
    m_balance->setText(fmt::keepMoneyTogether(texts.balance));
    const QColor color = caixaMethodColor(m_key, dark);
    QColor tint = color;
    tint.setAlphaF(dark ? 0.16 : 0.08);
    // The sheet follows the look alone: set again at every render, it re-polished the card and
    // its labels each time the figures changed.
    const QString sheet =
        QStringLiteral(
            "QFrame#%1 { background: rgba(%2,%3,%4,%5); border: 1px solid %6; border-radius: 12px; }"
            "QFrame#%1 QLabel { background: transparent; border: none; }"
            "QLabel#caixaMethodLabel { color: %6; }")
            .arg(objectName())
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(fmt::pointDecimal(tint.alphaF(), 2))
            .arg(color.name());
    if (sheet != styleSheet()) setStyleSheet(sheet);
}

CaixaInfoCard::CaixaInfoCard(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setProperty("caixaCard", true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 10, 14, 10);
    m_layout->setSpacing(4);
}

QLabel* CaixaInfoCard::addTitle(const QString& objectName) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    label->setWordWrap(true);
    m_layout->addWidget(label);
    return label;
}

QLabel* CaixaInfoCard::addLine(const QString& objectName) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    m_layout->addWidget(label);
    return label;
}

ShrinkToFitButton::ShrinkToFitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setToolTip(text);
}

QSize ShrinkToFitButton::minimumSizeHint() const {
    return QSize(40, QPushButton::minimumSizeHint().height());
}

void ShrinkToFitButton::setLabel(const QString& text) {
    if (text == QPushButton::text()) return;
    setText(text);
    setToolTip(text);
    fit();
}

void ShrinkToFitButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    fit();
}

void ShrinkToFitButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (!property("fitting").toBool()) m_basePointSize = -1;
    }
}

void ShrinkToFitButton::fit() {
    QFont f = font();
    if (m_basePointSize < 0) m_basePointSize = qMax(1, f.pointSize());
    const int iconSpace = icon().isNull() ? 0 : iconSize().width() + 6;
    const int available = width() - iconSpace - 36;  // the style's padding and frame
    int size = m_basePointSize;
    f.setPointSize(size);
    while (size > 7 && QFontMetrics(f).horizontalAdvance(text()) > available) f.setPointSize(--size);
    if (f.pointSize() != font().pointSize()) {
        setProperty("fitting", true);
        setFont(f);
        setProperty("fitting", false);
    }
}

}  // namespace vk
