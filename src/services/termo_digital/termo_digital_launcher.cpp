/*
 * Gathers what a digital term needs, for a purchase order or for an outgoing load, and hands the
 * filled session to the UI to be opened. Both flows first ask before an existing term is replaced,
 * then collect and check their data, and build the payload last. Reads come back as results, and a
 * failed one ends the flow with a message instead of opening a term with gaps. Since the screen
 * may close during any wait, ui.montado() is asked again before the UI is used. Both return false
 * when they stop early, otherwise what abrirSessao answers.
 */
#include "services/termo_digital/termo_digital_launcher.h"

#include "core/json/json_variant.h"
#include "services/termo_digital/termo_source.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/image_upload_compress.h"
#include "utils/item_pedido_imagens.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QFuture>
#include <QMetaType>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace termo_launcher {

// A missing or unreadable number becomes 0, so callers cannot tell it from a real zero.
double toDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

// Integer variants pass through, floating ones lose their fraction (7.9 gives 7), and everything
// else must be whole digits once trimmed: " 42 " gives 42, while "4.2" gives 0. Callers treat 0 as
// no id.
qint64 toInt(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong)
        return value.toLongLong();
    if (type == QMetaType::Double || type == QMetaType::Float) return static_cast<qint64>(value.toDouble());
    // An id or a count in digits: a text with a mark is refused, never read as another number.
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The first key whose text is not blank wins, so a key that is present but blank does not hide a
// later one. With "nome_pix" set to spaces and "beneficiario" filled, the second is returned,
// trimmed.
QString pick(const JsonObject& map, JsonObject::Keys keys) {
    for (const char* key : keys) {
        const QString t = map.text(key).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

// Meant for a count of at least 1; the caller asks the question only when it found a term.
QString textoTermoExistente(int n) {
    if (n == 1)
        return QStringLiteral(
            "Este pedido ja possui um termo de responsabilidade anexado. Gerar outro termo ira substituir o "
            "antigo (o PDF atual sera removido).");
    return QStringLiteral("Este pedido ja possui ") + QString::number(n) +
           QStringLiteral(
               " termos anexados. Gerar outro termo ira substituir os antigos (os PDFs atuais serao "
               "removidos).");
}

// Four paragraphs joined by a blank line. The driver's name goes into the first as given, so it
// has to be checked for blank before the text is used; the load flow does that.
QString textoTermoCarga(const QString& motorista) {
    const QStringList paragrafos{
        QStringLiteral("Eu (") + motorista +
            QStringLiteral(") confirmo que todos os materiais listados anteriormente foram carregados."),
        QStringLiteral(
            "Declaro que realizei a conferência visual da carga descrita neste documento no momento "
            "do carregamento, verificando, dentro das condições possíveis, a compatibilidade dos "
            "materiais transportados com as informações registradas."),
        QStringLiteral("Confirmo o recebimento da carga para transporte e declaro estar ciente de que as "
                       "informações constantes neste registro correspondem à operação realizada."),
        QStringLiteral(
            "Ao realizar a assinatura eletrônica deste documento, confirmo a conferência visual e o "
            "recebimento da carga nas condições apresentadas."),
    };
    return paragrafos.join(QStringLiteral("\n\n")).trimmed();
}

// Pairs each typed item with the raw line it came from, because the photo lookup later needs
// fields that the item does not carry, such as the line's id.
QList<std::pair<TermoDigitalItem, JsonObject>> linhasDoPedido(const QList<JsonObject>& linhas) {
    QList<std::pair<TermoDigitalItem, JsonObject>> out;
    for (const JsonObject& linha : linhas) {
        TermoDigitalItem item;
        // Unlike pick, the first key present decides even if its value is blank; later names are
        // not tried. A line with "quantity": 0 and "peso": 12 therefore has quantity 0.
        const auto primeiro = [&linha](JsonObject::Keys keys) -> QVariant {
            for (const char* key : keys)
                if (linha.contains(key)) return linha.variant(key);
            return {};
        };
        const QVariant nome = primeiro({"materialName", "nome", "descricao", "material"});
        // "Item" stands in only when none of the name keys exists. A name that is present but
        // blank stays blank, which the skip test below relies on.
        item.nome = nome.isValid() ? nome.toString() : QStringLiteral("Item");
        item.quantidade = toDouble(primeiro({"quantity", "quantidade", "peso"}));
        const QString unidade = primeiro({"unit", "unidade"}).toString().trimmed();
        item.unidade = unidade.isEmpty() ? QStringLiteral("kg") : unidade;
        item.valorUnitario =
            toDouble(primeiro({"unitPrice", "valor", "preco", "preco_unitario", "unit_price"}));
        // Drops a line only when it has neither a name nor a positive quantity. {"nome": "",
        // "quantidade": 0} is skipped, but {"quantidade": 0} was named "Item" and stays. The
        // negated comparison also catches a NaN quantity.
        if (item.nome.trimmed().isEmpty() && !(item.quantidade > 0)) continue;
        out.append({item, linha});
    }
    return out;
}

}  // namespace termo_launcher

namespace termo_digital_launcher_detail {

namespace tl = termo_launcher;

// Accepts a ready QDateTime or ISO text, trying the form with milliseconds first. Blank or
// unreadable text gives nothing, so the term goes without a date rather than with an invalid one.
std::optional<QDateTime> dataHoraDoCabecalho(const JsonObject& header) {
    const QVariant v = header.variant("timestamp");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Fills only what is still empty from a payee record. Gives why the record could not be read:
// a term signed with the payee's name or document left blank would not say who was paid.
QCoro::Task<std::optional<QString>> completarComRecebedor(TermoSource& ds, qint64 id, QString* nome,
                                                          QString* documento, QString* chave) {
    // No id means there is no record to read, which is not a failure. The same empty answer is
    // given when the read succeeds but finds no record, so a caller sees an error only when the
    // read itself failed.
    if (id <= 0) co_return std::nullopt;
    const ReadResult<std::optional<JsonObject>> read = co_await ds.getUsuarioPagamentoResult(id);
    if (!read) co_return read.error();
    const std::optional<JsonObject>& r = read.value();
    if (!r) co_return std::nullopt;
    // Each target may be null when the caller does not want that field. Text already taken from
    // the order header is never overwritten.
    if (nome && nome->isEmpty()) *nome = tl::pick(*r, {"nome_completo", "nome", "nome_pix", "razao_social"});
    if (documento && documento->isEmpty()) *documento = tl::pick(*r, {"cpf_cnpj", "cpfCnpj", "documento"});
    if (chave && chave->isEmpty()) *chave = tl::pick(*r, {"chave_pix", "pix", "chave"});
    co_return std::nullopt;
}

// The alternative key is read only when the first is absent. If the first is present but
// unreadable, the result is 0 and the alternative is not tried.
qint64 idDe(const JsonObject& map, const char* key, const char* alternativa) {
    const QVariant v = map.contains(key) ? map.variant(key) : map.variant(alternativa);
    return tl::toInt(v);
}

// Trimming serves only the blank test; a login that has text is returned exactly as it came.
QString loginOuOperador(const QString& login) {
    const QString t = login.trimmed();
    return t.isEmpty() ? QStringLiteral("operador") : login;
}

}  // namespace termo_digital_launcher_detail

namespace tdl_d = termo_digital_launcher_detail;

QByteArray comprimirParaSigvel(const QByteArray& bytes) {
    return compressImageForUpload(bytes);
}

// Photos held in the line itself are preferred, and the server is asked only when there are none.
// Failed reads are returned as failures, while an entry without an address, without bytes or
// impossible to shrink is left out. Photos are handled one at a time, so the result keeps their
// order.
QCoro::Task<ReadResult<QList<TermoDigitalItemImagem>>> carregarImagensItemParaSigvel(TermoSource& ds,
                                                                                     JsonObject linha) {
    QList<TermoDigitalItemImagem> out;
    const QVariantMap mapa = linha.toVariantMap();
    QList<QVariantMap> fotos = imagensDoItemPedido(mapa);
    bool ok = false;
    const qint64 id = linha.text({"id", "itemId", "item_id"}).toLongLong(&ok);
    // All four conditions guard the request: nothing embedded, an id that parsed, a positive id,
    // and a line that itself points to images. Otherwise each line without photos would cost a
    // call.
    if (fotos.isEmpty() && ok && id > 0 && itemPedidoTemImagens(mapa)) {
        const ReadResult<QList<JsonObject>> remotas = co_await ds.fetchItemPedidoImagens(id);
        if (!remotas) co_return remotas.failure();
        for (const JsonObject& r : remotas.value()) fotos.append(r.toVariantMap());
    }
    for (const QVariantMap& foto : fotos) {
        const JsonObject f = JsonObject::fromVariantMap(foto);
        QString endereco = f.text({"content_url", "contentUrl"}).trimmed();
        // The stored file path is used only when the line gives no content address.
        if (endereco.isEmpty()) endereco = f.text({"caminho_arquivo", "caminhoArquivo"}).trimmed();
        if (endereco.isEmpty()) continue;
        // A photo the server could not give is no photo the line lacks: the term waits for it.
        const ReadResult<std::optional<QByteArray>> bytes = co_await ds.fetchItemPedidoImagemBytes(endereco);
        if (!bytes) co_return bytes.failure();
        if (!bytes.value() || bytes.value()->isEmpty()) continue;
        try {
            // Shrinking a camera photo takes a noticeable moment; off the UI thread, an order's
            // sixty photos do not freeze the screen.
            QFuture<QByteArray> shrinking =
                QtConcurrent::run([original = *bytes.value()] { return comprimirParaSigvel(original); });
            const QByteArray menor = co_await shrinking;
            if (menor.isEmpty()) continue;
            const QString tipo = f.contains("tipo") ? f.text("tipo") : QStringLiteral("foto");
            out.append(TermoDigitalItemImagem{tipo, termoDataUrlJpeg(menor)});
        } catch (...) {
            // A photo that does not shrink leaves only itself out.
        }
    }
    co_return out;
}

// Takes ui and ds by reference and keeps them across many suspensions, so both must outlive the
// returned task. The texts are taken by value and live in the coroutine's own frame.
QCoro::Task<bool> abrirTermoDigitalParaPedido(TermoLauncherUi& ui, TermoSource& ds, QString usuarioLogin,
                                              QString orderNumber) {
    namespace tl = termo_launcher;
    // Ends the flow with a message, or silently if the screen has gone. Returning false lets each
    // refusal be a single co_return.
    const auto recusar = [&ui](const QString& texto) {
        if (ui.montado()) ui.avisar(texto);
        return false;
    };
    // 1. A stored term is replaced only when the operator says so. Attachments that could not be
    //    read say nothing of a stored term: no term is opened then, since signing it would replace
    //    one unasked.
    const ReadResult<QList<JsonObject>> anexos = co_await ds.fetchOrderAttachments(orderNumber);
    if (!anexos) co_return recusar(anexos.error());
    int termos = 0;
    // The type is compared trimmed and in lower case, so " Termo " counts too. Other attachments
    // do not lead to the question.
    for (const JsonObject& a : anexos.value())
        if (a.text("tipo").trimmed().toLower() == QLatin1String("termo")) ++termos;
    if (termos > 0) {
        if (!ui.montado()) co_return false;
        const bool substituir = co_await ui.confirmarSubstituicao(QStringLiteral("Termo ja existe"),
                                                                  tl::textoTermoExistente(termos));
        if (!substituir) co_return false;
    }

    // 2. The order. A term is never opened with lines that were not read: the supplier would
    //    sign for fewer materials than the order holds.
    JsonObject header;
    QList<JsonObject> linhas;
    const ReadResult<std::optional<JsonObject>> pedido = co_await ds.fetchOrder(orderNumber);
    if (!pedido) co_return recusar(pedido.error());
    if (pedido.value()) {
        header = pedido.value()->object("header");
        linhas = pedido.value()->list("items");
    }
    // Header and lines fall back separately: an order that came with its header but no items costs
    // only the details request, and the reverse only the header request.
    if (header.isEmpty()) {
        const ReadResult<std::optional<JsonObject>> h = co_await ds.fetchOrderHeader(orderNumber);
        if (!h) co_return recusar(h.error());
        if (h.value()) header = *h.value();
    }
    if (linhas.isEmpty()) {
        const ReadResult<QList<JsonObject>> d = co_await ds.fetchOrderDetailsResult(orderNumber);
        // A 404: the server has no lines under this number.
        if (!d && d.failure().statusCode != 404) co_return recusar(d.error());
        // After a 404 the list stays empty and the flow goes on; only other failures stop it.
        if (d) linhas = d.value();
    }
    if (!ui.montado()) co_return false;
    // Tested after both sources were tried, and only with the screen still there, since this
    // message goes to the UI directly.
    if (header.isEmpty()) {
        ui.avisar(QStringLiteral("Pedido nao encontrado para o termo."));
        co_return false;
    }

    // 3. The legal text.
    const QString custom = co_await CouponPreferences::getTermoResponsabilidadeTexto();
    // A blank custom text is passed as no value, not as an empty string, which leaves the choice
    // of wording to the called function. Text that is not blank goes on untrimmed.
    const QString textoLegal =
        textoTermoResponsabilidadeEfetivo(custom.trimmed().isEmpty() ? std::nullopt : std::optional(custom));

    // 4. The lines with their photos, one after another.
    QList<TermoDigitalItem> itens;
    for (auto& [item, linha] : tl::linhasDoPedido(linhas)) {
        // One failed photo read stops the whole term; a line that simply has no photos goes on
        // with an empty list.
        const ReadResult<QList<TermoDigitalItemImagem>> imagens =
            co_await carregarImagensItemParaSigvel(ds, linha);
        if (!imagens) co_return recusar(imagens.error());
        item.imagens = imagens.value();
        itens.append(item);
    }

    // 5. Who receives the payment: the payee's own fields and record only. The header's
    //    "nome_completo" is the operator who made the order; a term that named the yard's own
    //    staff as the one paid (and, below, as the one who brought) would be a false declaration.
    QString beneficiario = tl::pick(header, {"nome_pix", "pixBeneficiaryName", "beneficiario"});
    QString documentoBeneficiario = tl::pick(header, {"cpf_cnpj", "cpfCnpj", "documento", "document"});
    QString chavePix = tl::pick(header, {"chave_pix", "pixKey", "pix"});
    // The header's own fields were picked first, so the record can only fill gaps. With a name in
    // the header and no document, the name stays and the document comes from the record.
    std::optional<QString> unread =
        co_await tdl_d::completarComRecebedor(ds, tdl_d::idDe(header, "pagamento_id", "pagamentoId"),
                                              &beneficiario, &documentoBeneficiario, &chavePix);

    // 6. Who brought the material.
    QString quemTrouxe = tl::pick(header, {"responsavel_trouxe_nome", "responsavelTrouxeNome"});
    QString documentoQuemTrouxe =
        tl::pick(header, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"});
    const qint64 idTrouxe =
        tdl_d::idDe(header, "responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId");
    // The second record is read only if the first read did not fail and a name or document is
    // still missing. The null pointer leaves out the payment key, which has no use for the person
    // who brought the material.
    if (!unread && idTrouxe > 0 && (quemTrouxe.isEmpty() || documentoQuemTrouxe.isEmpty()))
        unread =
            co_await tdl_d::completarComRecebedor(ds, idTrouxe, &quemTrouxe, &documentoQuemTrouxe, nullptr);
    // Either failed read ends here, before the fallbacks below could cover the gap with another
    // person's name.
    if (unread) {
        if (ui.montado()) ui.avisar(*unread);
        co_return false;
    }
    // Used only when neither the header nor the record named anyone: the payee comes first, then
    // the supplier or client fields of the header.
    if (quemTrouxe.isEmpty())
        quemTrouxe = !beneficiario.isEmpty()
                         ? beneficiario
                         : tl::pick(header, {"supplier", "clientName", "nome_cliente", "fornecedor"});
    if (documentoQuemTrouxe.isEmpty()) documentoQuemTrouxe = documentoBeneficiario;

    // 7, 8. Company, total and date.
    const QString empresa = co_await CompanyPreferences::resolveDisplayCompanyName();

    auto session = std::make_shared<TermoDigitalSession>();
    TermoDigitalPayload& p = session->payload;
    p.orderNumber = orderNumber;
    p.textoLegal = textoLegal;
    p.itens = itens;
    // These placeholders go only into the payload, after the fallbacks. Set earlier, they would
    // look like real values to the emptiness tests above.
    p.nomeQuemTrouxe = quemTrouxe.isEmpty() ? QStringLiteral("Nao informado") : quemTrouxe;
    p.documentoQuemTrouxe = documentoQuemTrouxe.isEmpty() ? QStringLiteral("-") : documentoQuemTrouxe;
    p.nomeBeneficiario = beneficiario;
    p.documentoBeneficiario = documentoBeneficiario;
    p.chavePix = chavePix;
    p.nomeEmpresa = empresa.trimmed().isEmpty() ? QStringLiteral("Empresa") : empresa;
    p.totalPedido = tl::toDouble(header.variant("total"));
    p.dataHoraPedido = tdl_d::dataHoraDoCabecalho(header);
    p.tipoFluxo = QStringLiteral("compra");
    session->usuarioLogin = tdl_d::loginOuOperador(usuarioLogin);
    // The two flags tell the flows apart: here the session is linked to the order and is not an
    // outgoing load.
    session->vincularPedido = true;
    session->cargaSaida = false;
    session->titulo = QStringLiteral("Termo digital");

    // The company name was awaited after the previous check, so the screen may have closed in
    // between.
    if (!ui.montado()) co_return false;
    co_return co_await ui.abrirSessao(std::move(session));
}

// Works from data the caller already holds, so its only reads are the stored term and the company
// name. The order struct is taken by value, which keeps its fields valid across the waits; ui and
// ds must outlive the task.
QCoro::Task<bool> abrirTermoConfirmacaoCargaSaida(TermoLauncherUi& ui, TermoSource& ds,
                                                  TermoCargaSaidaPedido pedido) {
    namespace tl = termo_launcher;
    QString codigo = pedido.codigoOperacao.trimmed().toUpper();
    // The code appears in the question and becomes the payload's order number, so a blank one gets
    // a fixed text.
    if (codigo.isEmpty()) codigo = QStringLiteral("GC");
    const QString rascunho = pedido.grupoId.trimmed();
    const QString motorista = pedido.motoristaNome.trimmed();
    const QString marcacao = pedido.responsavelMarcacao.trimmed();
    const QString placa = pedido.placa.trimmed().toUpper();
    QString destinatario = pedido.clienteNome.value_or(QString()).trimmed();
    if (destinatario.isEmpty()) destinatario = QStringLiteral("Não identificado");

    const auto recusar = [&ui](const QString& texto) {
        if (ui.montado()) ui.avisar(texto);
        return false;
    };
    // Without a group id there is no stored term to look up, so both the read and the question are
    // skipped.
    if (!rascunho.isEmpty()) {
        // A stored term that could not be looked up would be replaced unasked once signed.
        const ReadResult<std::optional<JsonObject>> lido = co_await ds.fetchSaidaCargaTermo(rascunho);
        if (!lido) co_return recusar(lido.error());
        const std::optional<JsonObject>& termo = lido.value();
        // Either sign is enough: the "exists" flag or a stored file path. A reply with a path but
        // no flag still leads to the question.
        if (termo && (termo->boolean("exists") || !termo->text("caminho_arquivo").isEmpty())) {
            if (!ui.montado()) co_return false;
            const bool substituir = co_await ui.confirmarSubstituicao(
                QStringLiteral("Termo já existe"),
                QStringLiteral("A operação ") + codigo +
                    QStringLiteral(
                        " já possui um termo de carga. Gerar outro substituirá o antigo (o PDF atual "
                        "será removido)."));
            if (!substituir) co_return false;
        }
    }

    // These three checks need no server, and the first one missing gives the message: with no
    // driver and no plate, only the driver is asked for. The driver must be known before
    // textoTermoCarga puts the name into the declaration.
    if (motorista.isEmpty())
        co_return recusar(
            QStringLiteral("Informe o motorista antes de exigir assinatura do termo da carga."));
    if (placa.isEmpty())
        co_return recusar(
            QStringLiteral("Selecione o caminhão (placa) antes de exigir assinatura do termo."));
    if (pedido.itens.isEmpty())
        co_return recusar(QStringLiteral("A carga precisa de materiais para o termo."));

    const QString empresa = co_await CompanyPreferences::resolveDisplayCompanyName();
    auto session = std::make_shared<TermoDigitalSession>();
    TermoDigitalPayload& p = session->payload;
    p.orderNumber = codigo;
    p.textoLegal = tl::textoTermoCarga(motorista);
    p.itens = pedido.itens;
    p.imagensExtras = pedido.imagensCarga;
    p.nomeQuemTrouxe = motorista;
    const QString documento = pedido.motoristaCpf.trimmed();
    // The dash is for this field only; motoristaDocumento below receives the same document and
    // stays blank when there is none.
    p.documentoQuemTrouxe = documento.isEmpty() ? QStringLiteral("-") : documento;
    p.nomeBeneficiario = destinatario;
    p.nomeEmpresa = empresa.trimmed().isEmpty() ? QStringLiteral("Empresa") : empresa;
    // An invalid date is not copied, so the payload's field keeps its initial state.
    if (pedido.dataHora.isValid()) p.dataHoraPedido = pedido.dataHora;
    p.tipoFluxo = QStringLiteral("carga_saida");
    p.placa = placa;
    p.motoristaNome = motorista;
    p.motoristaDocumento = documento;
    p.destinatarioNome = destinatario;
    p.responsavelMarcacao = marcacao;
    p.embalagemCargaNome = pedido.embalagemCargaNome.trimmed();
    p.embalagemCargaQtd = pedido.embalagemCargaQtd;
    session->usuarioLogin = tdl_d::loginOuOperador(pedido.usuarioLogin);
    session->vincularPedido = false;
    // True only when there is a group id, the same condition under which the stored term was
    // looked up. A load without one still opens a session, but with both flags false.
    session->cargaSaida = !rascunho.isEmpty();
    session->rascunhoId = rascunho;
    session->titulo = QStringLiteral("Termo de carga (saída)");

    if (!ui.montado()) co_return false;
    co_return co_await ui.abrirSessao(std::move(session));
}

}  // namespace vk
