#include "app/program.h"

#include "app/app_context.h"
#include "app/bootstrap.h"
#include "app/device_position_wiring.h"
#include "app/setting_write_notice.h"
#include "app/update_wiring.h"
#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/config/desktop_secure_storage.h"
#include "core/config/home_screen_preferences.h"
#include "core/config/local_app_config_store.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/dialog_stacking.h"
#include "core/ui/icon_read_on_use.h"
#include "platform/heap_release.h"
#include "platform/local_time_zone.h"
#include "platform/program_module.h"
#include "platform/qt_widgets/qt_file_picker.h"
#include "platform/qt_widgets/qt_print_service.h"
#include "platform/qt_widgets/qt_window_control.h"
#include "platform/relocation_table.h"
#include "presentation/widgets/receipt_share_ui.h"
#ifdef VARKENDAL_QT_SPEECH
#include "platform/qt_speech/speech_module.h"
#endif
#include "services/telemetry/app_error_reporter.h"
#include "services/update/update_manager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <utility>

namespace vk {

namespace {

// Errors thrown out of event handlers go to the guarded zone's handler instead of ending the
// process.
class VarkendalApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            AppErrorReporter::reportUiError(
                std::current_exception(),
                receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString());
            return false;
        }
    }
};

// Runs a step once the window has been painted for the first time, on the next turn of the
// event loop: what the first frame does not need waits for it. A window painted before this
// watched it gets the step a second later.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget* window, std::function<void()> step) : QObject(window), m_step(std::move(step)) {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { run(); });
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

  private:
    void run() {
        if (!m_step) return;
        parent()->removeEventFilter(this);
        std::exchange(m_step, nullptr)();
        deleteLater();
    }

    std::function<void()> m_step;
};

}  // namespace

int runVarkendal(int argc, char** argv, const ProgramHooks& hooks) {
    useOneHeapArena();
    pinLocalTimeZone();
    // The program draws with Fusion. Chosen before the application exists, the platform's
    // default style is never made, and the theme finds Fusion in place instead of installing it
    // over the first window's widgets, which Qt would polish all over again.
    QApplication::setStyle(QStringLiteral("Fusion"));
    VarkendalApplication app(argc, argv);
    // A worker of the shared pool ends 3 s after its last job instead of half a minute: a desk at
    // rest keeps no idle threads (each with its stack and allocator arena) from its opening.
    QThreadPool::globalInstance()->setExpiryTimeout(3000);
    if (hooks.applicationCreated) hooks.applicationCreated();
    // Reading the system's font list and the default font's fallbacks takes milliseconds the
    // first window would wait for; a worker does it while the start-up goes on (Qt's font
    // database locks itself, so the first window only waits for what is left). The worker is a
    // thread of its own that ends there: the font list and the fallbacks it found are shared,
    // but the font it opened to find them is kept per thread (with its FreeType copy), and a
    // pool thread would hold that for the rest of the day.
    std::unique_ptr<QThread> fontWarmUp(QThread::create([] {
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).height();
    }));
    fontWarmUp->start();
    QCoreApplication::setOrganizationName(QStringLiteral("Varkendal"));
    QCoreApplication::setApplicationName(QStringLiteral("varkendal"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARKENDAL_VERSION));
    // The desk matches the windows to the installed entry (varkendal.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("varkendal"));

    DesktopSecureStorage secureStorage;
    SecureStorage::setInstance(&secureStorage);
    QtPrintService printService;
    PrintService::setInstance(&printService);
    QtFilePicker filePicker;
    FilePicker::setInstance(&filePicker);
    QtReceiptShareUi receiptShareUi;
    ReceiptShareUi::setInstance(&receiptShareUi);
    DialogStacking::install(app);
    installSettingWriteNotice(&app);
#ifdef VARKENDAL_QT_SPEECH
    // The voice module is loaded when a term is first read aloud.
    DeferredSpeechEngine speechEngine([]() -> std::unique_ptr<SpeechEngine> {
        static ProgramModule module(QStringLiteral("speech"));
        const SpeechModule* table = module.table<SpeechModule>();
        return table ? std::unique_ptr<SpeechEngine>(table->create()) : nullptr;
    });
    SpeechEngine::setInstance(&speechEngine);
#endif

    // The program's own services, owned here and destroyed below, in order, while the
    // application object still stands: none of them outlives it.
    auto updates = std::make_unique<UpdateManager>();
    UpdateManager::setInstance(updates.get());
    auto context = std::make_unique<AppContext>();
    AppContext::setInstance(context.get());

    StartedApp started;
    std::unique_ptr<DevicePosition> devicePosition;
    auto start = [&]() -> QCoro::Task<void> {
        devicePosition = co_await installDesktopDevicePosition();
        started = co_await bootstrapPoint(hooks.instancePort);
        // A declined second instance has handed focus to the first one: nothing more to do.
        if (!started.window) {
            QCoreApplication::quit();
            co_return;
        }
        // The icon is set once the first window is painted, which does not need it. Told that it
        // is a PNG and to guess nothing, the reader uses Qt's own PNG reader: guessing, it loads
        // every image plugin first (TIFF, WebP, MNG... and their libraries) to ask each of them.
        // The picture is decoded for each window that takes it and not kept.
        new AfterFirstPaint(started.window.get(), [] {
            // Read for the home route after the sign-in; the keychain is asked only now. The
            // desktop's login page reads it once it is painted itself, which is later still.
            if (AppProductConfig::isColetas()) spawn(HomeScreenPreferences::ensureLoaded());
            // The desktop's light or dark preference, now: applied when it comes, if it changed.
            spawn(SystemColorScheme::instance().followPortal(QDBusConnection::sessionBus()));
            // A look an earlier version kept among the secrets moves to the settings file.
            spawn(ThemeController::instance().adoptEarlierRecord());
            QGuiApplication::setWindowIcon(
                iconReadOnUse(QStringLiteral(":/api_online/varkendal_icone.png"), QByteArrayLiteral("png")));
            // The loader is done with the relocations of the program, its libraries and the
            // plugins the first window loaded (the display's, the image readers): their tables go
            // back now, out of the first window's way.
            releaseLoadTimeRelocationTables();
        });
        if (hooks.started) hooks.started(started);
    };
    QTimer::singleShot(0, &app, [&] { spawn(start()); });
    const int code = app.exec();
    // The application's font database must outlive its reader.
    fontWarmUp->wait();
    finishUpdaterExitStep(started.window.get());
    // The window and its pages first (they use the services), then what they used, each while
    // its timers and sockets can still be stopped on this thread.
    context->setWindowControl(nullptr);
    started.windowControl.reset();
    started.window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DevicePosition::setInstance(nullptr);
    devicePosition.reset();
    context.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    updates.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LocalAppConfigStore::waitForPendingWrites();
    if (hooks.beforeApplicationEnds) hooks.beforeApplicationEnds();
    return code;
}

}  // namespace vk
