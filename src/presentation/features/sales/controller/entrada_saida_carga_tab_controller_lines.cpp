// The load tab's material lines: a line added (its draft started when needed) and removed on
// the server, a line's packaging and the packaging dialog's checks, the lines' texts, and the
// material field (the catalogue, its suggestions and their keys).
#include "core/async/owned_task.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/json/json.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller_internal.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace vk {

// An empty result means the text did not read as a number. Zero and negative values come back as
// numbers, so adicionarItem and dialogSelecionarEmbalagem each test for both an empty result and a
// value that is not above zero.
std::optional<double> EntradaSaidaCargaTabController::lerQuantidade(const QString& text) {
    return num::readTyped(text);
}

QString EntradaSaidaCargaTabController::textoPesoLinha(const ItemCargaRascunho& item) {
    // Both the flag and the value are needed: a line marked as weighed but holding no value still
    // reads "sem peso", and the dereference below stays valid.
    if (!item.pesado || !item.pesoEmKg) return QStringLiteral("sem peso");
    return fmt::quantity(*item.pesoEmKg, u"kg");
}

QString EntradaSaidaCargaTabController::textoEmbalagemLinha(const ItemCargaRascunho& item) {
    // The dereference of embalagemQtd below depends on this test, so temEmbalagem() must stay
    // false for a line that has no quantity.
    if (!item.temEmbalagem()) return QStringLiteral("Bags/pallets (opcional)");
    // The quantity is rounded to a whole number for display while the line keeps its own value:
    // 2.6 with the name "Pallet" shows "3 Pallet". With no name the text would be "3 ", which the
    // final trim cuts to "3".
    const QString texto = QString::number(qRound64(*item.embalagemQtd)) + QLatin1Char(' ') +
                          item.embalagemNome.value_or(QString()).trimmed();
    return texto.trimmed();
}

QString EntradaSaidaCargaTabController::rotuloEmbalagem(const JsonObject& item) {
    namespace d = entrada_saida_carga_detail;
    QString nome = d::texto(item, "nome").trimmed();
    // An entry with a blank name is still told apart by its id, for instance "Item 12 (saldo 5)".
    // A missing balance shows as 0 instead of dropping the entry.
    if (nome.isEmpty()) nome = QStringLiteral("Item ") + d::texto(item, "id").trimmed();
    const double saldo = d::real(item, "_saldo").value_or(0.0);
    return nome + QStringLiteral(" (saldo ") + QString::number(qRound64(saldo)) + QLatin1Char(')');
}

void EntradaSaidaCargaTabController::setInicio(const QDateTime& quando) {
    if (!quando.isValid()) return;
    // The date and time fields are taken as they stand and rebuilt as local time with seconds and
    // milliseconds at zero, so 14:35:47 becomes 14:35:00. No zone conversion happens, and an
    // invalid value has already left the old start in place.
    const QDateTime local(quando.date(), QTime(quando.time().hour(), quando.time().minute(), 0));
    update([&local](EntradaSaidaCargaTabState& s) { s.inicio = local; });
}

// The line reaches the local list after the server has returned a row id for it. Everything that
// can be refused is checked first, then the draft group is ensured, then the line is sent. A
// failure on the way leaves the list and the typed fields as they were.
OwnedTask<void> EntradaSaidaCargaTabController::adicionarItem() {
    namespace d = entrada_saida_carga_detail;
    if (state().saving) co_return;
    if (!state().temCaminhao() || !state().caminhaoId) {
        message(QStringLiteral("Selecione o caminhão."));
        co_return;
    }
    if (!state().materialSelecionado) {
        message(QStringLiteral("Selecione um material cadastrado na lista."));
        if (m_ui.focusMaterial) m_ui.focusMaterial();
        co_return;
    }
    // Copied, not referenced: the user may type during the waits below, and setMaterialTexto drops
    // the selection from the state.
    const MaterialItem material = *state().materialSelecionado;
    const QString rotulo = material.displayLabel().trimmed();
    if (rotulo.isEmpty()) {
        message(QStringLiteral("Informe o material."));
        co_return;
    }
    std::optional<double> peso;
    const QString quantidade = state().quantidadeTexto.trimmed();
    // A blank quantity is a valid answer and leaves peso empty, which registers the line as not
    // weighed. Text that does not parse, or a value such as "0", is refused instead of being taken
    // as no weight.
    if (!quantidade.isEmpty()) {
        peso = lerQuantidade(quantidade);
        if (!peso || *peso <= 0) {
            message(QStringLiteral("Quantidade inválida. Deixe vazio para registrar sem peso."));
            co_return;
        }
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;

    // The draft group must exist before a line can be added to it. When none can be obtained the
    // method stops here, before a key is used up.
    const std::optional<QString> grupo = co_await chamarServidor<std::optional<QString>>(
        [this] { return garantirGrupoRascunho(); }, QStringLiteral("Não foi possível iniciar o rascunho."));
    if (!grupo) co_return;

    // The counter is read and written back with no wait in between, so two additions that overlap
    // get different keys: from 3, one takes "l4" and the next "l5". A send that fails later leaves
    // a gap and does not hand its number back.
    int contador = state().contadorLinhas + 1;
    update([contador](EntradaSaidaCargaTabState& s) { s.contadorLinhas = contador; });
    const QString linhaKey = QStringLiteral("l") + QString::number(contador);
    // The returned identity is not used here. The wait comes first because payloadDispositivo
    // below is a plain call and cannot wait for the identity itself.
    co_await identidadeDispositivo();

    // Taken after the last wait before the body is built, so truck, driver and client are those of
    // this moment. The reference is not used past the next wait.
    const EntradaSaidaCargaTabState& s = state();
    bool idOk = false;
    // Material ids are held as text. "42" is sent as the number 42, while an id that is not
    // numeric goes as null and the line is then known by its material_nome alone.
    const qint64 materialId = material.id.trimmed().toLongLong(&idOk);
    const std::optional<qint64> idMaterial = idOk ? std::optional<qint64>(materialId) : std::nullopt;
    Json body = Json::object();
    body["placa"] = d::textoOuNulo(s.placa);
    body["caminhao_id"] = d::inteiroOuNulo(s.caminhaoId);
    // Written with milliseconds and without a zone, so a start set to 14:35 ends in
    // "T14:35:00.000" and carries the local clock time.
    body["saida_em"] = toStd(s.inicio.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    body["sentido"] = toStd(s.sentido);
    if (const auto cliente = s.clienteNomePayload()) body["cliente_nome"] = toStd(*cliente);
    body["material_id"] = d::inteiroOuNulo(idMaterial);
    body["material_nome"] = toStd(rotulo);
    body["pesado"] = peso.has_value();
    // For an unweighed line the key is left out, not sent as zero; pesado being false already says
    // that there is no weight.
    if (peso) body["peso_kg"] = *peso;
    body["usuario_login"] = toStd(usuarioLoginPayload());
    body["linha_key"] = toStd(linhaKey);
    d::escreverMotorista(body, s);
    const JsonObject payload = payloadDispositivo(JsonObject(std::move(body)));

    // No answer, or one without the line's row, is a failure.
    const QString falha = QStringLiteral("Falha ao gravar o material.");
    const std::optional<JsonObject> answer = co_await chamarServidor<std::optional<JsonObject>>(
        [&] { return ds->addSaidaCargaRascunhoItem(*grupo, payload); }, falha);
    if (!answer) co_return;
    // The row id is what removerItem, escolherEmbalagemLinha and the photo methods later use to
    // address this line, so a reply without it cannot give a usable line.
    const std::optional<qint64> rowId = d::inteiro(*answer, "id");
    if (!rowId) {
        message(falha);
        co_return;
    }
    // A reply without a number becomes 0, which the test below ignores, so an operation number
    // already in the state is not overwritten.
    const qint64 numero = d::inteiro(*answer, "numero_operacao").value_or(0);
    ItemCargaRascunho item;
    item.saidaCargaId = rowId;
    item.linhaKey = linhaKey;
    item.idMaterial = idMaterial;
    item.rotuloLinha = rotulo;
    item.pesado = peso.has_value();
    item.pesoEmKg = peso;
    update([&item, numero](EntradaSaidaCargaTabState& st) {
        st.itens.append(item);
        if (numero >= 1) st.numeroOperacao = numero;
    });
    // Cleared on success alone: every earlier return keeps the material and quantity, and the user
    // can try again without typing them anew.
    limparCamposItem();
    if (m_ui.focusMaterial) m_ui.focusMaterial();
}

OwnedTask<void> EntradaSaidaCargaTabController::removerItem(int index) {
    if (state().saving || index < 0 || index >= state().itens.size()) co_return;
    // A copy, because after the waits below the same index may belong to another line.
    const ItemCargaRascunho item = state().itens[index];
    // A line with no server row has nothing to delete there and goes straight to the local
    // removal. Otherwise the server must accept first, and a refusal keeps the line on screen.
    if (item.saidaCargaId) {
        SalesLocalDataSource* ds = m_services.dataSource;
        if (!ds) co_return;
        const JsonObject identidade = co_await identidadeDispositivo();
        const bool removido = co_await chamarServidor<bool>(
            [&] { return ds->deleteSaidaCargaItem(*item.saidaCargaId, identidade.text("dispositivo_id")); },
            QStringLiteral("Não foi possível remover o material."));
        if (!removido) co_return;
    }
    // The list may have changed during the wait: the line goes by its key.
    const QString key = item.linhaKey;
    update([&key, &item](EntradaSaidaCargaTabState& s) {
        // Key and row id must both match, and the loop stops at the first hit, since removeAt
        // shifts the entries behind it. If the line has gone in the meantime nothing is removed.
        for (qsizetype i = 0; i < s.itens.size(); ++i)
            if (s.itens[i].linhaKey == key && s.itens[i].saidaCargaId == item.saidaCargaId) {
                s.itens.removeAt(i);
                break;
            }
    });
}

// Serves both a single line and the whole load. The result holds embalagem_item_id, embalagem_nome
// and embalagem_qtd, or is empty when there is no packaging to offer, the dialog was cancelled, or
// the answer was incomplete. The parameters are passed by value so that the coroutine owns them
// across its wait.
OwnedTask<std::optional<JsonObject>> EntradaSaidaCargaTabController::dialogSelecionarEmbalagem(
    QString titulo, std::optional<qint64> itemIdInicial, std::optional<double> qtdInicial) {
    namespace d = entrada_saida_carga_detail;
    // This copy outlives the dialog: escolhido points into it afterwards, and a change of the
    // state's list during the wait cannot pull the entry away.
    const QList<JsonObject> embalagens = state().embalagens;
    if (embalagens.isEmpty()) {
        message(
            QStringLiteral("Nenhuma embalagem com saldo em Embalagens e Logística. Cadastre e dê entrada em "
                           "Suprimentos."));
        co_return std::nullopt;
    }
    if (!m_ui.escolherEmbalagem) co_return std::nullopt;
    // The dialog starts at 1 when there is no earlier quantity, and an earlier one is shown
    // rounded, so 2.4 appears as "2".
    const QString qtd = QString::number(qRound64(qtdInicial.value_or(1.0)));
    const std::optional<EmbalagemEscolha> escolha =
        co_await m_ui.escolherEmbalagem(titulo, embalagens, itemIdInicial, qtd);
    if (!escolha) co_return std::nullopt;
    const std::optional<double> quantidade = lerQuantidade(escolha->quantidade);
    const JsonObject* escolhido = nullptr;
    // The chosen id is looked up in the list that was offered, and an id not found there counts as
    // no choice. It also means that a non-null escolhido implies a set itemId, which the
    // dereference further down relies on.
    if (escolha->itemId)
        for (const JsonObject& e : embalagens)
            if (embalagemInteiro(e, "id") == escolha->itemId) {
                escolhido = &e;
                break;
            }
    if (!escolhido || !quantidade || *quantidade <= 0) {
        message(QStringLiteral("Informe embalagem e quantidade."));
        co_return std::nullopt;
    }
    Json out = Json::object();
    out["embalagem_item_id"] = *escolha->itemId;
    out["embalagem_nome"] = d::textoOuNulo(d::textoPresente(*escolhido, "nome"));
    // The quantity goes out exactly as parsed; rounding is left to the texts that display it.
    out["embalagem_qtd"] = *quantidade;
    co_return JsonObject(std::move(out));
}

// The choice is written to the server first and copied into the line afterwards, so a cancelled
// dialog or a failed write leaves the line's packaging unchanged.
OwnedTask<void> EntradaSaidaCargaTabController::escolherEmbalagemLinha(QString linhaKey) {
    namespace d = entrada_saida_carga_detail;
    if (state().saving) co_return;
    std::optional<ItemCargaRascunho> linha;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.linhaKey == linhaKey) linha = item;
    // The update is addressed by server row, so a line that has none cannot take packaging yet.
    if (!linha || !linha->saidaCargaId) co_return;
    const std::optional<JsonObject> escolha =
        co_await dialogSelecionarEmbalagem(linha->rotuloLinha, linha->embalagemItemId, linha->embalagemQtd);
    if (!escolha) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    co_await identidadeDispositivo();
    // Any answer will do: only a raised error stops here.
    const bool escrito = co_await chamarServidor<bool>([&] {
        return d::answered(ds->updateSaidaCargaItem(*linha->saidaCargaId, payloadDispositivo(*escolha)));
    });
    if (!escrito) co_return;
    // The new values are taken from the user's choice and not from the server's reply, whose
    // content is not looked at.
    const std::optional<qint64> itemId = d::inteiro(*escolha, "embalagem_item_id");
    const std::optional<QString> nome = d::naoVazio(d::texto(*escolha, "embalagem_nome"));
    const std::optional<double> qtd = d::real(*escolha, "embalagem_qtd");
    const qint64 row = *linha->saidaCargaId;
    // The list may have changed while the dialog was open, so the line is found again by its row
    // id. If it has been removed, no entry matches and nothing is written.
    update([&](EntradaSaidaCargaTabState& s) {
        for (ItemCargaRascunho& item : s.itens)
            if (item.saidaCargaId == row) {
                item.embalagemItemId = itemId;
                item.embalagemNome = nome;
                item.embalagemQtd = qtd;
            }
    });
}

// Resets just the fields for entering a line; truck, driver, client and the lines already added
// stay. A sugestaoDestacada of -1 means that no suggestion is highlighted.
void EntradaSaidaCargaTabController::limparCamposItem() {
    update([](EntradaSaidaCargaTabState& s) {
        s.materialTexto.clear();
        s.quantidadeTexto.clear();
        s.materialSelecionado.reset();
        s.sugestoesAbertas = false;
        s.sugestaoDestacada = -1;
    });
}

// --- The material field ----------------------------------------------------------------------------

void EntradaSaidaCargaTabController::setMateriais(QList<MaterialItem> materiais) {
    // m_busca runs parallel to state().materiais: entry i of one describes entry i of the other.
    // Both must be replaced together, and the lower-casing is done once here instead of at every
    // key typed.
    m_busca.clear();
    m_busca.reserve(static_cast<size_t>(materiais.size()));
    for (const MaterialItem& m : materiais)
        m_busca.push_back(MaterialBusca{m.name.toLower(), m.code.toLower(), m.isActive()});
    // The list is moved away here, so this has to come after the loop that reads it.
    update([&materiais](EntradaSaidaCargaTabState& s) { s.materiais = std::move(materiais); });
}

// Matches come in catalogue order and the scan stops at kMaxSugestoes, so these are the first hits
// and not the closest ones. A blank query gives no suggestions instead of the whole catalogue.
QList<MaterialItem> EntradaSaidaCargaTabController::materiaisFiltrados() const {
    QList<MaterialItem> out;
    const QString query = state().materialTexto.trimmed().toLower();
    if (query.isEmpty()) return out;
    const QList<MaterialItem>& materiais = state().materiais;
    // The shorter length bounds the loop, which keeps the index valid in both lists even if their
    // sizes were to differ.
    const size_t n = std::min(m_busca.size(), static_cast<size_t>(materiais.size()));
    for (size_t i = 0; i < n && out.size() < kMaxSugestoes; ++i) {
        if (m_busca[i].casa(query)) out.append(materiais[static_cast<qsizetype>(i)]);
    }
    return out;
}

void EntradaSaidaCargaTabController::setMaterialTexto(const QString& text) {
    update([&text](EntradaSaidaCargaTabState& s) {
        s.materialTexto = text;
        // Typing cancels the earlier pick. Otherwise adicionarItem could send the old material
        // while the field shows another text.
        s.materialSelecionado.reset();
    });
    const bool vazio = text.trimmed().isEmpty();
    // This must follow the first update, because materiaisFiltrados reads the query from the
    // state. With text but no match the list still opens, with nothing highlighted.
    const bool algum = !vazio && !materiaisFiltrados().isEmpty();
    update([vazio, algum](EntradaSaidaCargaTabState& s) {
        s.sugestoesAbertas = !vazio;
        s.sugestaoDestacada = algum ? 0 : -1;
    });
}

// Kept exactly as typed, even when it is not a number; adicionarItem parses and judges it.
void EntradaSaidaCargaTabController::setQuantidadeTexto(const QString& text) {
    update([&text](EntradaSaidaCargaTabState& s) { s.quantidadeTexto = text; });
}

void EntradaSaidaCargaTabController::aplicarMaterialSelecionado(const MaterialItem& material) {
    update([&material](EntradaSaidaCargaTabState& s) {
        s.materialSelecionado = material;
        s.materialTexto = material.displayLabel();
        s.sugestoesAbertas = false;
        s.sugestaoDestacada = -1;
    });
}

// Tries the open suggestions, then a material already picked, then the first match in the
// catalogue. The result tells the caller whether a material is now selected.
bool EntradaSaidaCargaTabController::onMaterialFieldSubmitted() {
    const QList<MaterialItem> filtrados = materiaisFiltrados();
    if (state().sugestoesAbertas && !filtrados.isEmpty()) {
        const int i = state().sugestaoDestacada;
        // A highlight outside the list, such as -1, falls back to the first suggestion.
        aplicarMaterialSelecionado(filtrados.value(i >= 0 && i < filtrados.size() ? i : 0));
        return true;
    }
    if (state().materialSelecionado) {
        aplicarMaterialSelecionado(*state().materialSelecionado);
        return true;
    }
    const QString query = state().materialTexto.trimmed().toLower();
    if (query.isEmpty()) return false;
    const QList<MaterialItem>& materiais = state().materiais;
    // Reached, for example, when the list was closed by Escape or by leaving the field while the
    // text remained. The first match is taken without showing the suggestions again.
    for (size_t i = 0; i < m_busca.size() && i < static_cast<size_t>(materiais.size()); ++i) {
        if (m_busca[i].casa(query)) {
            aplicarMaterialSelecionado(materiais[static_cast<qsizetype>(i)]);
            return true;
        }
    }
    message(QStringLiteral("Selecione um material cadastrado na lista."));
    return false;
}

void EntradaSaidaCargaTabController::onMaterialFocusChanged(bool hasFocus) {
    if (!hasFocus) {
        // Losing focus closes the suggestions and keeps the text and the selection, so coming back
        // to a filled field can open them again.
        update([](EntradaSaidaCargaTabState& s) {
            s.sugestoesAbertas = false;
            s.sugestaoDestacada = -1;
        });
        return;
    }
    if (state().materialTexto.trimmed().isEmpty()) return;
    const bool algum = !materiaisFiltrados().isEmpty();
    update([algum](EntradaSaidaCargaTabState& s) {
        s.sugestoesAbertas = true;
        s.sugestaoDestacada = algum ? 0 : -1;
    });
}

bool EntradaSaidaCargaTabController::onMaterialKeyEvent(MaterialKey key, bool isRepeat) {
    // A held key counts once: its repeats are reported as not handled, so the highlight moves one
    // step for each press.
    if (isRepeat) return false;
    // With the list closed the count is 0 and the filter is not run at all.
    const qsizetype total = state().sugestoesAbertas ? materiaisFiltrados().size() : 0;
    const bool ativa = state().sugestoesAbertas && total > 0;
    if ((key == MaterialKey::down || key == MaterialKey::up) && ativa) {
        const int passo = key == MaterialKey::down ? 1 : -1;
        // The highlight stops at the ends and does not wrap. With three suggestions, down from 2
        // stays at 2 and up from 0 stays at 0. The upper bound is valid because ativa requires at
        // least one suggestion.
        const int destacada = std::clamp(state().sugestaoDestacada + passo, 0, static_cast<int>(total) - 1);
        update([destacada](EntradaSaidaCargaTabState& s) { s.sugestaoDestacada = destacada; });
        return true;
    }
    // Escape is consumed when it has a list to close; otherwise false leaves the key to the
    // caller.
    if (key == MaterialKey::escape && state().sugestoesAbertas) {
        update([](EntradaSaidaCargaTabState& s) {
            s.sugestoesAbertas = false;
            s.sugestaoDestacada = -1;
        });
        return true;
    }
    return false;
}

}  // namespace vk
