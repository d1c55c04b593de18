#include "platform/heap_release.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// Freed pages handed back once the screens settle.
class HeapReleaseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A run of page changes costs one release, after the quiet time; a later change, another.
    void releasesOnceAfterTheLastSettle() {
        int releases = 0;
        HeapRelease release(50, [&releases] { ++releases; });
        release.settle();
        release.settle();
        release.settle();
        QTRY_COMPARE(releases, 1);
        QTest::qWait(150);
        QCOMPARE(releases, 1);
        release.settle();
        QTRY_COMPARE(releases, 2);
    }
};

VK_TEST_CLASS(HeapReleaseTest)
#include "test_heap_release.moc"
