#include "app/filled_server.h"
#include "app/route_page_rows.h"
#include "core/app_mode.h"
#include "support/close_dialogs.h"
#include "support/test_registry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

using namespace vk;

namespace test_screen_keys_and_layout_filled_detail {

// The rows this table found faults on that are not mended yet, and what stays.
const QList<test::KnownRouteFault> kKnown = test::kPagesTallerThanTheScreen;

}  // namespace test_screen_keys_and_layout_filled_detail

// The route pages of the keys-and-layout table once more, against a server that answers every read
// of the pages as a yard's busy server does: lists of some thirty rows, long names of people,
// companies and materials, amounts of millions and dates, so tables show rows, cards real values and
// long texts their full length; a read it does not know fails the row. Same checks, both looks,
// 1366 x 768 at 100, 150 and 200 %, one scale per class.
class FilledScreenKeysAndLayoutRows : public QObject {
    Q_OBJECT

  public:
    explicit FilledScreenKeysAndLayoutRows(int scale) : m_scale(scale) {}

  private Q_SLOTS:
    // The yard runs the fiscal module (its hub, the orders' NF-e action), as a server with the
    // fiscal API does.
    void init() { Environment::setNfeModuleEnabledForTests(true); }
    void cleanup() {
        test::closeVisibleDialogs();
        Environment::setNfeModuleEnabledForTests(std::nullopt);
    }

    void everyFilledPagePassesTheChecks_data() { test::addRouteRows(m_scale); }
    void everyFilledPagePassesTheChecks() {
        QFETCH(QString, name);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // What the page asked that the filled server does not answer: the row judged an error or
        // an empty list, not the filled page.
        const auto unknown = std::make_shared<QStringList>();
        test::verifyRouteRow(
            name, look, scale, [unknown](test::SignedInApp& s) { test::fillServer(s.fx.server, unknown); },
            QStringLiteral("rota_cheia"), test_screen_keys_and_layout_filled_detail::kKnown);
        unknown->removeDuplicates();
        if (QTest::currentTestFailed()) {
            if (!unknown->isEmpty())
                qInfo("not answered: %s", qPrintable(unknown->join(QStringLiteral(", "))));
            return;
        }
        QVERIFY2(unknown->isEmpty(),
                 qPrintable(QStringLiteral("requests the filled server does not answer:\n") +
                            unknown->join(QLatin1Char('\n'))));
    }

  private:
    int m_scale;
};

class FilledScreenKeysAndLayoutAt100Test : public FilledScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    FilledScreenKeysAndLayoutAt100Test() : FilledScreenKeysAndLayoutRows(100) {}
};

class FilledScreenKeysAndLayoutAt150Test : public FilledScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    FilledScreenKeysAndLayoutAt150Test() : FilledScreenKeysAndLayoutRows(150) {}
};

class FilledScreenKeysAndLayoutAt200Test : public FilledScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    FilledScreenKeysAndLayoutAt200Test() : FilledScreenKeysAndLayoutRows(200) {}
};

VK_TEST_CLASS_IN_PARTS(FilledScreenKeysAndLayoutAt100Test, 4)
VK_TEST_CLASS_IN_PARTS(FilledScreenKeysAndLayoutAt150Test, 3)
VK_TEST_CLASS_IN_PARTS(FilledScreenKeysAndLayoutAt200Test, 3)
#include "test_screen_keys_and_layout_filled.moc"
