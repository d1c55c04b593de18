#pragma once

// The rows of the keys-and-layout tables over the route pages: a route's page shown in the signed-in
// program's window as the router shows it, judged on every tab the operator can pick, in a look and
// at a scale. The table over the fake server that answers nothing and the one over the filled server
// differ only in what the server answers and in their known faults.
#include "app/keys_and_layout_rows.h"
#include "app/signed_in_app.h"
#include "core/theme/theme_controller.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace vk::test {

// A row a table found faults on that is not mended yet, or what stays, by route and the scales
// (percent) where it fails, in both looks. A failing row of theirs is an expected failure that says
// why (and prints the faults); one that passes says so, to take it off the list.
struct KnownRouteFault {
    const char* route;
    QList<int> scales;  // empty: every scale
    const char* what;
};

inline QString knownRouteFault(const QList<KnownRouteFault>& known, const QString& name, int scale) {
    for (const KnownRouteFault& fault : known)
        if (name == QLatin1String(fault.route) && (fault.scales.isEmpty() || fault.scales.contains(scale)))
            return QString::fromUtf8(fault.what);
    return {};
}

// The route pages that need more height than a 1366 x 768 screen gives at 150 or 200 % and do
// not scroll as one yet; the empty and the filled route tables both find them.
inline constexpr const char* kScrollsNotAsOne =
    "needs more height than the screen gives at this scale: the page does not scroll as one yet";
inline const QList<KnownRouteFault> kPagesTallerThanTheScreen = {};

// The rows of one scale: every route in both looks.
inline void addRouteRows(int scale) {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("look");
    QTest::addColumn<int>("scale");
    for (const QString& name : everyRouteName()) {
        for (const char* look : {"light", "dark"})
            QTest::addRow("%s %s %d", qPrintable(name), look, scale)
                << name << QString::fromLatin1(look) << scale;
    }
}

// Signs in with a user of a long name, shows the route's page in the window at the scale and look,
// and judges it and every other tab of it as the operator reaches them, by picking them on their
// bars. `prepare` sets up what the server answers before the sign-in; `grabTag` names the PNGs.
inline void verifyRouteRow(const QString& name, const QString& look, int scale,
                           const std::function<void(SignedInApp&)>& prepare, const QString& grabTag,
                           const QList<KnownRouteFault>& known) {
    // The look on the application and in the theme the pages read, as the program sets both.
    ScopedAppLook restore;
    applyLook(look);
    const bool dark = look == QLatin1String("dark");
    await(ThemeController::instance().setThemeMode(dark ? AppThemeMode::dark : AppThemeMode::light));
    const auto defaults = qScopeGuard([] { await(ThemeController::instance().restoreDefaults()); });
    // A user and a supplier with names as long as real ones.
    SignedInApp s;
    s.fx.server.onJson("POST", "/acesso_remoto_login", 200, kLongNameLogin);
    if (prepare) prepare(s);
    s.start(false, windowAtScale(scale));
    if (QTest::currentTestFailed()) return;
    s.app->salesController().selectSupplier(kLongSupplier);
    const RouteMatch match = Router::matchLocation(locationOf(name));
    QCOMPARE(match.name, name);
    QPointer<QWidget> page = s.app->routePages().create(match);
    QVERIFY(page);
    QStackedWidget* host = s.router->host();
    host->addWidget(page);
    host->setCurrentWidget(page);
    s.settle();
    s.releaseEverything();
    s.settle();
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    grabAtScale(s.window.get(), QStringLiteral("%1_%2_%3_%4").arg(grabTag, name, look).arg(scale), scale);
    QStringList faults = pageFaults(s.window.get(), page, windowAtScale(scale));
    // Every other tab of the page as the operator reaches it, by picking it on its bar.
    faults += otherTabsFaults(
        s.window.get(), page, windowAtScale(scale),
        [&s] {
            s.settle();
            s.releaseEverything();
            s.settle();
        },
        [&](int i) {
            grabAtScale(s.window.get(),
                        QStringLiteral("%1_%2_aba%3_%4_%5").arg(grabTag, name).arg(i).arg(look).arg(scale),
                        scale);
        });
    QVERIFY2(page, "the page went away when one of its tabs was picked");
    if (const QString why = knownRouteFault(known, name, scale); !why.isEmpty()) {
        if (faults.isEmpty())
            qInfo("%s now passes: take it off the list of known faults", qPrintable(name));
        else {
            qInfo("%s", qPrintable(faults.join(QLatin1Char('\n'))));
            QEXPECT_FAIL("", qPrintable(QStringLiteral("not mended yet: ") + why), Abort);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

}  // namespace vk::test
