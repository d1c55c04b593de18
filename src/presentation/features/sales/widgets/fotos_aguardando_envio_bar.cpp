/*
 * Shows a strip whose text and button mirror two values of the sales controller: how many photos
 * wait and whether a resend is running. The controller's change signal leads back to render(),
 * which reads both afresh, so the strip keeps no count of its own. A click starts the controller's
 * resend task and leaves the labels to that signal.
 */
#include "presentation/features/sales/widgets/fotos_aguardando_envio_bar.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vk {

FotosAguardandoEnvioBar::FotosAguardandoEnvioBar(SalesController& sales, QWidget* parent)
    : QFrame(parent), m_sales(&sales) {
    setObjectName(QStringLiteral("fotosAguardandoEnvio"));
    setStyleSheet(
        QStringLiteral("#fotosAguardandoEnvio { background: #FFF3E0; border: 1px solid #FFB74D;"
                       " border-radius: 8px; } #fotosAguardandoEnvio QLabel { color: #5D4037; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    m_texto = new QLabel(this);
    m_texto->setWordWrap(true);
    row->addWidget(m_texto, 1);
    m_tentar = new QPushButton(QStringLiteral("Tentar de novo"), this);
    m_tentar->setObjectName(QStringLiteral("fotosTentarDeNovo"));
    row->addWidget(m_tentar);
    connect(m_tentar, &QPushButton::clicked, this, [this] {
        // m_sales is a QPointer: it turns null if the controller is destroyed first, and the click
        // then does nothing.
        if (m_sales) spawn(this, m_sales->tentarEnviarFotosDeNovo());
    });
    connect(&sales, &SalesController::fotosAguardandoEnvioChanged, this, &FotosAguardandoEnvioBar::render);
    render();
    // The first render() shows the count the controller already holds; a change this refresh finds
    // comes through the signal.
    spawn(this, sales.atualizarFotosAguardandoEnvio());
}

QString FotosAguardandoEnvioBar::textoPara(int fotos) {
    if (fotos == 1) return QStringLiteral("1 foto de item aguardando envio ao servidor.");
    return QString::number(fotos) + QStringLiteral(" fotos de itens aguardando envio ao servidor.");
}

void FotosAguardandoEnvioBar::render() {
    const int fotos = m_sales ? m_sales->fotosAguardandoEnvio() : 0;
    const bool enviando = m_sales && m_sales->enviandoFotosDeNovo();
    setVisible(fotos > 0);
    m_texto->setText(textoPara(fotos));
    m_tentar->setEnabled(!enviando);
    m_tentar->setText(enviando ? QStringLiteral("Enviando...") : QStringLiteral("Tentar de novo"));
}

}  // namespace vk
