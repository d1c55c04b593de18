#!/usr/bin/env bash
# The read check passes on the tree, passes a small tree of allowed reads and fails, naming file,
# line and read, on each planted read that answers a default when it fails.
# Usage: check_read_defaults_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-read-defaults"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: a ReadResult read that catches, a read that lets its error out, a 404 that means
# none, a write that catches, and a read outside the data source.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/infrastructure/sales/ops" "$work/src/presentation"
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
    const http::HttpResponse response = co_await client().get(path(id));
    if (response.statusCode == 404) co_return std::nullopt;
    co_return object(response);
}

QCoro::Task<JsonObject> A::strict() {
    try {
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/b"));
        co_return object(response);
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
C
    cat > "$work/src/presentation/screen.cpp" <<'C'
QCoro::Task<QList<JsonObject>> Screen::shown() {
    co_return (co_await m_ds.list()).valueOr({});
}
C
}

expect_base_passes

# text appended to the ops file | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/infrastructure/sales/ops/a_ops.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
QCoro::Task<QList<JsonObject>> A::empty() {\n    try {\n        const http::HttpResponse r = co_await client().get(QStringLiteral("/x"));\n        co_return items(r);\n    } catch (...) {\n    }\n    co_return {};\n}|a_ops.cpp:[0-9]*: A::empty catches a failed read
QCoro::Task<double> A::price() {\n    const http::HttpResponse r = co_await client().get(QStringLiteral("/p"));\n    if (r.statusCode != 200) co_return 0.0;\n    co_return number(r);\n}|A::price answers double for an unsuccessful status
QCoro::Task<QList<JsonObject>> A::shown() {\n    co_return (co_await list()).valueOr({});\n}|a display fallback (valueOr)
ROWS

exit $failed
