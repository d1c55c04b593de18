#include "presentation/features/caixa/widgets/caixa_recebimentos_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

CaixaRecebimentosTab::CaixaRecebimentosTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("caixaRecebimentosTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(QStringLiteral("Recebimentos"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch(1);
}

}  // namespace vk
