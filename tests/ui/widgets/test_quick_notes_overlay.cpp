#include "core/auth/permission_service.h"
#include "presentation/features/quick_notes/controller/quick_notes_controller.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "utils/quick_notes_preferences.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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
};

VK_TEST_CLASS(QuickNotesOverlayTest)
#include "test_quick_notes_overlay.moc"
