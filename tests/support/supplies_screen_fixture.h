#pragma once

#include "core/auth/permission_service.h"
#include "core/auth/user_account.h"
#include "core/json/json.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_supplies_server.h"
#include "support/screen_checks.h"
#include "support/ui_driver.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace vk::test {

// The supplies screen over the fake supplies server: signed in with `rights`, the expenses tab
// answered empty, the two employees João Araújo (31) and Maria (33) on file. A test fills the
// rest of the register and gives the tab it opens. With `clockStart` the clock is a fake one
// from that instant, set before anything else exists.
struct SuppliesScreenFixture {
    explicit SuppliesScreenFixture(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")},
                                   std::optional<QDateTime> clockStart = std::nullopt)
        : clock(clockStart ? std::make_unique<FakeClock>(*clockStart) : nullptr) {
        fx.signIn();
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("operador"));
        fx.server.onJson("GET", "/api/supplies/expenses", 200, "[]");
        srv.funcionarios = parseJson(R"([{"codigo":31,"nome":"João Araújo"},{"codigo":33,"nome":"Maria"}])");
        services.supplies = &supplies;
    }
    ~SuppliesScreenFixture() { PermissionService::clear(); }

    // The logged-in operator a tab's services answer.
    static std::function<std::optional<UserAccount>()> usuario(const QString& login) {
        return [login] {
            UserAccount user;
            user.usuarioLogin = login;
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
    }

    // Clicks the screen's tab `index` and waits until its page, a T, has loaded.
    template <class T>
    static T* openTab(GestaoSuprimentosScreen& screen, int index) {
        QTabBar* bar = screen.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        T* tab = nullptr;
        if (!waitFor([&] {
                tab = qobject_cast<T*>(screen.currentPage());
                return tab && !tab->controller().state().loading;
            }))
            return nullptr;
        return tab;
    }

    std::unique_ptr<FakeClock> clock;
    DataSourceFixture fx;
    FakeSuppliesServer srv{fx.server};
    SuppliesController supplies{*fx.dataSource};
    GestaoSuprimentosScreen::Services services;
};

// Every visible field under root (line edit, combo, spin box) whose box runs past root's or a
// parent's edge: a form wider than its dialog, cut there. Inside a scroll area only the width
// counts, since the height can be scrolled into view.
inline QStringList fieldsOutside(QWidget* root) {
    settleLayouts(root);
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect box(w->mapTo(p, QPoint(0, 0)), w->size());
            const bool viewport = qobject_cast<QAbstractScrollArea*>(p->parentWidget()) != nullptr;
            const bool cut =
                viewport ? (box.left() < 0 || box.right() > p->rect().right()) : !p->rect().contains(box);
            if (cut) {
                out << QStringLiteral("%1 \"%2\": %3 px wide at x %4, past the %5 px of %6")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName())
                           .arg(box.width())
                           .arg(box.x())
                           .arg(p->width())
                           .arg(QString::fromLatin1(p->metaObject()->className()));
                break;
            }
            if (p == root) break;
        }
    }
    return out;
}

}  // namespace vk::test
