/*
 * Paints payments as two-line rows of fixed height and turns a long press, a context-menu request
 * or a key into the same menuRequested signal with the row number. The delegate takes whole
 * records from the list's model, so the icon, title, subtitle and amount of a row come from one
 * PaymentRow. A left press starts a timer that release or a clear movement stops; if it runs out
 * first, the menu is requested.
 */
#include "presentation/features/employees/widgets/payment_rows_list.h"

#include "core/formatting/br_format.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"
#include "presentation/widgets/app_icon.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vk {

namespace payment_rows_list_detail {

constexpr int kAltura = 52;

// The list is both the delegate's parent and its source of records, so the pointer to it stays
// valid for the delegate's life.
class PaymentRowDelegate : public QStyledItemDelegate {
  public:
    PaymentRowDelegate(PaymentRowsList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The list stretches every row to its view; a width of its own would outlast the
        // vertical bar's arrival and push the amount past the view's edge.
        return {1, kAltura};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const PaymentRow* row = m_list->rows().recordAtIndex(index);
        // An index without a record leaves the row blank.
        if (!row) return;
        // The view paints its rows with the same painter, so pen and font are restored at the end
        // to keep them from leaking into the next row.
        p->save();
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        // The look's accent, not the palette's highlight: that one is a pale selection colour in
        // the light look, and lightened it would put white text on white in the dark one.
        const QColor primaria = themeOf(m_list).colors.primary;
        if (option.state & QStyle::State_Selected) {
            QColor selecao = primaria;
            selecao.setAlphaF(0.14f);
            p->fillRect(r, selecao);
        }
        QColor divisor = pal.color(QPalette::Mid);
        divisor.setAlphaF(0.4f);
        p->setPen(divisor);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        const QColor destaque = row->adiantamento ? QColor(0xC2, 0x6A, 0x00) : primaria;
        int x = r.left() + 8;
        if (m_list->comIcone()) {
            const AppIcon icone = row->adiantamento ? AppIcon::wallet : AppIcon::pointOfSale;
            // Centred vertically: in a 52 px row the 22 px icon starts 15 px down. The device
            // pixel ratio keeps it sharp on scaled screens.
            p->drawPixmap(x, r.top() + (r.height() - 22) / 2,
                          appIconPixmap(icone, destaque, 22, p->device()->devicePixelRatioF()));
            // The icon's 22 px and a gap of 12.
            x += 34;
        }
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        // Measured in bold because it is drawn in bold. The amount gets its full width first, and
        // the two text lines are shortened to what remains.
        const int larguraValor = QFontMetrics(bold).horizontalAdvance(row->valor) + 12;
        const QRect valorRect(r.right() - larguraValor - 8, r.top(), larguraValor, r.height());
        p->setPen(row->adiantamento ? destaque : pal.color(QPalette::Text));
        p->drawText(valorRect, Qt::AlignRight | Qt::AlignVCenter, row->valor);
        // In a 300 px row starting at 0, with an icon and an amount measuring 70 px, the amount's
        // box is 82 wide and starts at 209; the text starts at 42 and gets 209 - 42 - 8 = 159 px.
        const int larguraTexto = valorRect.left() - x - 8;
        p->setPen(pal.color(QPalette::Text));
        // In a 52 px row the title's box covers 6 to 28 and the subtitle's 26 to 46, so they
        // overlap slightly, each centring its own line.
        const QRect tituloRect(x, r.top() + 6, larguraTexto, r.height() / 2 - 4);
        p->drawText(tituloRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(row->titulo, Qt::ElideRight, larguraTexto));
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.9);
        p->setFont(small);
        QColor muted = pal.color(QPalette::Text);
        muted.setAlphaF(0.7f);
        p->setPen(muted);
        const QRect subRect(x, r.top() + r.height() / 2, larguraTexto, r.height() / 2 - 6);
        p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(row->subtitulo, Qt::ElideRight, larguraTexto));
        p->restore();
    }

  private:
    PaymentRowsList* m_list;
};

}  // namespace payment_rows_list_detail

// Keeps the order of the entries, so a row number from menuRequested is also the index into the
// list given here.
std::vector<PaymentRow> historyPaymentRows(const QList<EmployeePaymentEntry>& entradas) {
    std::vector<PaymentRow> rows;
    rows.reserve(static_cast<std::size_t>(entradas.size()));
    for (const EmployeePaymentEntry& e : entradas)
        rows.push_back(PaymentRow{employee_payments::tituloHistorico(e),
                                  employee_payments::subtituloHistorico(e), fmt::money(e.amount), false});
    return rows;
}

PaymentRowsList::PaymentRowsList(bool comIcone, QWidget* parent) : QListView(parent), m_comIcone(comIcone) {
    // The column supplies just the title as the item's text; the other fields reach the screen
    // through the delegate.
    m_model = new RecordListModel<PaymentRow>(
        {RecordColumn<PaymentRow>::text(QStringLiteral("Pagamento"),
                                        [](const PaymentRow& r) { return r.titulo; })},
        this);
    setModel(m_model);
    setItemDelegate(new payment_rows_list_detail::PaymentRowDelegate(this));
    // Valid because the delegate gives the same size hint for every row; the view can then measure
    // one row for all.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // The row is cleared after the signal, so one press asks for the menu at most once.
        if (m_pressRow >= 0) Q_EMIT menuRequested(m_pressRow);
        m_pressRow = -1;
    });
}

void PaymentRowsList::setRows(std::vector<PaymentRow> rows) {
    m_model->setRecords(std::move(rows));
}

// In viewport coordinates, so the result shifts as the list scrolls.
QRect PaymentRowsList::rowRect(int row) const {
    return visualRect(m_model->index(row, 0));
}

void PaymentRowsList::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so the pressed row is already selected when the long press runs
    // out.
    QListView::mousePressEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    // Only a left press on a row counts. Other buttons and empty space give -1 and leave the timer
    // unstarted.
    m_pressRow = i.isValid() && event->button() == Qt::LeftButton ? i.row() : -1;
    m_pressPos = event->position().toPoint();
    if (m_pressRow >= 0) m_longPress.start();
}

void PaymentRowsList::mouseReleaseEvent(QMouseEvent* event) {
    // A release before the interval ends makes it an ordinary click, which requests no menu.
    m_longPress.stop();
    m_pressRow = -1;
    QListView::mouseReleaseEvent(event);
}

void PaymentRowsList::mouseMoveEvent(QMouseEvent* event) {
    // Allows for a slightly unsteady hand: 4 px across and 4 down still count as holding, 5 and 4
    // make 9 and cancel the long press.
    if (m_longPress.isActive() && (event->position().toPoint() - m_pressPos).manhattanLength() > 8) {
        m_longPress.stop();
        m_pressRow = -1;
    }
    QListView::mouseMoveEvent(event);
}

void PaymentRowsList::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse request means the row under the pointer, which need not be the current one; a
    // request from the keyboard has no such position and uses the current row.
    const QModelIndex i =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (i.isValid()) Q_EMIT menuRequested(i.row());
}

void PaymentRowsList::keyPressEvent(QKeyEvent* event) {
    // These keys are consumed only when there is a current row. Otherwise they go on to the base
    // class with all the others, which keeps arrow navigation working.
    if ((event->key() == Qt::Key_Menu || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        Q_EMIT menuRequested(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace vk
