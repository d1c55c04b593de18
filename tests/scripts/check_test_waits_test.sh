#!/usr/bin/env bash
# The test-wait check passes on the tests, passes a small tree of allowed forms and fails, naming
# file and line, on each planted wait that may miss a signal the action already sent and each
# clock moved before the request it times out has its limit running.
# Usage: check_test_waits_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-test-waits"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/tests"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/ui"
    # Allowed: the spy made before the action, in the test or in a helper that takes the action;
    # a second wait that names its count; a spy read without waiting; a wait for something else
    # right after a spy is made; a spy held by a pointer made before the action; spy.wait() in a
    # comment or a text; the clock moved after a wait for the request that also waits for its
    # limit to run, or that waits for the limit itself; a clock moved step by step in a loop.
    cat > "$work/src/ui/t.cpp" <<'C'
void T::edits() {
    QSignalSpy stored(&c, &C::stored);
    press(button);
    QVERIFY(test::waitForSignal(stored));
    press(other);
    QVERIFY(test::waitForSignal(stored, 2));
    QSignalSpy changed(&c, &C::changed);
    QVERIFY(test::waitFor([&] { return screen.loaded(); }));
    QCOMPARE(changed.count(), 0);
    // stored.wait() would give up on wall time
    log(QStringLiteral("stored.wait()"));
}
template <class Edit>
void T::storedAfter(Edit edit) {
    QSignalSpy stored(&c, &C::stored);
    edit();
    QVERIFY(test::waitForSignal(stored));
}
void T::init() {
    m_avisos = std::make_unique<QSignalSpy>(&c, &C::aviso);
    c.load();
    QVERIFY(test::waitFor([this] { return !m_avisos->isEmpty(); }));
}
void T::reloads() {
    QSignalSpy ended(&c, &C::ended);
    c.reload();
    QVERIFY(test::waitForSignal(ended));
}
void T::again() {
    QSignalSpy ended(&c, &C::ended);
    c.reload();
    QVERIFY(test::waitForSignal(ended));
}
void T::silent() {
    QVERIFY(test::waitFor([&] { return server.requests.size() == 1 && PendingIo::unsent() == 0; }));
    clock.advance(30001);
    QTRY_COMPARE(fx.server.heldCount(), 1);
    QTRY_VERIFY(clock.hasTimerDueIn(5000));
    clock.advance(5000);
    QTRY_VERIFY(done || trickle.requests() > 0);
    while (!done) m_clock->advance(25);
}
C
}

expect_base_passes

# text appended | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/ui/t.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
void T::a() {\n    press(button);\n    QSignalSpy stored(\&c, \&C::stored);\n    QVERIFY(test::waitForSignal(stored));\n}|t.cpp:46: the spy 'stored' is waited on right after it is made
void T::b() {\n    click(save);\n    QSignalSpy done{\&c, \&C::done};\n    QVERIFY(test::waitFor([\&] { return done.count() == 1; }));\n}|t.cpp:46: the spy 'done' is waited on right after it is made
void T::c() {\n    click(save);\n    QSignalSpy done(\&c, \&C::done);\n    QTRY_COMPARE(done.size(), 1);\n}|t.cpp:46: the spy 'done' is waited on right after it is made
void T::d() {\n    click(save);\n    m_done = std::make_unique<QSignalSpy>(\&c, \&C::done);\n    QVERIFY(test::waitFor([this] { return !m_done->isEmpty(); }));\n}|t.cpp:46: the spy 'm_done' is waited on right after it is made
void T::e() {\n    QSignalSpy done(\&c, \&C::done);\n    click(save);\n    QVERIFY(done.wait());\n}|t.cpp:46: 'done' waits with QSignalSpy::wait
void T::f() {\n    m_done = std::make_unique<QSignalSpy>(\&c, \&C::done);\n    click(save);\n    QVERIFY(m_done->wait(500));\n}|t.cpp:46: 'm_done' waits with QSignalSpy::wait
void T::g() {\n    QSignalSpy ended(\&c, \&C::ended);\n    c.reload();\n    QVERIFY(test::waitForSignal(ended));\n    c.reload();\n    QVERIFY(test::waitForSignal(ended));\n}|t.cpp:48: a second wait for 'ended' without its count
void T::h() {\n    QTRY_COMPARE(fx.server.requests.size(), 1);\n    clock.advance(30001);\n}|t.cpp:45: virtual time moves right after the server got the request
void T::i() {\n    QVERIFY(test::waitFor([\&] { return server().requestsTo(kGet, kPath).size() == 1; }));\n    if (status == 0) m_clock->advance(45001);\n}|t.cpp:45: virtual time moves right after the server got the request
void T::j() {\n    QVERIFY(test::waitFor([this] { return m_fx->server.heldCount() == 2; }));\n    m_clock->advance(120001);\n}|t.cpp:45: virtual time moves right after the server got the request
ROWS

exit $failed
