#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "presentation/features/produtos_recuperados/state/movimentacoes_state.h"
#include "utils/coupon_shared.h"

#include <qcoro/qcorotask.h>

namespace vk {

class CupomService;
class ProdutosRecuperadosController;

// What the history tab does: loading the sales (the newest load wins), the detail of one sale,
// its cancellation (one request per sale at a time, then a reload) and the printing of its
// receipt. The messages for the user go out through `mensagem`.
class MovimentacoesController : public StateController<MovimentacoesState> {
    Q_OBJECT
  public:
    MovimentacoesController(ProdutosRecuperadosController& produtos, const CupomService* cupom,
                            bool podeCancelar, bool podeImprimir, QObject* parent = nullptr);

    bool podeCancelar() const { return m_podeCancelar; }
    bool podeImprimir() const { return m_podeImprimir; }
    // Whether this sale offers "Cancelar operação".
    bool cancelavel(const RecuperadoVenda& venda) const;

    void carregar();
    // The sale's detail; none when the server does not know it, a failure (with its sentence)
    // when it could not be asked.
    OwnedTask<ReadResult<std::optional<RecuperadoVenda>>> detalhe(qint64 vendaId);
    // The cancellation itself, after the user confirmed.
    void cancelar(qint64 vendaId);
    void imprimir(const RecuperadoVenda& venda);
    static CouponData cupomDaVenda(const RecuperadoVenda& venda);

    // "—" when missing or blank; an ISO date-time as local "dd/MM/yyyy HH:mm"; anything else as
    // it came.
    static QString formatarData(const std::optional<QString>& texto);

  Q_SIGNALS:
    void mensagem(QString texto, bool sucesso);

  private:
    ProdutosRecuperadosController& m_produtos;
    const CupomService* m_cupom = nullptr;
    bool m_podeCancelar = false;
    bool m_podeImprimir = false;
    RequestTicket m_carga;
};

}  // namespace vk
