#!/usr/bin/env bash
# The read check passes on the tree, passes a small tree of allowed reads and fails, naming file,
# line and read, on each planted read that answers a default when it fails, in every layer and
# whichever way the request is sent.
# Usage: check_read_defaults_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-read-defaults"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: a ReadResult read that catches, a read that lets its error out, a 404 that means
# none, a write that catches (by its call or by the method it names), a success test answering
# the value, a screen's wrapper that answers a ReadResult or tells the failure, a stand-in that
# says it is one, a display fallback on a screen, and a dispatcher given its method.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/infrastructure/sales/ops" "$work/src/presentation" "$work/src/services/geo" \
        "$work/src/offline" "$work/src/core" "$work/src/utils" "$work/src/data"
    cat > "$work/src/infrastructure/sales/ops/a_ops.cpp" <<'C'
QCoro::Task<ReadResult<QList<JsonObject>>> A::list() {
    try {
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/a"));
        if (response.statusCode != 200) co_return sales::readFailure(response.statusCode, what);
        co_return items(response);
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<std::optional<JsonObject>> A::one(qint64 id) {
    const http::HttpResponse response = co_await m_http->get(path(id));
    if (response.statusCode == 404) co_return std::nullopt;
    co_return object(response);
}

QCoro::Task<JsonObject> A::strict() {
    try {
        http::RequestOptions options;
        options.path = QStringLiteral("/api/b");
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        if (response.statusCode >= 200 && response.statusCode <= 299 && !response.body.isEmpty())
            co_return object(response);
        throw ApiError(QStringLiteral("x"), response.statusCode);
    } catch (const http::HttpError& e) {
        log(e);
        throw;
    }
}

QCoro::Task<bool> A::save(JsonObject body) {
    try {
        co_await client().post(QStringLiteral("/api/a"), jsonBody(body));
        co_return true;
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<bool> A::remove(qint64 id) {
    try {
        http::RequestOptions options = request(QStringLiteral("DELETE"), path(id));
        const http::HttpResponse response = co_await client().fetch(std::move(options));
        co_return response.statusCode == 200;
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<ReadResult<QList<JsonObject>>> A::caught() {
    try {
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/c"));
        if (response.statusCode == 200) co_return items(response);
        co_return ReadResult<QList<JsonObject>>::failed(failed, response.statusCode);
    } catch (...) {
    }
    co_return ReadResult<QList<JsonObject>>::failed(failed);
}

QCoro::Task<Outcome> run(http::HttpClient* client, QString method, QString path) {
    Outcome out;
    try {
        http::RequestOptions options = request(method, path);
        out.response = co_await client->fetch(std::move(options));
    } catch (...) {
    }
    co_return out;
}
C
    cat > "$work/src/presentation/screen.cpp" <<'C'
QCoro::Task<QList<JsonObject>> Screen::shown() {
    // Shown only: the list's rows; an unread list shows its failed face
    co_return (co_await m_ds.list()).valueOr({});
}

QCoro::Task<std::optional<QList<JsonObject>>> Screen::orFailed() {
    ReadResult<QList<JsonObject>> lidas = co_await m_ds.fetchCategoriesResult();
    if (!lidas) co_return std::nullopt;
    co_return std::move(lidas).value();
}

OwnedTask<std::optional<QString>> Screen::carregar() {
    const ReadResult<QList<JsonObject>> lidos = co_await m_ds.fetchItemsResult();
    if (!lidos) co_return textoFalhaItens();
    co_return std::nullopt;
}

OwnedTask<ReadResult<QList<JsonObject>>> Controller::payees(QString search) {
    co_return co_await m_dataSource.listUsuariosPagamentoResult(60, std::move(search));
}

OwnedTask<std::optional<JsonObject>> Controller::told(QString search) {
    try {
        co_return co_await m_dataSource.fetchThing(search);
    } catch (...) {
        Q_EMIT message(QStringLiteral("Não foi possível consultar. Tente novamente."));
    }
    co_return std::nullopt;
}
C
    cat > "$work/src/services/geo/route.cpp" <<'C'
QCoro::Task<std::optional<Route>> tracar(QString path) {
    try {
        const http::HttpResponse response = co_await m_client->get(path, {});
        co_return routeOf(response);
    } catch (...) {
        // read-default: a route drawn on the map only; none draws no route
    }
    co_return std::nullopt;
}
C
}

expect_base_passes

# file under src | text appended to it | what the message must name
expect_appended_refused <<'ROWS'
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QList<JsonObject>> A::empty() {\n    try {\n        const http::HttpResponse r = co_await client().get(QStringLiteral("/x"));\n        co_return items(r);\n    } catch (...) {\n    }\n    co_return {};\n}|a_ops.cpp:[0-9]*: A::empty catches a failed read
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<double> A::price() {\n    const http::HttpResponse r = co_await client().get(QStringLiteral("/p"));\n    if (r.statusCode != 200) co_return 0.0;\n    co_return number(r);\n}|A::price answers double for an unsuccessful status
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QList<JsonObject>> A::shown() {\n    co_return (co_await list()).valueOr({});\n}|a display fallback (valueOr)
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<std::optional<JsonObject>> A::session(QString token) {\n    try {\n        http::RequestOptions options = request(QStringLiteral("GET"), path(token));\n        const http::HttpResponse response = co_await client().fetch(std::move(options));\n        if (response.statusCode == 200) co_return objectBody(response);\n    } catch (const std::exception& e) {\n        log(e);\n    }\n    co_return std::nullopt;\n}|A::session catches a failed read and answers std::optional<JsonObject>
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<std::optional<Dados>> A::cnpj(QString key) {\n    try {\n        const std::unique_ptr<http::HttpClient> publicClient = makePublicClient(base);\n        http::RequestOptions options = publicGet(key);\n        const http::HttpResponse response = co_await publicClient->fetch(std::move(options));\n        co_return dadosOf(response);\n    } catch (const std::exception&) {\n    }\n    co_return std::nullopt;\n}|A::cnpj catches a failed read and answers std::optional<Dados>
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<Check> A::check(QString doc) {\n    http::RequestOptions options = request(QStringLiteral("GET"), path(doc));\n    const http::HttpResponse response = co_await client().fetch(std::move(options));\n    if (response.statusCode != 200) co_return Check{};\n    co_return checkOf(response);\n}|A::check answers Check for an unsuccessful status
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<bool> A::exists(QString code) {\n    try {\n        http::HttpClient\& http = client();\n        const http::HttpResponse response = co_await http.send(requestFor(code));\n        co_return response.statusCode == 200;\n    } catch (...) {\n    }\n    co_return false;\n}|A::exists catches a failed read and answers bool
core/probe.cpp|QCoro::Task<int> probe(http::HttpClient* http) {\n    try {\n        const http::HttpResponse r = co_await http->get(QStringLiteral("/api/ping"));\n        co_return r.statusCode;\n    } catch (...) {\n    }\n    co_return 0;\n}|core/probe.cpp:[0-9]*: probe catches a failed read and answers int
utils/logo.cpp|QCoro::Task<std::optional<QByteArray>> logo(QUrl url) {\n    http::HttpClient client(options);\n    const http::HttpResponse response = co_await client.get(url.toString());\n    if (response.statusCode != 200) co_return std::nullopt;\n    co_return response.body;\n}|utils/logo.cpp:[0-9]*: logo answers std::optional<QByteArray> for an unsuccessful status
data/remote.cpp|QCoro::Task<QStringList> names(QNetworkAccessManager* nam, QNetworkRequest request) {\n    try {\n        QNetworkReply* reply = co_await nam->get(request);\n        co_return namesOf(reply);\n    } catch (...) {\n    }\n    co_return {};\n}|data/remote.cpp:[0-9]*: names catches a failed read
services/geo/route.cpp|QCoro::Task<std::optional<Cep>> cep(QString digits) {\n    try {\n        const http::HttpResponse response = co_await m_client->get(cepPath(digits));\n        co_return cepOf(response);\n    } catch (...) {\n    }\n    co_return std::nullopt;\n}|services/geo/route.cpp:[0-9]*: cep catches a failed read
services/geo/route.cpp|QCoro::Task<std::optional<Cep>> shown(Source\& source) {\n    co_return (co_await source.fetch()).valueOr(std::nullopt);\n}|services/geo/route.cpp:[0-9]*: a display fallback (valueOr)
offline/service.cpp|QCoro::Task<std::optional<qint64>> OfflineService::match(Record record) {\n    try {\n        const QList<JsonObject> rows = co_await ds.listUsuariosPagamento(20, record.document);\n        co_return idOf(rows);\n    } catch (...) {\n    }\n    co_return std::nullopt;\n}|offline/service.cpp:[0-9]*: OfflineService::match catches a failed read
presentation/screen.cpp|OwnedTask<QList<JsonObject>> SalesController::listUsuariosPagamento(QString search) {\n    try {\n        co_return co_await m_dataSource.listUsuariosPagamento(60, std::move(search));\n    } catch (...) {\n    }\n    co_return QList<JsonObject>();\n}|SalesController::listUsuariosPagamento catches a failed read and answers QList<JsonObject>
presentation/screen.cpp|OwnedTask<std::optional<qint64>> Controller::resolve(OfflineOrderRow order) {\n    try {\n        co_return co_await m_pagamentoService->linkToExisting(order);\n    } catch (...) {\n        co_return std::nullopt;\n    }\n}|Controller::resolve catches a failed read and answers std::optional<qint64>
presentation/screen.cpp|QCoro::Task<std::optional<qint64>> resolver(Context context, QString name) {\n    try {\n        const auto found = co_await context.controller->dataSource().listUsuariosPagamentoComTotais(name);\n        co_return firstOf(found.items);\n    } catch (...) {\n        // A failed search is the same as not finding the payee.\n    }\n    co_return std::nullopt;\n}|resolver catches a failed read and answers std::optional<qint64>
presentation/screen.cpp|OwnedTask<bool> Controller::check(QString doc) {\n    try {\n        co_return (co_await m_ds.verificarDocumento(doc)).duplicado;\n    } catch (...) {\n    }\n    co_return false;\n}|Controller::check catches a failed read and answers bool
presentation/screen.cpp|QCoro::Task<QStringList> Screen::names() {\n    co_return (co_await m_ds.fetchClientsResult()).valueOr({});\n}|screen.cpp:[0-9]*: a fallback (valueOr) for a read that failed
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<std::optional<JsonObject>> A::flow(QString n) {\n    const ReadResult<std::optional<JsonObject>> order = co_await fetchOrder(n);\n    if (!order) co_return std::nullopt;\n    co_return order.value();\n}|A::flow turns a failed ReadResult into a default
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QJsonArray> A::rows() {\n    const ReadResult<QJsonArray> read = co_await rowsResult();\n    co_return read.ok() ? read.value() : QJsonArray();\n}|A::rows turns a failed ReadResult into a default QJsonArray
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<int> A::count() {\n    const ReadResult<int> read = co_await countResult();\n    co_return !read ? -1 : read.value();\n}|A::count turns a failed ReadResult into a default int
presentation/screen.cpp|OwnedTask<QList<JsonObject>> Controller::listed() {\n    auto lidos = co_await m_dataSource.fetchRowsResult(10);\n    if (!lidos.ok()) {\n        co_return QList<JsonObject>();\n    }\n    co_return lidos.value();\n}|Controller::listed turns a failed ReadResult into a default
presentation/screen.cpp|OwnedTask<QString> Controller::named() {\n    const ReadResult<QString> nome = co_await m_dataSource.fetchNameResult();\n    co_return nome.valueOr(QString());\n}|Controller::named turns a failed ReadResult into a default QString
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QJsonArray> A::page() {\n    const http::HttpResponse r = co_await client().get(QStringLiteral("/p"));\n    co_return r.statusCode == 200 ? arrayOf(r) : QJsonArray();\n}|A::page answers QJsonArray for an unsuccessful status
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QString> A::code() {\n    try {\n        const http::HttpResponse r = co_await client().get(QStringLiteral("/c"));\n        co_return textOf(r);\n    } catch (const std::exception\& e) {\n        lastError = e.what();\n        co_return QString();\n    }\n}|A::code catches a failed read and answers QString
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<QList<JsonObject>> A::helped() {\n    try {\n        const http::HttpResponse r = co_await client().get(QStringLiteral("/h"));\n        co_return items(r);\n    } catch (...) {\n        co_return emptyOf<QList<JsonObject>>();\n    }\n}|A::helped catches a failed read and answers QList<JsonObject>
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<std::optional<QString>> orNone(QCoro::Task<std::optional<QString>> read) {\n    try {\n        co_return co_await std::move(read);\n    } catch (...) {\n        co_return std::nullopt;\n    }\n}|orNone catches the failure of a task it is given
infrastructure/sales/ops/a_ops.cpp|QCoro::Task<ReadResult<std::optional<JsonObject>>> A::open() {\n    try {\n        const http::HttpResponse r = co_await client().get(QStringLiteral("/o"));\n        co_return objectOf(r);\n    } catch (const std::exception\& e) {\n        log(e);\n    }\n    co_return std::optional<JsonObject>();\n}|A::open catches a failed read and answers a value
ROWS

exit $failed
