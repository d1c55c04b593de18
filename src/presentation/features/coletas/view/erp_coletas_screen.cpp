/*
 * Wraps the under-development page in a margin-free layout and starts the controller's first
 * reload.
 */
#include "presentation/features/coletas/view/erp_coletas_screen.h"

#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vk {

ErpColetasScreen::ErpColetasScreen(CompanyApiOptions api, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("erpColetas"));
    m_controller = new ErpColetasController(std::move(api), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ColetasEmDesenvolvimentoScreen(QStringLiteral("Coletas registradas"), {}, this));
    // The zero timer puts the reload off until the event loop runs, after construction; with the
    // controller as context, it is dropped if the controller dies first.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->reload(); });
}

}  // namespace vk
