#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/state/load_state.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vk {

class LoadStateView;
class SuppliesController;

// The quick delivery form: the stock-controlled active items with a balance, the chosen
// item's variations and balance, the recipient and the typed fields.
struct QuickEpiDeliveryState {
    bool loading = true;
    bool saving = false;
    std::optional<QString> erro;
    QList<JsonObject> itens;  // each with "_saldo"
    QList<JsonObject> variacoes;
    QList<JsonObject> funcionarios;
    std::optional<qint64> itemId;
    std::optional<qint64> variacaoId;
    std::optional<qint64> funcionarioCodigo;
    QString destino = QStringLiteral("COLABORADOR");
    double saldo = 0;
    // Whether `saldo` is the server's answer for the chosen item; a failed read is no zero.
    LoadState saldoLoad;
    std::optional<bool> epiAnteriorDevolvido;
    QString quantidade = QStringLiteral("1");
    QString descricao;

    bool operator==(const QuickEpiDeliveryState&) const = default;
};

// What the panel does: loads what may be handed out (all balances in one request), follows the
// item and variation chosen (only the newest choice applies), checks and posts the delivery.
class QuickEpiDeliveryController : public StateController<QuickEpiDeliveryState> {
    Q_OBJECT
  public:
    struct Services {
        SuppliesController* supplies = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // The question "Confirmar entrega" with its lines; true only for "Sim".
        std::function<QCoro::Task<bool>(QStringList linhas)> confirmar;
        std::function<void()> onInteracao;
    };
    enum class Resultado { nada, invalido, cancelado, registrado, falhou };

    explicit QuickEpiDeliveryController(Services services, QObject* parent = nullptr);

    OwnedTask<void> carregar(std::optional<qint64> manterItemId = std::nullopt,
                             std::optional<qint64> manterVariacaoId = std::nullopt, bool silencioso = false);
    OwnedTask<void> aoTrocarItem(qint64 itemId);
    OwnedTask<void> restaurarItem(qint64 itemId, std::optional<qint64> variacaoId);
    void aoTrocarVariacao(std::optional<qint64> variacaoId);
    OwnedTask<Resultado> entregar();

    void setDestino(const QString& destino);
    void setFuncionario(std::optional<qint64> codigo);
    // "Sim" and "Nao" toggle; "N/A" (none) always clears.
    void escolherDevolvido(std::optional<bool> resposta);
    void setQuantidade(const QString& texto);
    void setDescricao(const QString& texto);
    void marcarInteracao();

    QString nomeColaboradorSelecionado() const;
    QString nomeItemSelecionado() const;
    // The posted movement for the state as it is.
    JsonObject movimento(double quantidade) const;

    // "Luvas (12)": the name (or "Item " and the id) and the balance rounded.
    static QString rotuloItem(const JsonObject& item);
    static bool verdadeiro(const JsonObject& record, const char* key);
    static bool ativo(const JsonObject& record);
    static bool funcionarioAtivo(const JsonObject& funcionario);
    // "2" for a whole quantity, else two decimals with a point ("1.50").
    static QString quantidadeConfirmacao(double quantidade);

  Q_SIGNALS:
    void mensagem(QString texto);

  private:
    OwnedTask<void> trocarItem(qint64 itemId, std::optional<qint64> manterVariacao, bool restaurar);
    static void aplicarSaldo(QuickEpiDeliveryState& s, const ReadResult<double>& saldo);

    Services m_services;
    RequestTicket m_escolha;
};

// The quick-notes overlay's "EPI" tab: the delivery form over the controller above.
class QuickEpiDeliveryPanel : public QWidget {
    Q_OBJECT
  public:
    QuickEpiDeliveryPanel(QuickEpiDeliveryController::Services services, QWidget* parent = nullptr);

    QuickEpiDeliveryController& controller() const { return *m_controller; }
    QComboBox* itemCombo() const { return m_item; }
    QComboBox* variacaoCombo() const { return m_variacao; }
    QComboBox* destinoCombo() const { return m_destino; }
    QComboBox* colaboradorCombo() const { return m_colaborador; }
    QList<QPushButton*> devolvidoChips() const { return m_chips; }
    QLineEdit* quantidadeField() const { return m_quantidade; }
    QLabel* saldoLabel() const { return m_saldo; }
    QPlainTextEdit* descricaoField() const { return m_descricao; }
    QPushButton* registrarButton() const { return m_registrar; }
    // "Nenhum item com saldo no estoque de suprimentos.", shown only for an answer with none.
    QLabel* emptyLabel() const;
    LoadStateView* loadView() const { return m_load; }

  private:
    void render();

    QuickEpiDeliveryController* m_controller = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_form = nullptr;
    QComboBox* m_item = nullptr;
    QWidget* m_variacaoBox = nullptr;
    QComboBox* m_variacao = nullptr;
    QComboBox* m_destino = nullptr;
    QWidget* m_colaboradorBox = nullptr;
    QComboBox* m_colaborador = nullptr;
    QList<QPushButton*> m_chips;
    QLineEdit* m_quantidade = nullptr;
    QLabel* m_saldo = nullptr;
    QPlainTextEdit* m_descricao = nullptr;
    QPushButton* m_registrar = nullptr;
    bool m_rendering = false;
};

}  // namespace vk
