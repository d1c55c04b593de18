/*
 * Builds the sheet's header, panel area and list once, then refills them each time mostrar is
 * called. Outside code gets an instance through abrir, which hands the content to a BottomSheet
 * and ties the close button to that sheet's dismissal. Card actions and retry requests from the
 * inner widgets are passed on as this widget's own signals; nothing here acts on them.
 */
#include "presentation/features/employees/widgets/ponto_registros_sheet.h"

#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

BottomSheet* PontoRegistrosSheet::folha() const {
    // Null until abrir has stored the sheet, and null again once the sheet is destroyed, since the
    // field is a QPointer.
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
        // With no sheet opened, the content has no parent to delete it, so it is freed here.
        delete conteudo;
        return nullptr;
    }
    conteudo->m_folha = folha;
    // Connected here and not in the constructor because the sheet to dismiss exists only after
    // open has returned.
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

    m_lista = new PontoRegistrosList;
    m_lista->setObjectName(QStringLiteral("pontoRegistrosSheetLista"));
    m_carga = new LoadStateView(m_lista, this);
    m_carga->setObjectName(QStringLiteral("pontoRegistrosSheetCarga"));
    m_carga->setEmptyText(QStringLiteral("Nenhum registro no periodo selecionado."));
    // The label is looked up by the name the load view gives it and then renamed, so a later
    // search for the old name would not find it.
    m_vazio = m_carga->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
    m_vazio->setObjectName(QStringLiteral("pontoRegistrosSheetVazio"));
    col->addWidget(m_carga, 1);
    connect(m_lista, &PontoRegistrosList::acaoPedida, this, &PontoRegistrosSheet::acaoPedida);
    connect(m_carga, &LoadStateView::retryRequested, this, &PontoRegistrosSheet::recarregarPedido);
}

// Each call needs newly made panels: the ones from the previous call are scheduled for deletion,
// so passing the same widget again would show it only until the event loop deletes it.
void PontoRegistrosSheet::mostrar(const QString& periodo, std::optional<int> total, QWidget* painelRh,
                                  QWidget* duplicatas, std::vector<ponto_lista::LinhaRegistro> linhas,
                                  const LoadState& carga) {
    m_titulo->setText(QStringLiteral("Registros (") + periodo + QLatin1Char(')'));
    // A total of 0 reads "0 registro(s)", while no total leaves the label blank.
    m_contagem->setText(total ? QString::number(*total) + QStringLiteral(" registro(s)") : QString());
    // deleteLater waits for the event loop, so the old panels are hidden first; otherwise they
    // would stand beside the new ones until then. A panel already destroyed elsewhere reads as
    // null and is skipped.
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
        // Changing a widget's parent hides it, hence the show after it joins the layout. HR's
        // panel is added first and so stands above the duplicates.
        w->setParent(this);
        m_paineis->addWidget(w);
        w->show();
    }
    m_lista->setLinhas(std::move(linhas));
    m_carga->setState(carga);
    // The panels come after the list was made: Tab meets them where they stand, above it.
    chainTabsInReadingOrder(this);
}

}  // namespace vk
