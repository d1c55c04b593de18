#include "core/json/json_object.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace ponto_colaborador_resolver_test_detail {

JsonObject obj(const char* json) {
    return JsonObject::parse(QByteArray(json));
}

QList<JsonObject> objs(std::initializer_list<const char*> items) {
    QList<JsonObject> out;
    for (const char* i : items) out.append(obj(i));
    return out;
}

// Punches and employees as their records read them.
PontoRegistro reg(const char* json) {
    return PontoRegistro::fromJson(obj(json));
}

QList<PontoRegistro> regs(std::initializer_list<const char*> items) {
    return PontoRegistro::fromJsonList(objs(items));
}

Employee emp(const char* json) {
    return Employee::fromMap(obj(json));
}

QList<Employee> emps(std::initializer_list<const char*> items) {
    QList<Employee> out;
    for (const char* i : items) out.append(emp(i));
    return out;
}

QStringList chaves(const QList<PontoColaboradorOpcao>& opcoes) {
    QStringList out;
    for (const auto& o : opcoes) out.append(o.chaveSeletor());
    return out;
}

QStringList nomes(const QList<PontoColaboradorOpcao>& opcoes) {
    QStringList out;
    for (const auto& o : opcoes) out.append(o.nome);
    return out;
}

}  // namespace ponto_colaborador_resolver_test_detail

class PontoColaboradorResolverTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void canonicalFormAndFormatting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("cpf with mask") << "529.982.247-25"
                                       << "52998224725"
                                       << "529.982.247-25";
        QTest::newRow("six digits") << "123456"
                                    << "00000123456"
                                    << "000.001.234-56";
        QTest::newRow("no digits") << "abc"
                                   << ""
                                   << "abc";
        QTest::newRow("blank") << "  "
                               << ""
                               << "-";
        QTest::newRow("cnpj") << "11222333000181"
                              << "11222333000181"
                              << "11222333000181";
        QTest::newRow("eleven digits") << "52998224725"
                                       << "52998224725"
                                       << "529.982.247-25";
        QTest::newRow("twelve digits with a leading zero") << "052998224725"
                                                           << "052998224725"
                                                           << "052998224725";
        QTest::newRow("eleven digits between blanks") << " 52998224725 "
                                                      << "52998224725"
                                                      << "529.982.247-25";
        QTest::newRow("other scripts' digits are no digits") << QString::fromUtf8("١٢٣45") << "00000000045"
                                                             << "000.000.000-45";
        QTest::newRow("thirty digits") << "123456789012345678901234567890"
                                       << "123456789012345678901234567890"
                                       << "123456789012345678901234567890";
    }
    void canonicalFormAndFormatting() {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        QFETCH(QString, formatted);
        QCOMPARE(canonizarRefPonto(text), canonical);
        QCOMPARE(formatarCpfPonto(text), formatted);
    }

    void variantsInOrderWithRepeats_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("variants");
        QTest::newRow("six digits") << "123456" << QStringList{"123456", "00000123456"};
        QTest::newRow("eleven with one zero")
            << "01234567890" << QStringList{"01234567890", "01234567890", "1234567890", "01234567890"};
        QTest::newRow("twelve with one zero")
            << "012345678901" << QStringList{"012345678901", "012345678901", "12345678901", "12345678901"};
        QTest::newRow("zeros only") << "000" << QStringList{"000", "00000000000"};
        QTest::newRow("no digits") << "x" << QStringList{};
    }
    void variantsInOrderWithRepeats() {
        QFETCH(QString, text);
        QFETCH(QStringList, variants);
        QCOMPARE(variantesRefPonto(text), variants);
    }

    void punchReference_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<qint64>("codigo");  // -1: none
        QTest::newRow("cpf") << "{\"cpf_ponto\":\"529.982.247-25\"}"
                             << "52998224725" << qint64(-1);
        QTest::newRow("empty cpf ends the search, code used")
            << "{\"cpf_ponto\":\"\",\"matricula_ponto\":\"77\",\"codigo_funcionario\":\"12\"}"
            << "00000000012" << qint64(12);
        QTest::newRow("empty cpf and no code") << "{\"cpf_ponto\":\"\",\"matricula_ponto\":\"77\"}"
                                               << "" << qint64(-1);
        QTest::newRow("null cpf skipped") << "{\"cpf_ponto\":null,\"matriculaPonto\":\"77\"}"
                                          << "00000000077" << qint64(-1);
        QTest::newRow("code 12.0 is no code") << "{\"codigoFuncionario\":12.0}"
                                              << "" << qint64(-1);
        QTest::newRow("code 12a is no code") << "{\"codigo_funcionario\":\"12a\"}"
                                             << "" << qint64(-1);
        QTest::newRow("code 0") << "{\"codigo_funcionario\":0}"
                                << "" << qint64(0);
        QTest::newRow("a list") << "{\"cpf_ponto\":[1,2]}"
                                << "" << qint64(-1);
    }
    void punchReference() {
        QFETCH(QString, json);
        QFETCH(QString, ref);
        QFETCH(qint64, codigo);
        const PontoRegistro r = PontoRegistro::fromJson(JsonObject::parse(json.toUtf8()));
        QCOMPARE(refRegistro(r), ref);
        QCOMPARE(codigoFuncionarioRegistro(r), codigo < 0 ? std::nullopt : std::optional<qint64>(codigo));
    }

    void registrationReferenceGoesPastEmptyKeys() {
        using ponto_colaborador_resolver_test_detail::emp;
        QCOMPARE(
            refFuncionarioCadastro(emp("{\"cpf_ponto\":\"\",\"cpf_cnpj\":\"\",\"matricula_ponto\":\"55\"}")),
            QStringLiteral("00000000055"));
        QCOMPARE(refFuncionarioCadastro(emp("{\"codigo\":\"7\"}")), QStringLiteral("00000000007"));
        QCOMPARE(refFuncionarioCadastro(emp("{\"codigo\":0}")), QString());
    }

    // Two employees with one registration number: the first keeps it, unless the second's own
    // document is that number.
    void contestedReferenceInTheCodeMap() {
        using ponto_colaborador_resolver_test_detail::emps;
        const auto first = montarCodigoPorRef(emps({"{\"codigo\":1,\"matricula_ponto\":\"52998224725\"}",
                                                    "{\"codigo\":2,\"matricula_ponto\":\"52998224725\"}"}));
        QCOMPARE(first.value(QStringLiteral("52998224725")), 1);
        QCOMPARE(first.value(QStringLiteral("00000000002")), 2);
        const auto byDocument = montarCodigoPorRef(
            emps({"{\"codigo\":1,\"matricula_ponto\":\"52998224725\"}",
                  "{\"codigo\":2,\"cpf_cnpj\":\"529.982.247-25\"}", "{\"codigo\":3,\"ativo\":false}"}));
        QCOMPARE(byDocument.value(QStringLiteral("52998224725")), 2);
        QVERIFY(!byDocument.contains(QStringLiteral("00000000003")));
    }

    void nameMap() {
        using ponto_colaborador_resolver_test_detail::emps;
        const PontoMapaNomes map = montarMapaNomesFuncionarios(emps(
            {"{\"codigo\":5,\"nome\":\"Ana\",\"matricula_ponto\":\"0123\"}", "{\"codigo\":6,\"nome\":\" \"}",
             "{\"codigo\":8,\"nome\":\"Rui\",\"ativo\":\"f\",\"cpf_ponto\":\"99\"}"}));
        QCOMPARE(map.value(QStringLiteral("00000000123")), QStringLiteral("Ana"));
        QCOMPARE(map.value(QStringLiteral("123")), QStringLiteral("Ana"));
        QCOMPARE(map.value(QStringLiteral("00000000005")), QStringLiteral("Ana"));
        QVERIFY(!map.contains(QStringLiteral("00000000006")));
        QVERIFY(!map.contains(QStringLiteral("00000000099")));
        QCOMPARE(resolverNomeRegistro(
                     ponto_colaborador_resolver_test_detail::reg("{\"matricula_ponto\":\"123\"}"), map),
                 std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(resolverNomeRegistro(ponto_colaborador_resolver_test_detail::reg(
                                          "{\"nomeFuncionario\":\" Bia \",\"cpf_ponto\":\"123\"}"),
                                      map),
                 std::optional<QString>(QStringLiteral("Bia")));
        QCOMPARE(resolverNomeRegistro(
                     ponto_colaborador_resolver_test_detail::reg("{\"codigo_funcionario\":5}"), map),
                 std::nullopt);
    }

    // Registered employees first (a code, a matching variant), then one option per reference
    // seen only in punches; all sorted by name ignoring case.
    void optionsPrecedenceAndOrder() {
        using namespace ponto_colaborador_resolver_test_detail;
        const QList<Employee> funcionarios =
            emps({"{\"codigo\":3,\"nome\":\"carla\",\"cpf_cnpj\":\"529.982.247-25\",\"periodicidade\":\" "
                  "mensal \"}",
                  "{\"codigo\":4,\"nome\":\"Bruno\"}", "{\"codigo\":9,\"nome\":\"Zeca\",\"ativo\":false}",
                  "{\"codigo\":3,\"nome\":\"Carla Souza\",\"cpf_cnpj\":\"52998224725\"}"});
        const QList<PontoRegistro> registros = regs({
            "{\"matricula_ponto\":\"4\"}",                               // Bruno by his padded code
            "{\"cpf_ponto\":\"052998224725\"}",                          // Carla by a variant
            "{\"cpf_ponto\":\"111\",\"codigo_funcionario\":3}",          // Carla by code
            "{\"cpf_ponto\":\"777\",\"nome_funcionario\":\"ana\"}",      // extra, own name
            "{\"cpf_ponto\":\"00777\",\"nome_funcionario\":\"outra\"}",  // same reference: skipped
            "{\"cpf_ponto\":\"888\",\"codigo_funcionario\":9}",          // inactive employee's code
            "{\"cpf_ponto\":\"\",\"matricula_ponto\":\"5\"}",            // no reference: ignored
            "{\"matricula_ponto\":\"999\"}",                             // named by the formatted ref
        });
        const auto opcoes =
            montarOpcoesColaboradores(funcionarios, montarMapaNomesFuncionarios(funcionarios), registros);
        QCOMPARE(nomes(opcoes),
                 (QStringList{"000.000.008-88", "000.000.009-99", "ana", "Bruno", "Carla Souza"}));
        QCOMPARE(chaves(opcoes),
                 (QStringList{"cod:9", "ref:00000000999", "ref:00000000777", "cod:4", "cod:3"}));
        const auto carla = opcaoColaboradorPorChave(opcoes, QStringLiteral("cod:3"));
        QVERIFY(carla);
        QCOMPARE(carla->refPonto, QStringLiteral("52998224725"));
        QCOMPARE(carla->rotuloDropdown(), QStringLiteral("Carla Souza · 529.982.247-25"));
        QCOMPARE(carla->periodicidadePagamento, std::nullopt);  // the second record replaced the first
        QCOMPARE(opcoes[1].rotuloDropdown(), QStringLiteral("000.000.009-99"));
        QVERIFY(!opcaoColaboradorPorChave(opcoes, QString()));
        QVERIFY(!opcaoColaboradorPorChave(opcoes, std::nullopt));
        QVERIFY(!opcaoColaboradorPorChave(opcoes, QStringLiteral("cod:99")));
        QVERIFY(!opcaoColaboradorPorChave(opcoes, QStringLiteral("cod:03")));
        QVERIFY(!opcaoColaboradorPorChave(opcoes, QStringLiteral("ref:52998224725")));
        QCOMPARE(opcaoColaboradorPorChave(opcoes, QStringLiteral("ref:00000000777"))->nome,
                 QStringLiteral("ana"));
    }

    void optionsWithEqualNamesKeepTheirOrder() {
        using namespace ponto_colaborador_resolver_test_detail;
        const auto opcoes = montarOpcoesColaboradores(
            emps({"{\"codigo\":2,\"nome\":\"ANA\"}", "{\"codigo\":1,\"nome\":\"ana\"}",
                  "{\"codigo\":3,\"nome\":\"Ana\"}"}),
            {}, {});
        QCOMPARE(chaves(opcoes), (QStringList{"cod:2", "cod:1", "cod:3"}));
    }

    void punchBelongsToPerson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<qint64>("codigo");  // 0: none
        QTest::addColumn<bool>("belongs");
        QTest::newRow("codes decide") << "{\"cpf_ponto\":\"529.982.247-25\",\"codigo_funcionario\":4}"
                                      << "52998224725" << qint64(3) << false;
        QTest::newRow("equal codes") << "{\"cpf_ponto\":\"1\",\"codigo_funcionario\":3}"
                                     << "2" << qint64(3) << true;
        QTest::newRow("empty ref takes all") << "{\"cpf_ponto\":\"1\"}"
                                             << "" << qint64(0) << true;
        QTest::newRow("same canonical") << "{\"cpf_ponto\":\"000123\"}"
                                        << "123" << qint64(0) << true;
        QTest::newRow("twelve digits belong to its last eleven") << "{\"cpf_ponto\":\"052998224725\"}"
                                                                 << "52998224725" << qint64(0) << true;
        QTest::newRow("eleven digits do not belong to twelve") << "{\"cpf_ponto\":\"52998224725\"}"
                                                               << "052998224725" << qint64(0) << false;
    }
    void punchBelongsToPerson() {
        QFETCH(QString, json);
        QFETCH(QString, ref);
        QFETCH(qint64, codigo);
        QFETCH(bool, belongs);
        QCOMPARE(registroPertenceColaborador(PontoRegistro::fromJson(JsonObject::parse(json.toUtf8())), ref,
                                             codigo ? std::optional<qint64>(codigo) : std::nullopt),
                 belongs);
    }

    void punchBelongsToSelectorKey() {
        using namespace ponto_colaborador_resolver_test_detail;
        const QList<PontoColaboradorOpcao> opcoes{
            {QStringLiteral("00000000123"), QStringLiteral("Ana"), 5, {}}};
        const PontoRegistro ana = reg("{\"cpf_ponto\":\"123\"}");
        const PontoRegistro outro = reg("{\"cpf_ponto\":\"456\",\"codigo_funcionario\":8}");
        QVERIFY(registroPertenceChaveSeletor(ana, QStringLiteral("cod:5"), opcoes));
        QVERIFY(!registroPertenceChaveSeletor(outro, QStringLiteral("cod:5"), opcoes));
        QVERIFY(registroPertenceChaveSeletor(outro, QStringLiteral("cod:8"), opcoes));
        QVERIFY(!registroPertenceChaveSeletor(ana, QStringLiteral("cod:x"), opcoes));
        QVERIFY(!registroPertenceChaveSeletor(outro, QStringLiteral("cod:x"), opcoes));
        QVERIFY(registroPertenceChaveSeletor(ana, QStringLiteral("ref:"), opcoes));
        QVERIFY(registroPertenceChaveSeletor(outro, QStringLiteral("ref:"), opcoes));
        QVERIFY(registroPertenceChaveSeletor(outro, QStringLiteral("ref:456"), opcoes));
        QVERIFY(!registroPertenceChaveSeletor(ana, QStringLiteral("ref:456"), opcoes));
        QVERIFY(registroPertenceChaveSeletor(ana, QStringLiteral("0123"), opcoes));
        QVERIFY(!registroPertenceChaveSeletor(outro, QStringLiteral("0123"), opcoes));
    }

    // The index by employee gives every option the punches the one-by-one rule gives it, in the
    // period's order: codes where both sides have one, references (and their variants) else.
    void indexByEmployeeMatchesThePunchRule() {
        using namespace ponto_colaborador_resolver_test_detail;
        const QList<PontoRegistro> registros =
            regs({"{\"id\":1,\"cpf_ponto\":\"529.982.247-25\",\"codigo_funcionario\":4}",
                  "{\"id\":2,\"cpf_ponto\":\"000123\"}", "{\"id\":3,\"cpf_ponto\":\"052998224725\"}",
                  "{\"id\":4,\"cpf_ponto\":\"123\",\"codigo_funcionario\":8}", "{\"id\":5}",
                  "{\"id\":6,\"cpf_ponto\":\"456\",\"codigo_funcionario\":5}",
                  "{\"id\":7,\"cpf_ponto\":\"52998224725\"}", "{\"id\":8,\"cpf_ponto\":\"000123\"}"});
        const QList<PontoColaboradorOpcao> opcoes{
            {QStringLiteral("00000000123"), QStringLiteral("Ana"), 5, {}},
            {QStringLiteral("52998224725"), QStringLiteral("Bruno"), 4, {}},
            {QStringLiteral("052998224725"), QStringLiteral("Carla"), {}, {}},
            {QStringLiteral("00000000456"), QStringLiteral("Davi"), {}, {}},
            {QStringLiteral("00000000123"), QStringLiteral("Edu"), 8, {}}};
        const QList<QList<PontoRegistro>> indice = registrosPorOpcao(registros, opcoes);
        QCOMPARE(indice.size(), opcoes.size());
        for (qsizetype i = 0; i < opcoes.size(); ++i) {
            QList<PontoRegistro> umPorUm;
            for (const PontoRegistro& r : registros)
                if (registroPertenceColaborador(r, opcoes[i].refPonto, opcoes[i].codigoFuncionario))
                    umPorUm.append(r);
            QCOMPARE(indice[i], umPorUm);
            QCOMPARE(posicaoOpcaoPorChave(opcoes, opcoes[i].chaveSeletor()), std::optional<qsizetype>(i));
        }
        // Ana by code 5 and by her reference; a punch with another code is not hers.
        QCOMPARE(indice[0].size(), 3);
        QCOMPARE(posicaoOpcaoPorChave(opcoes, QStringLiteral("cod:9")), std::nullopt);
        QCOMPARE(registrosPorOpcao(registros, {}), QList<QList<PontoRegistro>>{});
    }
};

VK_TEST_CLASS(PontoColaboradorResolverTest)
#include "test_ponto_colaborador_resolver.moc"
