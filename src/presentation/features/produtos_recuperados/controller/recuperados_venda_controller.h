#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/produtos_recuperados/state/recuperados_venda_state.h"
#include "utils/coupon_shared.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class CupomService;
class ProdutosRecuperadosController;

// The store's tabs, in the order they show.
enum class RecuperadosTabKind { venda, historico, catalogo };

struct RecuperadosTabDef {
    RecuperadosTabKind kind = RecuperadosTabKind::venda;
    QString label;
    bool operator==(const RecuperadosTabDef&) const = default;
};

// "Venda", "Movimentações" and "Catálogo", each only with its right.
QList<RecuperadosTabDef> resolveVisibleTabs(const std::optional<UserAccount>& user);
// The operator printed on a receipt: the full name trimmed, else the login trimmed, else the login.
QString resolveOperatorName(const std::optional<UserAccount>& user);
// "R$ 4,00/kg" for a product sold by kg; the bare price for any other unit.
QString formatPrecoProduto(const ProdutoRecuperado& produto);

// The sale tab's logic: loads and searches the products, keeps the cart (saved after each
// change and restored once after the first load) and sends the sale. One attempt key belongs
// to the cart as it stands: a retry of an unchanged cart sends the same key, so the server never
// sells it twice; any change of lines or client, a sale and a cancelled operation renew it.
class RecuperadosVendaController : public StateController<RecuperadosVendaState> {
    Q_OBJECT
  public:
    static constexpr int kBuscaDebounceMs = 350;

    struct Services {
        ProdutosRecuperadosController* produtos = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // A fresh attempt key (a UUID unless given).
        std::function<QString()> newAttemptKey;
        // The shared receipt service unless given.
        const CupomService* cupom = nullptr;
    };

    explicit RecuperadosVendaController(Services services, QObject* parent = nullptr);
    ~RecuperadosVendaController() override;

    // The first load, then the restore of the stored cart.
    OwnedTask<void> inicializar();
    OwnedTask<void> carregarProdutos(bool busca = false);
    // The search text changed: one server search 350 ms after the last change.
    void filtrarLocal(const QString& texto);
    OwnedTask<void> restaurarCarrinho();
    // Saves the cart, not awaited; nothing until the restore has run, so a store closed early
    // never overwrites the stored cart with an empty one.
    void persistirCarrinho();

    // A line from the add-item dialog: numbered "linha-N" and appended (never merged).
    // False without the right to assemble sales (the message goes out).
    bool adicionarLinha(const RecuperadoVendaLinha& linha);
    void removerLinha(const QString& id);
    // A chosen client: the id read as a whole number (none when it is not one).
    void selecionarCliente(const std::optional<QString>& id, const QString& nome);
    void limparCliente();
    // Empties the cart and the client and removes the stored cart (after the user confirmed).
    void cancelarOperacao();
    // Checks, sends and, on a recorded sale, clears the cart and offers the receipt.
    OwnedTask<void> finalizarVenda();

    double totalCarrinho() const;
    // Kilograms only: counted pieces, resale units and litres are not weight.
    double pesoTotalCarrinho() const;
    bool exigeCliente() const;
    bool canVenda() const;
    bool canVendaRegistrar() const;
    bool canVendaImprimir() const;
    QString attemptKey() const { return m_attemptKey; }
    bool restoreRan() const { return m_restoreRan; }

    // The receipt of a sale just made, for the offer's choice.
    CouponData cupomDaVenda(const RecuperadoCupomOferta& oferta) const;
    OwnedTask<void> imprimirCupomRecuperado(CouponData cupom) const;

    // The text of a lost sale answer.
    static QString semRespostaMensagem();

  Q_SIGNALS:
    // A message for the snack bar; green when sucesso.
    void mensagem(const QString& texto, bool sucesso);
    // A sale was recorded with a number above 0 and the user may print: offer its receipt.
    void cupomOferecido(const vk::RecuperadoCupomOferta& oferta);

  private:
    void renovarChave();
    std::optional<UserAccount> user() const;

    Services m_services;
    RequestTicket m_loads;
    Clock::TimerId m_debounce = 0;
    QString m_attemptKey;
    bool m_restoreRan = false;
};

}  // namespace vk
