#!/usr/bin/env bash
# The owned-coroutine check passes on the tree, passes a small tree of allowed forms and fails,
# naming file, line and method, on each planted screen coroutine that waits in a plain task.
# Usage: check_owned_coroutines_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-owned-coroutines"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/features/x/view" "$work/src/presentation/widgets" "$work/src/services"
    # Allowed: an owned member coroutine, a plain task that never waits, a static member, a
    # waiting coroutine of a class that is no QObject, and one outside the presentation layer.
    cat > "$work/src/presentation/features/x/view/x_view.h" <<'H'
#pragma once
#include <QWidget>
class XView : public QWidget {
    Q_OBJECT
  public:
    vk::OwnedTask<void> load();
    QCoro::Task<int> ready() { co_return 1; }
    static QCoro::Task<void> helper() { co_await other(); }
};
struct Plain {
    QCoro::Task<void> run() { co_await other(); }
};
H
    cat > "$work/src/presentation/features/x/view/x_view.cpp" <<'C'
#include "x_view.h"
vk::OwnedTask<void> XView::load() {
    // QCoro::Task<void> XView::fake() { co_await x; } in a comment is not code
    co_await other();
}
C
    # Allowed lambdas and free functions: an owned lambda that takes its owner, a lambda that
    # waits holding no QObject, one that captures its object but never waits, an owned free
    # function, a plain one that takes no QObject, and a QPointer of the owner held by a scope
    # guard (it runs when the frame goes, after the owner perhaps).
    cat > "$work/src/presentation/features/x/view/x_forms.cpp" <<'C'
#include "x_view.h"
void XView::wire() {
    spawn(this, [](XView* self, int n) -> OwnedTask<void> { co_await self->load(); }(this, 1));
    auto plain = [value](int n) -> QCoro::Task<int> { co_return co_await twice(value); };
    auto sync = [this]() -> QCoro::Task<void> { return load(); };
    m_hook = ownedBy(this, [](auto self, QString t) -> OwnedTask<bool> { co_return co_await ask(self.data(), t); });
}
OwnedTask<void> helperFor(QWidget* context, int n) {
    co_await other();
}
QCoro::Task<int> count(int n) {
    co_return co_await other();
}
OwnedTask<void> XView::save() {
    const QPointer<XView> self(this);
    const auto done = qScopeGuard([self] { if (self) self->m_saving = false; });
    co_await other();
}
C
    # Allowed, the other spellings: an owned hook that tests its owner before its first wait (it
    # may start without one), a helper that tests the widget it was given after a wait (null from
    # the start, it is unowned), a QPointer only a callback tests, an owned lambda that captures a
    # QPointer it tests, a continuation given its context first or holding values only, an alias
    # of a std::function that hands out a task, and a task alias over plain values.
    cat > "$work/src/presentation/features/x/view/x_allowed.cpp" <<'C'
#include "x_view.h"
using Ask = std::function<QCoro::Task<bool>(QWidget*)>;
using Later = QCoro::Task<int>;
Later countLater(int n) {
    co_return co_await other(n);
}
void XView::hooks() {
    m_hook = ownedBy(this, [](auto self, int n) -> OwnedTask<bool> {
        if (!self) co_return false;
        co_return co_await ask(self.data(), n);
    });
    const QPointer<XView> guard(this);
    m_other = ownedBy(this, [guard](auto self) -> OwnedTask<void> {
        co_await self->load();
        if (guard) guard->update();
    });
    load().then(this, [this](int n) { m_n = n; });
    count(1).then([n = 2](int m) { log(n + m); });
    auto sync = [this](int n) { return load(n); };
}
OwnedTask<std::optional<int>> pickOver(QWidget* context) {
    co_await other();
    if (!context) co_return std::nullopt;
    co_return 1;
}
OwnedTask<void> XView::poll() {
    const QPointer<XView> self(this);
    m_ticker.start([self] {
        if (self) self->tick();
    });
    co_await other();
}
C
    cat > "$work/src/services/s.h" <<'H'
#pragma once
class S : public QObject {
    Q_OBJECT
    QCoro::Task<void> fetch() { co_await other(); }
};
// A client of a lower layer is no screen: a struct holding one carries none.
struct SHolder {
    S* client = nullptr;
};
H
    # Structs handed to dialog helpers: one carries the view (with the members of another read
    # elsewhere, after a forward declaration), one holds plain values only, and two share a name,
    # only one of them carrying a widget.
    cat > "$work/src/presentation/features/x/view/x_context.h" <<'H'
#pragma once
#include <QPointer>
class XView;
namespace vk {
struct XContext {
    QPointer<XView> view;
    int count = 0;
    QObject* taskOwner() const { return view.data(); }
    bool shown() const { return view && view->isVisible(); }
};
struct XPlain {
    int count = 0;
    QString name;
    std::optional<qint64> id;
    bool ready() const { return count > 0; }
};
struct Outer {
    XContext inner;
    int n = 0;
};
struct Remote;
struct Lists {
    struct Services {
        int pageSize = 50;
    };
    QCoro::Task<void> load(Services s);
};
struct Deck {
    struct Services {
        XView* view = nullptr;
    };
    QCoro::Task<void> load(Services s);
};
}  // namespace vk
H
    cat > "$work/src/presentation/widgets/remote.h" <<'H'
#pragma once
struct Remote {
    QString name;
    QWidget* host = nullptr;
};
H
    # Allowed with those: a plain task over plain values, over a lower layer's client and over the
    # struct of the same name that carries nothing, and an owned one over the carrying struct.
    cat > "$work/src/presentation/features/x/view/x_structs.cpp" <<'C'
#include "x_context.h"
QCoro::Task<void> plainValues(const XPlain& plain) {
    co_await other(plain.count);
}
QCoro::Task<void> fetchWith(SHolder holder) {
    co_await other();
}
QCoro::Task<void> Lists::load(Services s) {
    co_await other(s.pageSize);
}
OwnedTask<void> owned(const XContext& context) {
    co_await other();
}
C
}

expect_base_passes

# file | text appended | what the message must name
expect_appended_refused <<'ROWS'
presentation/features/x/view/x_view.cpp|QCoro::Task<void> XView::save() {\n    co_await other();\n}|x_view.cpp:6: XView::save
presentation/features/x/view/x_view.h|class YDialog : public XView {\n    QCoro::Task<bool> ask() { co_await other(); co_return true; }\n};|x_view.h:14: YDialog::ask
presentation/features/x/view/x_view.h|class ZController : public QObject {\n    Q_OBJECT\n    QCoro::Task<> go() {\n        co_await other();\n    }\n};|ZController::go
presentation/features/x/view/x_forms.cpp|void A::a() {\n    spawn(this, [this]() -> QCoro::Task<void> { co_await load(); }());\n}|x_forms.cpp:20: a lambda coroutine that captures \[this\]
presentation/features/x/view/x_forms.cpp|void A::b() {\n    auto f = [=]() -> QCoro::Task<void> {\n        co_await load();\n    };\n}|x_forms.cpp:20: .*captures \[=\]
presentation/features/x/view/x_forms.cpp|void A::c() {\n    auto f = [&, n]() -> Task<int> { co_return co_await m_orders.count(n); };\n}|x_forms.cpp:20: .*captures \[&\]
presentation/features/x/view/x_forms.cpp|void A::d() {\n    auto f = [self = this](int n) mutable -> QCoro::Task<void> { co_await self->load(); };\n}|captures \[self = this\]
presentation/features/x/view/x_forms.cpp|void A::e() {\n    auto f = [guard = QPointer<XView>(this)]() -> QCoro::Task<void> { co_await guard->load(); };\n}|captures \[guard = QPointer<XView>(this)\]
presentation/features/x/view/x_forms.cpp|void A::f() {\n    const QPointer<XView> self(this);\n    ui.ask = [self](QString t) -> QCoro::Task<bool> { co_return co_await ask(self.data(), t); };\n}|x_forms.cpp:21: .*captures \[self\]
presentation/features/x/view/x_forms.cpp|void A::g() {\n    QWidget* where = window();\n    ui.ask = [where](QString t) -> QCoro::Task<bool> { co_return co_await ask(where, t); };\n}|captures \[where\]
presentation/features/x/view/x_forms.cpp|void A::h() {\n    spawn(this, [](XView* self) -> QCoro::Task<void> {\n        co_await self->load();\n    }(this));\n}|x_forms.cpp:20: .*takes the QObject self
presentation/features/x/view/x_forms.cpp|void A::i() {\n    auto f = [](int n, QPointer<XView> view) -> QCoro::Task<void> { co_await view->load(); };\n}|takes the QObject view
presentation/features/x/view/x_forms.cpp|void A::j() {\n    auto f = [](const XView& view) -> QCoro::Task<void> { co_await view.load(); };\n}|takes the QObject view
presentation/features/x/view/x_forms.cpp|QCoro::Task<bool> askOver(QWidget* context, QString t) {\n    co_return co_await ask(context, t);\n}|x_forms.cpp:19: askOver takes the QObject context
presentation/features/x/view/x_forms.cpp|static QCoro::Task<void> refresh(int n, XView* view) {\n    co_await view->load();\n}|refresh takes the QObject view
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::print() {\n    const QPointer<XView> self(this);\n    co_await other();\n    if (!self) co_return;\n}|x_forms.cpp:20: a QPointer of the owner (self)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::share() {\n    QPointer<XView> alive = this;\n    co_await other();\n    if (alive) m_shared = true;\n}|QPointer of the owner (alive)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::send() {\n    auto guard = QPointer(this);\n    const bool ok = co_await other();\n    if (ok && guard) m_sent = true;\n}|QPointer of the owner (guard)
presentation/features/x/view/x_forms.cpp|void A::k() {\n    auto f = [](XView* view) -> OwnedTask<void> {\n        const QPointer<XView> g{view};\n        co_await view->load();\n        while (g) co_await view->next();\n    };\n}|QPointer of the owner (g)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> helperOver(int n, QWidget* context) {\n    QPointer<QWidget> c(context);\n    co_await other();\n    if (!c) co_return;\n}|QPointer of the owner (c)
presentation/features/x/view/x_view.h|class WDialog : public QDialog {\n    Q_OBJECT\n  public:\n    static QCoro::Task<bool> show(QWidget* context);\n};\nQCoro::Task<bool> WDialog::show(QWidget* context) {\n    co_return co_await ask(context);\n}|x_view.h:18: WDialog::show takes the QObject context
presentation/features/x/view/x_forms.cpp|auto askLater(int n, QWidget* context) -> QCoro::Task<bool> {\n    co_return co_await ask(context);\n}|x_forms.cpp:19: askLater takes the QObject context
presentation/features/x/view/x_forms.cpp|static auto\naskLater(QPointer<XView> view) -> QCoro::Task<void> {\n    co_await view->load();\n}|askLater takes the QObject view
presentation/features/x/view/x_forms.cpp|template <class Dialog>\nQCoro::Task<bool> answered(Dialog* opened) {\n    co_await awaitDialogFinished(opened);\n    co_return true;\n}|answered takes a Dialog\* that may be a QObject (opened)
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> later(std::function<QWidget*()> host) {\n    co_await other();\n    show(host());\n}|later takes a std::function that hands out a QObject (host)
presentation/features/x/view/x_forms.cpp|void A::l() {\n    auto f = [](int n, auto* view) -> QCoro::Task<void> { co_await view->load(); };\n}|lambda coroutine that takes a auto\* that may be a QObject (view)
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> quiet([[maybe_unused]] QWidget* w) {\n    co_await other();\n}|quiet takes the QObject w
presentation/features/x/view/x_forms.cpp|namespace n { QCoro::Task<void> inlined(QWidget* w) { co_await other(w); } }|inlined takes the QObject w
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> byReference(const QWidget& w) {\n    co_await other(&w);\n}|byReference takes the QObject w
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> guarded(QPointer<XView> view) {\n    co_await view->load();\n}|guarded takes the QObject view
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> byValue(XContext context) {\n    co_await other();\n}|byValue takes context (XContext: XContext holds a member QPointer<XView>)
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> byRef(int n, const XContext& context) {\n    co_await other();\n}|byRef takes context (const XContext&
presentation/features/x/view/x_forms.cpp|static QCoro::Task<bool> byPointer(vk::XContext* context) {\n    co_return co_await other();\n}|byPointer takes context
presentation/features/x/view/x_forms.cpp|typedef XContext Ctx;\nQCoro::Task<void> typedefed(Ctx context) {\n    co_await other();\n}|typedefed takes context (Ctx: XContext
presentation/features/x/view/x_forms.cpp|using Ctx = vk::XContext;\nQCoro::Task<void> aliased(const Ctx& c) {\n    co_await other();\n}|aliased takes c (const Ctx&: XContext
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> maybe(std::optional<XContext> context) {\n    co_await other();\n}|maybe takes context
presentation/features/x/view/x_forms.cpp|using MaybeCtx = std::optional<XContext>;\nstatic QCoro::Task<void> maybeAliased(MaybeCtx c) {\n    co_await other();\n}|maybeAliased takes c (MaybeCtx: XContext
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> shared(const std::shared_ptr<XContext>& c) {\n    co_await other();\n}|shared takes c
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> remote(const Remote& r) {\n    co_await other();\n}|remote takes r (const Remote&: Remote holds a member QWidget\*)
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> nested(Outer outer) {\n    co_await other();\n}|nested takes outer (Outer: Outer holds a XContext)
presentation/features/x/view/x_forms.cpp|struct Wrapped {\n    std::optional<XContext> context;\n};\nQCoro::Task<void> wrapped(Wrapped w) {\n    co_await other();\n}|wrapped takes w (Wrapped: Wrapped holds a XContext)
presentation/features/x/view/x_forms.cpp|struct Derived : XContext {\n    int more = 0;\n};\nQCoro::Task<void> derived(const Derived& d) {\n    co_await other();\n}|derived takes d
presentation/features/x/view/x_forms.cpp|using Host = QPointer<QWidget>;\nstruct Hosted {\n    Host host;\n};\nQCoro::Task<void> hosted(Hosted h) {\n    co_await other();\n}|hosted takes h (Hosted: Hosted holds a member Host)
presentation/features/x/view/x_forms.cpp|struct Labels {\n    int a, b;\n    QLabel *title, *note;\n};\nQCoro::Task<void> labelled(Labels& l) {\n    co_await other();\n}|labelled takes l
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> Deck::load(Services s) {\n    co_await other();\n}|Deck::load takes s (Services: Deck::Services holds a member XView\*)
presentation/features/x/view/x_forms.cpp|auto trailing(XContext c) -> QCoro::Task<void> {\n    co_await other();\n}|trailing takes c
presentation/features/x/view/x_forms.cpp|void A::m() {\n    auto f = [](int n, const XContext& c) -> QCoro::Task<void> { co_await other(); };\n}|lambda coroutine that takes c (const XContext&
presentation/features/x/view/x_forms.cpp|void A::n() {\n    XContext context;\n    auto f = [context]() -> QCoro::Task<void> { co_await other(); };\n}|captures \[context\]
presentation/features/x/view/x_view.cpp|using Plain = QCoro::Task<void>;\nPlain XView::save() {\n    co_await other();\n}|x_view.cpp:7: XView::save
presentation/features/x/view/x_view.cpp|::QCoro::Task<void> XView::save() {\n    co_await other();\n}|x_view.cpp:6: XView::save
presentation/features/x/view/x_forms.cpp|namespace Q = QCoro;\nQ::Task<bool> askOver(QWidget* context) {\n    co_return co_await ask(context);\n}|x_forms.cpp:20: askOver takes the QObject context
presentation/features/x/view/x_forms.cpp|using UiTask = QCoro::Task<void>;\nvoid A::p() {\n    auto f = [this]() -> UiTask { co_await load(); };\n}|x_forms.cpp:21: a lambda coroutine that captures \[this\]
presentation/features/x/view/x_forms.cpp|template <class T>\nusing Soon = QCoro::Task<T>;\nvoid A::p() {\n    auto f = [this]() -> Soon<bool> { co_return co_await ask(); };\n}|captures \[this\]
presentation/features/x/view/x_forms.cpp|using Base = QCoro::Task<void>;\nusing Again = Base;\nstatic Again refresh(XView* view) {\n    co_await view->load();\n}|refresh takes the QObject view
presentation/features/x/view/x_forms.cpp|typedef QCoro::Task<void> Old;\nvoid A::q() {\n    std::function<Old()> f = [=]() -> Old { co_await load(); };\n    m_later = f;\n}|captures \[=\]
presentation/features/x/view/x_forms.cpp|void A::q() {\n    auto f = [this]() -> QCoro::Task<> { co_await load(); };\n    m_later = f;\n}|captures \[this\]
presentation/features/x/view/x_forms.cpp|void A::r() {\n    std::function<QCoro::Task<void>(QWidget&)> f = [](QWidget& w) -> QCoro::Task<void> {\n        co_await other();\n        w.show();\n    };\n    m_later = f;\n}|takes the QObject w
presentation/features/x/view/x_forms.cpp|void A::r() {\n    auto f = []<class W>(W* w) -> QCoro::Task<void> { co_await other(); w->show(); };\n}|takes a W\* that may be a QObject (w)
presentation/features/x/view/x_forms.cpp|void A::r() {\n    auto f = [this] mutable -> QCoro::Task<void> { co_await load(); };\n}|captures \[this\]
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> held(std::shared_ptr<XView> view) {\n    co_await view->load();\n}|held takes the QObject view
presentation/features/x/view/x_forms.cpp|void A::r() {\n    auto f = [](QSharedPointer<QDialog> d) -> QCoro::Task<void> { co_await other(); d->show(); };\n}|takes the QObject d
presentation/features/x/view/x_forms.cpp|using ViewPtr = XView*;\nQCoro::Task<void> viaAlias(ViewPtr v) {\n    co_await other();\n}|viaAlias takes the QObject v
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> ticking(int n, QTimer* timer) {\n    co_await other();\n    timer->start();\n}|ticking takes the QObject timer
presentation/features/x/view/x_forms.cpp|QCoro::Task<void> notNull(gsl::not_null<QWidget*> w) {\n    co_await other();\n}|notNull takes the QObject w
presentation/features/x/view/x_forms.cpp|template <class D> QCoro::Task<bool> oneLine(D* d) { co_await other(); co_return true; }|oneLine takes a D\* that may be a QObject (d)
presentation/features/x/view/x_forms.cpp|void A::s() {\n    auto f = [w = window()]() -> QCoro::Task<void> { co_await other(); w->raise(); };\n}|captures \[w = window()\]
presentation/features/x/view/x_forms.cpp|void A::s() {\n    auto f = [p = parentWidget()]() -> QCoro::Task<void> { co_await other(); p->update(); };\n}|captures \[p = parentWidget()\]
presentation/features/x/view/x_forms.cpp|void A::s() {\n    auto f = [w = QPointer(this)]() -> QCoro::Task<void> { co_await other(); w->update(); };\n}|captures \[w = QPointer(this)\]
presentation/features/x/view/x_forms.cpp|void A::s() {\n    auto f = [&self = *this]() -> QCoro::Task<void> { co_await other(); self.update(); };\n}|captures \[&self = \*this\]
presentation/features/x/view/x_forms.cpp|class ZView : public QWidget {\n    Q_OBJECT\n    QDialog* m_picker = nullptr;\n};\nvoid ZView::s() {\n    auto f = [d = m_picker]() -> QCoro::Task<void> { co_await other(); d->show(); };\n}|captures \[d = m_picker\]
presentation/features/x/view/x_forms.cpp|void A::t() {\n    load().then([this](bool ok) { m_ok = ok; });\n}|x_forms.cpp:20: a continuation .then(...) that captures \[this\]
presentation/features/x/view/x_forms.cpp|void A::t() {\n    auto apply = [self = this](int n) { self->m_n = n; };\n    count(1).then(apply);\n}|continuation .then(...) that captures \[self = this\]
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::closing() {\n    QPointer<XView> self(this);\n    const auto gone = [&self] { return !self or self->m_closed; };\n    co_await other();\n    if (gone()) co_return;\n}|x_forms.cpp:20: a QPointer of the owner (self)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::tick() {\n    const QPointer<XView> self(this);\n    m_ticker.start([self] { if (self) self->poll(); });\n    co_await other();\n    if (!self) co_return;\n}|QPointer of the owner (self)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> XView::nulled() {\n    QPointer<XView> g(this);\n    co_await other();\n    if (g.isNull()) co_return;\n}|QPointer of the owner (g)
presentation/features/x/view/x_forms.cpp|void A::v() {\n    m_go = [](QPointer<XView> self) -> OwnedTask<void> {\n        if (!self) co_return;\n        co_await self->load();\n        if (self) co_await self->load();\n    };\n}|x_forms.cpp:23: a check of the owner (self) right after a wait
presentation/features/x/view/x_forms.cpp|void A::v() {\n    m_hook = ownedBy(this, [](auto self, int n) -> OwnedTask<bool> {\n        if (!self) co_return false;\n        const bool ok = co_await ask(self.data(), n);\n        if (!ok or !self) co_return false;\n        co_return true;\n    });\n}|check of the owner (self) right after a wait
presentation/features/x/view/x_forms.cpp|void A::w() {\n    spawn(this, [this](QWidget* dialog) -> OwnedTask<void> {\n        co_await other(dialog);\n        m_done = true;\n    }(m_dialog));\n}|x_forms.cpp:20: an OwnedTask lambda that captures \[this\]
presentation/features/x/view/x_forms.cpp|using Self = QPointer<XView>;\nOwnedTask<void> XView::aliased() {\n    d::Self self(this);\n    co_await other();\n    if (!self) co_return;\n}|x_forms.cpp:21: a QPointer of the owner (self)
presentation/features/x/view/x_forms.cpp|OwnedTask<void> showOver(XView& view) {\n    const QPointer<XView> guard(&view);\n    co_await other();\n    if (!guard) co_return;\n}|QPointer of the owner (guard)
presentation/features/x/view/x_view.cpp|auto XView::save() -> QCoro::Task<void> {\n    co_await other();\n}|x_view.cpp:6: XView::save waits
presentation/features/x/view/x_view.h|class VDialog : public QDialog {\n    Q_OBJECT\n    auto ask() -> QCoro::Task<bool> { co_return co_await other(); }\n};|x_view.h:15: VDialog::ask waits
ROWS

exit $failed
