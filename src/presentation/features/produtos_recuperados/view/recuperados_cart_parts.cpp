#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"

#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/flow_layout.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace vk {

void setRecuperadoMutedText(QLabel* label) {
    QPalette palette = label->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor back = palette.color(QPalette::Window);
    const QColor muted((text.red() * 3 + back.red()) / 4, (text.green() * 3 + back.green()) / 4,
                       (text.blue() * 3 + back.blue()) / 4);
    palette.setColor(QPalette::WindowText, muted);
    label->setPalette(palette);
}

QLabel* recuperadoTextProbe(QWidget* host, bool muted) {
    auto* probe = new QLabel(host);
    probe->hide();
    if (muted) setRecuperadoMutedText(probe);
    probe->ensurePolished();
    return probe;
}

void paintRecuperadoButton(QPainter* p, QAbstractButton* probe, const QRect& box, bool hovered,
                           bool focused) {
    probe->ensurePolished();
    QStyle* style = probe->style();
    const auto states = [&](QStyleOption& option) {
        option.initFrom(probe);
        option.rect = box;
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (hovered) option.state |= QStyle::State_MouseOver;
        // The keyboard brought the focus: the styles draw the ring only then.
        if (focused) option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    };
    if (auto* tool = qobject_cast<QToolButton*>(probe)) {
        QStyleOptionToolButton option;
        states(option);
        if (tool->autoRaise()) option.state |= QStyle::State_AutoRaise;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = hovered ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.icon = tool->icon();
        option.iconSize = tool->iconSize();
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        style->drawComplexControl(QStyle::CC_ToolButton, &option, p, tool);
        return;
    }
    if (auto* push = qobject_cast<QPushButton*>(probe)) {
        QStyleOptionButton option;
        states(option);
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        style->drawControl(QStyle::CE_PushButton, &option, p, push);
    }
}

namespace recuperados_cart_detail {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setRecuperadoMutedText(label);
    return label;
}

// A line's parts: 8 px by 6 px of margin, the bin's square last, 6 px between parts; one divider
// of 3 px (a 1 px line) above every line but the first.
constexpr int kMarginX = 8;
constexpr int kMarginY = 6;
constexpr int kGap = 6;
constexpr int kThumb = 32;
constexpr int kDivider = 3;
// The least a name keeps beside the figures, in average characters of its font; below it the
// figures go under the name.
constexpr int kNomeChars = 10;

// The room after each figure in its column, on top of the gap between parts.
constexpr int kValorGap = 6;
// The three figures of a line, in the order they show: "Qtd/Peso", "Preço", "Total".
constexpr int kValores = 3;
using Larguras = std::array<int, kValores>;

int sum(const Larguras& w) {
    return std::accumulate(w.cbegin(), w.cend(), 0);
}

// How a line lays its parts out at its width. A figure is never cut short: each column is as
// wide as its widest figure (and its caption), and the name takes the rest beside them, the bin
// last (beside); where that would leave the name too little, the name and the bin take the
// first line and the figures stand under them in their columns across the whole line, wrapped
// at their blanks if they must (under); where even their longest words do not fit side by side,
// each stands on a line of its own (column).
enum class Forma { beside, under, column };

struct Colunas {
    Forma forma = Forma::beside;
    Larguras larguras{};
};

// The columns of a line whose content is `content` wide with a bin `bin` wide, for the figures'
// widths on one line (`natural`) and their longest words (`least`).
Colunas colunasOf(int content, int bin, const Larguras& natural, const Larguras& least, int nomeLeast) {
    Colunas c;
    const int gaps = (kValores - 1) * kGap;
    if (sum(natural) + gaps + kGap + kThumb + kGap + nomeLeast + kGap + bin <= content) {
        c.larguras = natural;
        return c;
    }
    const int room = content - gaps;
    if (sum(least) > room) {
        c.forma = Forma::column;
        c.larguras.fill(std::max(1, content));
        return c;
    }
    c.forma = Forma::under;
    // Every column its longest word, then what is left to the columns that want least first, so
    // that as many figures as can stand on one line do; the rest evenly (the columns then span
    // the line under the name).
    c.larguras = least;
    int spare = room - sum(least);
    std::array<int, kValores> order{};
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return natural[a] - least[a] < natural[b] - least[b]; });
    for (const int i : order) {
        const int give = std::min(spare, natural[i] - least[i]);
        c.larguras[i] += give;
        spare -= give;
    }
    for (int i = 0; i < kValores; ++i) c.larguras[i] += spare / kValores + (i < spare % kValores ? 1 : 0);
    return c;
}

// A line's texts, wrapped to their boxes, and the boxes (in the line's rectangle).
struct LinhaBoxes {
    QRect content;
    QRect thumb;
    QRect nome;
    std::array<QRect, kValores> valores;
    QStringList nomeLinhas;
    std::array<QStringList, kValores> valorLinhas;
    bool nomeCortado = false;
};

QFont boldOf(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

// The words of a text, the longest one's width: the least a column holding it wrapped may be.
int longestWord(const QString& text, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Paints the cart's lines from the model's records.
class LinhaDelegate : public QStyledItemDelegate {
  public:
    using LinhaAt = std::function<const RecuperadoVendaLinha*(int row)>;
    // bin and text: hidden widgets made as a line's bin and label would be; the lines are drawn
    // as they would draw.
    LinhaDelegate(LinhaAt linha, ProdutoThumbImages* thumbs, QPushButton* bin, QLabel* text, QListView* view)
        : QStyledItemDelegate(view),
          m_linha(std::move(linha)),
          m_thumbs(thumbs),
          m_bin(bin),
          m_text(text),
          m_view(view) {}

    // The figures of a line as painted, in their columns' order.
    static std::array<QString, kValores> valores(const RecuperadoVendaLinha& linha) {
        return {RecuperadoLinhasTable::quantidadeTexto(linha), RecuperadoLinhasTable::precoTexto(linha),
                fmt::money(linha.total())};
    }

    // The font each column's figure is painted in (the total bold).
    QFont valorFont(int column) const { return column == kValores - 1 ? boldOf(font()) : font(); }

    // Measures the columns for the lines there are, each at least as wide as its caption (in
    // the captions' font); false when nothing changed.
    bool measure(int rows, const Larguras& captions) {
        Larguras natural = captions;
        Larguras least = captions;
        for (int column = 0; column < kValores; ++column) {
            const QFontMetrics metrics(valorFont(column));
            for (int row = 0; row < rows; ++row) {
                const RecuperadoVendaLinha* linha = m_linha(row);
                if (!linha) continue;
                const QString text = valores(*linha)[column];
                // A blank's room after each, so that two figures side by side never read as one
                // (and a last glyph's ink may pass its advance).
                natural[column] = std::max(natural[column], metrics.horizontalAdvance(text) + kValorGap);
                least[column] = std::max(least[column], longestWord(text, metrics) + kValorGap);
            }
        }
        const bool changed = natural != m_natural || least != m_least;
        m_natural = natural;
        m_least = least;
        return changed;
    }

    QSize removerSize() const {
        m_bin->ensurePolished();
        return m_bin->sizeHint();
    }

    // The columns of a line of that width (its whole item's).
    Colunas colunas(int width) const {
        const int nomeLeast = QFontMetrics(font()).averageCharWidth() * kNomeChars;
        return colunasOf(width - 2 * kMarginX, removerSize().width(), m_natural, m_least, nomeLeast);
    }

    // The boxes of the line in `row` (its divider taken off) and its texts wrapped to them.
    LinhaBoxes boxesOf(const RecuperadoVendaLinha& linha, const QRect& row) const {
        LinhaBoxes b;
        b.content = row.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
        const int avail = b.content.width() - removerSize().width() - kGap;
        const Colunas c = colunas(row.width());
        const QFont base = font();
        const QFontMetrics metrics(base);
        const std::array<QString, kValores> texts = valores(linha);
        int valoresHeight = 0;
        for (int i = 0; i < kValores; ++i) {
            b.valorLinhas[i] = paintedWrappedLines(texts[i], valorFont(i), c.larguras[i], 0);
            valoresHeight =
                std::max(valoresHeight, paintedLinesHeight(b.valorLinhas[i], QFontMetrics(valorFont(i))));
        }
        const int left = b.content.left();
        const int top = b.content.top();
        const int valoresWidth = sum(c.larguras) + (kValores - 1) * kGap;
        const int nomeLeft = left + kThumb + kGap;
        const int nomeWidth = std::max(
            1, c.forma == Forma::beside ? avail - valoresWidth - kThumb - 2 * kGap : avail - kThumb - kGap);
        b.nomeLinhas = paintedWrappedLines(linha.produto.nome, base, nomeWidth, 2, &b.nomeCortado);
        const int nomeHeight = std::max({kThumb, paintedLinesHeight(b.nomeLinhas, metrics),
                                         c.forma == Forma::beside ? 0 : removerSize().height()});
        if (c.forma == Forma::beside) {
            const int height = std::max(nomeHeight, valoresHeight);
            b.nome = QRect(nomeLeft, top, nomeWidth, height);
            int x = left + avail - valoresWidth;
            for (int i = 0; i < kValores; ++i) {
                b.valores[i] = QRect(x, top, c.larguras[i], height);
                x += c.larguras[i] + kGap;
            }
        } else {
            b.nome = QRect(nomeLeft, top, nomeWidth, nomeHeight);
            int y = top + nomeHeight + kGap;
            int x = left;
            for (int i = 0; i < kValores; ++i) {
                const int height = paintedLinesHeight(b.valorLinhas[i], QFontMetrics(valorFont(i)));
                if (c.forma == Forma::under) {
                    b.valores[i] = QRect(x, y, c.larguras[i], valoresHeight);
                    x += c.larguras[i] + kGap;
                } else {
                    b.valores[i] = QRect(left, y, c.larguras[i], height);
                    y += height + kGap / 2;
                }
            }
        }
        b.thumb = QRect(left, b.nome.top() + (b.nome.height() - kThumb) / 2, kThumb, kThumb);
        return b;
    }

    // The height of the line's content (its margins and divider left out).
    int contentHeight(const LinhaBoxes& b) const {
        int bottom = b.nome.bottom();
        for (const QRect& box : b.valores) bottom = std::max(bottom, box.bottom());
        return std::max(bottom - b.content.top() + 1, removerSize().height());
    }

    // The bin's box in a line's rectangle (its divider included): on the line's middle, or on
    // the name's where the figures stand under it.
    QRect removerRect(const QRect& item, int row) const {
        const QSize size = removerSize();
        const QRect line = item.adjusted(0, row > 0 ? kDivider : 0, 0, 0);
        QRect band = line.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
        const RecuperadoVendaLinha* linha = m_linha(row);
        if (linha && colunas(item.width()).forma != Forma::beside) {
            const LinhaBoxes b = boxesOf(*linha, line);
            band.setTop(b.nome.top());
            band.setBottom(b.nome.bottom());
        }
        return {band.right() - size.width() + 1, band.top() + (band.height() - size.height()) / 2,
                size.width(), size.height()};
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const RecuperadoVendaLinha* linha = m_linha(index.row());
        if (!linha) return {};
        const int width = m_view->viewport()->width();
        const LinhaBoxes b = boxesOf(*linha, QRect(0, 0, width, 1000));
        return {1, contentHeight(b) + 2 * kMarginY + (index.row() > 0 ? kDivider : 0)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RecuperadoVendaLinha* linha = m_linha(index.row());
        if (!linha) return;
        // The row's own widget's palette, not the view's (the theme's sheet restyles item views).
        const QPalette& pal = m_view->parentWidget()->palette();
        const QFont base = font();
        m_text->ensurePolished();
        const QColor ink = m_text->palette().color(QPalette::WindowText);
        QRect row = option.rect;
        p->save();
        if (index.row() > 0) {
            p->fillRect(QRect(row.left(), row.top() + 1, row.width(), 1),
                        pal.color(QPalette::Disabled, QPalette::WindowText));
            row.setTop(row.top() + kDivider);
        }
        const LinhaBoxes b = boxesOf(*linha, row);
        m_thumbs->paint(p, b.thumb.topLeft(), linha->produto, pal);
        p->setPen(ink);
        p->setFont(base);
        drawPaintedLines(p, b.nome, b.nomeLinhas, QFontMetrics(base), true);
        // Beside the name the figures stand on its middle; under it, from the top of their line.
        const bool beside = colunas(option.rect.width()).forma == Forma::beside;
        for (int i = 0; i < kValores; ++i) {
            const QFont f = valorFont(i);
            p->setFont(f);
            drawPaintedLines(p, b.valores[i], b.valorLinhas[i], QFontMetrics(f), beside);
        }

        // The bin: its hover and, for the line chosen from the keyboard, the focus ring.
        const QRect bin = removerRect(option.rect, index.row());
        const bool hovered = option.state & QStyle::State_MouseOver && option.widget &&
                             bin.contains(option.widget->mapFromGlobal(QCursor::pos()));
        const bool focused = m_view->hasFocus() && m_view->currentIndex() == index;
        paintRecuperadoButton(p, m_bin, bin, hovered, focused);
        p->restore();
    }

    // The whole name, when the mouse is over a name shown cut.
    QString nomeToolTip(const QRect& item, int row, const QPoint& at) const {
        const RecuperadoVendaLinha* linha = m_linha(row);
        if (!linha) return {};
        const LinhaBoxes b = boxesOf(*linha, item.adjusted(0, row > 0 ? kDivider : 0, 0, 0));
        if (!b.nome.contains(at)) return {};
        return b.nomeCortado ? linha->produto.nome : QString();
    }

    // Where the columns' captions go over lines of that width, in the lines' coordinates: the
    // product's first, then the three figures' (empty when a figure stands on a line of its
    // own, where no column is shared). Under the name, the figures' captions go on a second row.
    std::array<QRect, kValores + 1> captionBoxes(int width, int captionHeight) const {
        std::array<QRect, kValores + 1> boxes{};
        const Colunas c = colunas(width);
        const int left = kMarginX;
        const int avail = width - 2 * kMarginX - removerSize().width() - kGap;
        const int valoresWidth = sum(c.larguras) + (kValores - 1) * kGap;
        if (c.forma == Forma::beside) {
            boxes[0] = QRect(left, 0, avail - valoresWidth - kGap, captionHeight);
            int x = left + avail - valoresWidth;
            for (int i = 0; i < kValores; ++i) {
                boxes[i + 1] = QRect(x, 0, c.larguras[i], captionHeight);
                x += c.larguras[i] + kGap;
            }
            return boxes;
        }
        boxes[0] = QRect(left, 0, avail, captionHeight);
        if (c.forma == Forma::column) return boxes;
        // The figures' columns span the whole line, under the bin too.
        int x = left;
        for (int i = 0; i < kValores; ++i) {
            boxes[i + 1] = QRect(x, captionHeight + 2, c.larguras[i], captionHeight);
            x += c.larguras[i] + kGap;
        }
        return boxes;
    }

  private:
    QFont font() const {
        m_text->ensurePolished();
        return m_text->font();
    }

    LinhaAt m_linha;
    ProdutoThumbImages* m_thumbs;
    QPushButton* m_bin;
    QLabel* m_text;
    QListView* m_view;
    Larguras m_natural{};
    Larguras m_least{};
};

}  // namespace recuperados_cart_detail

RecuperadosBetaSelo::RecuperadosBetaSelo(QWidget* parent) : QLabel(QStringLiteral("BETA"), parent) {
    setObjectName(QStringLiteral("recuperadosBetaSelo"));
    setStyleSheet(
        QStringLiteral("#recuperadosBetaSelo { background: #e65100; color: white; font-weight: bold; "
                       "border-radius: 6px; padding: 1px 6px; font-size: 9pt; }"));
    setToolTip(tooltipText());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString RecuperadosBetaSelo::tooltipText() {
    return QStringLiteral(
        "Loja de recuperados em versão Beta. Funcionalidades podem mudar sem aviso prévio.");
}

RecuperadosBetaAviso::RecuperadosBetaAviso(bool compacto, QWidget* parent)
    : QWidget(parent), m_compacto(compacto) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new RecuperadosBetaSelo(this));
    if (!compacto) {
        auto* text = new QLabel(QStringLiteral("Módulo em versão Beta — recursos em evolução."), this);
        row->addWidget(text);
        row->addStretch(1);
    }
    setToolTip(RecuperadosBetaSelo::tooltipText());
}

namespace recuperados_cart_detail {

// One figure of the summary, its caption over it. It asks for its value's whole width: a long
// client's name then takes a row of the summary to itself (cut with an ellipsis, whole on the
// pointer, only where even that row is too narrow) and the figures go on the next row, whole.
class ResumoCelula : public QWidget {
  public:
    ResumoCelula(const QString& caption, QLabel* value, QWidget* parent) : QWidget(parent), m_value(value) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        m_caption = recuperados_cart_detail::caption(caption, this);
        column->addWidget(m_caption);
        value->setParent(this);
        column->addWidget(value);
    }

    QSize sizeHint() const override {
        const auto* eliding = dynamic_cast<const ElidingLabel*>(m_value);
        const int value = eliding ? m_value->fontMetrics().horizontalAdvance(eliding->fullText()) + 2
                                  : m_value->sizeHint().width();
        return {std::max({m_caption->sizeHint().width(), value, m_value->minimumWidth()}),
                layout()->sizeHint().height()};
    }
    QSize minimumSizeHint() const override {
        const int value = dynamic_cast<const ElidingLabel*>(m_value) ? m_value->minimumWidth()
                                                                     : m_value->sizeHint().width();
        return {std::max(m_caption->sizeHint().width(), value), layout()->minimumSize().height()};
    }

  private:
    QLabel* m_caption = nullptr;
    QLabel* m_value = nullptr;
};

}  // namespace recuperados_cart_detail

RecuperadoResumoPanel::RecuperadoResumoPanel(QWidget* parent) : QWidget(parent) {
    namespace d = recuperados_cart_detail;
    setObjectName(QStringLiteral("recuperadoResumoPanel"));
    // Side by side where they fit, else on as many rows as they need: a figure is never cut.
    auto* flow = new FlowLayout(this, 16);
    flow->setContentsMargins(12, 10, 12, 10);
    const auto bold = [](QLabel* value) {
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        return value;
    };
    auto* cliente = new ElidingLabel(QString(), this);
    m_cliente = bold(cliente);
    // A long name gives up its room to the figures, but never below "Não selecionado", the
    // text it shows until a client is chosen.
    m_cliente->ensurePolished();
    m_cliente->setMinimumWidth(
        std::max(60, m_cliente->fontMetrics().horizontalAdvance(QStringLiteral("Não selecionado")) + 2));
    m_itens = bold(new QLabel(this));
    m_peso = bold(new QLabel(this));
    m_total = bold(new QLabel(this));
    flow->addWidget(new d::ResumoCelula(QStringLiteral("Cliente"), m_cliente, this));
    flow->addWidget(new d::ResumoCelula(QStringLiteral("Itens"), m_itens, this));
    flow->addWidget(new d::ResumoCelula(QStringLiteral("Peso"), m_peso, this));
    flow->addWidget(new d::ResumoCelula(QStringLiteral("Total"), m_total, this));
}

void RecuperadoResumoPanel::setValues(double total, int itens, double peso, const QString& cliente) {
    static_cast<ElidingLabel*>(m_cliente)->setFullText(cliente);
    m_itens->setText(QString::number(itens));
    m_peso->setText(formatRecuperadoPesoKg(peso));
    m_total->setText(fmt::money(total));
    // The cells ask for their new values' widths.
    for (QWidget* cell : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) cell->updateGeometry();
}

RecuperadoClienteActionRow::RecuperadoClienteActionRow(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_selecionar = new QPushButton(QStringLiteral("Cliente"), this);
    m_selecionar->setIcon(appIcon(AppIcon::personSearch, palette().color(QPalette::ButtonText), 18));
    m_limpar = new QPushButton(QStringLiteral("Limpar Cliente"), this);
    row->addWidget(m_selecionar, 1);
    row->addWidget(m_limpar, 1);
    column->addLayout(row);
    m_aviso = new QLabel(QStringLiteral("Obrigatório para um ou mais itens do carrinho"), this);
    m_aviso->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
    m_aviso->setWordWrap(true);
    column->addWidget(m_aviso);
    connect(m_selecionar, &QPushButton::clicked, this, &RecuperadoClienteActionRow::selecionar);
    connect(m_limpar, &QPushButton::clicked, this, &RecuperadoClienteActionRow::limpar);
    setValues(false, false);
}

void RecuperadoClienteActionRow::setValues(bool exigeCliente, bool temCliente) {
    m_selecionar->setText(exigeCliente ? QStringLiteral("Cliente *") : QStringLiteral("Cliente"));
    m_limpar->setEnabled(temCliente);
    m_aviso->setVisible(exigeCliente && !temCliente);
}

RecuperadoLinhasTable::RecuperadoLinhasTable(ProdutoThumb::Fetch imageFetch, QWidget* parent)
    : QWidget(parent) {
    namespace d = recuperados_cart_detail;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_vazio = new QLabel(
        QStringLiteral("Nenhum item adicionado.\nBusque um produto à esquerda e clique para adicionar."),
        this);
    m_vazio->setAlignment(Qt::AlignCenter);
    m_vazio->setWordWrap(true);
    setRecuperadoMutedText(m_vazio);
    column->addWidget(m_vazio, 1);

    // What the painted lines borrow from widgets: a line's bin and its label, as the theme draws them.
    m_binProbe = new QPushButton(this);
    m_binProbe->setFlat(true);
    setButtonAppIcon(m_binProbe, AppIcon::deleteOutline, QStringLiteral("Remover"), 18);
    m_binProbe->hide();
    m_binProbe->ensurePolished();
    m_textProbe = recuperadoTextProbe(this, false);

    // The columns' captions, placed over the painted columns by relayout() (the columns follow
    // the figures the lines hold, so no layout of shares would keep them over their columns).
    m_header = new QWidget(this);
    for (const QString& text : {QStringLiteral("Produto"), QStringLiteral("Qtd/Peso"),
                                QStringLiteral("Preço"), QStringLiteral("Total")})
        m_captions.append(d::caption(text, m_header));
    column->addWidget(m_header);

    m_model = new RecordListModel<RecuperadoVendaLinha>(
        {RecordColumn<RecuperadoVendaLinha>::text(
            QStringLiteral("Produto"), [](const RecuperadoVendaLinha& l) { return l.produto.nome; })},
        this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    setUpPaintedRowList(m_list, QStringLiteral("recuperadoLinhasList"), QStringLiteral("Itens do carrinho"));
    m_thumbs = new ProdutoThumbImages(d::kThumb, std::move(imageFetch), m_list->viewport());
    connect(m_thumbs, &ProdutoThumbImages::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    m_delegate = new d::LinhaDelegate(
        [this](int row) -> const RecuperadoVendaLinha* {
            return row >= 0 && row < m_model->rowCount() ? &m_model->recordAt(row) : nullptr;
        },
        m_thumbs, m_binProbe, m_textProbe, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);
    setLinhas({});
}

QString RecuperadoLinhasTable::quantidadeTexto(const RecuperadoVendaLinha& linha) {
    if (isPorKg(linha.produto)) return fmt::quantity(linha.pesoOrigem, u"kg");
    if (vendaUnidadeOrigemPorContagem(linha.produto))
        return fmt::compactNumber(linha.quantidade) + QStringLiteral(" peça(s)");
    return fmt::quantity(linha.quantidade, u"un") + QStringLiteral(" • ") + linha.labelAbateEstoque();
}

QString RecuperadoLinhasTable::precoTexto(const RecuperadoVendaLinha& linha) {
    const QString preco = fmt::money(linha.precoUnitario);
    return isPorKg(linha.produto) ? preco + QStringLiteral("/kg") : preco;
}

void RecuperadoLinhasTable::setLinhas(const QList<RecuperadoVendaLinha>& linhas) {
    // The line chosen from the keyboard stays chosen at its place (the next line after a removal).
    const int current = m_list->currentIndex().row();
    m_model->setRecords(std::vector<RecuperadoVendaLinha>(linhas.cbegin(), linhas.cend()));
    m_pressedRow = -1;
    m_hoverRow = -1;
    m_vazio->setVisible(linhas.isEmpty());
    m_header->setVisible(!linhas.isEmpty());
    m_list->setVisible(!linhas.isEmpty());
    relayout();
    if (current >= 0 && !linhas.isEmpty())
        m_list->setCurrentIndex(m_model->index(std::min(current, static_cast<int>(linhas.size()) - 1), 0));
}

void RecuperadoLinhasTable::relayout() {
    namespace d = recuperados_cart_detail;
    d::Larguras captions{};
    for (int i = 0; i < d::kValores; ++i) {
        m_captions[i + 1]->ensurePolished();
        captions[i] = m_captions[i + 1]->sizeHint().width();
    }
    const bool changed = m_delegate->measure(m_model->rowCount(), captions);
    const int height = m_captions[0]->sizeHint().height();
    const auto boxes = m_delegate->captionBoxes(m_list->viewport()->width(), height);
    // The captions over the lines' columns, wherever the list's viewport starts in it.
    const int dx = m_list->viewport()->mapTo(this, QPoint()).x() - m_header->x();
    int bottom = 0;
    for (int i = 0; i < m_captions.size(); ++i) {
        QLabel* caption = m_captions[i];
        caption->setVisible(!boxes[i].isEmpty());
        if (boxes[i].isEmpty()) continue;
        caption->setGeometry(boxes[i].translated(dx, 4));
        bottom = std::max(bottom, boxes[i].bottom() + 1);
    }
    m_header->setFixedHeight(bottom + 8);
    if (changed && m_model->rowCount() > 0) Q_EMIT m_delegate->sizeHintChanged(m_model->index(0, 0));
}

int RecuperadoLinhasTable::rowCount() const {
    return m_model->rowCount();
}

int RecuperadoLinhasTable::rowOf(const QString& id) const {
    return m_model->findRow([&id](const RecuperadoVendaLinha& l) { return l.id == id; });
}

QRect RecuperadoLinhasTable::removerRect(const QString& id) const {
    const int row = rowOf(id);
    if (row < 0) return {};
    return m_delegate->removerRect(m_list->visualRect(m_model->index(row, 0)), row);
}

void RecuperadoLinhasTable::removerRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    const QString id = m_model->recordAt(row).id;
    Q_EMIT remover(id);
}

bool RecuperadoLinhasTable::viewportEvent(QEvent* event) {
    const auto removerAt = [this](const QPoint& at) {
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid()) return -1;
        return m_delegate->removerRect(m_list->visualRect(index), index.row()).contains(at) ? index.row()
                                                                                            : -1;
    };
    switch (event->type()) {
        case QEvent::Resize:
            relayout();
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            m_pressedRow = removerAt(mouse->position().toPoint());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const int pressed = std::exchange(m_pressedRow, -1);
            if (pressed < 0 || removerAt(mouse->position().toPoint()) != pressed) return false;
            removerRow(pressed);
            return true;
        }
        case QEvent::MouseMove: {
            const int hover = removerAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (hover != m_hoverRow) {
                m_hoverRow = hover;
                m_list->viewport()->update();
            }
            return false;
        }
        case QEvent::Leave:
            if (m_hoverRow >= 0) {
                m_hoverRow = -1;
                m_list->viewport()->update();
            }
            return false;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            const QPoint at = help->pos();
            const QModelIndex index = m_list->indexAt(at);
            QString tip;
            if (index.isValid()) {
                const QRect row = m_list->visualRect(index);
                if (m_delegate->removerRect(row, index.row()).contains(at))
                    tip = QStringLiteral("Remover");
                else
                    tip = m_delegate->nomeToolTip(row, index.row(), at);
            }
            showPaintedToolTip(help->globalPos(), tip, m_list->viewport());
            return true;
        }
        default:
            return false;
    }
}

bool RecuperadoLinhasTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && viewportEvent(event)) return true;
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Space) &&
            key->modifiers() == Qt::NoModifier && m_list->currentIndex().isValid()) {
            removerRow(m_list->currentIndex().row());
            return true;
        }
    }
    if (watched == m_list) chooseFirstRowOnFocus(m_list, event);
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
