/*
 * Drives a Setting over a fake backend and checks what the user sees when a write fails. The
 * refused write makes SettingWriteFailures emit failed with the setting's key, and the wiring
 * installed in init() answers with a SnackBar on the active window. Each test gets its own window
 * and its own wiring object, so a bar shown in one test cannot be found by the next.
 */
#include "app/setting_write_notice.h"
#include "core/config/setting.h"
#include "core/ui/snack_bar.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_setting_write_notice_detail {

// A store whose writes succeed or fail as the test says.
struct FlakyStore {
    bool failWrites = false;
    // The write lambda keeps a pointer to the store and reads failWrites at each call, so a test
    // can flip the flag after the Setting is built. The store must therefore outlive the Setting,
    // which declaring it first ensures.
    SettingBackend backend() {
        SettingBackend b;
        b.read = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        b.write = [this](QString, QString) -> QCoro::Task<bool> { co_return !failWrites; };
        b.remove = [](QString) -> QCoro::Task<bool> { co_return true; };
        return b;
    }
};

}  // namespace test_setting_write_notice_detail

// A setting that cannot be written tells the user so over the window in front.
class SettingWriteNoticeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QObject> m_wiring;

  private Q_SLOTS:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The notice looks for the window in front, so the test window has to be the active one
        // before any write fails.
        QApplication::setActiveWindow(m_window.get());
        m_wiring = std::make_unique<QObject>();
        installSettingWriteNotice(m_wiring.get());
    }
    void cleanup() {
        m_wiring.reset();
        m_window.reset();
        // Runs deletions queued with deleteLater(), which would otherwise wait for an event loop
        // and spill into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aFailedWriteIsToldAndTheOldValueStays() {
        test_setting_write_notice_detail::FlakyStore store;
        Setting<bool> setting(store.backend(), QStringLiteral("tema_escuro"), false);
        QSignalSpy failures(&SettingWriteFailures::instance(), &SettingWriteFailures::failed);
        QVERIFY(test::await(setting.set(true)));
        // A successful write must stay silent, which also proves that the bar found further down
        // comes from the failure.
        QVERIFY(!SnackBar::current(m_window.get()));
        QCOMPARE(failures.count(), 0);

        store.failWrites = true;
        QVERIFY(!test::await(setting.set(false)));
        // The first write stored true and the refused one asked for false, so true here means the
        // old value was kept.
        QCOMPARE(setting.value(), true);
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.first().first().toString(), QStringLiteral("tema_escuro"));
        SnackBar* bar = SnackBar::current(m_window.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Não foi possível salvar a configuração. Verifique o disco e as "
                                             "permissões."));
    }

    // Once the wiring's owner is gone nothing is shown.
    void theNoticeEndsWithItsContext() {
        // The window stays up, so a missing bar can only come from the wiring being gone. The
        // second reset() in cleanup() then does nothing.
        m_wiring.reset();
        test_setting_write_notice_detail::FlakyStore store;
        store.failWrites = true;
        Setting<int> setting(store.backend(), QStringLiteral("porta"), 9100);
        QVERIFY(!test::await(setting.set(9101)));
        QVERIFY(!SnackBar::current(m_window.get()));
    }
};

VK_TEST_CLASS(SettingWriteNoticeTest)
#include "test_setting_write_notice.moc"
