#include "core/json/json_object.h"
#include "presentation/features/supplies/controller/nova_despesa_wizard_controller.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace nova_despesa_wizard_test_detail {

// JSON written with single quotes, for readable rows.
JsonObject j(const char* text) {
    QByteArray bytes(text);
    bytes.replace('\'', '"');
    return JsonObject::parse(bytes);
}

QList<JsonObject> categorias() {
    return {j("{'id': 3, 'nome': 'Despesas gerais'}"),
            j("{'id': '7', 'nome': 'Utilidades', 'subcategorias': [{'id': 10, 'nome': 'Internet', "
              "'sugere_recorrente': true}, {'id': 11, 'nome': 'Energia', 'sugere_recorrente': 'TRUE'}, "
              "{'id': 12, 'nome': 'Luvas', 'controla_estoque': true}, {'id': 5.0, 'nome': 'Sem id'}]}")};
}

}  // namespace nova_despesa_wizard_test_detail

class NovaDespesaWizardControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void normalizeCategories_data() {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<qint64>("id");  // 0: not offered
        QTest::newRow("text id") << QByteArray("{'id': '7', 'nome': 'A'}") << qint64(7);
        QTest::newRow("fraction truncated") << QByteArray("{'id': 3.9}") << qint64(3);
        QTest::newRow("zero") << QByteArray("{'id': 0}") << qint64(0);
        QTest::newRow("not a number") << QByteArray("{'id': 'abc'}") << qint64(0);
        QTest::newRow("inactive 0") << QByteArray("{'id': 4, 'ativo': 0}") << qint64(0);
        QTest::newRow("inactive false") << QByteArray("{'id': 4, 'ativo': false}") << qint64(0);
        QTest::newRow("inactive FALSE") << QByteArray("{'id': 4, 'ativo': 'FALSE'}") << qint64(0);
        QTest::newRow("no ativo") << QByteArray("{'id': 4}") << qint64(4);
        QTest::newRow("ativo 1") << QByteArray("{'id': 4, 'ativo': 1}") << qint64(4);
    }
    void normalizeCategories() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QByteArray, category);
        QFETCH(qint64, id);
        const QList<JsonObject> out =
            NovaDespesaWizardController::normalizeCategories({d::j(category.constData())});
        QCOMPARE(out.size(), id ? 1 : 0);
        if (id) QCOMPARE(out.first().variant("id"), QVariant(qlonglong(id)));
    }

    void subtypeFlags_data() {
        QTest::addColumn<QByteArray>("subtipo");
        QTest::addColumn<bool>("estoque");
        QTest::addColumn<bool>("recorrente");
        QTest::addColumn<QString>("badges");
        QTest::newRow("stock, recurring 1")
            << QByteArray("{'id': 1, 'controla_estoque': true, 'sugere_recorrente': 1}") << false << true
            << QStringLiteral("Estoque");
        QTest::newRow("stock as text TRUE")
            << QByteArray("{'id': 1, 'controla_estoque': 'TRUE'}") << true << false << QString();
        QTest::newRow("text 1 is not set")
            << QByteArray("{'id': 1, 'controla_estoque': '1'}") << false << false << QString();
        QTest::newRow("both true") << QByteArray(
                                          "{'id': 1, 'controla_estoque': true, 'sugere_recorrente': true}")
                                   << false << true << QStringLiteral("Estoque • Mensal");
    }
    void subtypeFlags() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QByteArray, subtipo);
        QFETCH(bool, estoque);
        QFETCH(bool, recorrente);
        QFETCH(QString, badges);
        test::FakeClock clock;
        NovaDespesaWizardController c(d::categorias(), {});
        c.setExpenseRows({DespesaRowItem{1, std::nullopt, QStringLiteral("2"), QStringLiteral("3")}});
        const JsonObject s = d::j(subtipo.constData());
        c.selecionarSubcategoria(s);
        QCOMPARE(c.state().tracksStock, estoque);
        QCOMPARE(c.state().recurring, recorrente);
        QCOMPARE(c.state().expenseRows.isEmpty(), !estoque);
        QCOMPARE(NovaDespesaWizardController::badgesDaSubcategoria(s), badges);
    }

    void theDescriptionSuggestion() {
        namespace d = nova_despesa_wizard_test_detail;
        test::FakeClock clock;
        NovaDespesaWizardController c(d::categorias(), {});
        c.selecionarCategoria(7);
        const QList<JsonObject> subs = c.subcategoriasDaCategoria();
        QCOMPARE(subs.size(), 4);
        c.selecionarSubcategoria(subs[0]);
        QCOMPARE(c.state().descricao, QStringLiteral("Internet"));
        c.selecionarSubcategoria(subs[1]);
        QCOMPARE(c.state().descricao, QStringLiteral("Energia"));
        c.setDescricao(QStringLiteral("Conta da Copel"));
        c.selecionarSubcategoria(subs[0]);
        QCOMPARE(c.state().descricao, QStringLiteral("Conta da Copel"));
        // A subtype without an integer id is shown but not chosen.
        c.selecionarSubcategoria(subs[3]);
        QCOMPARE(c.state().subcategoryId, std::optional<qint64>(10));
    }

    void stepChecks() {
        namespace d = nova_despesa_wizard_test_detail;
        test::FakeClock clock;
        NovaDespesaWizardController none({}, {});
        QCOMPARE(none.goNext(), std::optional(QStringLiteral("Selecione o tipo de despesa.")));
        NovaDespesaWizardController c(d::categorias(), {});
        c.selecionarCategoria(7);
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Selecione o subtipo da despesa.")));
        c.selecionarSubcategoria(c.subcategoriasDaCategoria()[0]);
        c.setRecurrenceDay(32);
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Informe o dia do mês (1 a 31).")));
        c.setRecurrenceDay(5);
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.state().currentStep, 2);
        for (const char* bad : {"", "0", "-5", "abc"}) {
            c.setValor(QString::fromLatin1(bad));
            QCOMPARE(c.goNext(), std::optional(QStringLiteral("Informe o valor da despesa maior que zero.")));
        }
        c.setValor(QStringLiteral("1.500"));
        QCOMPARE(c.goNext(), std::nullopt);
        QCOMPARE(c.state().currentStep, 3);
        c.goBack();
        QCOMPARE(c.state().currentStep, 2);
        QCOMPARE(c.state().valor, QStringLiteral("1.500"));
        // A stock purchase needs rows.
        c.selecionarSubcategoria(c.subcategoriasDaCategoria()[2]);
        QCOMPARE(c.goNext(), std::optional(QStringLiteral("Adicione pelo menos um item à despesa.")));
        QCOMPARE(c.conferirAntesDeSalvar(), std::optional(QStringLiteral("Adicione pelo menos um item.")));
        // Tapping the category again clears the subtype, both switches and the rows.
        c.setExpenseRows({DespesaRowItem{1, std::nullopt, QStringLiteral("2"), QStringLiteral("3")}});
        c.selecionarCategoria(7);
        QVERIFY(!c.state().subcategoryId && !c.state().tracksStock && !c.state().recurring);
        QVERIFY(c.state().expenseRows.isEmpty());
    }

    void theRecordAsSent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one-off, bare, no user")
            << QStringLiteral("bare") << QString()
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":150.0,\"usuario_login\":\"unknown\","
                   "\"categoria_id\":3,\"controla_estoque\":false,\"recorrente\":false}");
        QTest::newRow("one-off with supplier and notes")
            << QStringLiteral("notes") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"fornecedor\":\"Papelaria\",\"valor_total\":1500.0,"
                   "\"usuario_login\":\"ana\",\"observacao\":\"Resmas • Entregue na balan\xC3\xA7"
                   "a\","
                   "\"categoria_id\":3,\"controla_estoque\":false,\"recorrente\":false}");
        QTest::newRow("monthly on day 5")
            << QStringLiteral("monthly") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":99.9,\"usuario_login\":\"ana\","
                   "\"observacao\":\"Internet\",\"categoria_id\":7,\"subcategoria_id\":10,"
                   "\"controla_estoque\":false,\"recorrente\":true,\"dia_recorrencia\":5}");
        QTest::newRow("stock purchase")
            << QStringLiteral("stock") << QStringLiteral("ana")
            << QByteArray(
                   "{\"data_despesa\":\"2025-03-15\",\"valor_total\":31.0,\"usuario_login\":\"ana\","
                   "\"observacao\":\"Luvas\",\"categoria_id\":7,\"subcategoria_id\":12,"
                   "\"controla_estoque\":true,\"recorrente\":false,\"itens\":["
                   "{\"item_id\":4,\"variacao_id\":9,\"quantidade\":2.0,\"valor_unitario\":12.5,"
                   "\"valor_total\":25.0},{\"item_id\":5,\"variacao_id\":null,\"quantidade\":3.0,"
                   "\"valor_unitario\":2.0,\"valor_total\":6.0}]}");
    }
    void theRecordAsSent() {
        namespace d = nova_despesa_wizard_test_detail;
        QFETCH(QString, kind);
        QFETCH(QString, login);
        QFETCH(QByteArray, expected);
        test::FakeClock clock(QDateTime(QDate(2025, 3, 15), QTime(16, 20)));
        NovaDespesaWizardController c(d::categorias(), {});
        if (kind == QLatin1String("bare")) {
            c.setValor(QStringLiteral("150"));
            c.setFornecedor(QStringLiteral("   "));
        } else if (kind == QLatin1String("notes")) {
            c.setValor(QStringLiteral("1.500,00"));
            c.setFornecedor(QStringLiteral(" Papelaria "));
            c.setDescricao(QStringLiteral(" Resmas "));
            c.setObservacao(QStringLiteral("Entregue na balança "));
        } else if (kind == QLatin1String("monthly")) {
            c.selecionarCategoria(7);
            c.selecionarSubcategoria(c.subcategoriasDaCategoria()[0]);
            c.setRecurrenceDay(5);
            c.setValor(QStringLiteral("99,90"));
        } else {
            c.selecionarCategoria(7);
            c.selecionarSubcategoria(c.subcategoriasDaCategoria()[2]);
            c.setExpenseRows({DespesaRowItem{4, 9, QStringLiteral("2"), QStringLiteral("12,50")},
                              DespesaRowItem{5, std::nullopt, QStringLiteral("3"), QStringLiteral("2")}});
        }
        QCOMPARE(c.registroDespesa(login), expected);
    }
};

VK_TEST_CLASS(NovaDespesaWizardControllerTest)
#include "test_nova_despesa_wizard_controller.moc"
