#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/supplies/state/historico_retiradas_state.h"

#include <QColor>
#include <QDate>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SuppliesController;
class EditarRetiradaController;
struct ResolvedTheme;

// "Histórico de Retiradas": the withdrawals ("tipo" "SAIDA") dated in the period, newest first,
// narrowed by the search, the item's category and who received them; their details, editing and
// deleting. Typing and choosing filters only recompute; loads ask the server.
class HistoricoRetiradasController : public StateController<HistoricoRetiradasState> {
    Q_OBJECT
  public:
    // Shows "Editar retirada" for the prepared controller: true saved, false cancelled, nothing
    // when it closed without an answer.
    using EditOpener = std::function<QCoro::Task<std::optional<bool>>(EditarRetiradaController* controller)>;
    // "Excluir retirada": true to delete, false or nothing to keep.
    using DeleteConfirm = std::function<QCoro::Task<std::optional<bool>>()>;

    struct Services {
        SuppliesController* supplies = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        EditOpener abrirEdicao;
        DeleteConfirm confirmarExclusao;
    };

    // What a withdrawal's row shows.
    struct Card {
        QString titulo;
        QString valor;
        QString subtitulo;
        QString icone;  // "shield" or "inventory_2"
        QString origem;
    };
    // Its details dialog, line by line.
    struct Detalhes {
        QString titulo;
        QStringList linhas;  // before the gap
        QString destaque;    // "Entregue a: ..." / "Recebido por: ..." (empty for adjustments)
        QStringList depois;  // badge, "Registrado por: ", "Obs: "
    };

    explicit HistoricoRetiradasController(Services services, QObject* parent = nullptr);

    // The three reads together; only the newest load's answers are applied.
    OwnedTask<void> load();
    OwnedTask<void> aplicarPeriodo(QDateTime inicio, QDateTime fim);
    OwnedTask<void> hoje();
    OwnedTask<void> semana();
    OwnedTask<void> mes();
    // The custom period's rows: a picked date is stored at once and applies at the next load.
    void setPeriodoInicio(const QDate& dia);
    void setPeriodoFim(const QDate& dia);

    void setBusca(const QString& text);
    void setCategoriaFiltro(std::optional<qint64> categoriaId);
    void setDestinatarioFiltro(std::optional<QString> destinatario);

    // "Editar" and "Excluir" of the details (need the right to manage supplies).
    OwnedTask<void> editarRetirada(JsonObject movimento);
    OwnedTask<void> excluirRetirada(JsonObject movimento);
    bool canManage() const;
    bool podeEditarOuExcluir() const;

    // --- Pure rules over the records ----------------------------------------------------
    static QDateTime inicioDoDia(const QDateTime& d);
    static QDateTime fimDoDia(const QDateTime& d);
    static std::optional<QDateTime> parseDataMovimentacao(const JsonObject& movimento);
    static bool noPeriodo(const JsonObject& movimento, const std::optional<QDateTime>& inicio,
                          const std::optional<QDateTime>& fim);
    static QString formatarData(const JsonObject& movimento);
    static QString periodoRetiradasLabel(const std::optional<QDateTime>& inicio,
                                         const std::optional<QDateTime>& fim);
    QString periodoRetiradasLabel() const {
        return periodoRetiradasLabel(state().periodoInicio, state().periodoFim);
    }
    static QString getTipoLabel(const QString& origem);
    static QColor getTipoColor(const ResolvedTheme& theme, const QString& origem);
    // The whole number of a member's text ("12.0" and "abc" are none).
    static std::optional<qint64> inteiro(const JsonObject& record, const char* key);
    static void rebuildCategoriaPorItem(HistoricoRetiradasState& state);
    static QList<JsonObject> retiradasFiltradas(const HistoricoRetiradasState& state);
    static QStringList destinatariosDisponiveis(const QList<JsonObject>& retiradas);
    static int countEpi(const QList<JsonObject>& retiradas);
    static int countConsumo(const QList<JsonObject>& retiradas);
    // The filtered list, counts and recipient choices after a change of the inputs.
    static void recompute(HistoricoRetiradasState& state);
    static QString categoriaDe(const HistoricoRetiradasState& state, const JsonObject& movimento);
    static Card card(const HistoricoRetiradasState& state, const JsonObject& movimento);
    static Detalhes detalhes(const HistoricoRetiradasState& state, const JsonObject& movimento);
    // "1 retirada", "2 retiradas"; empty for none.
    static QString contagemAlca(int count);

  Q_SIGNALS:
    void mensagem(const QString& text);

  private:
    void change(const std::function<void(HistoricoRetiradasState&)>& fn);

    Services m_services;
    RequestTicket m_loads;
};

// "Editar retirada": the item, variation, kind, employee, quantity and note of one withdrawal,
// sent whole again with PUT.
class EditarRetiradaController : public StateController<EditarRetiradaState> {
    Q_OBJECT
  public:
    struct Services {
        SuppliesController* supplies = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
    };
    enum class Resultado { nada, ocupado, semPermissao, semColaborador, semVariacoes, salvo, falhou };

    // Nothing when the movement has no usable id.
    static std::optional<EditarRetiradaState> inicial(const JsonObject& movimento);
    EditarRetiradaController(Services services, EditarRetiradaState inicial, QObject* parent = nullptr);

    // The stock-controlled items, the item's variations and the employees, one after the other;
    // the sentence to show when any of them could not be read (the dialog is then not opened).
    OwnedTask<std::optional<QString>> carregar();
    // Reads the item's variations. A read that fails leaves no list to pick from and says so
    // (erroVariacoes); "Salvar" refuses until lerVariacoes answers.
    OwnedTask<void> escolherItem(std::optional<qint64> itemId);
    // The chosen item's variations again (the "Tentar novamente" after a failed read).
    OwnedTask<void> lerVariacoes();
    // "Não foi possível carregar as variações do item. Tente novamente."
    static QString textoFalhaVariacoes();
    void escolherVariacao(std::optional<qint64> variacaoId);
    void escolherTipo(TipoRetirada tipo);
    void escolherFuncionario(std::optional<qint64> codigo);
    void setQuantidade(const QString& text);
    void setObservacao(const QString& text);
    // "Salvar": one update at a time; a refusal comes as aviso() and keeps the dialog.
    OwnedTask<Resultado> salvar();
    JsonObject corpo() const;

    // "controla_estoque" true, or a text reading "true" in any case (1 does not count).
    static bool itemOferecido(const JsonObject& item);

  Q_SIGNALS:
    void aviso(const QString& text);

  private:
    Services m_services;
    RequestTicket m_variacoes;
};

}  // namespace vk
