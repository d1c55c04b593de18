/*
 * Drives the theme and home screen settings with clicks and checks each change in the theme
 * controller, on the screen and in what was stored. init() sets up a temporary home, an in-memory
 * secure storage, an initialised theme controller and a manager as user; open() then builds the
 * screen on top of them. The preference classes keep state for the whole process, so init() and
 * cleanup() reset them around each test. Tests also reset the home preference before loading it,
 * so that the value read is the saved one.
 */
#include "core/config/home_screen_preferences.h"
#include "core/config/local_app_config_store.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_preferences.h"
#include "platform/secure_storage.h"
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "presentation/features/settings/view/theme_customization_settings_screen.h"
#include "presentation/features/settings/widgets/custom_color_dialog.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_theme_customization_screen_detail {

// A click on a check box or radio button's own mark.
void press(QAbstractButton* button) {
    QVERIFY(button);
    // Clicks 8 pixels from the left at half height, for a height of 24 at (8, 12). Such buttons
    // react only over their mark and text, so a click in the middle of a wide, stretched button
    // could miss.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// The dialog is a window of its own, so it is searched among the top-level widgets. A hidden one
// counts as closed, so callers need not wait until the object is deleted.
CustomColorDialog* openColorDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CustomColorDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

}  // namespace test_theme_customization_screen_detail

// "Temas e animações" driven with real clicks: each control reaches the theme controller and
// the stored theme reads back the same.
class ThemeCustomizationScreenTest : public QObject {
    Q_OBJECT

    InMemorySecureStorage m_storage;
    // The look is kept in the settings file of this home.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<ThemeController> m_theme;
    // The screen's controller reads this through a pointer each time it asks for the user, so a
    // test that wants another user sets it before open().
    std::optional<UserAccount> m_user;

    std::unique_ptr<ThemeCustomizationSettingsScreen> open() {
        std::optional<UserAccount>* user = &m_user;
        auto* controller = new ThemeCustomizationController(*m_theme, [user] { return *user; });
        auto screen = std::make_unique<ThemeCustomizationSettingsScreen>(controller, nullptr, [] {});
        screen->resize(900, 1000);
        screen->show();
        // QTRY_VERIFY contains a plain return, which does not fit a function that returns a
        // pointer, so it runs inside a void lambda. The wait is needed because the stored home
        // screen is loaded asynchronously, and the rows show it only afterwards.
        [&] { QTRY_VERIFY(controller->state().homeLoaded); }();
        return screen;
    }
    // Reads the saved theme instead of the controller's state, so comparing the two shows whether
    // a change was really written.
    ThemeSettings stored() { return await(ThemePreferences::load()); }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        // Comes after the new home exists, so the store starts again with the files of this test.
        LocalAppConfigStore::resetForTests();
        m_storage = InMemorySecureStorage{};
        SecureStorage::setInstance(&m_storage);
        HomeScreenPreferences::resetForTests();
        m_theme = std::make_unique<ThemeController>();
        // Loading has to be finished before a test clicks, so that the clicks start from a known
        // state.
        await(m_theme->initialize());
        UserAccount manager;
        manager.id = 3;
        // The role decides which home screens are offered: this one gets five rows, including the
        // dashboard.
        manager.privilegio = QStringLiteral("gerente");
        m_user = manager;
    }
    void cleanup() {
        m_theme.reset();
        HomeScreenPreferences::resetForTests();
        // The global pointer refers to a member of this object, so it must be cleared before that
        // member goes away.
        SecureStorage::setInstance(nullptr);
        LocalAppConfigStore::resetForTests();
        m_home.reset();
    }

    void eachControlReachesTheThemeAndIsStored() {
        namespace d = test_theme_customization_screen_detail;
        auto screen = open();
        QVERIFY(screen->modeButton(AppThemeMode::system)->isChecked());
        test::click(screen->modeButton(AppThemeMode::dark));
        QCOMPARE(m_theme->state().themeMode, AppThemeMode::dark);
        QVERIFY(screen->modeButton(AppThemeMode::dark)->isChecked());
        test::click(screen->presetChip(AppThemePreset::verde));
        QCOMPARE(m_theme->state().preset, AppThemePreset::verde);
        // A chip sets two things, the preset and its seed colour, which is given as ARGB with full
        // opacity.
        QCOMPARE(m_theme->state().seedColor, QColor::fromRgba(0xFF00E676));
        QVERIFY(screen->presetChip(AppThemePreset::verde)->isChecked());
        QVERIFY(!screen->presetChip(AppThemePreset::padrao)->isChecked());
        d::press(screen->contrastSwitch());
        QVERIFY(m_theme->state().highContrast);
        d::press(screen->motionSwitch());
        QVERIFY(m_theme->state().reducedMotion);
        // Writing ends some time after the click, so this retries. It compares the whole settings,
        // so dark mode, the preset, high contrast and reduced motion must all have been saved.
        QTRY_COMPARE(stored(), m_theme->state());
        test::grabToPng(screen.get(), QStringLiteral("theme_screen"));

        // The home screen rows: a manager sees "Dashboard" first.
        QCOMPARE(screen->homeRows().size(), 5);
        QVERIFY(screen->homeRow(AppHomeScreen::operacoes)->isChecked());
        d::press(screen->homeRow(AppHomeScreen::pedidos));
        QVERIFY(screen->homeRow(AppHomeScreen::pedidos)->isChecked());
        QCOMPARE(screen->controller().state().home, AppHomeScreen::pedidos);
        // Without this reset the load below could be answered from memory and would prove nothing
        // about saving.
        HomeScreenPreferences::resetForTests();
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::pedidos);

        // "Restaurar padrões": the default theme and "Operações", without a question.
        test::click(screen->restoreButton());
        // The home screen is restored asynchronously and is waited for; by then the theme in the
        // controller must be back at its defaults too, while its saved copy may follow later.
        QTRY_COMPARE(screen->controller().state().home, AppHomeScreen::operacoes);
        QCOMPARE(m_theme->state(), ThemeSettings{});
        QTRY_COMPARE(stored(), ThemeSettings{});
        QVERIFY(screen->modeButton(AppThemeMode::system)->isChecked());
        QVERIFY(screen->homeRow(AppHomeScreen::operacoes)->isChecked());
        HomeScreenPreferences::resetForTests();
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::operacoes);
    }

    // The black-and-white look fades the colour choices and locks them and the contrast switch.
    void monochromeLocksColoursAndContrast() {
        namespace d = test_theme_customization_screen_detail;
        auto screen = open();
        QVERIFY(!screen->monochromeNote()->isVisibleTo(screen.get()));
        d::press(screen->monochromeSwitch());
        QVERIFY(m_theme->state().monochromeVisual);
        QVERIFY(screen->monochromeNote()->isVisibleTo(screen.get()));
        QVERIFY(!screen->presetArea()->isEnabled());
        QVERIFY(!screen->customColorButton()->isEnabled());
        QVERIFY(!screen->contrastSwitch()->isEnabled());
        QCOMPARE(screen->contrastSubtitle()->text(),
                 QStringLiteral("Indisponível com o tema preto e branco ativo."));
        // Clicks on the locked controls must have no effect: the preset stays at padrao and high
        // contrast stays off.
        test::click(screen->presetChip(AppThemePreset::roxo));
        d::press(screen->contrastSwitch());
        QCOMPARE(m_theme->state().preset, AppThemePreset::padrao);
        QVERIFY(!m_theme->state().highContrast);
        test::grabToPng(screen.get(), QStringLiteral("theme_screen_monochrome"));
        d::press(screen->monochromeSwitch());
        QVERIFY(screen->presetArea()->isEnabled());
        QCOMPARE(screen->contrastSubtitle()->text(),
                 QStringLiteral("Aumenta a diferença entre textos e fundos."));
    }

    // A stored home the user may not open selects no row.
    void aForbiddenStoredHomeSelectsNoRow() {
        // Saves a home screen that needs more rights than the user set below has, then resets the
        // cache so that the screen has to load it from storage.
        await(HomeScreenPreferences::save(AppHomeScreen::dashboard));
        HomeScreenPreferences::resetForTests();
        UserAccount weigher;
        weigher.id = 4;
        weigher.privilegio = QStringLiteral("balanceiro");
        m_user = weigher;
        auto screen = open();
        QCOMPARE(screen->homeRows().size(), 4);
        // The row is left out, not just disabled: homeRow gives null, and four rows remain instead
        // of five.
        QVERIFY(!screen->homeRow(AppHomeScreen::dashboard));
        for (QRadioButton* row : screen->homeRows()) QVERIFY(!row->isChecked());
    }

    // The custom colour dialog: wrong length and non-hex keep it open; a good value applies.
    void theCustomColourDialog() {
        namespace d = test_theme_customization_screen_detail;
        auto screen = open();
        QVERIFY(!screen->customActiveLabel()->isVisibleTo(screen.get()));
        test::click(screen->customColorButton());
        CustomColorDialog* dialog = nullptr;
        // The assignment inside the condition is intended: it repeats until the dialog is there
        // and keeps the pointer for the steps below. Once the dialog has closed, the pointer must
        // be fetched again.
        QTRY_VERIFY((dialog = d::openColorDialog()));
        // The field starts with the current seed colour as eight hex digits, opacity first and
        // without a leading sign.
        QCOMPARE(dialog->field()->text(), QStringLiteral("FF0057B8"));
        // Typed letters turn into capitals at once. These six digits are valid hex but two short
        // of the eight needed, so the length message must appear.
        test::replaceText(dialog->field(), QStringLiteral("0057b8"));
        QCOMPARE(dialog->field()->text(), QStringLiteral("0057B8"));
        test::click(dialog->applyButton());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Informe 8 dígitos HEX (ARGB)."));
        // Now the length is right, but X and Y are not hex digits, which leads to the other
        // message.
        test::replaceText(dialog->field(), QStringLiteral("FF0057XY"));
        test::click(dialog->applyButton());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Valor inválido."));
        test::grabToPng(dialog, QStringLiteral("theme_custom_colour_dialog"));
        test::replaceText(dialog->field(), QStringLiteral("ff123456"));
        // Return in the field does the same as the apply button.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QTRY_VERIFY(!d::openColorDialog());
        // The colour may reach the theme only after the dialog has closed, so the preset is waited
        // for before the seed is compared.
        QTRY_COMPARE(m_theme->state().preset, AppThemePreset::personalizado);
        QCOMPARE(m_theme->state().seedColor, QColor::fromRgba(0xFF123456));
        QVERIFY(screen->customActiveLabel()->isVisibleTo(screen.get()));

        // A preset chip replaces the custom colour with its own.
        test::click(screen->presetChip(AppThemePreset::laranja));
        // The seed is an optional value; reading it directly relies on this preset having a fixed
        // colour.
        QCOMPARE(m_theme->state().seedColor, *appThemePresetSeed(AppThemePreset::laranja));

        // "Cancelar" changes nothing.
        test::click(screen->customColorButton());
        QTRY_VERIFY((dialog = d::openColorDialog()));
        // A valid colour on purpose: only the cancel button can be the reason that it is not
        // applied.
        test::replaceText(dialog->field(), QStringLiteral("FF000000"));
        test::click(dialog->cancelButton());
        QTRY_VERIFY(!d::openColorDialog());
        QCOMPARE(m_theme->state().preset, AppThemePreset::laranja);
    }
};

VK_TEST_CLASS(ThemeCustomizationScreenTest)
#include "test_theme_customization_screen.moc"
