/*
 * Drives the scale settings controller through its prompts interface and checks both the state it
 * exposes and what ends up in the preference store. A scripted prompts object answers in place of
 * the dialogs, so each test decides what the operator does and afterwards reads what was asked or
 * shown. Each test gets a temporary home, and the store is reset before and after it because it is
 * reached through static calls and would otherwise carry values over. The usual path is to seed
 * the list, build a controller, await carregar, then act and compare state, messages and stored
 * values.
 */
#include "presentation/features/settings/controller/balanca_settings_controller.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanca_settings_controller_detail {

// The operator's answers, given by the test; the dialog's "save" is a function of the test.
class AnsweringPrompts : public BalancaSettingsPrompts {
  public:
    // Left unset it stands for a cancelled dialog, since abrirCadastro then answers nullopt
    // without calling anything.
    std::function<QCoro::Task<std::optional<BalancaConfig>>()> cadastro;
    bool remove = true;
    QStringList asked;
    QStringList messages;
    // Filled at the moment the dialog opens, which lets a test tell that the active id was stored
    // before the dialog and not after it.
    std::optional<QString> activeWhenDialogOpened;

    // The active id is read before the scripted save runs, because that save may change the store
    // itself.
    QCoro::Task<std::optional<BalancaConfig>> abrirCadastro() override {
        activeWhenDialogOpened = co_await BalancaPreferences::carregarIdAtivo();
        if (!cadastro) co_return std::nullopt;
        co_return co_await cadastro();
    }
    // The name is noted before the answer is given, so a refused removal is counted in asked as
    // well.
    QCoro::Task<bool> confirmarRemocao(QString nome) override {
        asked.append(nome);
        co_return remove;
    }
    void mostrarMensagem(const QString& text) override { messages.append(text); }
};

// The other fields keep their defaults; the "9600 bps" expected in the subtitles comes from there,
// not from a value set here.
BalancaConfig scale(const QString& id, const QString& nome, const QString& porta) {
    BalancaConfig c;
    c.id = id;
    c.nome = nome;
    c.portaSerial = porta;
    return c;
}

}  // namespace test_balanca_settings_controller_detail

// The scale settings screen's logic over the real preference file.
class BalancaSettingsControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // The order matters: "a" is first in the list and is therefore the one the fallback picks as
    // default.
    void saveTwo() {
        namespace d = test_balanca_settings_controller_detail;
        QList<BalancaConfig> list{d::scale("a", "Pátio", "COM3"), d::scale("b", "Rodoviária", "COM4")};
        await(BalancaPreferences::salvarLista(list));
    }

  private Q_SLOTS:
    // The home is in place before the store is reset, so what the store reads next belongs to this
    // test's home.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    // Pending writes are waited for while the home still exists; dropping the home first could
    // leave a late write without its directory.
    void cleanup() {
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    // With no active id stored the first scale is shown as the default, and nothing is stored.
    void theFallbackDefaultIsShownNotStored() {
        test_balanca_settings_controller_detail::AnsweringPrompts prompts;
        saveTwo();
        BalancaSettingsController c(prompts);
        // A new controller already counts as loading, before carregar is called.
        QVERIFY(c.state().loading);
        await(c.carregar());
        QVERIFY(!c.state().loading);
        QCOMPARE(c.state().padraoId, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(c.subtitulo(c.state().balancas.at(0)), QStringLiteral("COM3 @ 9600 bps · Padrão"));
        QCOMPARE(c.subtitulo(c.state().balancas.at(1)), QStringLiteral("COM4 @ 9600 bps"));
        // The "a" in padraoId lives in the state alone: the store still answers that no id is
        // active.
        QVERIFY(!await(BalancaPreferences::carregarIdAtivo()));
    }

    void theRadioStores() {
        test_balanca_settings_controller_detail::AnsweringPrompts prompts;
        saveTwo();
        BalancaSettingsController c(prompts);
        await(c.carregar());
        await(c.definirPadrao(QStringLiteral("b")));
        QCOMPARE(c.state().padraoId, std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Balança padrão atualizada.")});
        // The reset comes before the read so that the answer has to come from what was written,
        // not from a value kept in memory.
        PreferenceStore::resetForTests();
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("b")));
    }

    // "Editar" on the other scale opens the dialog on it; "Cancelar" leaves it the default.
    void editThenCancelKeepsThatScaleDefault() {
        test_balanca_settings_controller_detail::AnsweringPrompts prompts;
        saveTwo();
        BalancaSettingsController c(prompts);
        await(c.carregar());
        // No cadastro is set, so this edit ends as cancelled. The controller must store "b" before
        // it opens the dialog, and it does not go back to "a" afterwards.
        await(c.adicionarOuEditar(c.state().balancas.at(1)));
        QCOMPARE(prompts.activeWhenDialogOpened, std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(c.state().padraoId, std::optional<QString>(QStringLiteral("b")));
        QVERIFY(prompts.messages.isEmpty());
    }

    // A scale saved in the dialog is named in the message and the list is read again.
    void aSavedScaleIsAnnounced() {
        namespace d = test_balanca_settings_controller_detail;
        d::AnsweringPrompts prompts;
        // As the dialog would, the function writes the scale itself and returns it; the controller
        // only gets the result and has to read the list again to see it.
        prompts.cadastro = []() -> QCoro::Task<std::optional<BalancaConfig>> {
            const BalancaConfig added = d::scale("c", "Nova", "COM9");
            co_await BalancaPreferences::upsert(added);
            co_return added;
        };
        BalancaSettingsController c(prompts);
        await(c.carregar());
        QVERIFY(c.state().balancas.isEmpty());
        await(c.adicionarOuEditar());
        QCOMPARE(c.state().balancas.size(), 1);
        // The test stores no active id itself; the only scale in the list ends up as the default.
        QCOMPARE(c.state().padraoId, std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Balança \"Nova\" salva.")});
    }

    // Removing the default of two makes the other the default; removing the last empties it.
    void removingTheDefaultMovesIt() {
        test_balanca_settings_controller_detail::AnsweringPrompts prompts;
        saveTwo();
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("a")));
        BalancaSettingsController c(prompts);
        await(c.carregar());
        // First the operator refuses: the question is asked but both scales stay.
        prompts.remove = false;
        await(c.remover(c.state().balancas.at(0)));
        QCOMPARE(c.state().balancas.size(), 2);
        prompts.remove = true;
        await(c.remover(c.state().balancas.at(0)));
        // The same name twice, once for the refusal and once for the removal that went through.
        QCOMPARE(prompts.asked, (QStringList{QStringLiteral("Pátio"), QStringLiteral("Pátio")}));
        QCOMPARE(c.state().balancas.size(), 1);
        QCOMPARE(c.state().padraoId, std::optional<QString>(QStringLiteral("b")));
        // Index 0 is now "b", since "a" has left the list.
        await(c.remover(c.state().balancas.at(0)));
        QVERIFY(c.state().balancas.isEmpty());
        QVERIFY(!c.state().padraoId);
        QVERIFY(prompts.messages.isEmpty());
    }

    void anUnreadableListIsTheEmptyState() {
        test_balanca_settings_controller_detail::AnsweringPrompts prompts;
        // The text breaks off inside the first object, so it cannot be parsed as JSON. Loading
        // must still finish, with an empty list and loading back to false.
        await(PreferenceStore::setString(BalancaPreferences::kLista, QStringLiteral("[{\"id\": 5")));
        BalancaSettingsController c(prompts);
        await(c.carregar());
        QVERIFY(!c.state().loading);
        QVERIFY(c.state().balancas.isEmpty());
    }
};

// The class is declared in a .cpp file, so its meta-object code comes from the .moc include below,
// which has to follow the class.
VK_TEST_CLASS(BalancaSettingsControllerTest)
#include "test_balanca_settings_controller.moc"
