#include "core/auth/permission_service.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/quick_notes/controller/quick_notes_controller.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/keyboard_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/quick_notes_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk;

// The quick notes' panel is made when it first opens, and its "EPI" tab (a whole form) the first
// time that tab shows, once, and only for a user who may hand out supplies.
class QuickNotesOverlayTest : public QObject {
    Q_OBJECT

    int m_made = 0;

    QPushButton* tabButton(QuickNotesOverlay& overlay, const QString& text) {
        for (QPushButton* button : overlay.panel()->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

  private Q_SLOTS:
    void init() {
        m_made = 0;
        QuickNotesPreferences::resetForTests();
        QuickNotesPreferences::setStorageForTests(
            [](QString, QString) -> QCoro::Task<void> { co_return; },
            [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        PermissionService::setFromLogin(false, {QuickNotesController::kEpiPermission}, true,
                                        QStringLiteral("gerente"));
    }
    void cleanup() {
        QuickNotesPreferences::resetForTests();
        PermissionService::resetForTests();
    }

    void theEpiFormIsMadeWhenItsTabFirstShows() {
        QWidget window;
        window.resize(900, 700);
        auto* overlay =
            new QuickNotesOverlay(new QWidget, &window, [this](std::function<void()>) -> QWidget* {
                ++m_made;
                auto* body = new QLabel(QStringLiteral("Entrega de EPI aqui"));
                body->setObjectName(QStringLiteral("epiBodyForTest"));
                return body;
            });
        overlay->resize(window.size());
        window.show();
        QTRY_VERIFY(overlay->notesButton()->isVisible());
        QCOMPARE(m_made, 0);
        // Nor is the panel itself made before it first opens.
        QVERIFY(!overlay->findChild<QWidget*>(QStringLiteral("quickNotesPanel")));

        QTest::mouseClick(overlay->notesButton(), Qt::LeftButton);
        QVERIFY(overlay->panel()->isVisible());
        QCOMPARE(m_made, 0);  // the notes tab opens first

        QPushButton* epi = tabButton(*overlay, QStringLiteral("EPI"));
        QVERIFY(epi && epi->isVisible());
        QTest::mouseClick(epi, Qt::LeftButton);
        QCOMPARE(m_made, 1);
        auto* body = overlay->findChild<QLabel*>(QStringLiteral("epiBodyForTest"));
        QVERIFY(body);
        QTRY_VERIFY(body->isVisible());

        // Back to the notes and to the EPI tab again: the same form, not a second one.
        QTest::mouseClick(tabButton(*overlay, QStringLiteral("Anotacoes")), Qt::LeftButton);
        QTest::mouseClick(epi, Qt::LeftButton);
        QCOMPARE(m_made, 1);
        QCOMPARE(overlay->findChildren<QLabel*>(QStringLiteral("epiBodyForTest")).size(), 1);
    }

    // Pages put their last actions and their lists' last rows in the bottom-right corner, where
    // the button floats: every page ends above the button's band, so nothing of it lies under
    // the button, and the page gets the whole height until the button shows.
    void nothingOfThePageLiesUnderTheButton() {
        QWidget window;
        window.resize(900, 600);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* list = new QListWidget(page);
        for (int i = 0; i < 60; ++i) list->addItem(QStringLiteral("Pedido %1").arg(i));
        column->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* receive = new QPushButton(QStringLiteral("Receber"), page);
        row->addWidget(receive);
        column->addLayout(row);
        auto* overlay = new QuickNotesOverlay(page, &window);
        auto* lay = new QVBoxLayout(&window);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(overlay);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(overlay->notesButton()->isVisible());
        const QStringList faults = test::overlappingControls(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QRect button(overlay->notesButton()->mapTo(&window, QPoint(0, 0)),
                           overlay->notesButton()->size());
        QVERIFY(!QRect(receive->mapTo(&window, QPoint(0, 0)), receive->size()).intersects(button));
        QVERIFY(page->geometry().bottom() < button.top());
        QCOMPARE(page->height(), overlay->height() - overlay->reservedBand());
        test::grabToPng(&window, QStringLiteral("quick_notes_band"));
    }

    // The floating button with the keys on it, in both looks: dimmed while the pointer is away,
    // it shows at full strength with the focus, and its ring reads 3:1 on the page.
    void theButtonShowsItsRingWithTheKeys_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theButtonShowsItsRingWithTheKeys() {
        QFETCH(QString, look);
        test::ScopedAppLook restore;
        test::applyLook(look);
        test::await(ThemeController::instance().setThemeMode(
            look == QLatin1String("dark") ? AppThemeMode::dark : AppThemeMode::light));
        const auto defaults = qScopeGuard([] { test::await(ThemeController::instance().restoreDefaults()); });
        QWidget window;
        window.resize(900, 600);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* receive = new QPushButton(QStringLiteral("Receber"), page);
        column->addWidget(receive);
        column->addStretch(1);
        auto* overlay = new QuickNotesOverlay(page, &window);
        auto* lay = new QVBoxLayout(&window);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(overlay);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(overlay->notesButton()->isVisible());
        const QStringList faults = test::tabChainFaults(&window, {}, receive);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        overlay->notesButton()->setFocus(Qt::TabFocusReason);
        test::grabToPng(&window, QStringLiteral("quick_notes_focus_") + look);
    }
};

VK_TEST_CLASS(QuickNotesOverlayTest)
#include "test_quick_notes_overlay.moc"
