/*
 * Checks how the quantity field and the weight indicator react to scale lines, to F6, to typing
 * and to Enter. A test picks the input mode with useMode first and builds its widgets afterwards;
 * build then ties the field, and on request a helper, to the hub. Weights travel from feed through
 * the pseudo-terminal to the hub, and from there to the indicator, or through the helper into the
 * line edit. Apart from the waits on the event loop, time moves only when the fake clock is
 * advanced, so pauses and limits are exact. Each test gets new stores, clock, scale and hub, and
 * cleanup takes them down in a fixed order.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanca_quantity_field_detail {

using vk::test::snackText;

}  // namespace test_balanca_quantity_field_detail

// The data table of indicatorColourAndMark carries its expected value in a column of this type,
// which QTest stores and fetches by metatype.
Q_DECLARE_METATYPE(vk::BalancaStatusVisual)

// The scale-aware quantity field and the live-weight indicator, offscreen, with real keys, over
// the real hub fed by a pseudo-terminal scale on virtual time.
class BalancaQuantityFieldTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::PtyPair> m_scale;
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;
    // Owns the line edits, the field and the helper through Qt parentage, so the raw pointers
    // below are valid only between build and the reset of this window.
    std::unique_ptr<QWidget> m_window;
    BalancaQuantidadeHelper* m_helper = nullptr;
    BalancaQuantityField* m_field = nullptr;
    QLineEdit* m_other = nullptr;
    // The texts that reached onSubmitted, in order; an Enter that was swallowed leaves no entry.
    QStringList m_submitted;

    // Call it before making the widgets: indicatorIsAbsentInManualMode shows that an indicator
    // already made keeps the mode it was made with.
    void useMode(SalesQuantityInputMode mode,
                 SalesManualAndScaleEntryStyle style = SalesManualAndScaleEntryStyle::focusLiveScale) {
        await(SalesMobileSpecialPreferences::ensureLoaded());
        await(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
        await(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style));
    }

    // A window with the field (driven by a started helper unless manual) and another field.
    void build(bool withHelper) {
        // The saved scale points at the pseudo-terminal's link, so the hub opens the test's own
        // end when it connects.
        await(BalancaPreferences::upsert(vk::test::yardSerialScale(m_scale->linkPath())));
        m_window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(m_window.get());
        auto* edit = new QLineEdit;
        BalancaQuantityField::Options options;
        options.field = edit;
        options.validator = [](const QString& t) { return positiveDoubleValidator(t); };
        options.inputFormatters = quantityInputFormatters(m_window.get());
        options.onSubmitted = [this](const QString& t) { m_submitted.append(t); };
        // The callback looks up m_field when it runs, not when it is made, so it finds the field
        // assigned on the next line.
        options.onAtualizar = [this] { m_field->atualizar(); };
        m_field = new BalancaQuantityField(std::move(options));
        row->addWidget(m_field);
        m_other = new QLineEdit;
        m_other->setObjectName(QStringLiteral("outroCampo"));
        row->addWidget(m_other);
        if (withHelper) {
            // The helper knows the line edit only through these two functions. Its formatter sets
            // the text seen in the tests: 15.750 kg becomes "15,75".
            m_helper = new BalancaQuantidadeHelper(
                BalancaQuantidadeHelper::CampoQuantidade{[edit] { return edit->text(); },
                                                         [edit](const QString& t) { edit->setText(t); }},
                [](double kg) { return formatEditableQuantityDouble(kg); }, m_hub.get(), {}, m_window.get());
            // The field gets its helper before the helper starts, so a refresh called from iniciar
            // already finds it in place.
            m_field->setHelper(m_helper);
            await(m_helper->iniciar([this] { m_field->atualizar(); }));
            // The condition tests the pointer as well as the visibility: unique_ptr::reset clears
            // the pointer before it deletes the window, so a call during teardown gets false
            // instead of touching a half-destroyed widget.
            m_helper->iniciarLeituraContinuaMaterial([this] { return m_window && m_window->isVisible(); },
                                                     [this] { m_field->atualizar(); });
        }
        m_window->resize(700, 120);
        m_window->show();
        // Focus changes take effect only in an active window, and the tests below depend on them.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        ScannerEnterGuard::instance().ensureAttached();
        // Starts with the focus away from the quantity, so a test decides itself when the field
        // gains it; the first F6 of the focus test relies on this.
        m_other->setFocus();
    }

    // Returns false when the line did not get through. Inside the loops below, QVERIFY then leaves
    // the test instead of feeding for ever.
    bool feed(const QByteArray& line) { return test::feedScale(*m_scale, *m_hub, *m_clock, line); }

    // A person's typing: keys with virtual time between them.
    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }

    // The events are built by hand so that the auto-repeat flag can be set, and sent straight to
    // the line edit so that F6 arrives there even without the focus.
    void pressF6(bool repeat = false) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(m_field->field(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(m_field->field(), &release);
    }

  private Q_SLOTS:
    // The temporary home comes first, then the stores are reset, so that what they load next comes
    // from that home. The clock is in place before the hub that is timed by it.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_scale = std::make_unique<test::PtyPair>();
        QVERIFY(m_scale->isValid());
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
        m_submitted.clear();
        // build(false) does not touch the helper, so without this the pointer would still name the
        // one destroyed with the previous window.
        m_helper = nullptr;
    }
    // The order matters: the window goes first because the field and the helper use the hub. Tests
    // that call reter do not release it themselves, so the loop gives back retentions until none
    // is left, and only then do the hub, the scale and at last the clock go.
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        m_window.reset();
        // Objects waiting in deleteLater are destroyed here, while the hub they may point to still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (m_hub->retencoes() > 0) await(m_hub->liberar());
        m_hub.reset();
        m_scale.reset();
        QTest::qWait(0);
        m_clock.reset();
        // The dark run of indicatorFollowsTheHub changes the whole application's theme; the next
        // test must start from light.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    // The rows pin the precedence. The opening message gives the progress mark only while
    // disconnected: with the connection up and 0.0 kg, the same message leaves the scale mark. At
    // 25.4 kg the flags decide: stable is green, unstable is red, neither is orange.
    void indicatorColourAndMark_data() {
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<bool>("instavel");
        QTest::addColumn<std::optional<QString>>("mensagem");
        QTest::addColumn<BalancaStatusVisual>("expected");
        // A typed empty optional, because the value streamed into a row must have exactly the
        // column's type.
        const std::optional<QString> none;
        const std::optional<QString> abrindo(QStringLiteral("Abrindo /dev/ttyUSB0 @ 9600..."));
        QTest::newRow("idle") << 0.0 << false << false << false << none
                              << BalancaStatusVisual{BalancaStatusCor::contorno, BalancaStatusMarca::balanca};
        QTest::newRow("opening") << 0.0 << false << false << false << abrindo
                                 << BalancaStatusVisual{BalancaStatusCor::contorno,
                                                        BalancaStatusMarca::progresso};
        QTest::newRow("empty scale") << 0.0 << true << false << false << abrindo
                                     << BalancaStatusVisual{BalancaStatusCor::contornoVariante,
                                                            BalancaStatusMarca::balanca};
        QTest::newRow("stable") << 25.4 << true << true << false << none
                                << BalancaStatusVisual{BalancaStatusCor::verde, BalancaStatusMarca::balanca};
        QTest::newRow("unstable flag")
            << 25.4 << true << false << true << none
            << BalancaStatusVisual{BalancaStatusCor::vermelho, BalancaStatusMarca::balanca};
        QTest::newRow("settling") << 25.4 << true << false << false << none
                                  << BalancaStatusVisual{BalancaStatusCor::laranja,
                                                         BalancaStatusMarca::balanca};
    }
    void indicatorColourAndMark() {
        QFETCH(double, peso);
        QFETCH(bool, conectada);
        QFETCH(bool, estavel);
        QFETCH(bool, instavel);
        QFETCH(std::optional<QString>, mensagem);
        QFETCH(BalancaStatusVisual, expected);
        QCOMPARE(BalancaPesoBarraTitulo::statusVisual(
                     BalancaPesoAoVivoEstado{peso, conectada, estavel, instavel, mensagem}),
                 expected);
    }

    // The hidden indicator also reports a 0 by 0 size, so it takes no room in a layout. Switching
    // the mode does not bring it back; only a newly made one shows.
    void indicatorIsAbsentInManualMode() {
        useMode(SalesQuantityInputMode::manual);
        BalancaPesoBarraTitulo absent(40, m_hub.get());
        QVERIFY(!absent.indicadorVisivel());
        QCOMPARE(absent.sizeHint(), QSize(0, 0));
        useMode(SalesQuantityInputMode::scaleOnly);
        QVERIFY(!absent.indicadorVisivel());
        BalancaPesoBarraTitulo again(40, m_hub.get());
        QVERIFY(again.indicadorVisivel());
    }

    // The hub's road on screen: idle outline, red after an unstable line, orange while it
    // settles, green once stable, in both looks.
    void indicatorFollowsTheHub_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void indicatorFollowsTheHub() {
        QFETCH(QString, look);
        const ThemeBrightness brightness =
            look == QLatin1String("dark") ? ThemeBrightness::dark : ThemeBrightness::light;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, brightness));
        useMode(SalesQuantityInputMode::scaleOnly);
        await(BalancaPreferences::upsert(vk::test::yardSerialScale(m_scale->linkPath())));
        QWidget bar;
        bar.setObjectName(QStringLiteral("salesTopBar"));
        bar.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&bar);
        auto* indicator = new BalancaPesoBarraTitulo(40, m_hub.get());
        row->addWidget(indicator);
        bar.resize(360, 56);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(indicator->pesoTexto(), QStringLiteral("0,00"));
        QCOMPARE(indicator->visual(),
                 (BalancaStatusVisual{BalancaStatusCor::contorno, BalancaStatusMarca::balanca}));
        test::grabToPng(&bar, QStringLiteral("balanca_indicador_ocioso_") + look);

        // Retaining the hub is what makes it connect. With no weight yet, the colour moves from
        // the idle outline to its variant, as in the "empty scale" row.
        await(m_hub->reter());
        QVERIFY(m_hub->estado().conectada);
        QCOMPARE(indicator->visual().cor, BalancaStatusCor::contornoVariante);
        QVERIFY(feed("US,GS,+1234.500kg"));
        QCOMPARE(indicator->visual().cor, BalancaStatusCor::vermelho);
        // The text uses a dot for thousands and a comma with two decimals, so 1234.500 reads
        // "1.234,50".
        QCOMPARE(indicator->pesoTexto(), QStringLiteral("1.234,50"));
        test::grabToPng(&bar, QStringLiteral("balanca_indicador_instavel_") + look);
        // The red lasts 2 s after the unstable line; a new weight then settles in orange.
        const qint64 unstableAt = m_clock->monotonicMs();
        while (indicator->visual().cor == BalancaStatusCor::vermelho) QVERIFY(feed("ST,GS,+1230.000kg"));
        // Equality can be asked because time is virtual: the loop stops at the first line that is
        // no longer red, and the clock must then stand exactly at the limit, neither before nor
        // after it.
        QCOMPARE(m_clock->monotonicMs() - unstableAt, BalancaPesoEstavelTracker::kVetoInstavelMs);
        // The veto is over but the hub does not yet call the weight stable, so neither flag is set
        // and the colour is orange.
        QCOMPARE(indicator->visual().cor, BalancaStatusCor::laranja);
        test::grabToPng(&bar, QStringLiteral("balanca_indicador_assentando_") + look);
        while (!m_hub->estado().estavel) QVERIFY(feed("ST,GS,+1230.000kg"));
        QCOMPARE(indicator->visual().cor, BalancaStatusCor::verde);
        QCOMPARE(indicator->statusColor(BalancaStatusCor::verde), QColor(0x4C, 0xAF, 0x50));
        QCOMPARE(indicator->pesoTexto(), QStringLiteral("1.230,00"));
        test::grabToPng(&bar, QStringLiteral("balanca_indicador_estavel_") + look);

        // The scale goes away: the reader reconnects behind a spinner.
        m_scale->closeMaster();
        m_scale->releaseSlave();
        // The loss is noticed through the event loop, without advancing the fake clock, hence the
        // retrying check.
        QTRY_VERIFY(!m_hub->estado().conectada);
        QCOMPARE(indicator->visual().marca, BalancaStatusMarca::progresso);
        const int angle = indicator->spinnerAngle();
        // The spinner turns on the fake clock, so without this step its angle would stay the same.
        m_clock->advance(250);
        QVERIFY(indicator->spinnerAngle() != angle);
        test::grabToPng(&bar, QStringLiteral("balanca_indicador_reconectando_") + look);
    }

    void manualFieldIsPlain() {
        useMode(SalesQuantityInputMode::manual);
        build(false);
        QLineEdit* edit = m_field->field();
        QVERIFY(!edit->isReadOnly());
        QVERIFY(edit->placeholderText().isEmpty());
        QCOMPARE(m_field->decoracaoAtual().icone, BalancaIconeQuantidade::nenhum);
        edit->setFocus();
        // The formatter drops the letter and keeps the dot as typed: "12a.5" leaves "12.5".
        typeAt(edit, QStringLiteral("12a.5"));
        QCOMPARE(edit->text(), QStringLiteral("12.5"));
        pressF6();
        QCOMPARE(edit->text(), QStringLiteral("12.5"));
        QVERIFY(test_balanca_quantity_field_detail::snackText(m_field).isEmpty());
        // Enter counts as a person's only after a pause; scannerEnterNeverSubmits shows what
        // happens to one that follows a fast burst.
        m_clock->advance(1000);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_submitted, QStringList{QStringLiteral("12.5")});
        QVERIFY(m_field->validate());
        // The quantity must be above zero, so "00,0" fails although it is a number, and the lone
        // comma below fails for having no digit.
        edit->setText(QStringLiteral("00,0"));
        QVERIFY(!m_field->validate());
        edit->setText(QStringLiteral(","));
        QVERIFY(!m_field->validate());
    }

    void scaleOnlyIsReadOnlyAndIgnoresF6() {
        useMode(SalesQuantityInputMode::scaleOnly);
        build(true);
        // The test holds its own retention so that the hub reads the lines fed next.
        await(m_hub->reter());
        QVERIFY(feed("ST,GS,+008.000kg"));
        QLineEdit* edit = m_field->field();
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("8,00"));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->placeholderText(), QStringLiteral("Peso da balanca (somente leitura)"));
        // The key reaches a read-only field, so the weight must stay as it was.
        typeAt(edit, QStringLiteral("3"));
        QCOMPARE(edit->text(), QStringLiteral("8,00"));
        pressF6();
        QCOMPARE(edit->text(), QStringLiteral("8,00"));
        QVERIFY(test_balanca_quantity_field_detail::snackText(m_field).isEmpty());
    }

    // Follows one field through its states: waiting for a click, locked on the live weight,
    // released by F6, then back to the scale's weight by a second F6.
    void focusLiveScaleF6ReleasesOnlyWithFocus() {
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::focusLiveScale);
        build(true);
        await(m_hub->reter());
        QVERIFY(feed("ST,GS,+015.750kg"));
        QLineEdit* edit = m_field->field();
        QCOMPARE(edit->placeholderText(), QStringLiteral("Clique em Quantidade para usar o peso atual"));
        // Without the focus F6 is not the field's.
        pressF6();
        QVERIFY(!m_helper->entradaManualLiberada());
        // Gaining the focus takes the current weight, 15.750 as "15,75", and locks the field.
        test::click(edit);
        QCOMPARE(edit->text(), QStringLiteral("15,75"));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->placeholderText(), QStringLiteral("Peso da balanca (F6 para entrada manual)"));
        // A double click normally selects the word under it; on the locked weight nothing may be
        // selected.
        QTest::mouseDClick(edit, Qt::LeftButton);
        QVERIFY(!edit->hasSelectedText());
        test::grabToPng(m_window.get(), QStringLiteral("balanca_quantidade_foco"));
        pressF6();
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(test_balanca_quantity_field_detail::snackText(m_field),
                 QStringLiteral("Entrada manual liberada (F6). Informe a quantidade digitando."));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Quantidade manual (balanca nao utilizada)"));
        // After the release a new weight must not fill the field, or it would overwrite what the
        // operator is typing. The hub still keeps it, and the second F6 below picks it up.
        QVERIFY(feed("ST,GS,+016.000kg"));
        QCOMPARE(edit->text(), QString());
        typeAt(edit, QStringLiteral("7,5"));
        QCOMPARE(edit->text(), QStringLiteral("7,5"));
        test::grabToPng(m_window.get(), QStringLiteral("balanca_quantidade_liberada"));
        // A held F6 (a key repeat) captures the latest weight.
        pressF6(true);
        // The 16.000 kg fed before the typing replaces "7,5". The capture may finish after the key
        // event returns, so the check retries.
        QTRY_COMPARE(edit->text(), QStringLiteral("16,00"));
        m_clock->advance(2500);
        QVERIFY(test_balanca_quantity_field_detail::snackText(m_field).isEmpty());
    }

    // Nothing on the scale and the hub not reading: after the 2 s reading the snack bar says so.
    void emptyUntilF6CaptureFails() {
        // This style leaves the field open for typing after a click, unlike focusLiveScale. No
        // retention is taken and no line is fed, so the capture has nothing to find.
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
        build(true);
        QLineEdit* edit = m_field->field();
        test::click(edit);
        QVERIFY(!edit->isReadOnly());
        QCOMPARE(edit->placeholderText(), QStringLiteral("Digite ou F6 para peso da balanca"));
        typeAt(edit, QStringLiteral("4"));
        pressF6();
        // The clock is passed along so that the wait moves virtual time; the reading's limit would
        // otherwise not be reached.
        QVERIFY(test::waitFor(
            [&] {
                return test_balanca_quantity_field_detail::snackText(m_field) ==
                       QStringLiteral("Aguardando peso estavel na balanca.");
            },
            m_clock.get(), 5000, 100));
        // A failed capture leaves the typed quantity in place.
        QCOMPARE(edit->text(), QStringLiteral("4"));
    }

    void scannerEnterNeverSubmits() {
        useMode(SalesQuantityInputMode::manual);
        build(false);
        QLineEdit* edit = m_field->field();
        edit->setFocus();
        edit->setText(QStringLiteral("2,5"));
        m_clock->advance(1000);
        // Thirteen digits 8 ms apart, about a tenth of a second in all, with Enter right behind
        // them. The guard takes this as a scanner: nothing is submitted, and the digits added to
        // the quantity are taken out again, back to "2,5".
        test::typeAtPace(edit, QStringLiteral("7891234567895"), *m_clock, 8);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(m_submitted.isEmpty());
        QCOMPARE(edit->text(), QStringLiteral("2,5"));
        // After a second's pause the same field submits again, here with the keypad's Enter, so
        // the block does not outlast the burst.
        m_clock->advance(1000);
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(m_submitted, QStringList{QStringLiteral("2,5")});
    }
};

VK_TEST_CLASS(BalancaQuantityFieldTest)
#include "test_balanca_quantity_field.moc"
