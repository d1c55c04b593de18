#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/row_click_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_material_live_typeahead_detail {

MaterialItem material(const QString& code, const QString& name, const QString& status = QString()) {
    MaterialItem m;
    m.id = code;
    m.code = code;
    m.name = name;
    m.status = status;
    m.unit = QStringLiteral("KG");
    return m;
}

void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// A click on the list's row of the material with that code.
bool clickOption(MaterialLiveTypeahead& typeahead, const QString& code) {
    QListView* list = typeahead.optionList();
    if (!list || !list->isVisible()) return false;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (typeahead.options().at(row).code != code) continue;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        return true;
    }
    return false;
}

QCoro::Task<QList<MaterialItem>> answered(QList<MaterialItem> answer) {
    co_return answer;
}

// The real data source, asked as the entry forms ask it: a failed read reaches the live search.
QCoro::Task<QList<MaterialItem>> askServer(SalesLocalDataSource* dataSource, QString query) {
    MaterialListQuery request;
    request.search = query;
    request.onlyActive = true;
    const ReadResult<QList<MaterialItem>> read = co_await dataSource->fetchMaterialsResult(request);
    if (!read) throw ApiError(read.error(), read.failure().statusCode);
    co_return read.value();
}

}  // namespace test_material_live_typeahead_detail

class MaterialLiveTypeaheadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    MaterialLiveTypeahead* m_typeahead = nullptr;
    QLineEdit* m_next = nullptr;
    QStringList m_asked;
    QList<MaterialItem> m_picked;
    QStringList m_changes;
    QStringList m_submitted;
    QList<MaterialItem> m_serverAnswer;
    // A data source whose server cannot be reached; none: the scripted answer above.
    SalesLocalDataSource* m_down = nullptr;

    void build() {
        namespace d = test_material_live_typeahead_detail;
        m_window = std::make_unique<QWidget>();
        m_window->resize(520, 420);
        auto* column = new QVBoxLayout(m_window.get());
        MaterialLiveTypeahead::Options options;
        options.fetch = [this](QString query) {
            if (m_down) return test_material_live_typeahead_detail::askServer(m_down, std::move(query));
            m_asked << query;
            return test_material_live_typeahead_detail::answered(m_serverAnswer);
        };
        options.localMaterials = {
            d::material(QStringLiteral("COB"), QStringLiteral("Cobre mel")),
            d::material(QStringLiteral("COB2"), QStringLiteral("Cobre misto")),
            d::material(QStringLiteral("BAT"), QStringLiteral("Bateria cobre"), QStringLiteral("Inativo")),
            d::material(QStringLiteral("ALU"), QStringLiteral("Alumínio perfil"))};
        options.onSelected = [this](const MaterialItem& item) { m_picked << item; };
        options.onChanged = [this](const QString& text) { m_changes << text; };
        options.onSubmitted = [this](const QString& text) { m_submitted << text; };
        options.placeholder = QStringLiteral("Material");
        options.subtitle = [](const MaterialItem& item) -> std::optional<QString> {
            return QStringLiteral("Unidade: ") + item.unit;
        };
        m_typeahead = new MaterialLiveTypeahead(std::move(options));
        column->addWidget(m_typeahead);
        m_next = new QLineEdit;
        m_next->setObjectName(QStringLiteral("quantityField"));
        column->addWidget(m_next);
        column->addStretch(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_asked.clear();
        m_picked.clear();
        m_changes.clear();
        m_submitted.clear();
        m_serverAnswer = {test_material_live_typeahead_detail::material(QStringLiteral("COB9"),
                                                                        QStringLiteral("Cobre do servidor"))};
        build();
    }
    void cleanup() {
        m_window.reset();
        m_clock.reset();
    }

    // The suggestions take no focus: Down and Up in the field move the highlight and Enter takes
    // it, as a click on its row does; with none highlighted Enter stays the field's, the typed text
    // submitted. The row check proves the same by its own Down and Enter in the field.
    void theFieldsKeysWorkTheSuggestions() {
        QLineEdit* field = m_typeahead->field();
        test::typeText(field, QStringLiteral("cob"));
        QVERIFY(m_typeahead->isPanelShown());
        QListView* list = m_typeahead->optionList();
        QVERIFY(list && list->isVisible());
        QCOMPARE(m_typeahead->options().size(), 2);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);  // held at the last
        test::grabToPng(m_window.get(), QStringLiteral("typeahead_highlighted_by_keys"));
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClick(field, Qt::Key_Down);
        const MaterialItem second = m_typeahead->options().at(1);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_picked.size(), 1);
        QCOMPARE(m_picked.first().code, second.code);
        QCOMPARE(field->text(), second.displayLabel());
        QVERIFY(!m_typeahead->isPanelShown());
        QVERIFY(m_submitted.isEmpty());

        // Nothing highlighted: Enter submits what was typed, as before.
        test::replaceText(field, QStringLiteral("alu"));
        QVERIFY(m_typeahead->isPanelShown());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_submitted, QStringList{QStringLiteral("alu")});
        QCOMPARE(m_picked.size(), 1);

        test::replaceText(field, QStringLiteral("cob"));
        QVERIFY(m_typeahead->isPanelShown());
        QCOMPARE(test::mouseOnlyRows(m_window.get()), QStringList());
        QCOMPARE(m_picked.size(), 2);
    }

    // Local matches at once; the server's answer replaces them 350 ms after the last key.
    void localThenServerAnswer() {
        test::typeText(m_typeahead->field(), QStringLiteral("cob"));
        QVERIFY(m_typeahead->isPanelShown());
        QCOMPARE(m_typeahead->options().size(), 2);  // the inactive one is left out
        QVERIFY(m_typeahead->isLoading());
        QCOMPARE(m_changes.last(), QStringLiteral("cob"));
        QVERIFY(m_asked.isEmpty());
        test::grabToPng(m_window.get(), QStringLiteral("typeahead_local"));
        test::grabToPng(m_window.get(), QStringLiteral("desk_typeahead_local"));
        m_clock->advance(350);
        QCOMPARE(m_asked, QStringList{QStringLiteral("cob")});
        QCOMPARE(m_typeahead->options().size(), 1);
        QCOMPARE(m_typeahead->options().first().code, QStringLiteral("COB9"));
        QVERIFY(!m_typeahead->isLoading());
        QVERIFY(m_typeahead->field()->hasFocus());  // the list never takes it

        // Nothing found.
        m_serverAnswer.clear();
        test::typeText(m_typeahead->field(), QStringLiteral("x"));
        QVERIFY(m_typeahead->options().isEmpty());
        QCOMPARE(m_typeahead->statusText(), QStringLiteral("Buscando materiais..."));
        m_clock->advance(350);
        QCOMPARE(m_typeahead->statusText(), QStringLiteral("Nenhum material encontrado"));
        QVERIFY(m_typeahead->isPanelShown());
        test::grabToPng(m_window.get(), QStringLiteral("desk_typeahead_none"));
    }

    // A search that failed says so instead of "nothing found": only a lost connection or a
    // time-out is "Sem conexão"; a server error is the failed read. The next text asks again.
    void failedSearchSaysWhy_data() {
        QTest::addColumn<int>("status");  // -1: the server's address is closed
        QTest::addColumn<QString>("said");
        const QString failed = QStringLiteral("Não foi possível consultar os materiais. Tente novamente.");
        const QString outage = QStringLiteral("Sem conexão com o servidor. Tente de novo.");
        QTest::newRow("500") << 500 << failed;
        QTest::newRow("503") << 503 << failed;
        QTest::newRow("time-out") << test::kTimeOut << outage;
        QTest::newRow("lost connection") << -1 << outage;
    }
    void failedSearchSaysWhy() {
        QFETCH(int, status);
        QFETCH(QString, said);
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/materials",
                     [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        SalesLocalDataSource down(test::closedAddress());
        m_down = status == -1 ? &down : fx.dataSource.get();
        test::typeText(m_typeahead->field(), QStringLiteral("xyz"));
        m_clock->advance(350);
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return !m_typeahead->isLoading(); },
            [&] { return int(fx.server.requestsTo("GET", "/api/materials").size()); }, status));
        m_down = nullptr;
        QVERIFY(m_typeahead->options().isEmpty());
        QCOMPARE(m_typeahead->statusText(), said);
        QVERIFY(m_typeahead->isPanelShown());
        if (status == -1) test::grabToPng(m_window.get(), QStringLiteral("desk_typeahead_outage"));

        m_serverAnswer.clear();
        test::typeText(m_typeahead->field(), QStringLiteral("w"));
        m_clock->advance(350);
        QCOMPARE(m_typeahead->statusText(), QStringLiteral("Nenhum material encontrado"));
    }

    // An answer for a text no longer in the field is not shown.
    void anAnswerForAnOldTextIsDropped() {
        test::typeText(m_typeahead->field(), QStringLiteral("cob"));
        m_clock->advance(350);
        QCOMPARE(m_typeahead->options().first().code, QStringLiteral("COB9"));
        // The text changes from code (not typed): the answer to "cobr" finds another text.
        test::typeText(m_typeahead->field(), QStringLiteral("r"));
        m_typeahead->field()->setText(QStringLiteral("alu"));
        m_clock->advance(350);
        QCOMPARE(m_asked.size(), 2);
        QVERIFY(m_typeahead->isLoading());
        QVERIFY(m_typeahead->options().isEmpty() ||
                m_typeahead->options().first().code != QStringLiteral("COB9"));
    }

    // A click on an option 300 ms after the focus left still picks it.
    void aClickShortlyAfterTheFocusLeftIsTaken() {
        test::typeText(m_typeahead->field(), QStringLiteral("alu"));
        QCOMPARE(m_typeahead->options().size(), 1);
        m_next->setFocus(Qt::TabFocusReason);
        QVERIFY(!m_typeahead->field()->hasFocus());
        QVERIFY(m_typeahead->keepOpen());
        m_clock->advance(300);
        QVERIFY(m_typeahead->isPanelShown());
        QVERIFY(test_material_live_typeahead_detail::clickOption(*m_typeahead, QStringLiteral("ALU")));
        QCOMPARE(m_picked.size(), 1);
        QCOMPARE(m_picked.first().code, QStringLiteral("ALU"));
        QCOMPARE(m_typeahead->field()->text(), QStringLiteral("ALU - Alumínio perfil"));
        QCOMPARE(m_typeahead->field()->cursorPosition(), m_typeahead->field()->text().size());
        QVERIFY(!m_typeahead->isPanelShown());
        QVERIFY(m_next->hasFocus());

        // Without a click the list goes 500 ms after the focus left.
        test::typeText(m_typeahead->field(), QStringLiteral("x"));
        m_next->setFocus(Qt::TabFocusReason);
        m_clock->advance(499);
        QVERIFY(m_typeahead->isPanelShown());
        m_clock->advance(1);
        QVERIFY(!m_typeahead->isPanelShown());
    }

    // A pointer down on the list keeps it until the next focus change.
    void aPointerOnTheListKeepsItOpen() {
        test::typeText(m_typeahead->field(), QStringLiteral("cob"));
        m_next->setFocus(Qt::TabFocusReason);
        QListView* list = m_typeahead->optionList();
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(2, list->viewport()->height() - 2));
        m_clock->advance(1000);
        QVERIFY(m_typeahead->isPanelShown());
        m_typeahead->field()->setFocus(Qt::MouseFocusReason);
        m_next->setFocus(Qt::TabFocusReason);
        m_clock->advance(500);
        QVERIFY(!m_typeahead->isPanelShown());
    }

    // The field cleared from code hides the list and forgets the options.
    void aFieldClearedFromCodeHidesTheList() {
        test::typeText(m_typeahead->field(), QStringLiteral("cob"));
        QVERIFY(m_typeahead->isPanelShown());
        m_typeahead->field()->clear();
        test_material_live_typeahead_detail::settle();
        QVERIFY(!m_typeahead->isPanelShown());
        QVERIFY(m_typeahead->options().isEmpty());
        QVERIFY(!m_typeahead->isLoading());
        QCOMPARE(m_typeahead->query(), QString());
        // Enter submits the text as it is.
        QString submitted;
        MaterialLiveTypeahead::Options options;
        options.onSubmitted = [&submitted](const QString& text) { submitted = text; };
        MaterialLiveTypeahead own(std::move(options));
        own.show();
        test::typeText(own.field(), QStringLiteral("10"));
        QTest::keyClick(own.field(), Qt::Key_Return);
        QCOMPARE(submitted, QStringLiteral("10"));
    }
};

VK_TEST_CLASS(MaterialLiveTypeaheadTest)
#include "test_material_live_typeahead.moc"
