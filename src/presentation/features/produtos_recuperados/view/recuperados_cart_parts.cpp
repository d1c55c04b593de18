#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"

#include "core/formatting/br_format.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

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

namespace recuperados_cart_detail {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setRecuperadoMutedText(label);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setEnabled(false);
    return line;
}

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
    m_cliente->setMinimumWidth(60);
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
    : QWidget(parent), m_fetch(std::move(imageFetch)) {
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

    m_header = new QWidget(this);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(8, 4, 8, 4);
    const QList<QPair<QString, int>> cols = {{QStringLiteral("Produto"), 4},
                                             {QStringLiteral("Qtd/Peso"), 2},
                                             {QStringLiteral("Preço"), 2},
                                             {QStringLiteral("Total"), 2}};
    for (const auto& [text, stretch] : cols) head->addWidget(d::caption(text, m_header), stretch);
    head->addSpacing(32);
    column->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHost = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    scroll->setWidget(m_rowsHost);
    m_scroll = scroll;
    column->addWidget(scroll, 1);
    setLinhas({});
}

QString RecuperadoLinhasTable::quantidadeTexto(const RecuperadoVendaLinha& linha) {
    namespace r = recuperado_item;
    if (isPorKg(linha.produto)) return r::fixed(linha.pesoOrigem, 3) + QStringLiteral(" kg");
    if (vendaUnidadeOrigemPorContagem(linha.produto))
        return r::countText(linha.quantidade) + QStringLiteral(" peça(s)");
    return r::fixed(linha.quantidade, 0) + QStringLiteral(" un • ") + linha.labelAbateEstoque();
}

QString RecuperadoLinhasTable::precoTexto(const RecuperadoVendaLinha& linha) {
    const QString preco = fmt::money(linha.precoUnitario);
    return isPorKg(linha.produto) ? preco + QStringLiteral("/kg") : preco;
}

void RecuperadoLinhasTable::setLinhas(const QList<RecuperadoVendaLinha>& linhas) {
    namespace d = recuperados_cart_detail;
    // Hidden at once: until it is deleted an old row would still be laid out and painted.
    clearLayout(m_rowsLayout, ClearedWidgets::hideThenDelete, 1);
    m_rowCount = static_cast<int>(linhas.size());
    m_vazio->setVisible(linhas.isEmpty());
    m_header->setVisible(!linhas.isEmpty());
    m_scroll->setVisible(!linhas.isEmpty());
    int at = 0;
    for (const RecuperadoVendaLinha& linha : linhas) {
        if (at > 0) m_rowsLayout->insertWidget(at++, d::divider(m_rowsHost));
        auto* row = new QWidget(m_rowsHost);
        row->setObjectName(QStringLiteral("linha:") + linha.id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 6, 8, 6);
        auto* produto = new QWidget(row);
        auto* produtoRow = new QHBoxLayout(produto);
        produtoRow->setContentsMargins(0, 0, 0, 0);
        produtoRow->addWidget(new ProdutoThumb(linha.produto, 32, m_fetch, produto));
        auto* nome = new QLabel(linha.produto.nome, produto);
        nome->setWordWrap(true);
        nome->setMaximumHeight(nome->fontMetrics().lineSpacing() * 2 + 2);
        produtoRow->addWidget(nome, 1);
        layout->addWidget(produto, 4);
        auto* qtd = new QLabel(quantidadeTexto(linha), row);
        qtd->setWordWrap(true);
        layout->addWidget(qtd, 2);
        auto* preco = new QLabel(precoTexto(linha), row);
        preco->setWordWrap(true);
        layout->addWidget(preco, 2);
        auto* total = new QLabel(fmt::money(linha.total()), row);
        QFont bold = total->font();
        bold.setBold(true);
        total->setFont(bold);
        layout->addWidget(total, 2);
        auto* remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("remover:") + linha.id);
        remove->setFlat(true);
        setButtonAppIcon(remove, AppIcon::deleteOutline, QStringLiteral("Remover"), 18);
        const QString id = linha.id;
        connect(remove, &QPushButton::clicked, this, [this, id] { Q_EMIT remover(id); });
        layout->addWidget(remove);
        m_rowsLayout->insertWidget(at++, row);
    }
}

QPushButton* RecuperadoLinhasTable::removerButton(const QString& id) const {
    return m_rowsHost->findChild<QPushButton*>(QStringLiteral("remover:") + id);
}

}  // namespace vk
