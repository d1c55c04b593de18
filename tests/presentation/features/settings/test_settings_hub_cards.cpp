/*
 * Checks which shortcut cards the settings hub offers, in what order, and how wide a card is for a
 * given room. The functions are called directly without any window, and whole cards are compared
 * by value.
 */
#include "presentation/features/settings/state/settings_hub_cards.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// The hub's cards and their width as the room changes.
class SettingsHubCardsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theOperationsCardsInOrderWithAndWithoutNfe() {
        const QList<SettingsShortcut> off = settingsOperationsShortcuts(false);
        QCOMPARE(off.size(), 11);
        QCOMPARE(off.first().title, QStringLiteral("Dados da empresa"));
        QCOMPARE(off.at(3).title, QStringLiteral("Balança"));
        QCOMPARE(off.at(3).page, SettingsPage::balanca);
        QCOMPARE(off.at(off.size() - 2).title, QStringLiteral("Conta/PIX na compra"));
        QCOMPARE(off.last().title, QStringLiteral("Modo offline"));

        const QList<SettingsShortcut> on = settingsOperationsShortcuts(true);
        // The NF-e card makes 11 into 12 and goes in at index 10, just before the last one, so the
        // offline card stays at the end.
        QCOMPARE(on.size(), 12);
        QCOMPARE(on.at(10).title, QStringLiteral("NF-e (DEV)"));
        QCOMPARE(on.at(10).subtitle, QStringLiteral("Emitente, naturezas, materiais e emissão mock. Somente "
                                                    "API :5443 — produção ainda sem NF-e."));
        QCOMPARE(on.last().page, SettingsPage::offlineMode);
        // Every other card is the same in both.
        QList<SettingsShortcut> withoutNfe = on;
        // With that card taken out the two lists must be equal, order included, so the switch may
        // not change or move another card.
        withoutNfe.removeAt(10);
        QCOMPARE(withoutNfe, off);

        QCOMPARE(settingsThemeShortcut().title, QStringLiteral("Temas e animações"));
        QCOMPARE(settingsShortcutFor(SettingsPage::themeCustomization).title,
                 QStringLiteral("Temas e animações"));
        QCOMPARE(settingsShortcutFor(SettingsPage::caixa).title, QStringLiteral("Configurações do caixa"));
    }

    // Above 900 there are three cards in a row, above 600 two, otherwise one. Both limits belong
    // to the smaller layout: 900 gives 900 / 2 - 12 = 438, while 901 gives 901 / 3 - 12, about
    // 288. A single card takes the full width without the 12 taken off.
    void theCardWidthAroundBothBreakpoints_data() {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("width");
        QTest::newRow("wide") << 1334.0 << 1334.0 / 3 - 12;
        QTest::newRow("just above 900") << 901.0 << 901.0 / 3 - 12;
        QTest::newRow("exactly 900 is two a row") << 900.0 << 900.0 / 2 - 12;
        QTest::newRow("just above 600") << 601.0 << 601.0 / 2 - 12;
        QTest::newRow("exactly 600 is one a row") << 600.0 << 600.0;
        QTest::newRow("narrow") << 320.0 << 320.0;
    }
    void theCardWidthAroundBothBreakpoints() {
        QFETCH(double, available);
        QFETCH(double, width);
        QCOMPARE(settingsCardWidth(available), width);
    }
};

VK_TEST_CLASS(SettingsHubCardsTest)
#include "test_settings_hub_cards.moc"
