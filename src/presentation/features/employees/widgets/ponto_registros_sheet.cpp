#include "presentation/features/employees/widgets/ponto_registros_sheet.h"

#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

BottomSheet* PontoRegistrosSheet::folha() const {
    return m_folha;
}

PontoRegistrosSheet* PontoRegistrosSheet::abrir(QWidget* anchor) {
    if (!anchor || !anchor->window()) return nullptr;
    auto* conteudo = new PontoRegistrosSheet;
    BottomSheet::Options opcoes;
    opcoes.initialFraction = kAlturaInicial;
    opcoes.minFraction = kAlturaMinima;
    opcoes.objectName = QStringLiteral("pontoRegistrosBottomSheet");
    BottomSheet* folha = BottomSheet::open(anchor, conteudo, opcoes);
    if (!folha) {
        delete conteudo;
        return nullptr;
    }
    conteudo->m_folha = folha;
    connect(conteudo->m_fechar, &QToolButton::clicked, folha, &BottomSheet::dismiss);
    return conteudo;
}

PontoRegistrosSheet::PontoRegistrosSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pontoRegistrosSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(8);
    auto* alca = new QFrame(this);
    alca->setObjectName(QStringLiteral("pontoRegistrosSheetAlca"));
    alca->setFixedSize(44, 5);
    alca->setStyleSheet(QStringLiteral("#pontoRegistrosSheetAlca { background: %1; border-radius: 2px; }")
                            .arg(palette().color(QPalette::Mid).name()));
    col->addWidget(alca, 0, Qt::AlignHCenter);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(8);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("pontoRegistrosSheetTitulo"));
    m_titulo->setProperty("vkText", QStringLiteral("titleMedium"));
    cabecalho->addWidget(m_titulo, 1);
    m_contagem = new QLabel(this);
    m_contagem->setObjectName(QStringLiteral("pontoRegistrosSheetContagem"));
    m_contagem->setProperty("vkText", QStringLiteral("labelMedium"));
    cabecalho->addWidget(m_contagem);
    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("pontoRegistrosSheetFechar"));
    setButtonAppIcon(m_fechar, AppIcon::close, QStringLiteral("Fechar"), 20);
    cabecalho->addWidget(m_fechar);
    col->addLayout(cabecalho);

    auto* divisor = new QFrame(this);
    divisor->setProperty("vkRole", QStringLiteral("divider"));
    divisor->setFrameShape(QFrame::HLine);
    col->addWidget(divisor);

    m_paineis = new QVBoxLayout;
    m_paineis->setContentsMargins(0, 0, 0, 0);
    m_paineis->setSpacing(8);
    col->addLayout(m_paineis);

    m_vazio = new QLabel(QStringLiteral("Nenhum registro no periodo selecionado."), this);
    m_vazio->setObjectName(QStringLiteral("pontoRegistrosSheetVazio"));
    m_vazio->setAlignment(Qt::AlignCenter);
    col->addWidget(m_vazio, 1);
    m_lista = new PontoRegistrosList(this);
    m_lista->setObjectName(QStringLiteral("pontoRegistrosSheetLista"));
    col->addWidget(m_lista, 1);
    connect(m_lista, &PontoRegistrosList::acaoPedida, this, &PontoRegistrosSheet::acaoPedida);
}

void PontoRegistrosSheet::mostrar(const QString& periodo, int total, QWidget* painelRh, QWidget* duplicatas,
                                  std::vector<ponto_lista::LinhaRegistro> linhas) {
    m_titulo->setText(QStringLiteral("Registros (") + periodo + QLatin1Char(')'));
    m_contagem->setText(QString::number(total) + QStringLiteral(" registro(s)"));
    for (QPointer<QWidget>* antigo : {&m_painelRh, &m_duplicatas}) {
        if (*antigo) {
            (*antigo)->hide();
            (*antigo)->deleteLater();
        }
    }
    m_painelRh = painelRh;
    m_duplicatas = duplicatas;
    for (QWidget* w : {painelRh, duplicatas}) {
        if (!w) continue;
        w->setParent(this);
        m_paineis->addWidget(w);
        w->show();
    }
    const bool vazio = linhas.empty();
    m_lista->setLinhas(std::move(linhas));
    m_vazio->setVisible(vazio);
    m_lista->setVisible(!vazio);
}

}  // namespace vk
