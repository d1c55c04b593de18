#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/supplies/state/itens_tab_state.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SuppliesController;

// "Itens em estoque": every stock-controlled supply item with a positive balance, the balance
// summed here from all the server's movements (not read from its balance endpoints).
class ItensTabController : public StateController<ItensTabState> {
    Q_OBJECT
  public:
    struct Services {
        SuppliesController* supplies = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
    };

    // One listed item, with what its row and its details show.
    struct Linha {
        JsonObject item;
        qint64 id = 0;
        QString nome;
        QString categoriaNome;  // empty without a category
        QString icone;          // Material name
        QString unidade;        // "KG", "un", ...
        ItemStockResumo resumo;
        QString valor;  // "2,50 KG"
    };

    struct Detalhes {
        QString titulo;
        QString categoria;  // "Categoria: ..." or "Categoria não informada"
        QString saldo;      // "Saldo disponível: ..."
        std::optional<QString> registrado;
        std::optional<QString> retirado;
    };

    explicit ItensTabController(Services services, QObject* parent = nullptr);

    // Categories, the stock-controlled items, every movement (summed) and the employees, one
    // after the other. Only the newest load's answers are kept.
    OwnedTask<void> load();
    // Reads the employees again when the last read failed; the sentence to show when they still
    // cannot be read (no withdrawal opens on an empty picker then).
    OwnedTask<std::optional<QString>> garantirFuncionarios();

    static QHash<qint64, ItemStockResumo> atualizarResumoEstoque(const QList<JsonObject>& movimentos);
    static QString iconForCategory(const QString& categoriaNome);
    // "controla_estoque" the boolean true or the integer 1 (the text "true" does not count).
    static bool controlaEstoque(const JsonObject& item);
    // The "nome" of the first category whose "id" is the item's "categoria_id" as a value (the
    // integer 3 is not the text "3").
    static QString categoriaNome(const JsonObject& item, const QList<JsonObject>& categorias);
    // The items with an integer id and a balance above 0, in the server's order.
    static QList<Linha> linhasVisiveis(const ItensTabState& state);
    QList<Linha> linhasVisiveis() const { return linhasVisiveis(state()); }
    static Detalhes detalhes(const Linha& linha);

    bool canManage() const;
    const Services& services() const { return m_services; }

  private:
    Services m_services;
    RequestTicket m_loads;
};

// The withdrawal dialog of one item: its variations and the server's balance for the chosen
// one, the kind, the employee for protective equipment, and one post per press.
class RetirarItemController : public StateController<RetirarItemState> {
    Q_OBJECT
  public:
    struct Services {
        SuppliesController* supplies = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // Reloads the items tab after a withdrawal went through (the dialog closes after it).
        std::function<QCoro::Task<void>()> recarregar;
    };

    enum class Resultado {
        nada,
        semPermissao,
        ocupado,
        semFuncionario,
        saldoInsuficiente,
        saldoDesconhecido,  // the balance could not be read
        registrada,
        falhou
    };

    RetirarItemController(Services services, const JsonObject& item, const QList<JsonObject>& funcionarios,
                          QObject* parent = nullptr);

    // The variations (the first one chosen) and then its balance; the dialog shows after this.
    OwnedTask<void> abrir();

    void escolherTipo(TipoRetirada tipo);
    void escolherFuncionario(std::optional<qint64> codigo);
    // Chooses at once, then reads that variation's balance (only the newest read applies).
    OwnedTask<void> escolherVariacao(std::optional<qint64> variacaoId);
    void setQuantidade(const QString& text);
    void setObservacao(const QString& text);

    // "Retirar": the checks in order, then the post. A refusal that keeps the dialog open comes
    // as aviso(); the outcome of a post as mensagem(), and after a success the tab has reloaded
    // before this answers.
    OwnedTask<Resultado> confirmar();

    bool canManage() const;
    bool precisaFuncionario() const { return state().tipo == TipoRetirada::epi; }
    // The body "Retirar" would send now.
    JsonObject movimento() const;

    static QString tituloDialogo(const QString& itemNome) { return QStringLiteral("Retirar: ") + itemNome; }
    // A balance in the dialog's texts: two decimals with the decimal comma ("4,00", "2,50").
    static QString saldoTexto(double saldo);
    // "Saldo atual: " and the balance ("Saldo atual: 4,00").
    // What the dialog says when the item's variations could not be read.
    static QString variacoesFalhaTexto();
    static QString saldoAtualTexto(double saldo);
    // The dialog's balance line: the balance, "..." while it is read, or why it could not be.
    static QString saldoAtualTexto(const RetirarItemState& s);

  Q_SIGNALS:
    void aviso(const QString& text);
    void mensagem(const QString& text);

  private:
    void aplicarSaldo(const ReadResult<double>& saldo);

    Services m_services;
    RequestTicket m_saldos;
};

}  // namespace vk
