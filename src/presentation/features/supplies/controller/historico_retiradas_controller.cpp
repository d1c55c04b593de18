/*
 * Loads stock movements, items and categories, keeps the outbound movements of a period as
 * withdrawals, and turns them into a filtered list, counts and ready-made card texts. Filter
 * setters go through change(), which runs recompute() in the same state update; recompute()
 * refreshes a search index when its source lists were replaced and then filters by it. The period
 * setters only store dates, so load() must follow before the list reflects them. A second
 * controller holds the form for one withdrawal: inicial() seeds it, carregar() fills its lists,
 * salvar() checks and sends it, and the history is then read again.
 */
#include "presentation/features/supplies/controller/historico_retiradas_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/json/json.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/state/load_state.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace vk {

namespace historico_retiradas_detail {

// A missing callback counts as nobody logged in. The user is asked for again on each call, so a
// permission seen earlier is not reused after a wait.
bool podeGerenciar(const std::function<std::optional<UserAccount>()>& currentUser) {
    return AccessControl::canManageSupplies(currentUser ? currentUser() : std::nullopt);
}

QString origemDe(const JsonObject& movimento) {
    return suppliesTextOf(movimento, supply_movement::kOrigem);
}

// Keeps the order received and drops records whose key holds no whole number, since the edit form
// identifies its variations and employees by that number.
QList<JsonObject> comInteiro(const QList<JsonObject>& records, const char* key) {
    QList<JsonObject> out;
    for (const JsonObject& r : records)
        if (HistoricoRetiradasController::inteiro(r, key)) out.append(r);
    return out;
}

// The quantity as received, but a number with the decimal comma a Brazilian reads ("1,5", not
// "1.5", which reads as fifteen hundred); "-" when it is missing.
QString quantidadeLegivel(const JsonObject& m) {
    namespace k = supply_movement;
    if (!m.contains(k::kQuantidade)) return QStringLiteral("-");
    const QString texto = suppliesTextOf(m, k::kQuantidade);
    const Json& registro = m.json();
    // The JSON type decides, not the text: a number 1.5 becomes "1,5", while a string "1.5" is
    // shown exactly as it was received.
    const auto valor = registro.find(k::kQuantidade);
    if (valor != registro.end() && valor->is_number_float())
        return QString(texto).replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

}  // namespace historico_retiradas_detail

// --- Pure rules ---------------------------------------------------------------------------

std::optional<qint64> HistoricoRetiradasController::inteiro(const JsonObject& record, const char* key) {
    return suppliesWholeNumber(record, key);
}

// The conversion to local time comes first because the same instant can fall on another day: 01:00
// UTC on the 10th is 22:00 on the 9th at UTC-3, so the result there is midnight of the 9th.
QDateTime HistoricoRetiradasController::inicioDoDia(const QDateTime& d) {
    const QDateTime local = d.toLocalTime();
    return QDateTime(local.date(), QTime(0, 0, 0, 0));
}

// The last millisecond of the local day, so that noPeriodo() can treat the end of the period as
// inclusive.
QDateTime HistoricoRetiradasController::fimDoDia(const QDateTime& d) {
    const QDateTime local = d.toLocalTime();
    return QDateTime(local.date(), QTime(23, 59, 59, 999));
}

// Gives nothing for a missing, blank or unreadable date. The result is in local time, so the day
// shown by formatarData() is the same day the period test uses.
std::optional<QDateTime> HistoricoRetiradasController::parseDataMovimentacao(const JsonObject& movimento) {
    const QString text = suppliesTextOf(movimento, supply_movement::kDataMovimentacao);
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseApiDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    return parsed->toLocalTime();
}

bool HistoricoRetiradasController::noPeriodo(const JsonObject& movimento,
                                             const std::optional<QDateTime>& inicio,
                                             const std::optional<QDateTime>& fim) {
    if (suppliesTextOf(movimento, supply_movement::kTipo) != supply_movement::kSaida) return false;
    // With either bound missing the period is not tested at all, and even a withdrawal without a
    // date passes. With both set, an undated one is left out just below.
    if (!inicio || !fim) return true;
    const std::optional<QDateTime> data = parseDataMovimentacao(movimento);
    if (!data) return false;
    // Both ends are included. If both bounds are the 10th, a withdrawal at 00:00:00.000 or at
    // 23:59:59.999 local time on the 10th is kept.
    return !(*data < inicioDoDia(*inicio)) && !(*data > fimDoDia(*fim));
}

QString HistoricoRetiradasController::formatarData(const JsonObject& movimento) {
    const std::optional<QDateTime> data = parseDataMovimentacao(movimento);
    if (!data) return QStringLiteral("-");
    const QDate d = data->date();
    const QTime t = data->time();
    // Day, month, hour and minute are padded to two digits: 5 March 2024 at 7:04 gives "05/03/2024
    // 07:04".
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString HistoricoRetiradasController::periodoRetiradasLabel(const std::optional<QDateTime>& inicio,
                                                            const std::optional<QDateTime>& fim) {
    // One bound alone is not shown as an open period; it gives the same dash as no period.
    if (!inicio || !fim) return QStringLiteral("—");
    const auto dia = [](const QDateTime& dt) {
        const QDate d = dt.date();
        return QStringLiteral("%1/%2/%3")
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.year());
    };
    return dia(*inicio) + QStringLiteral(" até ") + dia(*fim);
}

// Anything that is neither of the two known origins, an empty text included, counts as
// consumption. indexar() and countConsumo() follow the same rule, so labels and counts agree.
QString HistoricoRetiradasController::getTipoLabel(const QString& origem) {
    if (origem == supply_movement::kOrigemEpiFuncionario) return QStringLiteral("EPI");
    if (origem == supply_movement::kOrigemAjuste) return QStringLiteral("Ajuste");
    return QStringLiteral("Consumo");
}

QColor HistoricoRetiradasController::getTipoColor(const ResolvedTheme& theme, const QString& origem) {
    return suppliesTipoColor(theme, origem);
}

// Derives both lookups from s.itens and s.categorias, so those must be set first. Clearing
// categoriaPorItem also gives it new storage, which makes indiceAtual() reject an index built with
// the old names.
void HistoricoRetiradasController::rebuildCategoriaPorItem(HistoricoRetiradasState& s) {
    s.categoriaPorItem.clear();
    s.categoriaIdPorItem.clear();
    QHash<qint64, QString> nomes;
    for (const JsonObject& c : s.categorias)
        if (const std::optional<qint64> id = inteiro(c, "id")) nomes.insert(*id, suppliesTextOf(c, "nome"));
    for (const JsonObject& item : s.itens) {
        const std::optional<qint64> id = inteiro(item, "id");
        if (!id) continue;
        const std::optional<qint64> categoriaId = inteiro(item, "categoria_id");
        // An item without a category is stored with an empty id, so it never matches a chosen
        // category in filtrar().
        if (!s.categoriaIdPorItem.contains(*id)) s.categoriaIdPorItem.insert(*id, categoriaId);
        // A category id with no record behind it yields an empty name, which card() and detalhes()
        // leave out of their texts.
        if (categoriaId) s.categoriaPorItem.insert(*id, nomes.value(*categoriaId));
    }
}

QString HistoricoRetiradasController::categoriaDe(const HistoricoRetiradasState& s,
                                                  const JsonObject& movimento) {
    const std::optional<qint64> itemId = inteiro(movimento, supply_movement::kItemId);
    return itemId ? s.categoriaPorItem.value(*itemId) : QString();
}

namespace historico_retiradas_detail {

// Sorted by character codes, without blanks or repeats, as the server's names are compared
// nowhere else.
QStringList destinatariosDe(const QStringList& nomes) {
    QSet<QString> seen;
    QStringList out;
    for (const QString& d : nomes) {
        if (d.isEmpty() || seen.contains(d)) continue;
        seen.insert(d);
        out.append(d);
    }
    // The comparison is case-sensitive and ignores the language's own ordering: "Zeca" comes
    // before "ana", and names starting with an accented letter come after the unaccented ones.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return out;
}

// Compares storage, not contents, so the check costs the same for any list size. It works because
// the index holds its own implicitly shared copies: writing to the state's list or hash then has
// to detach it, and the two stop sharing. categoriaIdPorItem needs no check here, as filtrar()
// reads it from the state.
bool indiceAtual(const RetiradasIndice* indice, const HistoricoRetiradasState& s) {
    return indice && indice->retiradas.isSharedWith(s.retiradas) &&
           indice->categoriaPorItem.isSharedWith(s.categoriaPorItem);
}

// Builds one line per withdrawal in the same order, so linhas[i] always describes retiradas[i];
// filtrar() depends on that pairing.
std::shared_ptr<const RetiradasIndice> indexar(const HistoricoRetiradasState& s) {
    namespace k = supply_movement;
    auto indice = std::make_shared<RetiradasIndice>();
    // These two assignments share storage with the state instead of copying records. Filling the
    // index from a rebuilt list instead would make indiceAtual() fail each time and the index
    // would be built on every keystroke.
    indice->retiradas = s.retiradas;
    indice->categoriaPorItem = s.categoriaPorItem;
    indice->linhas.reserve(s.retiradas.size());
    QStringList nomes;
    nomes.reserve(s.retiradas.size());
    for (const JsonObject& m : s.retiradas) {
        RetiradasIndice::Linha linha;
        linha.itemId = HistoricoRetiradasController::inteiro(m, k::kItemId);
        const QString origem = origemDe(m);
        // The origin is reduced to three cases here so that filtrar() can count without reading
        // the JSON again.
        linha.origem = origem == k::kOrigemEpiFuncionario ? RetiradasIndice::Origem::epi
                       : origem == k::kOrigemAjuste       ? RetiradasIndice::Origem::ajuste
                                                          : RetiradasIndice::Origem::outra;
        linha.destinatario = destinatarioRetirada(m);
        // The texts a search can hit. The order matters a little, because a search may run across
        // two neighbours: item "Luva" with variation "M" is found by "luva m".
        const QString partes[] = {suppliesTextOf(m, k::kItemNome),
                                  suppliesTextOf(m, k::kVariacaoDescricao),
                                  suppliesTextOf(m, k::kUsuarioLogin),
                                  suppliesTextOf(m, k::kFuncionarioNome),
                                  suppliesTextOf(m, k::kObservacao),
                                  suppliesTextOf(m, k::kQuantidade),
                                  HistoricoRetiradasController::getTipoLabel(origem),
                                  linha.itemId ? s.categoriaPorItem.value(*linha.itemId) : QString(),
                                  linha.destinatario,
                                  crachaRetirada(m)};
        QString texto;
        for (const QString& parte : partes) {
            // Comparing addresses tells the first part from the rest, so no blank leads the text.
            // An empty part still adds its blank, leaving two in a row between its neighbours.
            if (&parte != partes) texto.append(QLatin1Char(' '));
            texto.append(parte);
        }
        linha.busca = std::move(texto).toLower();  // lowered in place
        nomes.append(linha.destinatario);
        indice->linhas.append(std::move(linha));
    }
    // Taken from all the withdrawals before filtering, so choosing one recipient does not remove
    // the others from the choices.
    indice->destinatarios = destinatariosDe(nomes);
    return indice;
}

// The counts cover only the rows left after filtering. Adjustments are in neither count, so epi +
// consumo can be less than the number of withdrawals.
struct Filtradas {
    QList<JsonObject> retiradas;
    int epi = 0;
    int consumo = 0;
};

// The withdrawals the filters and the search leave, by the index alone.
Filtradas filtrar(const HistoricoRetiradasState& s, const RetiradasIndice& indice) {
    // Lowered to match linha.busca, which is stored in lower case. A search of blanks alone
    // becomes empty and filters nothing.
    const QString busca = s.busca.trimmed().toLower();
    // A blank recipient means no filter. Otherwise the name must match in full, with the same
    // case, unlike the free search.
    const bool porDestinatario = s.destinatarioFiltro && !s.destinatarioFiltro->trimmed().isEmpty();
    Filtradas out;
    // Positions are gathered first and records are copied only once it is known that some were
    // dropped.
    QList<qsizetype> ficam;
    ficam.reserve(indice.linhas.size());
    for (qsizetype i = 0; i < indice.linhas.size(); ++i) {
        const RetiradasIndice::Linha& linha = indice.linhas[i];
        if (s.categoriaFiltroId) {
            // With a category chosen, a withdrawal that names no item cannot belong to it. One
            // whose item is unknown gets an empty category id below and is dropped as well.
            if (!linha.itemId) continue;
            const std::optional<qint64> categoriaId = s.categoriaIdPorItem.value(*linha.itemId, std::nullopt);
            if (categoriaId != s.categoriaFiltroId) continue;
        }
        if (porDestinatario && linha.destinatario != *s.destinatarioFiltro) continue;
        if (!busca.isEmpty() && !linha.busca.contains(busca)) continue;
        ficam.append(i);
        if (linha.origem == RetiradasIndice::Origem::epi)
            ++out.epi;
        else if (linha.origem == RetiradasIndice::Origem::outra)
            ++out.consumo;
    }
    // Nothing filtered out (a load, a cleared search): the list itself, not a copy of each record.
    if (ficam.size() == indice.retiradas.size()) {
        // Sharing the list is correct only because equal sizes mean that each position was kept,
        // in order.
        out.retiradas = indice.retiradas;
        return out;
    }
    out.retiradas.reserve(ficam.size());
    for (const qsizetype i : ficam) out.retiradas.append(indice.retiradas[i]);
    return out;
}

}  // namespace historico_retiradas_detail

// The state is read-only here, so a stale index is not replaced: a temporary one is built for this
// call and dropped. recompute() is the one that stores it.
QList<JsonObject> HistoricoRetiradasController::retiradasFiltradas(const HistoricoRetiradasState& s) {
    namespace d = historico_retiradas_detail;
    const RetiradasIndice* proprio = s.indice.indice.get();
    if (d::indiceAtual(proprio, s)) return d::filtrar(s, *proprio).retiradas;
    return d::filtrar(s, *d::indexar(s)).retiradas;
}

QStringList HistoricoRetiradasController::destinatariosDisponiveis(const QList<JsonObject>& retiradas) {
    QStringList nomes;
    nomes.reserve(retiradas.size());
    for (const JsonObject& m : retiradas) nomes.append(destinatarioRetirada(m));
    return historico_retiradas_detail::destinatariosDe(nomes);
}

int HistoricoRetiradasController::countEpi(const QList<JsonObject>& retiradas) {
    return int(std::count_if(retiradas.begin(), retiradas.end(), [](const JsonObject& m) {
        return historico_retiradas_detail::origemDe(m) == supply_movement::kOrigemEpiFuncionario;
    }));
}

// Counts by exclusion, so an unknown or empty origin is consumption, as in getTipoLabel().
int HistoricoRetiradasController::countConsumo(const QList<JsonObject>& retiradas) {
    return int(std::count_if(retiradas.begin(), retiradas.end(), [](const JsonObject& m) {
        const QString o = historico_retiradas_detail::origemDe(m);
        return o != supply_movement::kOrigemEpiFuncionario && o != supply_movement::kOrigemAjuste;
    }));
}

// The list, both counts and the recipients are derived from one index, so they cannot disagree
// with each other. The index has to be refreshed before filtrar() reads it.
void HistoricoRetiradasController::recompute(HistoricoRetiradasState& s) {
    namespace d = historico_retiradas_detail;
    // A keystroke filters what the index holds; only new withdrawals or names read them again.
    if (!d::indiceAtual(s.indice.indice.get(), s)) s.indice.indice = d::indexar(s);
    d::Filtradas filtradas = d::filtrar(s, *s.indice.indice);
    s.filtradas = std::move(filtradas.retiradas);
    s.countEpi = filtradas.epi;
    s.countConsumo = filtradas.consumo;
    s.destinatarios = s.indice.indice->destinatarios;
}

HistoricoRetiradasController::Card HistoricoRetiradasController::card(const HistoricoRetiradasState& s,
                                                                      const JsonObject& m) {
    namespace k = supply_movement;
    Card c;
    c.origem = historico_retiradas_detail::origemDe(m);
    // The item number stands in only when the name field is absent, for instance "Item #7".
    c.titulo = m.contains(k::kItemNome) ? suppliesTextOf(m, k::kItemNome)
                                        : QStringLiteral("Item #") + suppliesTextOf(m, k::kItemId);
    c.valor = QStringLiteral("Qtd ") + historico_retiradas_detail::quantidadeLegivel(m);
    // Empty parts are left out, so no separator is doubled. A full line reads "EPI • Ana • Crachá:
    // 12 • Luvas"; the badge number appears for EPI alone.
    QStringList partes{getTipoLabel(c.origem)};
    const QString destinatario = destinatarioRetirada(m);
    if (!destinatario.isEmpty()) partes << destinatario;
    const QString cracha = crachaRetirada(m);
    if (c.origem == k::kOrigemEpiFuncionario && !cracha.isEmpty())
        partes << QStringLiteral("Crachá: ") + cracha;
    const QString categoria = categoriaDe(s, m);
    if (!categoria.isEmpty()) partes << categoria;
    c.subtitulo = partes.join(QStringLiteral(" • "));
    c.icone = c.origem == k::kOrigemEpiFuncionario ? QStringLiteral("shield") : QStringLiteral("inventory_2");
    return c;
}

// Fills three blocks: linhas, then the highlighted destaque, then depois. The title comes from
// card() so the details and the card name the item alike.
HistoricoRetiradasController::Detalhes HistoricoRetiradasController::detalhes(
    const HistoricoRetiradasState& s, const JsonObject& m) {
    namespace k = supply_movement;
    Detalhes d;
    d.titulo = card(s, m).titulo;
    const QString origem = historico_retiradas_detail::origemDe(m);
    const QString categoria = categoriaDe(s, m);
    if (!categoria.isEmpty()) d.linhas << QStringLiteral("Categoria: ") + categoria;
    d.linhas << QStringLiteral("Tipo: ") + getTipoLabel(origem);
    d.linhas << QStringLiteral("Quantidade: ") + historico_retiradas_detail::quantidadeLegivel(m);
    d.linhas << QStringLiteral("Data: ") + formatarData(m);
    if (m.contains(k::kVariacaoDescricao))
        d.linhas << QStringLiteral("Variação: ") + suppliesTextOf(m, k::kVariacaoDescricao);
    const QString destinatario = destinatarioRetirada(m);
    // An adjustment was handed to nobody, so destaque is not set for it; who registered it is
    // added to depois instead.
    if (origem == k::kOrigemEpiFuncionario)
        d.destaque = QStringLiteral("Entregue a: ") + destinatario;
    else if (origem != k::kOrigemAjuste)
        d.destaque = QStringLiteral("Recebido por: ") + destinatario;
    const QString cracha = crachaRetirada(m);
    if (origem == k::kOrigemEpiFuncionario && !cracha.isEmpty())
        d.depois << QStringLiteral("Crachá: ") + cracha;
    if (origem == k::kOrigemAjuste)
        d.depois << QStringLiteral("Registrado por: ") + (m.contains(k::kUsuarioLogin)
                                                              ? suppliesTextOf(m, k::kUsuarioLogin)
                                                              : QStringLiteral("-"));
    const QString obs = suppliesTextOf(m, k::kObservacao);
    if (!obs.isEmpty()) d.depois << QStringLiteral("Obs: ") + obs;
    return d;
}

// Zero or less gives an empty text, 1 gives "1 retirada" and 3 gives "3 retiradas".
QString HistoricoRetiradasController::contagemAlca(int count) {
    if (count <= 0) return QString();
    return QString::number(count) + QStringLiteral(" retirada") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// --- The tab --------------------------------------------------------------------------------

HistoricoRetiradasController::HistoricoRetiradasController(Services services, QObject* parent)
    : StateController<HistoricoRetiradasState>(HistoricoRetiradasState{}, parent),
      m_services(std::move(services)) {
    const QDateTime now = Clock::instance().now();
    update([&now](HistoricoRetiradasState& s) {
        s.periodoFim = now;
        // Thirty days are 2,592,000,000 ms, more than a 32-bit int can hold, so the LL suffix is
        // needed. The constructor only sets the period; nothing is read until load() is called.
        s.periodoInicio = now.addMSecs(-30LL * 24 * 3600 * 1000);
    });
}

bool HistoricoRetiradasController::canManage() const {
    return historico_retiradas_detail::podeGerenciar(m_services.currentUser);
}

// Also false while a load or a deletion runs, because the record on screen may be about to be
// replaced or removed.
bool HistoricoRetiradasController::podeEditarOuExcluir() const {
    return canManage() && !state().loading && !state().excluindo;
}

// The way to change anything recompute() depends on. A plain update() of a filter would leave the
// filtered list, counts and recipients as they were.
void HistoricoRetiradasController::change(const std::function<void(HistoricoRetiradasState&)>& fn) {
    update([&fn](HistoricoRetiradasState& s) {
        fn(s);
        recompute(s);
    });
}

OwnedTask<void> HistoricoRetiradasController::load() {
    // Numbers this read. If another load starts before it ends, for example after a quick change
    // of period, only the latest may write its result.
    const RequestTicket::Number ticket = m_loads.next();
    update([](HistoricoRetiradasState& s) { s.loading = true; });
    SuppliesController* supplies = m_services.supplies;
    QList<JsonObject> movimentos, itens, categorias;
    bool ok = false;
    QString erro;
    // Without a supplies controller nothing is read and no error is set, so the change below
    // stores an empty history.
    if (supplies) {
        try {
            // The three reads run together.
            QCoro::Task<ReadResult<QList<JsonObject>>> m = supplies->fetchStockMovementsResult();
            QCoro::Task<ReadResult<QList<JsonObject>>> i = supplies->fetchItemsResult();
            QCoro::Task<ReadResult<QList<JsonObject>>> c = supplies->fetchCategoriesResult();
            ReadResult<QList<JsonObject>> lidos = co_await std::move(m);
            ReadResult<QList<JsonObject>> lidosItens = co_await std::move(i);
            ReadResult<QList<JsonObject>> lidasCategorias = co_await std::move(c);
            // The items and categories name and filter the withdrawals: without them the
            // history is not read either, and what was shown stays.
            if (lidos && lidosItens && lidasCategorias) {
                ok = true;
                movimentos = std::move(lidos).value();
                itens = std::move(lidosItens).value();
                categorias = std::move(lidasCategorias).value();
            } else {
                erro = loadFailedMessage(QStringLiteral("as retiradas"));
            }
        } catch (...) {
            // An exception is reported with the same sentence as a failed read, and what was shown
            // stays in both cases.
            erro = loadFailedMessage(QStringLiteral("as retiradas"));
        }
    }
    // A superseded load leaves "loading" on, because the newer one is still running and will clear
    // it.
    if (!m_loads.isLatest(ticket)) co_return;
    change([&](HistoricoRetiradasState& s) {
        s.erro = erro;
        if (ok) {
            s.itens = std::move(itens);
            s.categorias = std::move(categorias);
        }
        // Must run before recompute(), which change() calls afterwards, so that the index is built
        // with the new category names.
        rebuildCategoriaPorItem(s);
        if (!erro.isEmpty()) {
            // Withdrawals that could not be read are no empty history: the ones shown stay.
            s.loading = false;
            return;
        }
        QList<JsonObject> retiradas;
        // The period is read from the state now, not when the load began, so dates set while
        // waiting already apply.
        for (const JsonObject& m : movimentos)
            if (noPeriodo(m, s.periodoInicio, s.periodoFim)) retiradas.append(m);
        // Newest first; the dates are read once.
        QList<std::pair<std::optional<QDateTime>, JsonObject>> datadas;
        datadas.reserve(retiradas.size());
        // make_pair takes the record by reference, so it is moved only after its date has been
        // read; moving it earlier would leave nothing to parse.
        for (JsonObject& m : retiradas)
            datadas.append(std::make_pair(parseDataMovimentacao(m), std::move(m)));
        // The sort is stable, so withdrawals with the same date and time keep the order they were
        // received in.
        std::stable_sort(datadas.begin(), datadas.end(), [](const auto& a, const auto& b) {
            if (!a.first || !b.first) return false;
            return *a.first > *b.first;
        });
        s.retiradas.clear();
        for (auto& d : datadas) s.retiradas.append(std::move(d.second));
        s.loading = false;
    });
}

// The dates are taken by value because a coroutine outlives the call's temporaries; references
// could dangle once it suspends.
OwnedTask<void> HistoricoRetiradasController::aplicarPeriodo(QDateTime inicio, QDateTime fim) {
    update([&](HistoricoRetiradasState& s) {
        s.periodoInicio = inicioDoDia(inicio);
        // The end is kept as the start of its day; the period test stretches it to its end.
        s.periodoFim = inicioDoDia(fim);
    });
    co_await load();
}

OwnedTask<void> HistoricoRetiradasController::hoje() {
    const QDateTime now = Clock::instance().now();
    co_await aplicarPeriodo(now, now);
}

OwnedTask<void> HistoricoRetiradasController::semana() {
    const QDateTime now = Clock::instance().now();
    // Six days back plus today makes seven days: on the 10th the period runs from the 4th to the
    // 10th, both included.
    co_await aplicarPeriodo(now.addMSecs(-6LL * 24 * 3600 * 1000), now);
}

OwnedTask<void> HistoricoRetiradasController::mes() {
    // Local time decides the month. Late on the last evening of a month west of Greenwich, UTC is
    // already in the next one and would give the wrong first day.
    const QDateTime now = Clock::instance().now().toLocalTime();
    co_await aplicarPeriodo(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)), now);
}

void HistoricoRetiradasController::setPeriodoInicio(const QDate& dia) {
    // Stores the date only. The withdrawals shown still belong to the old period until load()
    // runs.
    update([&dia](HistoricoRetiradasState& s) { s.periodoInicio = QDateTime(dia, QTime(0, 0)); });
}

void HistoricoRetiradasController::setPeriodoFim(const QDate& dia) {
    // Midnight of the last day is enough, since noPeriodo() extends it to 23:59:59.999.
    update([&dia](HistoricoRetiradasState& s) { s.periodoFim = QDateTime(dia, QTime(0, 0)); });
}

void HistoricoRetiradasController::setBusca(const QString& text) {
    // Unchanged text returns early, which avoids filtering again and updating the state for
    // nothing.
    if (text == state().busca) return;
    change([&text](HistoricoRetiradasState& s) { s.busca = text; });
}

void HistoricoRetiradasController::setCategoriaFiltro(std::optional<qint64> categoriaId) {
    // An empty value removes the filter.
    change([categoriaId](HistoricoRetiradasState& s) { s.categoriaFiltroId = categoriaId; });
}

void HistoricoRetiradasController::setDestinatarioFiltro(std::optional<QString> destinatario) {
    change([&destinatario](HistoricoRetiradasState& s) { s.destinatarioFiltro = destinatario; });
}

OwnedTask<void> HistoricoRetiradasController::editarRetirada(JsonObject movimento) {
    std::optional<EditarRetiradaState> inicial = EditarRetiradaController::inicial(movimento);
    // A record without a positive id cannot be addressed for an update, so nothing opens and no
    // message is shown.
    if (!inicial) co_return;
    if (!canManage()) {
        Q_EMIT mensagem(DespesasTabController::mensagemSemPermissao());
        co_return;
    }
    EditarRetiradaController::Services es;
    es.supplies = m_services.supplies;
    es.currentUser = m_services.currentUser;
    // The editor is a child of this controller and may be destroyed during either wait below.
    // QPointer turns null then, where a plain pointer would dangle.
    QPointer<EditarRetiradaController> editor =
        new EditarRetiradaController(std::move(es), std::move(*inicial), this);
    const std::optional<QString> falha = co_await editor->carregar();
    // The editor can vanish because its parent did, so the coroutine leaves without touching any
    // member.
    if (!editor) co_return;
    if (falha) {
        editor->deleteLater();
        Q_EMIT mensagem(*falha);
        co_return;
    }
    std::optional<bool> answer;
    // The dialog has three outcomes: true means saved, so the list is read again; false closes
    // without a message; no answer, which includes a missing callback, is reported as a failure.
    if (m_services.abrirEdicao) answer = co_await m_services.abrirEdicao(editor.data());
    if (editor) editor->deleteLater();
    if (!answer) {
        Q_EMIT mensagem(QStringLiteral("Falha ao atualizar retirada"));
    } else if (*answer) {
        Q_EMIT mensagem(QStringLiteral("Retirada atualizada"));
        co_await load();
    }
}

OwnedTask<void> HistoricoRetiradasController::excluirRetirada(JsonObject movimento) {
    if (state().excluindo || state().loading) co_return;
    const std::optional<qint64> id = inteiro(movimento, supply_movement::kId);
    if (!id || *id <= 0) co_return;
    if (!canManage()) {
        Q_EMIT mensagem(DespesasTabController::mensagemSemPermissao());
        co_return;
    }
    // Set before the confirmation is asked, so a second request made while that question is open
    // returns at the top.
    update([](HistoricoRetiradasState& s) { s.excluindo = true; });
    try {
        std::optional<bool> confirmed;
        if (m_services.confirmarExclusao) confirmed = co_await m_services.confirmarExclusao();
        if (confirmed.value_or(false) && m_services.supplies) {
            const bool ok = co_await m_services.supplies->deleteStockMovement(*id);
            Q_EMIT mensagem(ok ? QStringLiteral("Retirada excluída")
                               : QStringLiteral("Falha ao excluir retirada"));
            // Reading again happens while "excluindo" is still on, which keeps editing and
            // deleting blocked until the deleted row is gone from the list.
            if (ok) co_await load();
        }
    } catch (...) {
        // The flag is cleared before the exception goes on; left set, it would block each later
        // deletion.
        update([](HistoricoRetiradasState& s) { s.excluindo = false; });
        throw;
    }
    update([](HistoricoRetiradasState& s) { s.excluindo = false; });
}

// --- Editing --------------------------------------------------------------------------------

std::optional<EditarRetiradaState> EditarRetiradaController::inicial(const JsonObject& m) {
    namespace k = supply_movement;
    const std::optional<qint64> id = HistoricoRetiradasController::inteiro(m, k::kId);
    if (!id || *id <= 0) return std::nullopt;
    EditarRetiradaState s;
    s.movimentoId = *id;
    s.itemId = HistoricoRetiradasController::inteiro(m, k::kItemId);
    s.variacaoId = HistoricoRetiradasController::inteiro(m, k::kVariacaoId);
    s.tipo = tipoRetiradaDaOrigem(suppliesTextOf(m, k::kOrigem));
    s.codigoFuncionario = HistoricoRetiradasController::inteiro(m, k::kCodigoFuncionario);
    // Swaps the point for a string quantity as well as for a number, unlike quantidadeLegivel():
    // the form starts with "1,5" in both cases.
    s.quantidade = suppliesTextOf(m, k::kQuantidade).replace(QLatin1Char('.'), QLatin1Char(','));
    s.observacao = suppliesTextOf(m, k::kObservacao);
    return s;
}

EditarRetiradaController::EditarRetiradaController(Services services, EditarRetiradaState inicial,
                                                   QObject* parent)
    : StateController<EditarRetiradaState>(std::move(inicial), parent), m_services(std::move(services)) {}

// Only a JSON true or the text "true" in any letter case offers the item. A missing field, false,
// or a number such as 1 does not.
bool EditarRetiradaController::itemOferecido(const JsonObject& item) {
    const Json& root = item.json();
    if (!root.is_object()) return false;
    const auto it = root.find("controla_estoque");
    if (it == root.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    return it->is_string() &&
           toQString(it->get<std::string>()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// An empty result means success, and a text is the sentence to show. Lists read before a failure
// stay in the state, but editarRetirada() then discards the editor.
OwnedTask<std::optional<QString>> EditarRetiradaController::carregar() {
    SuppliesController* supplies = m_services.supplies;
    if (!supplies) co_return std::nullopt;
    // An item or employee list that could not be read is no empty one: the dialog is not
    // opened on it, and the sentence says which list.
    try {
        const ReadResult<QList<JsonObject>> lidos = co_await supplies->fetchItemsResult();
        if (!lidos) co_return loadFailedMessage(QStringLiteral("os itens"));
        QList<JsonObject> itens;
        for (const JsonObject& item : lidos.value())
            if (itemOferecido(item) && HistoricoRetiradasController::inteiro(item, "id")) itens.append(item);
        update([&itens](EditarRetiradaState& s) { s.itens = std::move(itens); });
        if (state().itemId) {
            const ReadResult<QList<JsonObject>> lidas =
                co_await supplies->fetchVariationsResult(*state().itemId);
            // Without its variations the withdrawal's own variation could be neither shown nor
            // kept: no edit on an unread list.
            if (!lidas) co_return textoFalhaVariacoes();
            QList<JsonObject> variacoes = historico_retiradas_detail::comInteiro(lidas.value(), "id");
            update([&variacoes](EditarRetiradaState& s) { s.variacoes = std::move(variacoes); });
        }
        const ReadResult<QList<JsonObject>> pessoas =
            co_await supplies->dataSource().fetchEmployeesResult(200);
        if (!pessoas) co_return loadFailedMessage(QStringLiteral("os colaboradores"));
        QList<JsonObject> funcionarios = historico_retiradas_detail::comInteiro(pessoas.value(), "codigo");
        update([&funcionarios](EditarRetiradaState& s) { s.funcionarios = std::move(funcionarios); });
    } catch (...) {
        co_return loadFailedMessage(QStringLiteral("os itens"));
    }
    co_return std::nullopt;
}

QString EditarRetiradaController::textoFalhaVariacoes() {
    return loadFailedMessage(QStringLiteral("as variações do item"));
}

// The old variation and list belong to the previous item, so they are cleared before the new ones
// are read; otherwise a variation of another item could be saved.
OwnedTask<void> EditarRetiradaController::escolherItem(std::optional<qint64> itemId) {
    update([itemId](EditarRetiradaState& s) {
        s.itemId = itemId;
        s.variacaoId.reset();
        s.variacoes.clear();
        s.erroVariacoes.reset();
    });
    co_await lerVariacoes();
}

OwnedTask<void> EditarRetiradaController::lerVariacoes() {
    // The ticket is drawn before the check for an item, so clearing the choice also outdates a
    // read still under way. That read then returns without clearing "lendoVariacoes", which is why
    // the branch below does it.
    const RequestTicket::Number ticket = m_variacoes.next();
    const std::optional<qint64> itemId = state().itemId;
    if (!itemId || !m_services.supplies) {
        update([](EditarRetiradaState& s) {
            s.lendoVariacoes = false;
            s.erroVariacoes.reset();
        });
        co_return;
    }
    update([](EditarRetiradaState& s) { s.lendoVariacoes = true; });
    const ReadResult<QList<JsonObject>> lidas = co_await m_services.supplies->fetchVariationsResult(*itemId);
    // A late answer for an item no longer chosen changes nothing.
    if (!m_variacoes.isLatest(ticket)) co_return;
    update([&lidas](EditarRetiradaState& s) {
        s.lendoVariacoes = false;
        if (!lidas) {
            // What is shown stays; it is not this item's list and cannot be saved against.
            s.erroVariacoes = textoFalhaVariacoes();
            return;
        }
        s.erroVariacoes.reset();
        s.variacoes = historico_retiradas_detail::comInteiro(lidas.value(), "id");
    });
}

void EditarRetiradaController::escolherVariacao(std::optional<qint64> variacaoId) {
    update([variacaoId](EditarRetiradaState& s) { s.variacaoId = variacaoId; });
}

void EditarRetiradaController::escolherTipo(TipoRetirada tipo) {
    update([tipo](EditarRetiradaState& s) {
        s.tipo = tipo;
        // Only EPI is tied to an employee. Going to another type and back therefore requires
        // choosing the employee again, which salvar() enforces.
        if (tipo != TipoRetirada::epi) s.codigoFuncionario.reset();
    });
}

void EditarRetiradaController::escolherFuncionario(std::optional<qint64> codigo) {
    update([codigo](EditarRetiradaState& s) { s.codigoFuncionario = codigo; });
}

void EditarRetiradaController::setQuantidade(const QString& text) {
    update([&text](EditarRetiradaState& s) { s.quantidade = text; });
}

void EditarRetiradaController::setObservacao(const QString& text) {
    update([&text](EditarRetiradaState& s) { s.observacao = text; });
}

// Builds the request from the form as it stands. The zero for a missing item is not reached
// through salvar(), which requires an item first; the user is looked up now rather than when the
// form opened.
JsonObject EditarRetiradaController::corpo() const {
    const EditarRetiradaState& s = state();
    SupplyStockMovementFields f;
    f.itemId = s.itemId.value_or(0);
    f.variacaoId = s.variacaoId;
    f.quantidade = quantidadeDigitada(s.quantidade);
    f.tipo = s.tipo;
    f.codigoFuncionario = s.codigoFuncionario;
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    f.usuarioLogin =
        usuarioLoginParaMovimento(user ? std::optional<QString>(user->usuarioLogin) : std::nullopt);
    f.observacao = s.observacao;
    return movimentacaoSaidaEditada(f);
}

OwnedTask<EditarRetiradaController::Resultado> EditarRetiradaController::salvar() {
    // A save under way answers "ocupado", so a double click does not send the update twice.
    if (state().salvando) co_return Resultado::ocupado;
    if (!historico_retiradas_detail::podeGerenciar(m_services.currentUser)) {
        Q_EMIT aviso(DespesasTabController::mensagemSemPermissao());
        co_return Resultado::semPermissao;
    }
    // Written as "not greater than zero" so that a NaN is refused along with zero and negative
    // quantities.
    if (!state().itemId || !(quantidadeDigitada(state().quantidade) > 0.0)) co_return Resultado::nada;
    // Whether the item has variations, and which, is not known: nothing is saved on a guess.
    if (state().lendoVariacoes) co_return Resultado::nada;
    if (state().erroVariacoes) {
        Q_EMIT aviso(*state().erroVariacoes);
        co_return Resultado::semVariacoes;
    }
    if (state().tipo == TipoRetirada::epi && !state().codigoFuncionario) {
        Q_EMIT aviso(QStringLiteral("Selecione o colaborador"));
        co_return Resultado::semColaborador;
    }
    if (!m_services.supplies) co_return Resultado::nada;
    // Body and id are taken before the wait, so typing while the save runs does not alter what is
    // sent.
    const JsonObject body = corpo();
    const qint64 id = state().movimentoId;
    update([](EditarRetiradaState& s) { s.salvando = true; });
    const bool ok = co_await m_services.supplies->updateStockMovement(body, id);
    // Cleared for both outcomes, so that after a refusal the form can be corrected and sent again.
    update([](EditarRetiradaState& s) { s.salvando = false; });
    if (!ok) {
        Q_EMIT aviso(QStringLiteral("Não foi possível salvar. Verifique o saldo disponível."));
        co_return Resultado::falhou;
    }
    co_return Resultado::salvo;
}

}  // namespace vk
