#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"

#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"
#include "presentation/widgets/app_icon.h"

#include <QCursor>
#include <QFrame>
#include <QGridLayout>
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

// A line's parts: 8 px by 6 px of margin, the columns shared 4, 2, 2, 2 as the header's, the
// bin's square last, 6 px between them; one divider of 3 px (a 1 px line) above every line but
// the first.
constexpr int kMarginX = 8;
constexpr int kMarginY = 6;
constexpr int kGap = 6;
constexpr int kThumb = 32;
constexpr int kDivider = 3;

struct LinhaBoxes {
    QRect content;
    QRect thumb;
    QRect nome;
    QRect qtd;
    QRect preco;
    QRect total;
};

LinhaBoxes boxesOf(const QRect& row, int removerWidth) {
    LinhaBoxes b;
    b.content = row.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    const int free = std::max(0, b.content.width() - removerWidth - 4 * kGap);
    const int small = free / 5;
    const int produto = free - 3 * small;
    int x = b.content.left();
    const auto take = [&](int width) {
        const QRect box(x, b.content.top(), width, b.content.height());
        x += width + kGap;
        return box;
    };
    const QRect produtoBox = take(produto);
    b.thumb = QRect(produtoBox.left(), produtoBox.top() + (produtoBox.height() - kThumb) / 2, kThumb, kThumb);
    b.nome = produtoBox.adjusted(kThumb + kGap, 0, 0, 0);
    b.qtd = take(small);
    b.preco = take(small);
    b.total = take(small);
    return b;
}

QFont boldOf(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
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

    QSize removerSize() const {
        m_bin->ensurePolished();
        return m_bin->sizeHint();
    }

    // The bin's box in a line's rectangle (its divider included).
    QRect removerRect(const QRect& item, int row) const {
        const QSize size = removerSize();
        const QRect content =
            item.adjusted(kMarginX, kMarginY + (row > 0 ? kDivider : 0), -kMarginX, -kMarginY);
        return {content.right() - size.width() + 1, content.top() + (content.height() - size.height()) / 2,
                size.width(), size.height()};
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RecuperadoVendaLinha* linha = m_linha(index.row());
        if (!linha) return {};
        const int width = m_view->viewport()->width();
        const QSize bin = removerSize();
        const LinhaBoxes b = boxesOf(QRect(0, 0, width, 100), bin.width());
        const int content = std::max(contentHeight(*linha, b, font()), bin.height());
        return {1, content + 2 * kMarginY + (index.row() > 0 ? kDivider : 0)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RecuperadoVendaLinha* linha = m_linha(index.row());
        if (!linha) return;
        // The row's own widget's palette, not the view's (the theme's sheet restyles item views).
        const QPalette& pal = m_view->parentWidget()->palette();
        const QFont base = font();
        const QFontMetrics metrics(base);
        m_text->ensurePolished();
        const QColor ink = m_text->palette().color(QPalette::WindowText);
        QRect row = option.rect;
        p->save();
        if (index.row() > 0) {
            p->fillRect(QRect(row.left(), row.top() + 1, row.width(), 1),
                        pal.color(QPalette::Disabled, QPalette::WindowText));
            row.setTop(row.top() + kDivider);
        }
        const LinhaBoxes b = boxesOf(row, removerSize().width());
        m_thumbs->paint(p, b.thumb.topLeft(), linha->produto, pal);
        p->setFont(base);
        p->setPen(ink);
        drawPaintedLines(p, b.nome, paintedWrappedLines(linha->produto.nome, base, b.nome.width(), 2),
                         metrics);
        drawPaintedLines(
            p, b.qtd,
            paintedWrappedLines(RecuperadoLinhasTable::quantidadeTexto(*linha), base, b.qtd.width(), 0),
            metrics);
        drawPaintedLines(
            p, b.preco,
            paintedWrappedLines(RecuperadoLinhasTable::precoTexto(*linha), base, b.preco.width(), 0),
            metrics);
        const QFont bold = boldOf(base);
        const QFontMetrics boldMetrics(bold);
        p->setFont(bold);
        p->drawText(b.total, Qt::AlignLeft | Qt::AlignVCenter,
                    boldMetrics.elidedText(fmt::money(linha->total()), Qt::ElideRight, b.total.width()));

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
        const LinhaBoxes b = boxesOf(item.adjusted(0, row > 0 ? kDivider : 0, 0, 0), removerSize().width());
        if (!b.nome.contains(at)) return {};
        bool elided = false;
        paintedWrappedLines(linha->produto.nome, font(), b.nome.width(), 2, &elided);
        return elided ? linha->produto.nome : QString();
    }

  private:
    static int contentHeight(const RecuperadoVendaLinha& linha, const LinhaBoxes& b, const QFont& font) {
        const QFontMetrics metrics(font);
        int height = kThumb;
        height = std::max(
            height,
            paintedLinesHeight(paintedWrappedLines(linha.produto.nome, font, b.nome.width(), 2), metrics));
        height = std::max(
            height, paintedLinesHeight(paintedWrappedLines(RecuperadoLinhasTable::quantidadeTexto(linha),
                                                           font, b.qtd.width(), 0),
                                       metrics));
        height =
            std::max(height, paintedLinesHeight(paintedWrappedLines(RecuperadoLinhasTable::precoTexto(linha),
                                                                    font, b.preco.width(), 0),
                                                metrics));
        return std::max(height, QFontMetrics(boldOf(font)).height());
    }

    QFont font() const {
        m_text->ensurePolished();
        return m_text->font();
    }

    LinhaAt m_linha;
    ProdutoThumbImages* m_thumbs;
    QPushButton* m_bin;
    QLabel* m_text;
    QListView* m_view;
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

RecuperadoResumoPanel::RecuperadoResumoPanel(QWidget* parent) : QWidget(parent) {
    namespace d = recuperados_cart_detail;
    setObjectName(QStringLiteral("recuperadoResumoPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(16);
    const QStringList heads = {QStringLiteral("Cliente"), QStringLiteral("Itens"), QStringLiteral("Peso"),
                               QStringLiteral("Total")};
    QList<QLabel**> values = {&m_cliente, &m_itens, &m_peso, &m_total};
    for (int i = 0; i < heads.size(); ++i) {
        grid->addWidget(d::caption(heads[i], this), 0, i);
        auto* value = new QLabel(this);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        *values[i] = value;
        grid->addWidget(value, 1, i);
    }
    // A long name gives up its room to the figures, but never below "Não selecionado", the
    // text it shows until a client is chosen.
    m_cliente->ensurePolished();
    m_cliente->setMinimumWidth(
        std::max(60, m_cliente->fontMetrics().horizontalAdvance(QStringLiteral("Não selecionado")) + 2));
    m_cliente->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
}

void RecuperadoResumoPanel::setValues(double total, int itens, double peso, const QString& cliente) {
    m_cliente->setText(cliente);
    m_cliente->setToolTip(cliente);
    m_itens->setText(QString::number(itens));
    m_peso->setText(formatRecuperadoPesoKg(peso));
    m_total->setText(fmt::money(total));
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

    m_header = new QWidget(this);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(d::kMarginX, 4, d::kMarginX, 4);
    head->setSpacing(d::kGap);
    const QList<QPair<QString, int>> cols = {{QStringLiteral("Produto"), 4},
                                             {QStringLiteral("Qtd/Peso"), 2},
                                             {QStringLiteral("Preço"), 2},
                                             {QStringLiteral("Total"), 2}};
    for (const auto& [text, stretch] : cols) {
        QLabel* caption = d::caption(text, m_header);
        // Columns share the width by their stretch alone, as the painted lines do.
        caption->setMinimumWidth(0);
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        head->addWidget(caption, stretch);
    }
    head->addSpacing(m_binProbe->sizeHint().width());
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
    if (current >= 0 && !linhas.isEmpty())
        m_list->setCurrentIndex(m_model->index(std::min(current, static_cast<int>(linhas.size()) - 1), 0));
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
