#!/usr/bin/env bash
# The coroutine-temporaries check passes a small tree of allowed forms and fails, naming file and
# line, on each planted temporary that GCC 12 destroys twice in a waiting statement.
# Usage: check_coroutine_temporaries_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-coroutine-temporaries"
source "$(dirname "$0")/planted_check.sh"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/services"
    # Allowed: values named before the wait, a lambda that captures nothing, by reference or
    # `this`, an empty `{}`, an index, an attribute, and a by-value lambda in a statement that
    # does not wait or inside the body of a lambda handed over.
    cat > "$work/src/services/s.cpp" <<'C'
QCoro::Task<void> S::run(QString code, QList<int> list) {
    const Query query{.onlyActive = true};
    auto read = [code](const Json& body) { return body.size() + code.size(); };
    const auto rows = co_await fetch(query, read);
    co_await fetch({}, [](const Json& body) { return body.size(); });
    co_await each([&code, this](int n) { return n + code.size(); });
    const int first = co_await pick(list[0]);
    [[maybe_unused]] const bool ok = co_await done();
    auto later = [code] { return code; };
    spawn([this, code]() -> QCoro::Task<void> { co_await send(code); });
    // co_await fetch(Query{1}) in a comment is not code; nor is "co_await f([code] {})" text
    co_return;
}
QCoro::Task<void> S::wait() {
    struct Awaiter { int* self; bool await_ready() const noexcept { return true; } };
    Awaiter awaiter{nullptr};
    co_await awaiter;
}
C
}

expect_base_passes

# text appended | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/services/s.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
QCoro::Task<void> S::a() {\n    co_await QtConcurrent::run([frame] { return frame.size(); });\n}|s.cpp:20: a lambda that captures by value (frame)
QCoro::Task<void> S::b() {\n    const auto r = co_await lookUp(\n        [=](Source\& s) { return s.get(); });\n}|s.cpp:21: a lambda that captures by value (=)
QCoro::Task<void> S::c() {\n    co_await close(Closing{a, b});\n}|s.cpp:20: a braced temporary
QCoro::Task<void> S::d() {\n    const auto r = co_await fetch({.onlyActive = true});\n}|s.cpp:20: a braced temporary
QCoro::Task<void> S::e() {\n    if (busy) co_return co_await Wait{this};\n}|s.cpp:20: a braced temporary
QCoro::Task<void> S::f() {\n    co_await Holder{text}.send();\n}|s.cpp:20: a braced temporary
QCoro::Task<void> S::g() {\n    co_await fetch(query, [copy = text] { return copy; });\n}|s.cpp:20: a lambda that captures by value (copy = text)
QCoro::Task<void> S::h() {\n    const int v = co_await fetch(wrap([=] { return 1; }));\n}|s.cpp:20: a lambda that captures by value (=)
QCoro::Task<void> S::i(QPointer<QWidget> w) {\n    co_return co_await ask(w,\n        [host = w](const QString\& t) { say(host, t); });\n}|s.cpp:21: a lambda that captures by value (host = w)
ROWS

exit $failed
