#include "presentation/features/caixa/widgets/caixa_recebimentos_list.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace vk {

namespace caixa_recebimentos_list_detail {

const QString kDetalhes = QStringLiteral("Detalhes");
const QString kReceber = QStringLiteral("Receber");

int buttonWidth(const QString& text, const QFontMetrics& fm, bool compact) {
    return fm.horizontalAdvance(text) + (compact ? 18 : 26);
}

const caixa_recebimentos::ReceivableListRow* rowAt(CaixaRecebimentosModel* model, const QModelIndex& index) {
    if (!model || !index.isValid() || index.row() >= model->rowCount()) return nullptr;
    return &model->recordAt(index.row());
}

// Which button a release at pos hit, if any.
std::optional<CaixaRecebimentoButtons::Which> hit(const QRect& area, const QPoint& pos, bool canReceive,
                                                  const QFontMetrics& fm, bool compact) {
    if (CaixaRecebimentoButtons::rect(area, CaixaRecebimentoButtons::detalhes, canReceive, fm, compact)
            .contains(pos))
        return CaixaRecebimentoButtons::detalhes;
    if (canReceive &&
        CaixaRecebimentoButtons::rect(area, CaixaRecebimentoButtons::receber, canReceive, fm, compact)
            .contains(pos))
        return CaixaRecebimentoButtons::receber;
    return std::nullopt;
}

}  // namespace caixa_recebimentos_list_detail

QRect CaixaRecebimentoButtons::rect(const QRect& area, Which which, bool canReceive, const QFontMetrics& fm,
                                    bool compact) {
    namespace d = caixa_recebimentos_list_detail;
    const int h = std::min(area.height() - 4, fm.height() + (compact ? 8 : 12));
    const int gap = 6;
    const int wReceber = canReceive ? d::buttonWidth(d::kReceber, fm, compact) : 0;
    const int wDetalhes = d::buttonWidth(d::kDetalhes, fm, compact);
    const int top = area.top() + (area.height() - h) / 2;
    int right = area.right() - 4;
    if (which == receber) {
        if (!canReceive) return {};
        return QRect(right - wReceber + 1, top, wReceber, h);
    }
    if (canReceive) right -= wReceber + gap;
    return QRect(right - wDetalhes + 1, top, wDetalhes, h);
}

void CaixaRecebimentoButtons::paint(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                                    bool canReceive, bool enabled, bool compact) {
    namespace d = caixa_recebimentos_list_detail;
    // Drawn here rather than by the style: inside a list the style's flat look leaves no frame
    // in the light look, and "Receber" has to read as a button. "Detalhes" is outlined in the
    // accent, "Receber" filled with it.
    const QPalette& pal = option.palette;
    const QColor base = pal.color(QPalette::Base);
    const QColor accent = readableOn(pal.color(QPalette::Highlight), base, 3.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    for (Which which : {detalhes, receber}) {
        if (which == receber && !canReceive) continue;
        const QRectF box =
            QRectF(rect(area, which, canReceive, option.fontMetrics, compact)).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor frame = accent;
        QColor fill = which == receber ? accent : base;
        QColor ink = which == receber ? inkOn({accent}) : readableOn(accent, base);
        if (!enabled) {
            frame = blendOver(QColor(frame.red(), frame.green(), frame.blue(), 110), base);
            fill = which == receber ? frame : base;
            ink = which == receber ? inkOn({fill}) : frame;
        }
        painter->setPen(QPen(frame, 1.2));
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 6, 6);
        painter->setPen(ink);
        painter->drawText(box, Qt::AlignCenter, which == detalhes ? d::kDetalhes : d::kReceber);
    }
    painter->restore();
}

// ---- Table -----------------------------------------------------------------------------------

CaixaRecebimentosTableDelegate::CaixaRecebimentosTableDelegate(CaixaRecebimentosModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

void CaixaRecebimentosTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                     const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
    if (!row) return;
    if (index.column() == caixa_recebimentos::colVencimento && row->overdue) option->font.setBold(true);
    if (index.column() == caixa_recebimentos::colStatus) option->font.setWeight(QFont::DemiBold);
}

void CaixaRecebimentosTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    if (index.column() != caixa_recebimentos::colAcoes) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);  // the background and selection
    const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
    if (!row) return;
    CaixaRecebimentoButtons::paint(painter, option, option.rect, row->receivable.canReceive, m_enabled,
                                   false);
}

QSize CaixaRecebimentosTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == caixa_recebimentos::colAcoes) {
        namespace d = caixa_recebimentos_list_detail;
        size.setWidth(d::buttonWidth(d::kDetalhes, option.fontMetrics, false) +
                      d::buttonWidth(d::kReceber, option.fontMetrics, false) + 18);
    }
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 18));
    return size;
}

bool CaixaRecebimentosTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) {
    if (index.column() == caixa_recebimentos::colAcoes && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
        if (row && m_enabled && mouse->button() == Qt::LeftButton) {
            const auto which =
                caixa_recebimentos_list_detail::hit(option.rect, mouse->position().toPoint(),
                                                    row->receivable.canReceive, option.fontMetrics, false);
            if (which == CaixaRecebimentoButtons::detalhes) Q_EMIT detalhesRequested(index.row());
            if (which == CaixaRecebimentoButtons::receber) Q_EMIT receberRequested(index.row());
            if (which) return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- Cards -----------------------------------------------------------------------------------

CaixaRecebimentoCardDelegate::CaixaRecebimentoCardDelegate(CaixaRecebimentosModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QSize CaixaRecebimentoCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // One card per line: the list stretches it to its view. A width of its own (the view's, read
    // before the vertical bar came) would scroll the cards sideways under that bar.
    return QSize(1, kCardHeight + kGap);
}

QRect CaixaRecebimentoCardDelegate::buttonsArea(const QRect& item) {
    const QRect card = item.adjusted(1, 1, -1, -kGap - 1);
    return QRect(card.left() + 12, card.bottom() - 38, card.width() - 24, 34);
}

void CaixaRecebimentoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    using namespace caixa_recebimentos;
    const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
    if (!row) return;
    const CashReceivable& r = row->receivable;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect.adjusted(1, 1, -1, -kGap - 1));
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    const QColor base = option.palette.color(QPalette::Base);
    painter->fillPath(path, base);
    if (row->overdue) {
        painter->fillPath(path, overdueBackground(m_dark, 0.35));
        painter->setPen(QPen(QColor::fromRgba(0xFFEF5350), 1.8));
    } else {
        QColor divider = option.palette.color(QPalette::Mid);
        divider.setAlphaF(0.55);
        painter->setPen(QPen(divider, 1.35));
    }
    painter->drawPath(path);

    const QColor textColour = option.palette.color(QPalette::Text);
    QColor secondary = textColour;
    secondary.setAlphaF(0.72);
    const QRect inner = card.toRect().adjusted(12, 8, -12, -8);
    QFont font = option.font;
    const QFontMetrics fm(font);
    const int line = fm.height() + 4;
    int y = inner.top();

    // First line: the sale, its original value and its status.
    QFont bold = font;
    bold.setBold(true);
    QFont heavy = font;
    heavy.setWeight(QFont::ExtraBold);
    const QString status = statusLabel(r.status);
    const QString value = fmt::money(r.valorOriginal);
    const int statusW = QFontMetrics(bold).horizontalAdvance(status) + 4;
    const int valueW = QFontMetrics(heavy).horizontalAdvance(value) + 12;
    const QString sale =
        QStringLiteral("Venda ") + (r.saleNumber.isEmpty() ? QStringLiteral("-") : r.saleNumber);
    painter->setFont(bold);
    painter->setPen(textColour);
    const int titleW = std::max(0, inner.width() - statusW - valueW - 8);
    painter->drawText(QRect(inner.left(), y, titleW, line), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(sale, Qt::ElideRight, titleW));
    painter->setFont(heavy);
    painter->setPen(m_dark ? QColor::fromRgba(0xFFFF8A65) : QColor::fromRgba(0xFFE64A19));
    painter->drawText(QRect(inner.right() - statusW - valueW, y, valueW, line),
                      Qt::AlignRight | Qt::AlignVCenter, value);
    QColor sc = statusColor(r.status);
    if (!sc.isValid())
        sc = secondary;
    else if (m_dark)
        sc = sc.lighter(150);
    painter->setFont(bold);
    painter->setPen(sc);
    painter->drawText(QRect(inner.right() - statusW + 1, y, statusW, line), Qt::AlignRight | Qt::AlignVCenter,
                      status);
    y += line;

    painter->setFont(font);
    painter->setPen(secondary);
    painter->drawText(QRect(inner.left(), y, inner.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Data: ") + formatSaleDateTime(r.saleDate));
    y += line;
    if (row->overdue) {
        painter->setFont(bold);
        painter->setPen(overdueText(m_dark));
    }
    painter->drawText(QRect(inner.left(), y, inner.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Vencimento: ") + formatDate(r.dueDate));
    painter->setFont(font);
    painter->setPen(secondary);
    y += line;
    if (cardShowsReceivedAt(r)) {
        painter->drawText(QRect(inner.left(), y, inner.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Recebido em: ") + formatSaleDateTime(r.lastPaymentDate));
        y += line;
    }
    const QRect buttons = buttonsArea(option.rect);
    const QString values = QStringLiteral("Val. recebido: ") + fmt::money(r.valorRecebido) +
                           QStringLiteral("  ·  Pendente: ") + fmt::money(r.valorPendente);
    const QRect valuesRect(inner.left(), std::min(y, buttons.top()), inner.width(), line);
    painter->setPen(textColour);
    painter->drawText(valuesRect, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(values, Qt::ElideRight, inner.width()));
    painter->restore();

    QStyleOptionViewItem buttonOption = option;
    CaixaRecebimentoButtons::paint(painter, buttonOption, buttons, r.canReceive, m_enabled, true);
}

bool CaixaRecebimentoCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
        if (row && m_enabled && mouse->button() == Qt::LeftButton) {
            const auto which =
                caixa_recebimentos_list_detail::hit(buttonsArea(option.rect), mouse->position().toPoint(),
                                                    row->receivable.canReceive, option.fontMetrics, true);
            if (which == CaixaRecebimentoButtons::detalhes) Q_EMIT detalhesRequested(index.row());
            if (which == CaixaRecebimentoButtons::receber) Q_EMIT receberRequested(index.row());
            if (which) return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace vk
