/*
 * Drives the sales history: it loads the list, reads single sales, cancels them and prints their
 * receipts. Data comes from the products controller, and the outcome goes into the observable
 * state, out through the mensagem signal, or back to the caller for a single sale. Loads are
 * numbered so that an older reply cannot overwrite a newer one, and a successful cancellation
 * starts a new load to show the changed sale.
 */
#include "presentation/features/produtos_recuperados/controller/movimentacoes_controller.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/state/load_state.h"
#include "services/cupom/cupom_service.h"
#include "utils/user_facing_error.h"

#include <QDateTime>

#include <memory>

namespace vk {

MovimentacoesController::MovimentacoesController(ProdutosRecuperadosController& produtos,
                                                 const CupomService* cupom, bool podeCancelar,
                                                 bool podeImprimir, QObject* parent)
    : StateController<MovimentacoesState>(MovimentacoesState{}, parent),
      m_produtos(produtos),
      m_cupom(cupom),
      m_podeCancelar(podeCancelar),
      m_podeImprimir(podeImprimir) {}

// The sale's own status is checked only here; cancelar() receives just an id and tests the
// permission and the requests under way.
bool MovimentacoesController::cancelavel(const RecuperadoVenda& venda) const {
    return m_podeCancelar && !venda.cancelada;
}

QString MovimentacoesController::formatarData(const std::optional<QString>& texto) {
    const QString t = texto.value_or(QString()).trimmed();
    if (t.isEmpty()) return QStringLiteral("—");
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    // A text that fits neither ISO form is returned trimmed rather than hidden. One that parses is
    // moved to local time, so 14:30Z reads 11:30 on a machine at UTC-3.
    if (!when.isValid()) when = QDateTime::fromString(t, Qt::ISODate);
    if (!when.isValid()) return t;
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void MovimentacoesController::carregar() {
    // Each load takes a new ticket. If load 1 answers after load 2 has started, its reply is
    // dropped and carregando stays true until load 2 ends.
    const auto ticket = m_carga.next();
    update([](MovimentacoesState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    spawn(
        this, m_produtos.fetchVendas(),
        [this, ticket](ReadResult<QList<RecuperadoVenda>> vendas) {
            if (!m_carga.isLatest(ticket)) return;
            update([&](MovimentacoesState& s) {
                s.carregando = false;
                // A history that could not be read is no empty history: the sales shown stay.
                if (vendas)
                    s.vendas = std::move(vendas).value();
                else
                    s.erro = loadFailedMessage(QStringLiteral("as movimentações"));
            });
        },
        [this, ticket](std::exception_ptr error) {
            // An outdated load must not show its error over the newer one either.
            if (!m_carga.isLatest(ticket)) return;
            const QString texto = userFacingError(error);
            update([&](MovimentacoesState& s) {
                s.carregando = false;
                s.erro = texto;
            });
        });
}

// Failures that the products controller returns pass through unchanged; only a thrown error is
// replaced by the general sentence below.
OwnedTask<ReadResult<std::optional<RecuperadoVenda>>> MovimentacoesController::detalhe(qint64 vendaId) {
    try {
        co_return co_await m_produtos.fetchVendaDetalhe(vendaId);
    } catch (...) {
    }
    // Whatever went wrong, the tab's wait ends with a sentence, never with a sale left unread.
    co_return ReadFailure{readFailedMessage(QStringLiteral("a venda"))};
}

void MovimentacoesController::cancelar(qint64 vendaId) {
    if (!m_podeCancelar || state().cancelando.contains(vendaId)) return;
    // The id is marked before the request starts, so a repeated call for the same sale returns at
    // the guard above while other sales can still be cancelled in parallel.
    update([&](MovimentacoesState& s) { s.cancelando.insert(vendaId); });
    const QString id = QString::number(vendaId);
    // Shared ending for success, refusal and exception. It frees the id first in every case, so a
    // failed cancellation can be tried again, and it captures by value because it runs after
    // cancelar() has returned.
    const auto terminar = [this, vendaId, id](bool ok) {
        update([&](MovimentacoesState& s) { s.cancelando.remove(vendaId); });
        if (ok) {
            Q_EMIT mensagem(
                QStringLiteral("Operação #") + id + QStringLiteral(" cancelada. Estoque restituído."), true);
            carregar();
        } else {
            Q_EMIT mensagem(QStringLiteral("Falha ao cancelar operação #") + id + QStringLiteral("."), false);
        }
    };
    spawn(this, m_produtos.cancelarVenda(vendaId), terminar,
          [terminar](std::exception_ptr) { terminar(false); });
}

CouponData MovimentacoesController::cupomDaVenda(const RecuperadoVenda& venda) {
    return buildRecuperadoCouponDataFromVenda([](double v) { return fmt::money(v); }, venda);
}

void MovimentacoesController::imprimir(const RecuperadoVenda& venda) {
    if (!m_podeImprimir) return;
    const QString id = QString::number(venda.id);
    CupomRequest request;
    CouponData cupom = cupomDaVenda(venda);
    // The number is copied before the next line moves the coupon away.
    request.orderNumber = cupom.orderNumber;
    request.data = std::move(cupom);
    request.documentType = CupomDocumentoTipo::venda;
    // The service lives as long as the program, or is made for this one print.
    auto proprio = m_cupom ? nullptr : std::make_shared<CupomService>();
    const CupomService* service = m_cupom ? m_cupom : proprio.get();
    // The lambda captures nothing and takes all it needs as parameters, which live in the
    // coroutine frame. A service made for this print thus stays alive through keep until the print
    // ends; captures would die with the lambda object.
    const auto imprimir = [](std::shared_ptr<CupomService> keep, const CupomService* s,
                             CupomRequest r) -> QCoro::Task<void> {
        Q_UNUSED(keep);
        co_await s->imprimir(std::move(r));
    };
    spawn(
        this, imprimir(proprio, service, std::move(request)),
        [this, id] {
            Q_EMIT mensagem(
                QStringLiteral("Cupom da venda #") + id + QStringLiteral(" enviado para impressão."), true);
        },
        [this](std::exception_ptr error) {
            Q_EMIT mensagem(userFacingError(error, QStringLiteral("Nao foi possivel imprimir o cupom.")),
                            false);
        });
}

}  // namespace vk
