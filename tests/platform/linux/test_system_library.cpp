#include "platform/linux/cups_library.h"
#include "platform/system_library.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
struct NoSuchApi {
    int (*function)() = nullptr;
};

bool fillFromMissingLibrary(NoSuchApi& api) {
    static SystemLibrary library(QStringLiteral("varkendal-no-such-library"), 1, "teste");
    return library.load() && library.resolve(api.function, "no_such_function");
}

struct PartialApi {
    int (*present)() = nullptr;
    int (*absent)() = nullptr;
};

bool fillWithOneMissingFunction(PartialApi& api) {
    static SystemLibrary library(QStringLiteral("cups"), 2, "libcups");
    if (!library.load()) return false;
    bool ok = library.resolve(api.present, "ippPort");
    ok = library.resolve(api.absent, "varkendal_no_such_function") && ok;
    return ok;
}
}  // namespace

// Libraries opened when a feature first needs them instead of at start-up.
class SystemLibraryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A library this computer lacks gives no table, however often it is asked for.
    void aMissingLibraryGivesNoTable() {
        QCOMPARE((loadedOnce<NoSuchApi, &fillFromMissingLibrary>()), nullptr);
        QCOMPARE((loadedOnce<NoSuchApi, &fillFromMissingLibrary>()), nullptr);
    }

    // One function missing makes the whole table unusable: no caller meets a null pointer.
    void aMissingFunctionGivesNoTable() {
        QCOMPARE((loadedOnce<PartialApi, &fillWithOneMissingFunction>()), nullptr);
    }

    // The printing library is installed with the program: found whole, the same table each time.
    void theSystemPrintingLibraryIsFoundWhole() {
        const CupsLibrary* cups = CupsLibrary::get();
        QVERIFY(cups);
        QCOMPARE(CupsLibrary::get(), cups);
        QVERIFY(cups->ippPort() > 0);
    }
};

VK_TEST_CLASS(SystemLibraryTest)
#include "test_system_library.moc"
