/*
 * Carries the time-clock calls to the server's /api/ponto endpoints: punches, clocks, links to
 * employees, the company's working day and rosters. The helpers in time_clock_detail build paths
 * and queries and turn JSON answers into records, while the member coroutines build a request,
 * await the client and pass the answer to those helpers. Reads report failure through ReadResult;
 * writes turn an exception into an empty value or false. The status change, the confirmation and
 * the manual punch also pass their body through sales::aplicarAuditoriaUsuario just before it is
 * serialised.
 */
#include "infrastructure/sales/ops/time_clock_ops.h"

#include "infrastructure/sales/sales_support.h"
#include "services/telemetry/app_error_reporter.h"

namespace vk {

namespace time_clock_detail {

// Puts the id between the fixed prefix and the tail, so punch 42 with "/status" gives
// "/api/ponto/registros/42/status". The tail must bring its own leading slash.
QString punchPath(qint64 punchId, const char* tail) {
    return QStringLiteral("/api/ponto/registros/") + QString::number(punchId) + QLatin1String(tail);
}

// Date-times as the time-clock endpoints read them: local "yyyy-MM-dd HH:mm:ss".
QString clockDateTime(const QDateTime& dt) {
    // The conversion keeps the instant and changes the wall clock: 15:00 UTC is sent as 12:00 on a
    // machine set to UTC-3. The text carries no offset, so the sending machine's time zone decides
    // what the server reads.
    return AppErrorReporter::formatDateTime(dt.toLocalTime());
}

// The answer's "item" when it is an object.
std::optional<JsonObject> itemObject(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto item = body.find("item");
    // A missing "item" and one of another type, such as null or a list, are treated alike, so
    // callers can't tell the two apart.
    if (item == body.end() || !item->is_object()) return std::nullopt;
    return JsonObject(*item);
}

// The answer's "item" when it is an object, else the whole answer object.
std::optional<JsonObject> itemOrAnswer(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    // The nested object wins. An answer like {"item": null, "id": 7} falls through and is returned
    // whole, with its "item" member still in it.
    if (auto item = itemObject(body)) return item;
    return JsonObject(body);
}

// A punch action's answer: the changed punch from its "item", else from the whole answer.
std::optional<PontoRegistro> punchOf(const Json& body) {
    // Shared by the status change, the confirmation and the manual punch. It gives nothing only
    // when the answer is not an object; an object with unrelated members still goes to fromJson.
    const std::optional<JsonObject> punch = itemOrAnswer(body);
    if (!punch) return std::nullopt;
    return PontoRegistro::fromJson(*punch);
}

// The answer's "items" list, its objects copied.
// The punch listing's query, shared by its display and its checked form.
QList<QPair<QString, QString>> registrosQuery(const QString& start, const QString& end, int limit,
                                              std::optional<qint64> codigoFuncionario) {
    // The limit is sent as given, without a range check. An absent employee code or an empty bound
    // leaves its parameter out, so a call with only limit 50 sends just "limit=50".
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    if (codigoFuncionario)
        query.append({QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario)});
    if (!start.isEmpty()) query.append({QStringLiteral("data_inicio"), start});
    if (!end.isEmpty()) query.append({QStringLiteral("data_fim"), end});
    return query;
}

// Gives an empty list both for an empty "items" and for an answer without one. A caller that must
// tell these apart has to test the answer itself first, as fetchPontoRegistros does.
QList<JsonObject> itemsList(const Json& body) {
    if (!body.is_object()) return {};
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array()) return {};
    return sales::objectList(*items);
}

// A 200's object answer as it stands, for the checked reads.
std::optional<JsonObject> objectOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    return JsonObject(body);
}

// HR's summary and a punch's trail, read from a map answer.
std::optional<PontoResumoInvalidacoes> resumoOf(const Json& body) {
    const std::optional<JsonObject> resumo = objectOf(body);
    if (!resumo) return std::nullopt;
    return PontoResumoInvalidacoes::fromJson(*resumo);
}
std::optional<PontoRegistroHistorico> historicoOf(const Json& body) {
    const std::optional<JsonObject> historico = objectOf(body);
    if (!historico) return std::nullopt;
    return PontoRegistroHistorico::fromJson(*historico);
}

// The clocks of a listing, each read once: the "items" list's objects (any other answer lists
// none, as the server's older answers do; elements that are not objects are skipped).
std::optional<QList<PontoDispositivoLido>> devicesOf(const Json& body) {
    // The result holds a value whatever the answer looks like, so unlike resumoOf this reader
    // can't mark an answer as unreadable. The optional is there to match the form of the other
    // readers given to checkedGet.
    QList<PontoDispositivoLido> out;
    for (const JsonObject& item : itemsList(body)) out << PontoDispositivoLido::fromJson(item);
    return out;
}

// The links of a listing, each read once.
std::optional<QList<PontoVinculo>> linksOf(const Json& body) {
    // Like devicesOf, this holds a value for every answer; one without an "items" list reads as no
    // links.
    return PontoVinculo::fromJsonList(itemsList(body));
}

Json jsonList(const QList<JsonObject>& objects) {
    Json out = Json::array();
    for (const JsonObject& o : objects) out.push_back(o.json());
    return out;
}

// The company's journey from the answer's "item"; none without one.
std::optional<PontoJornadaConfig> jornadaOf(const Json& body) {
    const std::optional<JsonObject> item = itemObject(body);
    // Uses only the nested "item", without falling back to the whole answer: an answer such as
    // {"ok": true} must mean that no journey is configured, not be read as one.
    if (!item) return std::nullopt;
    return PontoJornadaConfig::fromJson(*item);
}

// An employee's roster from the answer's "item"; none without one or when it lists no day.
std::optional<PontoEscalaConfig> escalaOf(const Json& body) {
    const std::optional<JsonObject> item = itemObject(body);
    if (!item) return std::nullopt;
    PontoEscalaConfig escala = PontoEscalaConfig::fromJson(*item);
    // The test runs on the parsed record, so an "item" that yields no days is reported just like a
    // missing roster and callers need not check dias for emptiness.
    if (escala.dias.isEmpty()) return std::nullopt;
    return escala;
}

}  // namespace time_clock_detail

QCoro::Task<std::optional<qint64>> SalesTimeClockOps::importPontoRegistros(QList<PontoRegistro> records) {
    // An empty batch ends here with 0 and no request. A result of 0 therefore does not show that
    // the server was contacted; failure is told by the missing value, not by the number.
    if (records.isEmpty()) co_return qint64(0);
    std::optional<qint64> inserted;
    try {
        Json list = Json::array();
        for (const PontoRegistro& r : records) list.push_back(r.toImportJson().json());
        Json body = Json::object();
        body["registros"] = std::move(list);
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/ponto/registros"), payload);
        // A 2xx answer stored the punches, whatever count it reports.
        inserted = 0;
        const Json answer = sales::bodyJson(response);
        if (answer.is_object()) {
            // The count as an integer literal; 12.0 or a missing count reads 0.
            const auto count = answer.find("inseridos");
            if (count != answer.end()) inserted = json::parseIntText(json::textForm(*count));
        }
    } catch (...) {
        // Clears a count that may already have been set, so that an exception after the post can't
        // leave a half-read result looking like success.
        inserted.reset();
    }
    co_return inserted;
}

QCoro::Task<std::optional<PontoDispositivoLido>> SalesTimeClockOps::upsertPontoDispositivo(
    PontoDispositivoConfig device) {
    std::optional<PontoDispositivoLido> saved;
    try {
        const http::Body payload = sales::jsonBody(device.toJson().json());
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/ponto/dispositivos"), payload);
        // Only a nested "item" counts as the saved device. A post that succeeded but answered
        // without one also gives nothing, so an empty result does not prove that the device was
        // not stored.
        if (const std::optional<JsonObject> item = time_clock_detail::itemObject(sales::bodyJson(response)))
            saved = PontoDispositivoLido::fromJson(*item);
    } catch (...) {
        saved.reset();
    }
    co_return saved;
}

QCoro::Task<ReadResult<QList<PontoDispositivoLido>>> SalesTimeClockOps::fetchPontoDispositivos() {
    // The path, the Portuguese noun phrase for the failure and the operation's name go to
    // checkedGet, with devicesOf as the reader of the answer. The empty braces mean no query
    // parameters.
    co_return co_await sales::checkedGet<QList<PontoDispositivoLido>>(
        client(), QStringLiteral("/api/ponto/dispositivos"), {}, QStringLiteral("os relógios de ponto"),
        "fetchPontoDispositivos", time_clock_detail::devicesOf);
}

QCoro::Task<bool> SalesTimeClockOps::deletePontoDispositivo(qint64 deviceId) {
    try {
        const QString path = QStringLiteral("/api/ponto/dispositivos/") + QString::number(deviceId);
        // The response is dropped: true means that the call returned without an exception, and
        // neither the status nor the body is looked at.
        co_await client().del(path);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<ReadResult<QList<PontoRegistro>>> SalesTimeClockOps::fetchPontoRegistros(
    QString start, QString end, int limit, std::optional<qint64> codigoFuncionario) {
    const QString what = QStringLiteral("os registros de ponto");
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/ponto/registros"),
                                  time_clock_detail::registrosQuery(start, end, limit, codigoFuncionario));
        const Json body = sales::bodyJson(response);
        // The order of the tests matters. body is const, so the subscript can't add a missing key,
        // and contains must have confirmed "items" before it is used.
        const bool listed = body.is_object() && body.contains("items") && body["items"].is_array();
        // Without the listed test, itemsList would turn an answer that has no list into an empty
        // one, and a failed read would look like a period without punches.
        if (response.statusCode != 200 || !listed) co_return sales::readFailure(response.statusCode, what);
        co_return PontoRegistro::fromJsonList(time_clock_detail::itemsList(body));
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<ReadResult<PontoResumoInvalidacoes>> SalesTimeClockOps::fetchResumoInvalidacoesPonto(
    std::optional<qint64> codigoFuncionario, QDateTime start, QDateTime end) {
    QList<QPair<QString, QString>> query;
    if (codigoFuncionario)
        query.append({QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario)});
    // Both bounds are sent on every call, and only the employee filter is optional. They go
    // through clockDateTime here, whereas fetchPontoRegistros takes its bounds as finished text.
    query.append({QStringLiteral("data_inicio"), time_clock_detail::clockDateTime(start)});
    query.append({QStringLiteral("data_fim"), time_clock_detail::clockDateTime(end)});
    co_return co_await sales::checkedGet<PontoResumoInvalidacoes>(
        client(), QStringLiteral("/api/ponto/registros/resumo-invalidacoes"), query,
        QStringLiteral("o resumo das invalidações"), "fetchResumoInvalidacoesPonto",
        time_clock_detail::resumoOf);
}

QCoro::Task<std::optional<PontoRegistro>> SalesTimeClockOps::alterarStatusPontoRegistro(
    qint64 punchId, QString status, std::optional<QString> reason, bool confirmInconsistency,
    std::optional<QString> categoria, QString origemInvalidacao) {
    std::optional<PontoRegistro> changed;
    try {
        Json body = Json::object();
        body["status"] = toStd(status);
        if (categoria) body["categoria"] = toStd(*categoria);
        // An absent reason, an empty one and one of blanks all end up the same: no "motivo" is
        // sent. A real reason is sent trimmed, so " erro " goes out as "erro".
        const QString motivo = reason.value_or(QString()).trimmed();
        if (!motivo.isEmpty()) body["motivo"] = toStd(motivo);
        // The comparison is exact and case-sensitive. "ATIVO" sends no origin even though the
        // parameter has a default, and neither would "invalidado" in lower case.
        if (status == QLatin1String("INVALIDADO")) body["origem_invalidacao"] = toStd(origemInvalidacao);
        // The key is present only when the confirmation was given; false is expressed by leaving
        // it out.
        if (confirmInconsistency) body["confirmar_inconsistencia"] = true;
        // The body is moved in and replaced by what comes back, so it must not be read in between.
        // This has to stay ahead of jsonBody, or the payload would go out without what the audit
        // step returns.
        body = co_await sales::aplicarAuditoriaUsuario(std::move(body));
        const QString path = time_clock_detail::punchPath(punchId, "/status");
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response = co_await client().patch(path, payload);
        // The changed punch comes from the answer, not from the arguments. An answer that is no
        // object gives nothing even though the patch itself went through.
        changed = time_clock_detail::punchOf(sales::bodyJson(response));
    } catch (...) {
        changed.reset();
    }
    co_return changed;
}

QCoro::Task<ReadResult<std::optional<QString>>> SalesTimeClockOps::consultarConsistenciaInvalidacao(
    qint64 punchId) {
    const QString what = QStringLiteral("a consistência do dia");
    try {
        const QString path = time_clock_detail::punchPath(punchId, "/consistencia");
        // The question is asked with a POST that has no body; the punch is named by the path
        // alone.
        const http::HttpResponse response = co_await client().post(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200 || !body.is_object())
            co_return sales::readFailure(response.statusCode, what);
        const auto flag = body.find("inconsistente");
        // A missing flag, or one that isTrue rejects, is a successful read holding no warning.
        // Callers must check the ReadResult first and the optional inside it second, since an
        // empty optional is not a failure.
        if (flag == body.end() || !json::isTrue(*flag)) co_return std::optional<QString>();
        const auto aviso = body.find("aviso");
        const QString text = aviso == body.end() ? QString() : json::textForm(*aviso);
        // The trim only decides whether there is text at all. " Falta saída " is returned with its
        // blanks, while a missing or blank "aviso" gets the general sentence, so a raised flag
        // never comes back with an empty warning.
        co_return std::optional<QString>(
            text.trimmed().isEmpty() ? QStringLiteral("Esta operação deixará o dia inconsistente.") : text);
    } catch (...) {
        sales::logReadFailure("consultarConsistenciaInvalidacao", std::current_exception());
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<std::optional<PontoRegistro>> SalesTimeClockOps::confirmarInvalidacaoPontoRegistro(
    qint64 punchId, std::optional<QString> note) {
    std::optional<PontoRegistro> confirmed;
    try {
        Json body = Json::object();
        // The note is optional: blank or absent text leaves "observacao" out, and the confirmation
        // is still sent.
        const QString observacao = note.value_or(QString()).trimmed();
        if (!observacao.isEmpty()) body["observacao"] = toStd(observacao);
        // Same order as in alterarStatusPontoRegistro: own fields first, then the audit step, then
        // serialising what it returned.
        body = co_await sales::aplicarAuditoriaUsuario(std::move(body));
        const QString path = time_clock_detail::punchPath(punchId, "/confirmar");
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response = co_await client().patch(path, payload);
        confirmed = time_clock_detail::punchOf(sales::bodyJson(response));
    } catch (...) {
        confirmed.reset();
    }
    co_return confirmed;
}

QCoro::Task<ReadResult<PontoRegistroHistorico>> SalesTimeClockOps::fetchPontoRegistroHistorico(
    qint64 punchId) {
    const QString what = QStringLiteral("o histórico da batida");
    try {
        // Any answer of success that is an object is the history (the server answers it as
        // created when it had to open the audit first).
        const http::HttpResponse response =
            co_await client().get(time_clock_detail::punchPath(punchId, "/historico"));
        if (std::optional<PontoRegistroHistorico> history =
                time_clock_detail::historicoOf(sales::bodyJson(response)))
            co_return std::move(*history);
        // Reached when the client returned normally but the body was not an object, so the failure
        // can be built from a status of success such as 200.
        co_return sales::readFailure(response.statusCode, what);
    } catch (...) {
        sales::logReadFailure("fetchPontoRegistroHistorico", std::current_exception());
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<std::optional<PontoRegistro>> SalesTimeClockOps::registrarPontoManual(qint64 codigoFuncionario,
                                                                                  QDateTime punchTime,
                                                                                  QString reason) {
    std::optional<PontoRegistro> punch;
    try {
        Json body = Json::object();
        // The employee code and the time are sent on every call and are not checked here. Only the
        // reason may be missing, when it is blank after trimming.
        body["codigo_funcionario"] = codigoFuncionario;
        body["data_hora"] = toStd(time_clock_detail::clockDateTime(punchTime));
        const QString motivo = reason.trimmed();
        if (!motivo.isEmpty()) body["motivo"] = toStd(motivo);
        body = co_await sales::aplicarAuditoriaUsuario(std::move(body));
        const http::Body payload = sales::jsonBody(body);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/ponto/registros/manual"), payload);
        // The record returned is the server's version of the punch, so it can hold values the
        // request did not carry, such as an id.
        punch = time_clock_detail::punchOf(sales::bodyJson(response));
    } catch (...) {
        punch.reset();
    }
    co_return punch;
}

QCoro::Task<ReadResult<QList<PontoVinculo>>> SalesTimeClockOps::fetchPontoVinculos(
    std::optional<qint64> codigoFuncionario) {
    QList<QPair<QString, QString>> query;
    // Without a code the query stays empty, and the request sets no employee filter.
    if (codigoFuncionario)
        query.append({QStringLiteral("codigo_funcionario"), QString::number(*codigoFuncionario)});
    co_return co_await sales::checkedGet<QList<PontoVinculo>>(
        client(), QStringLiteral("/api/ponto/vinculos"), query, QStringLiteral("os vínculos com o relógio"),
        "fetchPontoVinculos", time_clock_detail::linksOf);
}

QCoro::Task<std::optional<PontoVinculo>> SalesTimeClockOps::upsertPontoVinculo(PontoVinculo link) {
    std::optional<PontoVinculo> saved;
    try {
        const http::Body payload = sales::jsonBody(link.toJson().json());
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/ponto/vinculos"), payload);
        // As with the devices, the link is taken only from "item", and an answer without one gives
        // nothing although the post succeeded.
        if (const std::optional<JsonObject> item = time_clock_detail::itemObject(sales::bodyJson(response)))
            saved = PontoVinculo::fromJson(*item);
    } catch (...) {
        saved.reset();
    }
    co_return saved;
}

QCoro::Task<ReadResult<std::optional<PontoJornadaConfig>>> SalesTimeClockOps::fetchPontoJornadaResult() {
    const QString what = QStringLiteral("o horário da empresa");
    try {
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/ponto/jornada"));
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        // An empty optional from jornadaOf becomes a successful result without a journey, which
        // callers can tell from the failure given for another status.
        co_return time_clock_detail::jornadaOf(sales::bodyJson(response));
    } catch (const http::HttpError& e) {
        // The client can report a 404 as an HttpError, which is why "none configured" is also
        // decided here. This handler must stay ahead of the catch-all, which would turn the 404
        // into a failed read.
        if (e.statusCode() == 404) co_return std::optional<PontoJornadaConfig>();
        co_return sales::readFailure(std::current_exception(), what);
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<bool> SalesTimeClockOps::savePontoJornada(PontoJornadaConfig jornada) {
    try {
        const http::Body payload = sales::jsonBody(jornada.toJson().json());
        co_await client().post(QStringLiteral("/api/ponto/jornada"), payload);
        // Reached only when the post did not throw. The answer is not read, so the caller keeps
        // its own copy of the journey or fetches it again.
        co_return true;
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<ReadResult<std::optional<PontoEscalaConfig>>> SalesTimeClockOps::fetchPontoEscalaResult(
    qint64 codigoFuncionario) {
    const QString what = QStringLiteral("a escala do colaborador");
    try {
        const QList<QPair<QString, QString>> query{
            {QStringLiteral("codigo_funcionario"), QString::number(codigoFuncionario)}};
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/ponto/escala"), query);
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        // Three answers lead to an empty roster with success: no "item", an "item" whose days are
        // empty, and the 404 handled below.
        co_return time_clock_detail::escalaOf(sales::bodyJson(response));
    } catch (const http::HttpError& e) {
        if (e.statusCode() == 404) co_return std::optional<PontoEscalaConfig>();
        co_return sales::readFailure(std::current_exception(), what);
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<bool> SalesTimeClockOps::savePontoEscala(PontoEscalaConfig escala) {
    try {
        // The employee is not a separate argument: whatever identifies the roster's owner has to
        // be in the record before the call.
        const http::Body payload = sales::jsonBody(escala.toJson().json());
        co_await client().post(QStringLiteral("/api/ponto/escala"), payload);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

}  // namespace vk
