/*
 * Drives the scale settings page with clicks and menu actions, then checks both what it shows and
 * what BalancaPreferences has stored. Each test starts in a fresh TempHome, stores its scales if
 * it needs them, and only then builds the page through open(), which waits for loading to end.
 * Results that arrive through the event loop are awaited with QTRY_ macros. cleanup() lets pending
 * preference writes finish before the home goes away.
 */
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/settings/controller/balanca_settings_controller.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/preference_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;

// "Balança" (the scale settings page) with real clicks over the real preference file.
class BalancaSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // The test body owns the page, so it is destroyed before cleanup() runs. Scales must be stored
    // before this call, since the page loads during it.
    std::unique_ptr<BalancaSettingsScreen> open() {
        auto screen = std::make_unique<BalancaSettingsScreen>(nullptr, [] {});
        screen->resize(1366, 700);
        screen->show();
        // QTRY_ macros leave the enclosing function with a bare return, which a function returning
        // a pointer cannot have. The lambda takes that return: a timeout is recorded as a failure
        // and open() still hands back the page.
        [&] { QTRY_VERIFY(!screen->isShowingLoading()); }();
        return screen;
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        // Order matters: a write still queued could otherwise land after the store is reset or its
        // home is gone.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void theEmptyState() {
        auto screen = open();
        QVERIFY(screen->emptyState()->isVisible());
        QVERIFY(test::findByText<QLabel>(screen.get(), QStringLiteral("Nenhuma balança cadastrada")));
        QVERIFY(screen->specialFunctionsButton()->isVisible());
        QVERIFY(screen->addButton()->isVisible());
        test::grabToPng(screen.get(), QStringLiteral("balanca_settings_empty"));
    }

    // Two scales, nothing stored as active: the first shows " · Padrão"; its radio on the
    // second stores it; removing the default through the menu asks first and moves the default.
    void defaultRadioAndRemoval() {
        BalancaConfig a;
        a.id = QStringLiteral("a");
        a.nome = QStringLiteral("Pátio");
        a.portaSerial = QStringLiteral("COM3");
        // Copied so that the two scales differ only in id, name and port. No speed is set, so the
        // 9600 bps in both subtitles is not taken from values given here.
        BalancaConfig b = a;
        b.id = QStringLiteral("b");
        b.nome = QStringLiteral("Rodoviária");
        b.portaSerial = QStringLiteral("COM4");
        await(BalancaPreferences::salvarLista({a, b}));
        auto screen = open();
        QCOMPARE(screen->radios().size(), 2);
        QVERIFY(screen->radios().at(0)->isChecked());
        QCOMPARE(screen->subtitles().at(0)->text(), QStringLiteral("COM3 @ 9600 bps · Padrão"));
        QCOMPARE(screen->subtitles().at(1)->text(), QStringLiteral("COM4 @ 9600 bps"));
        test::grabToPng(screen.get(), QStringLiteral("balanca_settings_list"));

        // Aimed 8 pixels from the left edge, on the indicator, because the default click at the
        // centre of a wide row can miss what the radio accepts.
        QTest::mouseClick(screen->radios().at(1), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, screen->radios().at(1)->height() / 2));
        QTRY_COMPARE(test::snackText(screen.get()), QStringLiteral("Balança padrão atualizada."));
        QVERIFY(screen->radios().at(1)->isChecked());
        QCOMPARE(screen->subtitles().at(1)->text(), QStringLiteral("COM4 @ 9600 bps · Padrão"));
        // Read back from the preferences, since the checked radio alone would not prove that the
        // choice was stored.
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("b")));

        // Row 1 is "b", by now the default. Menu entries are addressed by position: 0 edits and 1
        // removes.
        QMenu* menu = screen->menuButtons().at(1)->menu();
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Editar"));
        menu->actions().at(1)->trigger();
        VarkenDialog* question = nullptr;
        QTRY_VERIFY((question = test::openVarkenDialog(QStringLiteral("Remover balança"))));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Deseja remover \"Rodoviária\"?"));
        QTest::mouseClick(question->actionButton(QStringLiteral("Remover")), Qt::LeftButton);
        QTRY_COMPARE(screen->radios().size(), 1);
        QVERIFY(screen->radios().at(0)->isChecked());
        // The stored id moves from "b" to "a", the one scale left.
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("a")));

        // "Editar" opens the registration dialog on that scale; "Cancelar" shows nothing.
        screen->menuButtons().at(0)->menu()->actions().at(0)->trigger();
        BalancaCadastroDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = test::openDialog<BalancaCadastroDialog>()));
        QTRY_COMPARE(dialog->nomeField()->text(), QStringLiteral("Pátio"));
        test::click(dialog->cancelarButton());
        // The dialog must be gone before the next menu action opens another.
        QTRY_VERIFY(!test::openDialog<BalancaCadastroDialog>());

        screen->menuButtons().at(0)->menu()->actions().at(1)->trigger();
        QTRY_VERIFY((question = test::openVarkenDialog(QStringLiteral("Remover balança"))));
        QTest::mouseClick(question->actionButton(QStringLiteral("Remover")), Qt::LeftButton);
        QTRY_VERIFY(screen->emptyState()->isVisible());
        QVERIFY(screen->radios().isEmpty());
    }
};

VK_TEST_CLASS(BalancaSettingsScreenTest)
#include "test_balanca_settings_screen.moc"
