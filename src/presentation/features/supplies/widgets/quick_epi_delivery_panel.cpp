/*
 * Registers quick hand-outs of EPI: a controller holds the whole form as one state, and a panel
 * draws that state and passes input back. carregar reads items, balances and employees, picks an
 * item and lets trocarItem fetch its variations and balance; updates reach the panel through
 * stateChanged, which runs render. entregar checks the state, asks for confirmation, posts the
 * movement and reloads quietly. Item and variation choices share the m_escolha ticket, so an
 * answer overtaken by a newer choice is dropped. While render writes into the fields, m_rendering
 * keeps their signals from returning as edits.
 */
#include "presentation/features/supplies/widgets/quick_epi_delivery_panel.h"
#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"
#include "core/formatting/br_format.h"

#include "core/auth/access_control.h"
#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vk {

namespace quick_epi_panel_detail {

// Gives null for a record that is no object, a missing key and a JSON null alike, so callers
// handle one case. The pointer leads into the record and must not outlive it.
const Json* membro(const JsonObject& record, const char* key) {
    const Json& raw = record.json();
    if (!raw.is_object()) return nullptr;
    const auto it = raw.find(key);
    return it == raw.end() || it->is_null() ? nullptr : &*it;
}

// A missing or null member becomes an empty string, which callers use as the sign to fall back to
// another label.
QString texto(const JsonObject& record, const char* key) {
    const Json* v = membro(record, key);
    return v ? json::textForm(*v) : QString();
}

// An integer as is, anything else through its text; none when it does not read as one.
std::optional<qint64> inteiro(const JsonObject& record, const char* key) {
    const Json* v = membro(record, key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    // A text such as " 42 " reads as 42, while "42a" sets ok to false and gives none.
    const qint64 n = json::textForm(*v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString duasCasas(double v) {
    return fmt::number(v, 2);
}

}  // namespace quick_epi_panel_detail

namespace qd = quick_epi_panel_detail;

// ---- Controller ------------------------------------------------------------------------------

QuickEpiDeliveryController::QuickEpiDeliveryController(Services services, QObject* parent)
    : StateController<QuickEpiDeliveryState>(QuickEpiDeliveryState{}, parent),
      m_services(std::move(services)) {}

// Reads the flag in the shapes a record may hold: a boolean, the integer 1, or the texts "1",
// "true", "t" and "sim" in any letter case. Everything else is false, including the integer 2, a
// fractional number and a missing member.
bool QuickEpiDeliveryController::verdadeiro(const JsonObject& record, const char* key) {
    const Json* v = qd::membro(record, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<qint64>() == 1;
    if (!v->is_string()) return false;
    const QString t = json::textForm(*v).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
           t == QLatin1String("sim");
}

// A record without the key counts as active; only a key that is there and does not read as true
// excludes it.
bool QuickEpiDeliveryController::ativo(const JsonObject& record) {
    return !record.contains("ativo") || verdadeiro(record, "ativo");
}

// Takes "status", then "situacao" when status is missing or null, and treats a record with neither
// as active. A blank text also passes. For example, no status and a situacao of " a " gives "A",
// which is active, while "Inativo" is not.
bool QuickEpiDeliveryController::funcionarioAtivo(const JsonObject& funcionario) {
    QString status = qd::texto(funcionario, "status");
    if (!qd::membro(funcionario, "status")) status = qd::texto(funcionario, "situacao");
    if (!qd::membro(funcionario, "status") && !qd::membro(funcionario, "situacao"))
        status = QStringLiteral("ATIVO");
    status = status.trimmed().toUpper();
    return status.isEmpty() || status == QLatin1String("ATIVO") || status == QLatin1String("A");
}

QString QuickEpiDeliveryController::rotuloItem(const JsonObject& item) {
    QString nome = qd::texto(item, "nome");
    if (nome.isEmpty()) nome = QStringLiteral("Item ") + qd::texto(item, "id");
    // "_saldo" is no field of the stored item: carregar adds it to its own copy, and trocarItem
    // may refresh it. The label rounds it to a whole number, so 12.6 shows as (13).
    const double saldo = item.number("_saldo");
    return nome + QStringLiteral(" (") + QString::number(qint64(std::llround(saldo))) + QLatin1Char(')');
}

// Whole quantities are shown without decimals, so 2.0 becomes "2", while 1.5 takes the two-decimal
// form. The bound keeps the value well inside the range of qint64 before the cast.
QString QuickEpiDeliveryController::quantidadeConfirmacao(double q) {
    if (q == std::floor(q) && std::fabs(q) < 9e15) return QString::number(qint64(q));
    return qd::duasCasas(q);
}

// Called by the setters and by entregar, that is, by what a user does. carregar, trocarItem and
// restaurarItem do not call it, so loading on its own does not count as interaction.
void QuickEpiDeliveryController::marcarInteracao() {
    if (m_services.onInteracao) m_services.onInteracao();
}

// Rebuilds the lists and then settles on an item, keeping manterItemId if it is still on offer. A
// quiet reload leaves loading untouched, so the form stays on screen, and only clears the
// employee. Each failed read ends the load with an error rather than with a shorter list.
OwnedTask<void> QuickEpiDeliveryController::carregar(std::optional<qint64> manterItemId,
                                                     std::optional<qint64> manterVariacaoId,
                                                     bool silencioso) {
    update([&](QuickEpiDeliveryState& s) {
        s.erro.reset();
        if (silencioso)
            s.funcionarioCodigo.reset();
        else
            s.loading = true;
    });
    SuppliesController* supplies = m_services.supplies;
    try {
        const ReadResult<QList<JsonObject>> lidosItens = co_await supplies->fetchItemsResult();
        // Items that could not be read are no empty supplies stock: the panel says so.
        if (!lidosItens) {
            update([](QuickEpiDeliveryState& s) {
                s.loading = false;
                s.erro = loadFailedMessage(QStringLiteral("o estoque de suprimentos"));
            });
            co_return;
        }
        const QList<JsonObject>& todos = lidosItens.value();
        QList<JsonObject> candidatos;
        QList<qint64> ids;
        for (const JsonObject& item : todos) {
            // Only active items under stock control are offered, and one without a readable id is
            // skipped because neither its balance nor a delivery could refer to it.
            if (!ativo(item) || !verdadeiro(item, "controla_estoque")) continue;
            const std::optional<qint64> id = qd::inteiro(item, "id");
            if (!id) continue;
            // candidatos and ids grow together, so the same index means the same item when the
            // balances are matched below.
            candidatos.append(item);
            ids.append(*id);
        }
        const ReadResult<QMap<qint64, double>> lidos = co_await supplies->fetchStockSaldosBatchResult(ids);
        // Balances that could not be read would drop every item as "without balance".
        if (!lidos) {
            update([](QuickEpiDeliveryState& s) {
                s.loading = false;
                s.erro = loadFailedMessage(QStringLiteral("o estoque de suprimentos"));
            });
            co_return;
        }
        const QMap<qint64, double>& saldos = *lidos;
        QList<JsonObject> itens;
        for (int i = 0; i < candidatos.size(); ++i) {
            // An id missing from the answer counts as a balance of 0, so its item is left out like
            // any other with nothing to hand out.
            const double saldo = saldos.value(ids[i], 0.0);
            if (saldo <= 0) continue;
            // The balance goes into a copy of the record, which leaves the list that was read
            // unchanged.
            Json copia = candidatos[i].json();
            copia["_saldo"] = saldo;
            itens.append(JsonObject(std::move(copia)));
        }
        // Who may receive an EPI: a register that could not be read shows the failed face, never
        // an empty picker.
        const ReadResult<QList<JsonObject>> pessoas =
            co_await supplies->dataSource().fetchEmployeesResult(200);
        if (!pessoas) {
            update([](QuickEpiDeliveryState& s) {
                s.loading = false;
                s.erro = loadFailedMessage(QStringLiteral("os colaboradores"));
            });
            co_return;
        }
        QList<JsonObject> funcionarios;
        // An employee without a readable codigo is left out, since that number is what the
        // delivery sends.
        for (const JsonObject& f : pessoas.value())
            if (funcionarioAtivo(f) && qd::inteiro(f, "codigo")) funcionarios.append(f);
        std::optional<qint64> escolhido;
        for (const JsonObject& item : itens)
            if (manterItemId && qd::inteiro(item, "id") == manterItemId) escolhido = manterItemId;
        // Falls back to the first item when the wanted one is gone, for instance because the last
        // delivery used up its balance.
        if (!escolhido && !itens.isEmpty()) escolhido = qd::inteiro(itens.first(), "id");
        // The lists go in as one update and loading ends here; the variations and the balance of
        // the chosen item follow from the calls below.
        update([&](QuickEpiDeliveryState& s) {
            s.itens = itens;
            s.funcionarios = funcionarios;
            s.funcionarioCodigo.reset();
            s.itemId = escolhido;
            s.loading = false;
        });
        if (!escolhido) {
            // Nothing is left to choose, so an answer still on its way for an earlier item must
            // not write its variations and balance into the cleared state.
            m_escolha.invalidate();
            update([](QuickEpiDeliveryState& s) {
                s.variacoes.clear();
                s.variacaoId.reset();
                s.saldo = 0;
                s.saldoLoad = LoadState{};
            });
        } else if (escolhido == manterItemId && manterVariacaoId) {
            // Reached only when the kept item survived and a variation was to be kept with it;
            // otherwise the item starts afresh with its first variation.
            co_await restaurarItem(*escolhido, manterVariacaoId);
        } else {
            co_await trocarItem(*escolhido, std::nullopt, false);
        }
    } catch (...) {
        // An exception in any of the reads ends in the same failed face as a read that reports
        // failure, and none leaves this method. entregar relies on that after a successful post.
        update([](QuickEpiDeliveryState& s) {
            s.loading = false;
            s.erro = QStringLiteral("Nao foi possivel carregar o estoque de suprimentos.");
        });
    }
}

// On failure the old number stays in s.saldo. saldoLoad therefore decides whether it counts:
// entregar refuses and render shows the error instead of the number.
void QuickEpiDeliveryController::aplicarSaldo(QuickEpiDeliveryState& s, const ReadResult<double>& saldo) {
    if (saldo) {
        s.saldo = *saldo;
        s.saldoLoad.succeed(false);
    } else {
        s.saldoLoad.fail(loadFailedMessage(QStringLiteral("o saldo do item")));
    }
}

// The entry for a choice by the user: it marks the interaction and drops any earlier variation,
// since variations belong to one item.
OwnedTask<void> QuickEpiDeliveryController::aoTrocarItem(qint64 itemId) {
    marcarInteracao();
    co_await trocarItem(itemId, std::nullopt, false);
}

// Used after a reload. Unlike aoTrocarItem it marks no interaction, tries to keep the variation
// and has the balance in the item's label refreshed.
OwnedTask<void> QuickEpiDeliveryController::restaurarItem(qint64 itemId, std::optional<qint64> variacaoId) {
    co_await trocarItem(itemId, variacaoId, true);
}

// Reads the variations first, because the balance is asked for one variation of the item. The
// ticket is checked after each wait, as a newer choice may have come in meanwhile. Item,
// variations and balance are then stored in one update, so they always belong together.
OwnedTask<void> QuickEpiDeliveryController::trocarItem(qint64 itemId, std::optional<qint64> manterVariacao,
                                                       bool restaurar) {
    // Only the newest choice applies: a slow answer for an item no longer chosen is dropped.
    const RequestTicket::Number ticket = m_escolha.next();
    SuppliesController* supplies = m_services.supplies;
    QList<JsonObject> variacoes;
    const ReadResult<QList<JsonObject>> lidas = co_await supplies->fetchVariationsResult(itemId);
    if (!m_escolha.isLatest(ticket)) co_return;
    if (!lidas) {
        // Variations that could not be read are no item without variations: no balance is
        // asked for it and nothing is delivered until the item is chosen again.
        update([itemId](QuickEpiDeliveryState& s) {
            s.itemId = itemId;
            s.variacoes.clear();
            s.variacaoId.reset();
            s.saldoLoad.fail(loadFailedMessage(QStringLiteral("as variações do item")));
        });
        co_return;
    }
    // Inactive variations and those without a readable id are not offered.
    for (const JsonObject& v : lidas.value())
        if (ativo(v) && qd::inteiro(v, "id")) variacoes.append(v);
    std::optional<qint64> variacao;
    for (const JsonObject& v : variacoes)
        if (manterVariacao && qd::inteiro(v, "id") == manterVariacao) variacao = manterVariacao;
    // Takes the first variation when the wanted one is not among the active ones: with 7 and 9 on
    // offer, keeping 9 gives 9 and keeping 4 gives 7. Without variations it stays empty and the
    // balance is that of the item itself.
    if (!variacao && !variacoes.isEmpty()) variacao = qd::inteiro(variacoes.first(), "id");
    update([](QuickEpiDeliveryState& s) { s.saldoLoad.begin(); });
    const ReadResult<double> saldo = co_await supplies->fetchStockSaldoResult(itemId, variacao);
    if (!m_escolha.isLatest(ticket)) co_return;
    update([&](QuickEpiDeliveryState& s) {
        s.itemId = itemId;
        s.variacoes = variacoes;
        s.variacaoId = variacao;
        aplicarSaldo(s, saldo);
        // Only a restore with a balance actually read rewrites the number in the item's label; a
        // plain change of item leaves it as carregar set it.
        if (!restaurar || !saldo) return;
        for (JsonObject& item : s.itens)
            if (qd::inteiro(item, "id") == itemId) {
                Json copia = item.json();
                copia["_saldo"] = *saldo;
                item = JsonObject(std::move(copia));
            }
    });
}

void QuickEpiDeliveryController::aoTrocarVariacao(std::optional<qint64> variacaoId) {
    marcarInteracao();
    const std::optional<qint64> item = state().itemId;
    if (!item) return;
    // Drawn from the same counter as in trocarItem, so a later change of item also discards this
    // answer, and this choice discards a change of item still under way.
    const RequestTicket::Number ticket = m_escolha.next();
    update([](QuickEpiDeliveryState& s) { s.saldoLoad.begin(); });
    spawn(this, m_services.supplies->fetchStockSaldoResult(*item, variacaoId),
          [this, ticket, variacaoId](const ReadResult<double>& saldo) {
              if (!m_escolha.isLatest(ticket)) return;
              update([&](QuickEpiDeliveryState& s) {
                  // The variation enters the state together with its balance, so one variation is
                  // never paired with the number read for another.
                  s.variacaoId = variacaoId;
                  aplicarSaldo(s, saldo);
              });
          });
}

void QuickEpiDeliveryController::setDestino(const QString& destino) {
    marcarInteracao();
    update([&](QuickEpiDeliveryState& s) {
        // An empty value falls back to COLABORADOR. Any other destination drops the employee, so
        // returning to COLABORADOR requires picking one again.
        s.destino = destino.isEmpty() ? QStringLiteral("COLABORADOR") : destino;
        if (s.destino != QLatin1String("COLABORADOR")) s.funcionarioCodigo.reset();
    });
}

void QuickEpiDeliveryController::setFuncionario(std::optional<qint64> codigo) {
    marcarInteracao();
    update([&](QuickEpiDeliveryState& s) { s.funcionarioCodigo = codigo; });
}

void QuickEpiDeliveryController::escolherDevolvido(std::optional<bool> resposta) {
    marcarInteracao();
    update([&](QuickEpiDeliveryState& s) {
        // Giving the same answer twice takes it back: "Sim" on an existing "Sim" leaves no answer,
        // as N/A does. "Nao" after "Sim" simply replaces it.
        s.epiAnteriorDevolvido = resposta && s.epiAnteriorDevolvido != resposta ? resposta : std::nullopt;
    });
}

void QuickEpiDeliveryController::setQuantidade(const QString& texto) {
    marcarInteracao();
    update([&](QuickEpiDeliveryState& s) { s.quantidade = texto; });
}

void QuickEpiDeliveryController::setDescricao(const QString& texto) {
    marcarInteracao();
    update([&](QuickEpiDeliveryState& s) { s.descricao = texto; });
}

// Text for the confirmation only. It falls back step by step: the name, then "Codigo 12" for a
// nameless employee with code 12, then "Colaborador" for a code not in the list.
QString QuickEpiDeliveryController::nomeColaboradorSelecionado() const {
    const QuickEpiDeliveryState& s = state();
    if (s.destino == QLatin1String("CONSUMO") || !s.funcionarioCodigo)
        return QStringLiteral("Consumo proprio");
    for (const JsonObject& f : s.funcionarios)
        if (qd::inteiro(f, "codigo") == s.funcionarioCodigo) {
            const QString nome = qd::texto(f, "nome");
            return nome.isEmpty() ? QStringLiteral("Codigo ") + QString::number(*s.funcionarioCodigo) : nome;
        }
    return QStringLiteral("Colaborador");
}

QString QuickEpiDeliveryController::nomeItemSelecionado() const {
    const QuickEpiDeliveryState& s = state();
    // Without a chosen item, or with one no longer in the list, the plain word EPI stands in for
    // the name.
    if (!s.itemId) return QStringLiteral("EPI");
    for (const JsonObject& item : s.itens)
        if (qd::inteiro(item, "id") == s.itemId) {
            const QString nome = qd::texto(item, "nome");
            return nome.isEmpty() ? QStringLiteral("Item ") + QString::number(*s.itemId) : nome;
        }
    return QStringLiteral("EPI");
}

// Builds the body of the stock post from the current state. itemId must be set, which entregar
// checks before calling. Optional members are left out rather than sent as null.
JsonObject QuickEpiDeliveryController::movimento(double quantidade) const {
    namespace k = supply_movement;
    const QuickEpiDeliveryState& s = state();
    const bool colaborador = s.destino == QLatin1String("COLABORADOR");
    Json m = Json::object();
    m[k::kItemId] = *s.itemId;
    if (s.variacaoId) m["variacao_id"] = *s.variacaoId;
    m["tipo"] = "SAIDA";
    m[k::kQuantidade] = quantidade;
    // The destination decides the origin of the movement, and only a delivery to an employee
    // carries the employee's code and the answer about the previous EPI. An answer given before
    // switching to CONSUMO is thus not sent.
    m[k::kOrigem] = (colaborador ? k::kOrigemEpiFuncionario : k::kOrigemConsumo).toStdString();
    if (colaborador && s.funcionarioCodigo) m["codigo_funcionario"] = *s.funcionarioCodigo;
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    const QString login = user ? user->usuarioLogin.trimmed() : QString();
    // A missing user or a blank login is sent as "unknown", so the member is present in every
    // post.
    m["usuario_login"] = (login.isEmpty() ? QStringLiteral("unknown") : login).toStdString();
    const QString obs = s.descricao.trimmed();
    if (!obs.isEmpty()) m["observacao"] = obs.toStdString();
    if (colaborador && s.epiAnteriorDevolvido) m["epi_anterior_devolvido"] = *s.epiAnteriorDevolvido;
    return JsonObject(std::move(m));
}

// Runs the checks in order and stops at the first that fails: nada is silent, while invalido comes
// with a message. Only a confirmed delivery is posted, and only a successful one clears the form
// and reloads.
OwnedTask<QuickEpiDeliveryController::Resultado> QuickEpiDeliveryController::entregar() {
    marcarInteracao();
    const QuickEpiDeliveryState& s = state();
    if (s.saving || !s.itemId) co_return Resultado::nada;
    if (!AccessControl::canManageSupplies(m_services.currentUser ? m_services.currentUser() : std::nullopt)) {
        Q_EMIT mensagem(QStringLiteral("Sem permissão para registrar entregas de EPI."));
        co_return Resultado::invalido;
    }
    // As Brazilians type it: "1,5" is 1.5 and "1.500" is 1500.
    const double quantidade = num::readTyped(s.quantidade).value_or(0.0);
    // Text that does not read as a number became 0 above and is refused here as well. The negated
    // comparison also catches NaN.
    if (!(quantidade > 0)) {
        Q_EMIT mensagem(QStringLiteral("Informe uma quantidade maior que zero."));
        co_return Resultado::invalido;
    }
    if (s.destino == QLatin1String("COLABORADOR") && !s.funcionarioCodigo) {
        Q_EMIT mensagem(QStringLiteral("Selecione o colaborador para a entrega de EPI."));
        co_return Resultado::invalido;
    }
    // The comparison with the balance below means something only once that balance has been read,
    // so a failed or pending read stops the delivery with its own message.
    if (!s.saldoLoad.isLoaded()) {
        Q_EMIT mensagem(s.saldoLoad.isFailed() ? s.saldoLoad.error
                                               : QStringLiteral("Aguarde o saldo do item ser carregado."));
        co_return Resultado::invalido;
    }
    // Handing out exactly the whole balance is allowed: with 5 in stock 5 passes and 5.5 is
    // refused.
    if (quantidade > s.saldo) {
        Q_EMIT mensagem(QStringLiteral("Saldo insuficiente: ") + qd::duasCasas(s.saldo));
        co_return Resultado::invalido;
    }
    // The question is asked about what is on screen now; the post uses the same state.
    update([](QuickEpiDeliveryState& st) { st.saving = true; });
    const QStringList linhas{QStringLiteral("Colaborador: ") + nomeColaboradorSelecionado(),
                             QStringLiteral("EPI: ") + nomeItemSelecionado(),
                             QStringLiteral("Quantidade: ") + quantidadeConfirmacao(quantidade)};
    bool sim = true;
    // Without a confirmar callback the delivery goes ahead unasked; the panel makes sure there is
    // one.
    if (m_services.confirmar) sim = co_await m_services.confirmar(linhas);
    if (!sim) {
        update([](QuickEpiDeliveryState& st) { st.saving = false; });
        co_return Resultado::cancelado;
    }
    const JsonObject corpo = movimento(quantidade);
    // Item and variation are noted before the post so that the reload can ask for the same ones.
    const qint64 item = *state().itemId;
    const std::optional<qint64> variacao = state().variacaoId;
    bool ok = false;
    try {
        ok = co_await m_services.supplies->createStockMovement(corpo);
    } catch (...) {
        // An exception counts like a refused post, so saving is still cleared and the user gets
        // the failure message.
        ok = false;
    }
    update([](QuickEpiDeliveryState& st) { st.saving = false; });
    if (!ok) {
        Q_EMIT mensagem(QStringLiteral("Falha ao registrar a entrega"));
        co_return Resultado::falhou;
    }
    Q_EMIT mensagem(QStringLiteral("Entrega de EPI registrada"));
    // Only a successful delivery resets these fields. After a failure the input stays for another
    // attempt.
    update([](QuickEpiDeliveryState& st) {
        st.descricao.clear();
        st.quantidade = QStringLiteral("1");
        st.epiAnteriorDevolvido.reset();
    });
    // The reload fetches the reduced balance and clears the employee for the next hand-out. If it
    // fails the result is still registrado, because the movement has been stored.
    co_await carregar(item, variacao, true);
    co_return Resultado::registrado;
}

// ---- Panel -----------------------------------------------------------------------------------

namespace quick_epi_panel_detail {

// Refills the combo and selects atual by its id; without one, or with an id not in the list,
// nothing is selected. Signals are blocked so that clearing and filling are not reported as
// changes of selection.
void preencher(QComboBox* combo, const QList<QPair<QString, qint64>>& entradas, std::optional<qint64> atual) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& [texto, id] : entradas) combo->addItem(texto, id);
    combo->setCurrentIndex(atual ? combo->findData(*atual) : -1);
}

}  // namespace quick_epi_panel_detail

// Creates the controller, builds the form inside the load frame and connects both directions
// before the first load starts. Items, variations and employees are not filled here but in render.
QuickEpiDeliveryPanel::QuickEpiDeliveryPanel(QuickEpiDeliveryController::Services services, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("quickEpiDeliveryPanel"));
    // A confirmation passed in by the caller is kept; otherwise the panel asks with its own
    // dialog, one line per fact. This must happen before services is moved into the controller.
    if (!services.confirmar) {
        services.confirmar = ownedBy(this, [](auto self, QStringList linhas) -> OwnedTask<bool> {
            const bool sim = co_await showConfirmActionDialog(
                self.data(), QStringLiteral("Confirmar entrega"), linhas.join(QLatin1Char('\n')),
                QStringLiteral("Sim"), QStringLiteral("Cancelar"));
            co_return sim;
        });
    }
    m_controller = new QuickEpiDeliveryController(std::move(services), this);
    m_form = new QWidget;
    auto* outer = new QVBoxLayout(m_form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(Qt::Vertical, m_form);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 4, 0);
    col->setSpacing(8);
    m_item = form_parts::comboBox(QStringLiteral("quickEpiItem"), QStringLiteral("Item"), 10, body);
    // Sizes the combo by its minimum content length instead of its longest entry, so a long item
    // name does not widen the panel.
    m_item->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    col->addWidget(form_parts::captioned(QStringLiteral("Item"), m_item, body));
    m_variacao =
        form_parts::comboBox(QStringLiteral("quickEpiVariacao"), QStringLiteral("Variacao"), 10, body);
    m_variacaoBox = form_parts::captioned(QStringLiteral("Variacao"), m_variacao, body);
    col->addWidget(m_variacaoBox);
    m_destino = form_parts::comboBox(QStringLiteral("quickEpiDestino"), QStringLiteral("Destino"), 10, body);
    // The second argument is what setDestino stores and movimento compares; the first is only the
    // text shown.
    m_destino->addItem(QStringLiteral("Colaborador"), QStringLiteral("COLABORADOR"));
    m_destino->addItem(QStringLiteral("Consumo proprio"), QStringLiteral("CONSUMO"));
    col->addWidget(form_parts::captioned(QStringLiteral("Destino"), m_destino, body));

    // Holds the employee and the question about the previous EPI, so render hides both at once
    // when the destination is no employee.
    m_colaboradorBox = new QWidget(body);
    auto* cb = new QVBoxLayout(m_colaboradorBox);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(8);
    m_colaborador = form_parts::comboBox(QStringLiteral("quickEpiColaborador"),
                                         QStringLiteral("Colaborador (obrigatorio)"), 10, m_colaboradorBox);
    m_colaborador->setPlaceholderText(QStringLiteral("Selecione"));
    cb->addWidget(
        form_parts::captioned(QStringLiteral("Colaborador (obrigatorio)"), m_colaborador, m_colaboradorBox));
    auto* devolvido = new QFrame(m_colaboradorBox);
    devolvido->setObjectName(QStringLiteral("quickEpiDevolvido"));
    devolvido->setFrameShape(QFrame::StyledPanel);
    auto* dv = new QVBoxLayout(devolvido);
    dv->setContentsMargins(8, 6, 8, 6);
    dv->addWidget(new QLabel(QStringLiteral("EPI anterior foi devolvido?"), devolvido));
    auto* chips = new QHBoxLayout;
    // The order matters: render addresses the chips by position, 0 for Sim, 1 for Nao and 2 for
    // N/A.
    const QList<QPair<QString, std::optional<bool>>> respostas{
        {QStringLiteral("Sim"), true}, {QStringLiteral("Nao"), false}, {QStringLiteral("N/A"), std::nullopt}};
    for (const auto& [rotulo, resposta] : respostas) {
        auto* chip = new QPushButton(rotulo, devolvido);
        chip->setCheckable(true);
        // Inside a dialog an auto-default button could be pressed by Return, which would change
        // the answer.
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this,
                [this, resposta] { m_controller->escolherDevolvido(resposta); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    dv->addLayout(chips);
    cb->addWidget(devolvido);
    col->addWidget(m_colaboradorBox);

    m_quantidade = new QLineEdit(body);
    m_quantidade->setObjectName(QStringLiteral("quickEpiQuantidade"));
    m_quantidade->setAccessibleName(QStringLiteral("Quantidade"));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_quantidade->setMinimumHeight(36);
    col->addWidget(form_parts::captioned(QStringLiteral("Quantidade"), m_quantidade, body));
    m_saldo = new QLabel(body);
    m_saldo->setObjectName(QStringLiteral("quickEpiSaldo"));
    QFont bold = m_saldo->font();
    bold.setWeight(QFont::Bold);
    m_saldo->setFont(bold);
    m_saldo->setWordWrap(true);
    col->addWidget(m_saldo);
    m_descricao = new QPlainTextEdit(body);
    m_descricao->setObjectName(QStringLiteral("quickEpiDescricao"));
    m_descricao->setAccessibleName(QStringLiteral("Descricao (opcional)"));
    m_descricao->setPlaceholderText(QStringLiteral("Ex.: cliente, terceiro ou observacao"));
    // Tab moves on to the next field instead of putting a tab character into the text.
    m_descricao->setTabChangesFocus(true);
    // Room for two lines plus 16 pixels: with a line spacing of 17 the height is 50.
    m_descricao->setFixedHeight(m_descricao->fontMetrics().lineSpacing() * 2 + 16);
    col->addWidget(form_parts::captioned(QStringLiteral("Descricao (opcional)"), m_descricao, body));
    col->addStretch();
    scroll->setWidget(body);
    // QScrollArea::setWidget turns on the widget's background filling, so it can only be switched
    // off afterwards.
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    m_registrar = new QPushButton(QStringLiteral("Registrar entrega"), m_form);
    m_registrar->setObjectName(QStringLiteral("quickEpiRegistrar"));
    m_registrar->setProperty("vkButton", QStringLiteral("filled"));
    m_registrar->setMinimumHeight(36);
    outer->addWidget(m_registrar);
    // Loading, nothing to hand out and a list that could not be read are the house's load
    // frame around the form.
    m_load = new LoadStateView(m_form, this);
    m_load->setObjectName(QStringLiteral("quickEpiCarga"));
    m_load->setEmptyText(QStringLiteral("Nenhum item com saldo no estoque de suprimentos."));
    // A retry is a full load: it shows the loading face and keeps no earlier choice.
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->carregar()); });
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_load);

    connect(m_item, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_item->itemData(i);
        if (v.isValid()) spawn(this, m_controller->aoTrocarItem(v.toLongLong()));
    });
    connect(m_variacao, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_variacao->itemData(i);
        m_controller->aoTrocarVariacao(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_destino, &QComboBox::activated, this,
            [this](int i) { m_controller->setDestino(m_destino->itemData(i).toString()); });
    connect(m_colaborador, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_colaborador->itemData(i);
        m_controller->setFuncionario(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    // textChanged also fires when render sets the text. Without the m_rendering test that would
    // reach setQuantidade and be marked as an interaction.
    connect(m_quantidade, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_rendering) m_controller->setQuantidade(t);
    });
    connect(m_descricao, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_rendering) m_controller->setDescricao(m_descricao->toPlainText());
    });
    // Shared by the button and by Return in the quantity. The result is ignored here because
    // messages and state changes already tell the user what happened.
    const auto registrar = [this] {
        spawn(this, m_controller->entregar(), [](QuickEpiDeliveryController::Resultado) {});
    };
    connect(m_registrar, &QPushButton::clicked, this, registrar);
    connect(m_quantidade, &QLineEdit::returnPressed, this, registrar);
    connect(m_controller, &QuickEpiDeliveryController::stateChanged, this, &QuickEpiDeliveryPanel::render);
    connect(m_controller, &QuickEpiDeliveryController::mensagem, this,
            [this](const QString& texto) { SnackBar::show(this, texto, 4000); });
    // Draws the initial state, for which no stateChanged arrives; the load is started only once
    // everything is connected.
    render();
    spawn(this, m_controller->carregar());
}

// Finds the label by its object name inside the load frame and returns null when there is none.
QLabel* QuickEpiDeliveryPanel::emptyLabel() const {
    return m_load->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
}

// Brings every widget in line with the state and may run at any time, since it calls no setter of
// the controller. The combos are rebuilt on each run and take their selection from the ids in the
// state.
void QuickEpiDeliveryPanel::render() {
    const QuickEpiDeliveryState& s = m_controller->state();
    m_rendering = true;
    // The form is never left on screen over a list that could not be read: a delivery would
    // be registered against it.
    m_load->setState(LoadState::from(s.loading, s.erro, s.itens.isEmpty(), !s.erro && !s.itens.isEmpty()));

    QList<QPair<QString, qint64>> itens;
    for (const JsonObject& item : s.itens)
        itens.append({QuickEpiDeliveryController::rotuloItem(item), qd::inteiro(item, "id").value_or(0)});
    qd::preencher(m_item, itens, s.itemId);
    QList<QPair<QString, qint64>> variacoes;
    for (const JsonObject& v : s.variacoes) {
        QString d = qd::texto(v, "descricao");
        if (d.isEmpty()) d = QStringLiteral("Variacao ") + qd::texto(v, "id");
        variacoes.append({d, qd::inteiro(v, "id").value_or(0)});
    }
    qd::preencher(m_variacao, variacoes, s.variacaoId);
    m_variacaoBox->setVisible(!s.variacoes.isEmpty());
    {
        const QSignalBlocker block(m_destino);
        m_destino->setCurrentIndex(m_destino->findData(s.destino));
    }
    const bool colaborador = s.destino == QLatin1String("COLABORADOR");
    m_colaboradorBox->setVisible(colaborador);
    QList<QPair<QString, qint64>> pessoas;
    for (const JsonObject& f : s.funcionarios) {
        QString nome = qd::texto(f, "nome");
        if (nome.isEmpty()) nome = QStringLiteral("Codigo ") + qd::texto(f, "codigo");
        pessoas.append({nome, qd::inteiro(f, "codigo").value_or(0)});
    }
    qd::preencher(m_colaborador, pessoas, s.funcionarioCodigo);
    // An empty optional equals neither true nor false, so without an answer only the N/A chip is
    // checked. This also corrects the toggle a checkable button makes by itself when clicked.
    m_chips[0]->setChecked(s.epiAnteriorDevolvido == true);
    m_chips[1]->setChecked(s.epiAnteriorDevolvido == false);
    m_chips[2]->setChecked(!s.epiAnteriorDevolvido);
    // Writing the same text again would move the cursor while the user is typing, because each key
    // passes through the state and comes back here. The description has the same test for that
    // reason.
    if (m_quantidade->text() != s.quantidade) m_quantidade->setText(s.quantidade);
    if (m_descricao->toPlainText() != s.descricao) m_descricao->setPlainText(s.descricao);
    // After a failed read s.saldo still holds an earlier number, so the error takes its place.
    m_saldo->setText(s.saldoLoad.isFailed() ? s.saldoLoad.error
                                            : QStringLiteral("Saldo atual: ") + qd::duasCasas(s.saldo));
    m_registrar->setEnabled(!s.saving);
    m_registrar->setText(s.saving ? QStringLiteral("Registrando...") : QStringLiteral("Registrar entrega"));
    m_rendering = false;
}

}  // namespace vk
