/*
 * Draws a list of products as painted rows instead of one widget per product, and emits abrir when
 * a row is clicked or chosen by key. The model holds the records, and the delegate measures and
 * paints them with hidden probe widgets that lend fonts, colours and the button's size. Painting
 * and hit testing share the same geometry helpers, so the painted button and the area that reacts
 * to the pointer agree. Input arrives through event filters: keys from the view, mouse and tooltip
 * events from its viewport.
 */
#include "presentation/features/produtos_recuperados/view/recuperados_produtos_lista.h"

#include "core/models/record_list_model.h"
#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/widgets/app_icon.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vk {

namespace recuperados_produtos_lista_detail {

// A row's parts: 8 px by 6 px of margin, the thumbnail, the name over the price and origin (2 px
// apart), the add button last, 6 px between them; one divider of 3 px (a 1 px line) above every
// row but the first.
constexpr int kMarginX = 8;
constexpr int kMarginY = 6;
constexpr int kGap = 6;
constexpr int kThumb = 40;
constexpr int kTextSpacing = 2;
constexpr int kDivider = 3;

// Works on a copy, so the base font keeps its weight for the second text block.
QFont boldOf(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

// Gives two lines, the price and then the origin, with "-" for a missing or blank origin.
// Measuring and painting both use this text, so a change here alters the row height too.
QString subTexto(const ProdutoRecuperado& produto) {
    const QString origem = produto.materialOrigemNome.value_or(QString()).trimmed();
    return formatPrecoProduto(produto) + QStringLiteral("\nOrigem: ") +
           (origem.isEmpty() ? QStringLiteral("-") : origem);
}

// The content box of a row (below its divider, inside its margins).
QRect contentOf(const QRect& item, int row) {
    // For a 300 by 55 item in row 1, the left moves by 8 and the top by 6 + 3 = 9, leaving a
    // content box of 284 by 40. Row 0 has no divider, so its top moves by 6.
    return item.adjusted(kMarginX, kMarginY + (row > 0 ? kDivider : 0), -kMarginX, -kMarginY);
}

// Takes 40 + 6 on the left for the thumbnail and the button's width + 6 on the right. A content
// width of 284 with a 30 px button leaves 284 - 46 - 36 = 202 for the texts.
QRect textsOf(const QRect& content, const QSize& add) {
    return content.adjusted(kThumb + kGap, 0, -(add.width() + kGap), 0);
}

// QRect::right() is the last pixel inside, hence the + 1: with the last pixel at 291 and a width
// of 30 the button starts at 262 and ends on 291. Vertically it is centred.
QRect addOf(const QRect& content, const QSize& add) {
    return {content.right() - add.width() + 1, content.top() + (content.height() - add.height()) / 2,
            add.width(), add.height()};
}

// Paints the products from the model's records.
class ProdutoDelegate : public QStyledItemDelegate {
  public:
    using ProdutoAt = std::function<const ProdutoRecuperado*(int row)>;
    // add, text and muted: hidden widgets made as a row's add button and labels would be; the
    // rows are drawn as they would draw.
    ProdutoDelegate(ProdutoAt produto, ProdutoThumbImages* thumbs, QToolButton* add, QLabel* text,
                    QLabel* muted, QListView* view)
        : QStyledItemDelegate(view),
          m_produto(std::move(produto)),
          m_thumbs(thumbs),
          m_add(add),
          m_text(text),
          m_muted(muted),
          m_view(view) {}

    // The probe is never shown, so its style has to be applied by hand before the size hint can be
    // relied on.
    QSize addSize() const {
        m_add->ensurePolished();
        return m_add->sizeHint();
    }

    // The list uses this for hover, tooltip and adicionarRect(); paint() reaches the same box
    // through addOf(). Keep the two in step.
    QRect addRect(const QRect& item, int row) const { return addOf(contentOf(item, row), addSize()); }

    // The tallest of thumbnail, button and wrapped texts decides the row's height. A row without a
    // record gets an empty size.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ProdutoRecuperado* produto = m_produto(index.row());
        if (!produto) return {};
        const QSize add = addSize();
        // Wrapping depends on the width, so the viewport's width is used. The height of 100 and
        // row 0 are fillers: only the width of the result is read, and the divider does not change
        // it.
        const int width = textsOf(contentOf(QRect(0, 0, m_view->viewport()->width(), 100), 0), add).width();
        const int texts = textsHeight(*produto, font(), width);
        const int content = std::max({kThumb, add.height(), texts});
        // With a content height of 40, the first row is 40 + 12 = 52 high and the later ones 55,
        // because of the divider.
        return {1, content + 2 * kMarginY + (index.row() > 0 ? kDivider : 0)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ProdutoRecuperado* produto = m_produto(index.row());
        if (!produto) return;
        // The list's own widget's palette, not the view's (the theme's sheet restyles item views).
        const QPalette& pal = m_view->parentWidget()->palette();
        m_text->ensurePolished();
        m_muted->ensurePolished();
        // The inks come from the probe labels, so the painted text takes the colours real labels
        // would have here.
        const QColor ink = m_text->palette().color(QPalette::WindowText);
        const QFont base = font();
        const QSize addBox = addSize();
        p->save();
        // The divider band is 3 px high and the line is its middle pixel, so one empty pixel stays
        // above and below.
        if (index.row() > 0)
            p->fillRect(QRect(option.rect.left(), option.rect.top() + 1, option.rect.width(), 1),
                        pal.color(QPalette::Disabled, QPalette::WindowText));
        const QRect content = contentOf(option.rect, index.row());
        const QRect texts = textsOf(content, addBox);
        const QFont bold = boldOf(base);
        const QFontMetrics boldMetrics(bold);
        const QFontMetrics metrics(base);
        // Same texts, fonts and wrapping as in textsHeight(). The lines fit the measured height as
        // long as the row is as wide as the viewport was when measured.
        const QStringList nome = paintedWrappedLines(produto->nome, bold, texts.width(), 0);
        const QStringList sub = paintedWrappedLines(subTexto(*produto), base, texts.width(), 0);
        const int nomeHeight = paintedLinesHeight(nome, boldMetrics);
        const int textsHeight = nomeHeight + kTextSpacing + paintedLinesHeight(sub, metrics);
        // Centres the text block: content of 40 with texts of 34 starts 3 px down. The max keeps a
        // block taller than the content from starting above it.
        const int top = content.top() + std::max(0, (content.height() - textsHeight) / 2);
        m_thumbs->paint(p, QPoint(content.left(), content.top() + (content.height() - kThumb) / 2), *produto,
                        pal);
        p->setFont(bold);
        p->setPen(ink);
        drawPaintedLines(p, QRect(texts.left(), top, texts.width(), nomeHeight), nome, boldMetrics, false);
        p->setFont(base);
        p->setPen(m_muted->palette().color(QPalette::WindowText));
        drawPaintedLines(
            p, QRect(texts.left(), top + nomeHeight + kTextSpacing, texts.width(), content.height()), sub,
            metrics, false);

        // The add button and its hover; the row chosen from the keyboard has a ring.
        const QRect add = addOf(content, addBox);
        // The style state tells only that the pointer is over the row, so the cursor's position is
        // mapped into the widget to see whether it is on the button. The null test on
        // option.widget must come before that mapping.
        const bool hovered = option.state & QStyle::State_MouseOver && option.widget &&
                             add.contains(option.widget->mapFromGlobal(QCursor::pos()));
        paintRecuperadoButton(p, m_add, add, hovered, false);
        // The ring needs both the view's focus and the current row, so a current row alone shows
        // nothing.
        if (m_view->hasFocus() && m_view->currentIndex() == index) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(pal.color(QPalette::Highlight), 2));
            p->setBrush(Qt::NoBrush);
            // The ring starts below the divider. A 2 px pen is centred on its path, so the 1 px
            // inset keeps the stroke inside the row.
            p->drawRect(
                QRectF(option.rect.adjusted(0, index.row() > 0 ? kDivider : 0, 0, 0)).adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

  private:
    // Adds the same parts as paint() does: the bold name, the gap, then price and origin. A line
    // added in one place must be added in the other.
    static int textsHeight(const ProdutoRecuperado& produto, const QFont& font, int width) {
        const QFont bold = boldOf(font);
        return paintedLinesHeight(paintedWrappedLines(produto.nome, bold, width, 0), QFontMetrics(bold)) +
               kTextSpacing +
               paintedLinesHeight(paintedWrappedLines(subTexto(produto), font, width, 0), QFontMetrics(font));
    }

    // Taken from the probe label rather than the style option, so measuring and painting use one
    // font.
    QFont font() const {
        m_text->ensurePolished();
        return m_text->font();
    }

    ProdutoAt m_produto;
    // The delegate borrows this pointer and the widgets below; the list creates them and hands
    // them over.
    ProdutoThumbImages* m_thumbs;
    QToolButton* m_add;
    QLabel* m_text;
    QLabel* m_muted;
    QListView* m_view;
};

}  // namespace recuperados_produtos_lista_detail

RecuperadoProdutosLista::RecuperadoProdutosLista(ProdutoThumb::Fetch imageFetch, QWidget* parent)
    : QWidget(parent) {
    namespace d = recuperados_produtos_lista_detail;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new RecordListModel<ProdutoRecuperado>(
        {RecordColumn<ProdutoRecuperado>::text(QStringLiteral("Produto"),
                                               [](const ProdutoRecuperado& p) { return p.nome; })},
        this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    setUpPaintedRowList(m_list, QStringLiteral("recuperadoProdutosList"), QStringLiteral("Produtos"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_thumbs = new ProdutoThumbImages(d::kThumb, std::move(imageFetch), m_list->viewport());
    // A changed image repaints the whole viewport. qOverload picks the update() without arguments.
    connect(m_thumbs, &ProdutoThumbImages::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    // Stays hidden: it gives the delegate the button's size and look.
    auto* addProbe = new QToolButton(this);
    setButtonAppIcon(addProbe, AppIcon::addCircle, QStringLiteral("Adicionar"), 22);
    addProbe->hide();
    // The lookup checks the row and returns a pointer into the model's records. That pointer holds
    // only until the records are replaced, so it is fetched anew for each paint or measurement.
    m_delegate = new d::ProdutoDelegate(
        [this](int row) -> const ProdutoRecuperado* {
            return row >= 0 && row < m_model->rowCount() ? &m_model->recordAt(row) : nullptr;
        },
        m_thumbs, addProbe, recuperadoTextProbe(this, false), recuperadoTextProbe(this, true), m_list);
    m_list->setItemDelegate(m_delegate);
    // Installed after model and delegate exist, since the handlers use both. The view gets keys
    // and focus while its viewport gets the mouse, so both need the filter.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);
}

void RecuperadoProdutosLista::setProdutos(const QList<ProdutoRecuperado>& produtos) {
    // Read before the records are replaced. The row number is kept, not the product: with row 5
    // current and 3 new products, row 2 becomes current. An empty list sets none.
    const int current = m_list->currentIndex().row();
    m_model->setRecords(std::vector<ProdutoRecuperado>(produtos.cbegin(), produtos.cend()));
    // A press made before the change could point at a different product now, so it is forgotten
    // and its release opens nothing.
    m_pressedRow = -1;
    m_hoverRow = -1;
    if (current >= 0 && !produtos.isEmpty())
        m_list->setCurrentIndex(m_model->index(std::min(current, static_cast<int>(produtos.size()) - 1), 0));
}

int RecuperadoProdutosLista::rowCount() const {
    return m_model->rowCount();
}

int RecuperadoProdutosLista::rowOf(qint64 id) const {
    return m_model->findRow([id](const ProdutoRecuperado& p) { return p.id == id; });
}

// In viewport coordinates; an unknown id gives a null rectangle.
QRect RecuperadoProdutosLista::produtoRect(qint64 id) const {
    const int row = rowOf(id);
    return row < 0 ? QRect() : m_list->visualRect(m_model->index(row, 0));
}

QRect RecuperadoProdutosLista::adicionarRect(qint64 id) const {
    const int row = rowOf(id);
    return row < 0 ? QRect() : m_delegate->addRect(m_list->visualRect(m_model->index(row, 0)), row);
}

void RecuperadoProdutosLista::abrirRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    // A copy, because a slot of abrir may call setProdutos() and replace the record while the
    // signal is still running.
    const ProdutoRecuperado produto = m_model->recordAt(row);
    Q_EMIT abrir(produto);
}

// True means the event is used up; false lets the view handle it as well.
bool RecuperadoProdutosLista::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Empty space below the rows gives an invalid index with row -1, the same value as no
            // press.
            if (mouse->button() == Qt::LeftButton)
                m_pressedRow = m_list->indexAt(mouse->position().toPoint()).row();
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // Reads and clears the press in one step, before abrir is emitted. The release must
            // fall on the row of the press: down on row 2 and up on row 3 opens nothing. The whole
            // row counts, not just the button.
            const int pressed = std::exchange(m_pressedRow, -1);
            if (pressed < 0 || m_list->indexAt(mouse->position().toPoint()).row() != pressed) return false;
            abrirRow(pressed);
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = m_list->indexAt(at);
            // Hover belongs to the add button alone, so elsewhere in the row the value is -1.
            // paint() looks at the cursor itself; m_hoverRow serves to repaint only when the
            // pointer enters or leaves a button.
            const int hover =
                index.isValid() && m_delegate->addRect(m_list->visualRect(index), index.row()).contains(at)
                    ? index.row()
                    : -1;
            if (hover != m_hoverRow) {
                m_hoverRow = hover;
                m_list->viewport()->update();
            }
            return false;
        }
        // No further move arrives once the pointer is outside, so the highlight is cleared here.
        case QEvent::Leave:
            if (m_hoverRow >= 0) {
                m_hoverRow = -1;
                m_list->viewport()->update();
            }
            return false;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            // The tip appears over the button only; over the rest of a row any earlier tip is
            // hidden. True keeps the view from showing its own.
            const QModelIndex index = m_list->indexAt(help->pos());
            if (index.isValid() &&
                m_delegate->addRect(m_list->visualRect(index), index.row()).contains(help->pos()))
                QToolTip::showText(help->globalPos(), QStringLiteral("Adicionar"), m_list->viewport());
            else
                QToolTip::hideText();
            return true;
        }
        default:
            return false;
    }
}

bool RecuperadoProdutosLista::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && viewportEvent(event)) return true;
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Without a current row the key is not consumed and takes its normal way to the view.
        if (press && m_list->currentIndex().isValid()) {
            abrirRow(m_list->currentIndex().row());
            return true;
        }
    }
    // Gets the view's events that were not consumed above, whatever their type, and not just key
    // presses.
    if (watched == m_list) chooseFirstRowOnFocus(m_list, event);
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
