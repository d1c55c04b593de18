#include "app/route_page_rows.h"
#include "support/close_dialogs.h"
#include "support/test_registry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

using namespace vk;

namespace test_screen_keys_and_layout_detail {

// The rows this table found faults on that are not mended yet, and what stays.
const QList<test::KnownRouteFault> kKnown = test::kPagesTallerThanTheScreen;

}  // namespace test_screen_keys_and_layout_detail

// Every page of the program's routes as the router shows it, on a 1366 x 768 screen at 100, 150
// and 200 %, in both looks: no control cut by an edge or lying under another, no label cut,
// every control named, and every Tab stop shows its ring in reading order (the parts a page
// marks as read one after the other, each in reading order); a page with tabs is judged on each. The user and
// the desk's supplier have long names. The table runs one scale per test class, so that each run stays well
// inside the runner's time limit on a loaded machine; the rows of a class are every route in both looks.
class ScreenKeysAndLayoutRows : public QObject {
    Q_OBJECT

  public:
    explicit ScreenKeysAndLayoutRows(int scale) : m_scale(scale) {}

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyPagePassesTheChecks_data() { test::addRouteRows(m_scale); }
    void everyPagePassesTheChecks() {
        QFETCH(QString, name);
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyRouteRow(name, look, scale, {}, QStringLiteral("rota"),
                             test_screen_keys_and_layout_detail::kKnown);
    }

  private:
    int m_scale;
};

class ScreenKeysAndLayoutAt100Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt100Test() : ScreenKeysAndLayoutRows(100) {}
};

class ScreenKeysAndLayoutAt150Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt150Test() : ScreenKeysAndLayoutRows(150) {}
};

class ScreenKeysAndLayoutAt200Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt200Test() : ScreenKeysAndLayoutRows(200) {}
};

VK_TEST_CLASS_IN_PARTS(ScreenKeysAndLayoutAt100Test, 2)
VK_TEST_CLASS_IN_PARTS(ScreenKeysAndLayoutAt150Test, 2)
VK_TEST_CLASS_IN_PARTS(ScreenKeysAndLayoutAt200Test, 2)
#include "test_screen_keys_and_layout.moc"
