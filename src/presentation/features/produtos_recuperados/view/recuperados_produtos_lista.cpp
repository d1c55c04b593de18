#include "presentation/features/produtos_recuperados/view/recuperados_produtos_lista.h"

#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace recuperados_produtos_lista_detail {

// A product row that opens the add-item dialog when pressed.
class ProdutoRow : public QFrame {
  public:
    ProdutoRow(std::function<void()> open, QWidget* parent) : QFrame(parent), m_open(std::move(open)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_open();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            m_open();
            return;
        }
        QFrame::keyPressEvent(event);
    }

  private:
    std::function<void()> m_open;
};

}  // namespace recuperados_produtos_lista_detail

RecuperadoProdutosLista::RecuperadoProdutosLista(ProdutoThumb::Fetch imageFetch, QWidget* parent)
    : QWidget(parent), m_fetch(std::move(imageFetch)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_host = new QWidget(scroll);
    m_layout = new QVBoxLayout(m_host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    scroll->setWidget(m_host);
    column->addWidget(scroll, 1);
}

QWidget* RecuperadoProdutosLista::produtoRow(qint64 id) const {
    return m_host->findChild<QWidget*>(QStringLiteral("produto:") + QString::number(id));
}

void RecuperadoProdutosLista::setProdutos(const QList<ProdutoRecuperado>& produtos) {
    namespace d = recuperados_produtos_lista_detail;
    clearLayout(m_layout, ClearedWidgets::deleteLater, 1);
    m_rowCount = static_cast<int>(produtos.size());
    int at = 0;
    for (const ProdutoRecuperado& produto : produtos) {
        if (at > 0) {
            auto* line = new QFrame(m_host);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setEnabled(false);
            m_layout->insertWidget(at++, line);
        }
        auto* entry = new d::ProdutoRow([this, produto] { Q_EMIT abrir(produto); }, m_host);
        entry->setObjectName(QStringLiteral("produto:") + QString::number(produto.id));
        auto* layout = new QHBoxLayout(entry);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->addWidget(new ProdutoThumb(produto, 40, m_fetch, entry));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* nome = new QLabel(produto.nome, entry);
        QFont bold = nome->font();
        bold.setBold(true);
        nome->setFont(bold);
        nome->setWordWrap(true);
        texts->addWidget(nome);
        const QString origem = produto.materialOrigemNome.value_or(QString()).trimmed();
        auto* sub = new QLabel(formatPrecoProduto(produto) + QStringLiteral("\nOrigem: ") +
                                   (origem.isEmpty() ? QStringLiteral("-") : origem),
                               entry);
        setRecuperadoMutedText(sub);
        texts->addWidget(sub);
        layout->addLayout(texts, 1);
        auto* add = new QToolButton(entry);
        add->setObjectName(QStringLiteral("adicionar"));
        setButtonAppIcon(add, AppIcon::addCircle, QStringLiteral("Adicionar"), 22);
        connect(add, &QToolButton::clicked, this, [this, produto] { Q_EMIT abrir(produto); });
        layout->addWidget(add);
        m_layout->insertWidget(at++, entry);
    }
}

}  // namespace vk
