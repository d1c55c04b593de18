/*
 * Exercises the settings widgets for the recorder and for the channel profiles, together with the
 * dialogs they open. A section is created with new, handed to the host's layout by place(), and
 * read once isLoading() turns false, because it fetches its preferences asynchronously. From there
 * the tests work as a user would: a button opens a dialog, openDialog() finds it, and its outcome
 * is read back from the section, the notice on the host and the stored values. The profile
 * preferences keep state between tests, so they are reset on both sides of each one.
 */
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/dvr_config.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "presentation/features/pesagem/widgets/dvr_intelbras_settings_section.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_dvr_settings_sections_detail {

// Matches T and classes derived from it, so asking for a base class can return a more specific
// dialog. The first visible match wins; a test that opens dialogs in turn must wait for the old
// one to go before it looks for the next.
template <class T>
T* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The channels are set to 3 and 4 so that the subtitles checked below have known numbers in them.
DvrConfig dvr(const QString& id, const QString& nome, const QString& ip) {
    DvrConfig c;
    c.id = id;
    c.nome = nome;
    c.ip = ip;
    c.canalTara = 3;
    c.canalBruto = 4;
    return c;
}

// The machine's own address, on loopback: no search leaves this machine.
DvrVarreduraOpcoes loopbackLocal() {
    // Only the detector is replaced. These tests wait for the detected prefix but start no search,
    // so the time limits keep their defaults.
    DvrVarreduraOpcoes opcoes;
    opcoes.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("127.0.0.40");
    };
    return opcoes;
}

}  // namespace test_dvr_settings_sections_detail

// The host window with its column stands in for the settings page: sections of one test pile up in
// it, and all go with it in cleanup().
class DvrSettingsSectionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host, which receives it as its layout. The pointer is of use only between init()
    // and the reset of the host.
    QVBoxLayout* m_column = nullptr;

    // Adding the widget to the layout makes it a child of the host, which then deletes it.
    // Returning the same pointer keeps its exact type, so a section can be created and placed in
    // one expression.
    template <class W>
    W* place(W* widget) {
        m_column->addWidget(widget);
        return widget;
    }
    // The sections put their notices on the host window, so this searches there. An empty string
    // means that no notice is showing.
    QString snack() {
        SnackBar* bar = SnackBar::current(m_host.get());
        return bar ? bar->text() : QString();
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        PreferenceStore::resetForTests();
        // Reset apart from PreferenceStore, since this class holds state of its own that a new
        // fixture does not replace.
        BalancaDvrPerfisPreferences::resetForTests();
        m_host = std::make_unique<QWidget>();
        m_column = new QVBoxLayout(m_host.get());
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup() {
        // One pass could miss a dialog that appears, or is still visible, after another has
        // closed; the repeated passes catch it.
        for (int round = 0; round < 3; ++round)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // Work in the background must end before the widgets it may report to are deleted by the
        // next two steps.
        QTRY_COMPARE(PendingIo::count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        // The queued writes need the fixture that is released at the end, so they are waited for
        // first.
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        m_fx.reset();
    }

    // The tile without a recorder; "Salvar e usar" in its dialog names the new active one.
    void theTileRegistersAndNamesTheRecorder() {
        // The first argument selects the form: true gives the compact tile, false the block used
        // in the next test. The empty second argument means that nobody is called back.
        auto* tile = place(new DvrIntelbrasSettingsSection(
            true, {}, nullptr, test_dvr_settings_sections_detail::loopbackLocal()));
        QVERIFY(test::waitFor([&] { return !tile->isLoading(); }));
        QCOMPARE(tile->subtitleLabel()->text(), QStringLiteral("Nenhum DVR ativo. Toque para cadastrar."));
        test::grabToPng(m_host.get(), QStringLiteral("dvr_tile_vazio"));
        // Focus and the space key take the keyboard route to the button, where the other tests
        // click.
        tile->configurarButton()->setFocus();
        test::pressKey(tile->configurarButton(), Qt::Key_Space);
        DialogoCadastroDvr* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_settings_sections_detail::openDialog<DialogoCadastroDvr>()) != nullptr;
        }));
        // The detected prefix marks the end of the dialog's load. Text typed earlier could be
        // replaced when the loaded values arrive.
        QVERIFY(test::waitFor([&] { return dialog->prefixoField()->text() == QStringLiteral("127.0.0"); }));
        test::replaceText(dialog->nomeField(), QStringLiteral("Portaria"));
        test::replaceText(dialog->ipField(), QStringLiteral("127.0.0.77"));
        test::replaceText(dialog->senhaField(), QStringLiteral("s3nh@"));
        test::click(dialog->salvarButton());
        QVERIFY(test::waitFor(
            [&] { return tile->subtitleLabel()->text() == QStringLiteral("Portaria - 127.0.0.77"); }));
        // Waited for separately, because the notice need not appear in the same step as the new
        // subtitle.
        QVERIFY(test::waitFor([&] { return snack() == QStringLiteral("DVR \"Portaria\" configurado."); }));
        const std::optional<DvrConfig> ativo = await(DvrPreferences::carregarAtivo());
        QVERIFY(ativo);
        // The id is created by the save, so it has to be taken from the active recorder before the
        // storage key can be formed.
        QCOMPARE(m_fx->storage.values.value(DvrPreferences::kSenhaPrefix + ativo->id),
                 QStringLiteral("s3nh@"));
        test::grabToPng(m_host.get(), QStringLiteral("dvr_tile_ativo"));
    }

    // The block: the channels, the count suffix only from two saved recorders, the button.
    void theBlockShowsTheActiveRecorder() {
        namespace d = test_dvr_settings_sections_detail;
        // Counts the calls to the section's callback, to show that cancelling the dialog reports
        // back exactly once.
        int called = 0;
        // Built while nothing is saved and kept to the end of the test: its own dialog is what
        // makes it pick up the recorders added in the meantime.
        auto* empty = place(new DvrIntelbrasSettingsSection(
            false, [&called] { ++called; }, nullptr, d::loopbackLocal()));
        QVERIFY(test::waitFor([&] { return !empty->isLoading(); }));
        QCOMPARE(empty->configurarButton()->text(), QStringLiteral("Configurar DVR"));
        QVERIFY(empty->findChild<QLabel*>(QStringLiteral("dvrNenhumAtivo"))->isVisible());

        await(DvrPreferences::upsert(
            d::dvr(QStringLiteral("a"), QStringLiteral("Portaria"), QStringLiteral("10.0.0.8")),
            QStringLiteral("x")));
        // A new section for each state, since a section reads the preferences when it is built.
        auto* one = place(new DvrIntelbrasSettingsSection(false, {}, nullptr, d::loopbackLocal()));
        QVERIFY(test::waitFor([&] { return !one->isLoading(); }));
        QCOMPARE(one->subtitleLabel()->text(), QStringLiteral("IP 10.0.0.8 - Canal tara 3 - Canal bruto 4"));
        QCOMPARE(one->configurarButton()->text(), QStringLiteral("Editar ou trocar DVR"));

        await(DvrPreferences::upsert(
            d::dvr(QStringLiteral("b"), QStringLiteral("Pátio"), QStringLiteral("10.0.0.9")),
            QStringLiteral("y")));
        await(DvrPreferences::upsert(
            d::dvr(QStringLiteral("c"), QStringLiteral("Saída"), QStringLiteral("10.0.0.10")),
            QStringLiteral("z")));
        // Saving b and c moved the active mark to c. It is set back to a so that the title below
        // must be "Portaria" while the count is 3.
        await(DvrPreferences::salvarIdAtivo(QStringLiteral("a")));
        auto* three = place(new DvrIntelbrasSettingsSection(false, {}, nullptr, d::loopbackLocal()));
        QVERIFY(test::waitFor([&] { return !three->isLoading(); }));
        QCOMPARE(three->titleLabel()->text(), QStringLiteral("Portaria"));
        QCOMPARE(three->subtitleLabel()->text(),
                 QStringLiteral("IP 10.0.0.8 - Canal tara 3 - Canal bruto 4 - 3 cadastros"));
        test::grabToPng(m_host.get(), QStringLiteral("dvr_block"));

        // Cancelling the dialog still reloads, calls back and names the active recorder.
        test::click(empty->configurarButton());
        DialogoCadastroDvr* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_settings_sections_detail::openDialog<DialogoCadastroDvr>()) != nullptr;
        }));
        // Nothing is changed in the dialog, so the differences seen afterwards in the first
        // section come from the reload alone.
        test::click(dialog->cancelarButton());
        QVERIFY(test::waitFor([&] { return called == 1; }));
        // This button read "Configurar DVR" at the start of the test; the new text proves that the
        // section found the active recorder.
        QCOMPARE(empty->configurarButton()->text(), QStringLiteral("Editar ou trocar DVR"));
        QCOMPARE(snack(), QStringLiteral("DVR \"Portaria\" configurado."));
    }

    // The card: add with every refusal shown in the dialog (the input kept), edit, remove.
    void profilesAreAddedEditedAndRemoved() {
        // Makes channel 2 the panel channel, which profiles may not use. It is stored before the
        // card exists and causes the last refusal below.
        await(BalancaDvrCanaisPreferences::salvarCanalPainel(2));
        auto* card = place(new BalancaDvrPerfisSettingsSection);
        QVERIFY(test::waitFor([&] { return !card->isLoading(); }));
        QVERIFY(card->emptyLabel()->isVisible());

        test::click(card->adicionarButton());
        BalancaDvrPerfilEditDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_settings_sections_detail::openDialog<BalancaDvrPerfilEditDialog>()) !=
                   nullptr;
        }));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Novo perfil DVR"));
        QCOMPARE(QApplication::focusWidget(), dialog->nomeField());
        // Captures the variable dialog by reference, so it goes on working after dialog is pointed
        // at a later window. It waits for the exact text as well as for visibility, because the
        // label may still be showing the previous refusal.
        const auto refusedWith = [&](const QString& text) {
            test::click(dialog->salvarButton());
            return test::waitFor(
                [&] { return dialog->errorLabel()->isVisible() && dialog->errorLabel()->text() == text; });
        };
        QVERIFY(refusedWith(QStringLiteral("Informe o nome do perfil.")));
        // The blanks have a purpose: they must stay in the field through the refusals and be gone
        // from the saved title, "Pátio".
        test::typeText(dialog->nomeField(), QStringLiteral("  Pátio  "));
        // findData() turns the channel number into the index of its item, so the test does not
        // depend on what stands before it in the list.
        dialog->canal1Choice()->setCurrentIndex(dialog->canal1Choice()->findData(3));
        QVERIFY(refusedWith(QStringLiteral("Selecione os dois canais do DVR.")));
        // Channels 3 and 3 are both chosen now, so the previous refusal no longer applies and the
        // rule about different channels is reached. Each step clears one cause to expose the next.
        dialog->canal2Choice()->setCurrentIndex(dialog->canal2Choice()->findData(3));
        QVERIFY(refusedWith(QStringLiteral("Os dois canais do perfil devem ser diferentes.")));
        // Channels 3 and 2 differ, but 2 is the panel channel stored at the start of the test.
        dialog->canal2Choice()->setCurrentIndex(dialog->canal2Choice()->findData(2));
        QVERIFY(refusedWith(QStringLiteral(
            "O canal painel da balanca (2) nao pode ser usado nos perfis DVR. O canal plataforma pode.")));
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("  Pátio  "));
        QCOMPARE(dialog->canal1Choice()->currentData().toInt(), 3);
        // Channels 3 and 4 break none of the rules, so this time the save goes through and the
        // card gains a row.
        dialog->canal2Choice()->setCurrentIndex(dialog->canal2Choice()->findData(4));
        test::click(dialog->salvarButton());
        QVERIFY(test::waitFor([&] { return card->rowTitles().size() == 1; }));
        QCOMPARE(card->rowTitles().first()->text(), QStringLiteral("Pátio"));
        QCOMPARE(card->rowSubtitles().first()->text(), QStringLiteral("Canal 3 · Canal 4"));
        QCOMPARE(snack(), QStringLiteral("Perfil DVR salvo."));
        const QString id = card->perfis().first().id;
        // fromString() gives a null QUuid for text that is not a valid one, so this checks the
        // form of the generated id.
        QVERIFY(!QUuid::fromString(id).isNull());

        // A second profile named the same but for case and blanks is refused.
        test::click(card->adicionarButton());
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_settings_sections_detail::openDialog<BalancaDvrPerfilEditDialog>()) !=
                   nullptr;
        }));
        // "PÁTIO " matches "Pátio" only if case is ignored for the accented letter too and the
        // trailing blank is dropped. Channels 5 and 6 are acceptable, which leaves the name as the
        // one reason to refuse.
        test::typeText(dialog->nomeField(), QStringLiteral("PÁTIO "));
        dialog->canal1Choice()->setCurrentIndex(dialog->canal1Choice()->findData(5));
        dialog->canal2Choice()->setCurrentIndex(dialog->canal2Choice()->findData(6));
        QVERIFY(refusedWith(QStringLiteral("Ja existe um perfil com este nome.")));
        test::click(dialog->cancelarButton());
        // Without this wait the next search could return the dialog that is just closing instead
        // of the new one.
        QVERIFY(test::waitFor(
            [] { return !test_dvr_settings_sections_detail::openDialog<BalancaDvrPerfilEditDialog>(); }));

        // Editing keeps its own name.
        QMenu* menu = card->rowMenus().first()->menu();
        // The row's menu has editing at position 0 and removal at position 1. Triggering the
        // action directly does the job without opening the menu on screen.
        menu->actions().at(0)->trigger();
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_settings_sections_detail::openDialog<BalancaDvrPerfilEditDialog>()) !=
                   nullptr;
        }));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Editar perfil DVR"));
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("Pátio"));
        dialog->canal2Choice()->setCurrentIndex(dialog->canal2Choice()->findData(7));
        test::click(dialog->salvarButton());
        // The number of rows is part of the condition: an edit that added a second profile instead
        // of replacing the first would not satisfy it.
        QVERIFY(test::waitFor([&] {
            return card->rowSubtitles().size() == 1 &&
                   card->rowSubtitles().first()->text() == QStringLiteral("Canal 3 · Canal 7");
        }));
        // The id survives the edit, so whatever refers to the profile by id still finds it.
        QCOMPARE(card->perfis().first().id, id);
        test::grabToPng(m_host.get(), QStringLiteral("dvr_perfis"));

        // Removing asks first, then leaves an empty array stored.
        card->rowMenus().first()->menu()->actions().at(1)->trigger();
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor([&] {
            return (confirm = test_dvr_settings_sections_detail::openDialog<VarkenDialog>()) != nullptr;
        }));
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Remover perfil DVR"));
        QCOMPARE(confirm->messageLabel()->text(), QStringLiteral("Remover \"Pátio\"?"));
        // The button is looked up by its label, so the text "Remover" is part of what is checked.
        test::click(confirm->actionButton(QStringLiteral("Remover")));
        QVERIFY(
            test::waitFor([&] { return card->rowTitles().isEmpty() && card->emptyLabel()->isVisible(); }));
        // The card can be empty before the change is written, so the queue is drained before the
        // stored value is read.
        PreferenceStore::waitForPendingWrites();
        // An empty array differs from a missing key, which would come back as no value at all.
        QCOMPARE(await(PreferenceStore::getString(BalancaDvrPerfisPreferences::kPerfis)),
                 std::optional<QString>(QStringLiteral("[]")));
    }
};

VK_TEST_CLASS(DvrSettingsSectionsTest)
#include "test_dvr_settings_sections.moc"
