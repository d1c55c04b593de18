/*
 * Pins down the rules of a client register as input and expected output pairs: display texts, the
 * lookup keys of a client, balance classes, ordering, search, table assignments, payment options
 * and the code typed before a deletion. Most slots have a twin ending in _data, and Qt Test runs
 * the slot once for each row that the twin adds, with QFETCH reading the row by column name. The
 * helpers in the detail namespace build small clients, JSON options and ordered maps in memory.
 * The rules are called as static functions, so no test depends on state left by another.
 */
#include "domain/entities/contact_summary.h"
#include "domain/usecases/client_register_rules.h"
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace vk;

namespace client_register_rules_test_detail {

// Sets just the four fields that most tests vary; a test that needs another field, such as the
// document, assigns it afterwards. Arguments left out stay std::nullopt, which the rules treat as
// "no value", not as zero or empty text.
ContactSummary client(const QString& nome, std::optional<QString> id = std::nullopt,
                      std::optional<QString> codigo = std::nullopt,
                      std::optional<double> saldo = std::nullopt) {
    ContactSummary c;
    c.nome = nome;
    c.id = std::move(id);
    c.codigo = std::move(codigo);
    c.saldoContaCorrente = saldo;
    return c;
}

JsonObject option(const QByteArray& json) {
    return JsonObject::parse(json);
}

// Inserts in the order written, so tests can rely on that order when two entries compete. "ANA"
// and "ana " are different raw keys and both go in; they collide only once normalizeAssignments
// has trimmed and lower-cased them.
OrderedMap<QString> map(std::initializer_list<std::pair<QString, QString>> entries) {
    OrderedMap<QString> out;
    for (const auto& [k, v] : entries) out.insert(k, v);
    return out;
}

}  // namespace client_register_rules_test_detail

// Row names matter when a case fails, since Qt Test reports them next to the slot name. A column
// added in a _data slot must have the same name and type as its QFETCH, or the run stops there.
class ClientRegisterRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The middle word gives no letter: "maria da silva" becomes MS, not MDS.
        QTest::newRow("two words and more") << "maria da silva"
                                            << "MS";
        // A single word gives its first two letters in upper case, and a one-letter word just that
        // letter, so the result can be shorter than two characters.
        QTest::newRow("short word") << "Jo"
                                    << "JO";
        QTest::newRow("one letter") << "X"
                                    << "X";
        QTest::newRow("one word") << "ana"
                                  << "AN";
        QTest::newRow("blanks") << "   "
                                << "?";
        // Leading, trailing and repeated blanks, a tab among them, must not count as words;
        // otherwise an empty piece would be taken for one of the two initials.
        QTest::newRow("runs of blanks") << "  joão \t  pereira "
                                        << "JP";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(client_register_rules_test_detail::client(name).initials(), expected);
    }

    void clientKey_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id first") << "17"
                                  << "C-9"
                                  << "17";
        // QString() is a null string and stands for a missing value in these rows, whereas "" is a
        // value that is present but empty. The opt lambda in the slot keeps the two apart.
        QTest::newRow("code without id") << QString() << "C-9"
                                         << "C-9";
        QTest::newRow("name last") << QString() << QString() << "Ana";
        // Both optionals hold a value here, yet the key must still fall through to the name. A
        // rule that tested only has_value() would return an empty key.
        QTest::newRow("empty texts are no value") << ""
                                                  << ""
                                                  << "Ana";
    }
    void clientKey() {
        QFETCH(QString, id);
        QFETCH(QString, codigo);
        QFETCH(QString, expected);
        // Tests isNull() and not isEmpty(), so that "" reaches the rule as an optional holding
        // empty text. With isEmpty() the last row would merely repeat the one before it.
        const auto opt = [](const QString& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v);
        };
        QCOMPARE(client_register_rules_test_detail::client(QStringLiteral("Ana"), opt(id), opt(codigo))
                     .clientKey(),
                 expected);
    }

    // A balance counts from one cent on, in either direction, with the cent itself included: -0.01
    // is a debt and 0.01 a credit, while -0.009 and 0.009 are settled. The sign picks the wording,
    // and the amount in the label is printed without it.
    void balanceClasses_data() {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("devedor");
        QTest::addColumn<bool>("credor");
        QTest::addColumn<QString>("label");
        QTest::newRow("-0.01 owes") << -0.01 << true << false
                                    << QStringLiteral("Cliente deve à empresa: R$ 0,01");
        QTest::newRow("-0.009 settled") << -0.009 << false << false << QStringLiteral("Conta em dia");
        // Half a cent could round up to 0.01 when formatted, so this row makes sure that the class
        // is decided on the raw value and not on the rounded text.
        QTest::newRow("-0.005 settled") << -0.005 << false << false << QStringLiteral("Conta em dia");
        QTest::newRow("0.009 settled") << 0.009 << false << false << QStringLiteral("Conta em dia");
        QTest::newRow("0.01 credit") << 0.01 << false << true
                                     << QStringLiteral("Saldo a favor do cliente: R$ 0,01");
        QTest::newRow("-1234.5 owes")
            << -1234.5 << true << false << QStringLiteral("Cliente deve à empresa: R$ 1.234,50");
    }
    void balanceClasses() {
        QFETCH(double, saldo);
        QFETCH(bool, devedor);
        QFETCH(bool, credor);
        QFETCH(QString, label);
        QCOMPARE(ClientRegisterRules::isSaldoDevedor(saldo), devedor);
        QCOMPARE(ClientRegisterRules::isSaldoCredor(saldo), credor);
        // Currency formatting can put a non-breaking space (0xA0) after R$. It is turned into a
        // plain space so that the expected texts can be typed normally. A missing label becomes
        // empty text here and fails the comparison instead of the access.
        QCOMPARE(
            ClientRegisterRules::formatClientSaldoLabel(saldo).value_or(QString()).replace(QChar(0xA0), ' '),
            label);
    }
    void absentBalanceHasNoLabelAndIsNoDebt() {
        QVERIFY(!ClientRegisterRules::formatClientSaldoLabel(std::nullopt));
        QVERIFY(!ClientRegisterRules::isSaldoDevedor(std::nullopt));
        namespace d = client_register_rules_test_detail;
        // Only A adds to the total, and as a positive 10.0. B is below one cent and so settled, C
        // has no balance, and D's credit of 5.0 must not be subtracted from what others owe.
        const QList<ContactSummary> list{d::client("A", {}, {}, -10.0), d::client("B", {}, {}, -0.005),
                                         d::client("C"), d::client("D", {}, {}, 5.0)};
        QCOMPARE(ClientRegisterRules::totalAReceber(list), 10.0);
    }

    void orderWithAndWithoutAccounts() {
        namespace d = client_register_rules_test_detail;
        // With the flag set, debtors come first, largest debt first: Carla (-50) before bruno
        // (-5). Ana without a balance and "ana b" with a credit of 3 then rank together by name.
        // With the flag off, balances are ignored and the names sort without regard to case.
        const QList<ContactSummary> list{d::client("bruno", {}, {}, -5.0), d::client("Ana"),
                                         d::client("Carla", {}, {}, -50.0), d::client("ana b", {}, {}, 3.0)};
        QStringList names;
        for (const ContactSummary& c : ClientRegisterRules::sortClientsForDisplay(list, true))
            names << c.nome;
        QCOMPARE(names, (QStringList{"Carla", "bruno", "Ana", "ana b"}));
        // The list is reused, so it must be emptied before the second order is collected.
        names.clear();
        for (const ContactSummary& c : ClientRegisterRules::sortClientsForDisplay(list, false))
            names << c.nome;
        QCOMPARE(names, (QStringList{"Ana", "ana b", "bruno", "Carla"}));
    }

    void searchFilter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("expected");
        // "Ana Paula" and "Mariana" contain the query too, but with the exact flag a full name
        // match leaves just that client.
        QTest::newRow("exact name wins") << "Ana" << true << QStringList{"Ana"};
        QTest::newRow("without exact flag, contains")
            << "ana" << false << QStringList{"Ana", "Ana Paula", "Mariana"};
        // The flag is a preference and not a filter: no client is named "paul", so the search
        // falls back to names that contain it.
        QTest::newRow("exact flag without an exact match") << "paul" << true << QStringList{"Ana Paula"};
        QTest::newRow("code") << "c-9" << false << QStringList{"Mariana"};
        // The query is matched with its dots against the document text as it is stored,
        // 123.456.789-00.
        QTest::newRow("document as stored") << "123.456" << false << QStringList{"Ana Paula"};
        QTest::newRow("blanks and case") << "  MARI  " << false << QStringList{"Mariana"};
    }
    void searchFilter() {
        QFETCH(QString, query);
        QFETCH(bool, exact);
        QFETCH(QStringList, expected);
        namespace d = client_register_rules_test_detail;
        ContactSummary paula = d::client("Ana Paula");
        paula.documento = QStringLiteral("123.456.789-00");
        const QList<ContactSummary> list{d::client("Ana"), paula,
                                         d::client("Mariana", {}, QStringLiteral("C-9"))};
        QStringList names;
        for (const ContactSummary& c : ClientRegisterRules::filterByQuery(list, query, exact))
            names << c.nome;
        QCOMPARE(names, expected);
    }

    void candidateKeysAndResolution() {
        namespace d = client_register_rules_test_detail;
        const ContactSummary ana = d::client("Ana", QStringLiteral("17"), QStringLiteral("C-9"));
        // The order is the lookup priority: id, code, name. Each text comes as written and then in
        // lower case, and a form that equals the previous one is not repeated, which is why "17"
        // appears once.
        QCOMPARE(ClientRegisterRules::candidateKeys(ana), (QStringList{"17", "C-9", "c-9", "Ana", "ana"}));
        // Keys are trimmed and lower-cased, values only trimmed: " C-9 " with " Ouro " is stored
        // as "c-9" with "Ouro". An entry whose value is blank ("x") or whose key is blank
        // ("Prata") is dropped.
        const OrderedMap<QString> stored = ClientRegisterRules::normalizeAssignments(
            d::map({{" C-9 ", " Ouro "}, {"x", " "}, {"", "Prata"}}));
        QCOMPARE(stored.keys(), QStringList{"c-9"});
        // Found through the third candidate, "c-9", because neither "17" nor "C-9" is a key of the
        // normalized map.
        QCOMPARE(ClientRegisterRules::resolveAssignedTable(ana, stored), QStringLiteral("Ouro"));
        QVERIFY(ClientRegisterRules::hasStoredAssignment(ana, stored));
        // Bia gets the default name although nothing is stored for her. Callers that must tell a
        // default from a choice need hasStoredAssignment, which stays false here.
        QCOMPARE(ClientRegisterRules::resolveAssignedTable(d::client("Bia"), stored),
                 QStringLiteral("Padrão"));
        QVERIFY(!ClientRegisterRules::hasStoredAssignment(d::client("Bia"), stored));
        // A later entry under the same key wins.
        QCOMPARE(ClientRegisterRules::normalizeAssignments(d::map({{"ANA", "Ouro"}, {"ana ", "Prata"}}))
                     .value("ana"),
                 QStringLiteral("Prata"));
    }

    // The id wins if there is one. Without it, a key already in the map is reused, so that an
    // update does not create a second entry; with nothing stored the lower-cased code is taken,
    // then the name.
    void assignmentKey_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id") << "17"
                            << "C-9" << QString() << "17";
        QTest::newRow("stored code") << QString() << "C-9"
                                     << "c-9"
                                     << "c-9";
        // The client has a code, but its entry sits under the name, so "ana" is returned and not
        // "c-9".
        QTest::newRow("stored name") << QString() << "C-9"
                                     << "ana"
                                     << "ana";
        QTest::newRow("code when nothing is stored") << QString() << "C-9" << QString() << "c-9";
        QTest::newRow("name without code") << QString() << QString() << QString() << "ana";
    }
    void assignmentKey() {
        QFETCH(QString, id);
        QFETCH(QString, codigo);
        QFETCH(QString, storedKey);
        QFETCH(QString, expected);
        namespace d = client_register_rules_test_detail;
        const auto opt = [](const QString& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v);
        };
        OrderedMap<QString> stored;
        // The table name is a filler: this rule looks at which keys exist. A row with a null
        // storedKey leaves the map empty.
        if (!storedKey.isEmpty()) stored.insert(storedKey, QStringLiteral("Ouro"));
        QCOMPARE(ClientRegisterRules::selectAssignmentKey(d::client("Ana", opt(id), opt(codigo)), stored),
                 expected);
    }

    void blankTableIsPadraoAndDeletionDropsOnlyItsKeys() {
        namespace d = client_register_rules_test_detail;
        const ContactSummary ana = d::client("Ana", QStringLiteral("17"));
        OrderedMap<QString> stored = d::map({{"bia", "Ouro"}});
        // A blank table name is stored as "Padrão" under the id and under the lower-cased name, so
        // either key finds it. The result comes back as a new map and has to be assigned.
        stored = ClientRegisterRules::withAssignment(ana, stored, QStringLiteral("  "));
        QCOMPARE(stored.value("17"), QStringLiteral("Padrão"));
        QCOMPARE(stored.value("ana"), QStringLiteral("Padrão"));
        stored = ClientRegisterRules::withoutClient(ana, stored);
        // Comparing the whole key list shows both things at once: each key written for Ana is
        // gone, and Bia's entry survived.
        QCOMPARE(stored.keys(), QStringList{"bia"});
    }

    // The strongest identifier the row has decides alone: id, else code, else name. Weaker ones
    // are not consulted after a mismatch.
    void ownDetail_data() {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("rowCode");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<bool>("own");
        QTest::newRow("same id") << "17" << QString() << QByteArray("id=17;nome=Outro") << true;
        // The code and the name agree, but id 18 against 17 settles it: the detail belongs to
        // another client.
        QTest::newRow("another id") << "17"
                                    << "C-9" << QByteArray("id=18;codigo=C-9;nome=Ana") << false;
        // The row has no id to compare with the detail's id=3, so the equal code decides.
        QTest::newRow("same code without id") << QString() << "C-9" << QByteArray("id=3;codigo=C-9") << true;
        QTest::newRow("another code") << QString() << "C-9" << QByteArray("codigo=C-8;nome=Ana") << false;
        QTest::newRow("same name ignoring case") << QString() << QString() << QByteArray("nome=ANA") << true;
        QTest::newRow("another name") << QString() << QString() << QByteArray("nome=Bia") << false;
        QTest::newRow("empty") << "17" << QString() << QByteArray() << false;
    }
    void ownDetail() {
        QFETCH(QString, rowId);
        QFETCH(QString, rowCode);
        QFETCH(QByteArray, detail);
        QFETCH(bool, own);
        namespace d = client_register_rules_test_detail;
        const auto opt = [](const QString& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v);
        };
        OrderedMap<QString> map;
        // Splitting an empty detail yields one empty piece, which has to be skipped because it has
        // no second part to index. Every non-empty piece must contain an equals sign for the same
        // reason.
        for (const QByteArray& pair : detail.split(';'))
            if (!pair.isEmpty())
                map.insert(QString::fromUtf8(pair.split('=')[0]), QString::fromUtf8(pair.split('=')[1]));
        QCOMPARE(ClientRegisterRules::detailIsOwn(d::client("Ana", opt(rowId), opt(rowCode)), map), own);
    }

    void fullRegister() {
        namespace d = client_register_rules_test_detail;
        QVERIFY(
            !ClientRegisterRules::isFullRegister(d::map({{"id", "17"}, {"nome", "Ana"}, {"codigo", "C-9"}})));
        OrderedMap<QString> full = d::map({{"id", "17"}, {"nome", "Ana"}});
        // The added values are null strings, so a register counts as full when the keys are
        // present, even if the fields are blank.
        for (const QString& key : ClientRegisterRules::unseenFormKeys()) full.insert(key, QString());
        QVERIFY(ClientRegisterRules::isFullRegister(full));
    }

    // Blanks around the digits are accepted, but a fraction is not cut down: "7.9" gives no id
    // instead of 7.
    void pagamentoIds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");  // 0: none
        QTest::newRow("digits") << " 12 " << qint64(12);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("negative") << "-3" << qint64(0);
        QTest::newRow("real") << "7.9" << qint64(0);
        QTest::newRow("text") << "abc" << qint64(0);
        QTest::newRow("blank") << "  " << qint64(0);
    }
    void pagamentoIds() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(ClientRegisterRules::parsePagamentoId(text).value_or(0), expected);
    }

    void pagamentoOptions() {
        namespace d = client_register_rules_test_detail;
        const JsonObject named = d::option(R"({"nome":"Ana"})");
        const JsonObject numbered = d::option(R"({"id":5})");
        // The id is text here and a number in the option above, and both must print as "#" plus
        // the id. Both name fields are filled so that the label shows nome_completo taking
        // precedence over nome.
        const JsonObject full = d::option(
            R"({"id":"9","nome_completo":"Bruno Lima","nome":"B","cpf_cnpj":"123","telefone":"1199","chaves_pix":"b@x.com","bancos":"Itaú"})");
        QCOMPARE(ClientRegisterRules::pagamentoOptionLabel(named), QStringLiteral("Ana"));
        QVERIFY(!ClientRegisterRules::pagamentoOptionId(named));
        QCOMPARE(ClientRegisterRules::pagamentoOptionLabel(numbered), QStringLiteral("#5"));
        QCOMPARE(ClientRegisterRules::pagamentoOptionLabel(d::option("{}")), QStringLiteral("Sem nome"));
        QCOMPARE(ClientRegisterRules::pagamentoOptionLabel(full), QStringLiteral("#9 - Bruno Lima"));
        // Parts appear in a fixed order with a bullet between them. An option with none of these
        // fields gives an empty subtitle, without stray separators.
        QCOMPARE(ClientRegisterRules::pagamentoOptionSubtitle(full),
                 QStringLiteral("Doc: 123 • Tel: 1199 • PIX: b@x.com • Banco: Itaú"));
        QCOMPARE(ClientRegisterRules::pagamentoOptionSubtitle(named), QString());
        const QList<JsonObject> all{named, numbered, full};
        // A query of blanks keeps all three options. "ITAÚ" then finds the bank despite the
        // accented capital, and "5" finds the option that has nothing but an id.
        QCOMPARE(ClientRegisterRules::filterPagamentoOptions(all, QStringLiteral("  ")).size(), 3);
        QCOMPARE(ClientRegisterRules::filterPagamentoOptions(all, QStringLiteral("ITAÚ")).size(), 1);
        QCOMPARE(ClientRegisterRules::filterPagamentoOptions(all, QStringLiteral("5")).size(), 1);
        QCOMPARE(ClientRegisterRules::pagamentoCountLine(3, 40, 120),
                 QStringLiteral("Exibindo 3 de 40 (total cadastros: 120)"));
    }

    void deletionCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "C-9" << true;
        QTest::newRow("other case and blanks") << "  c-9 " << true;
        QTest::newRow("wrong") << "C-8" << false;
        QTest::newRow("blank") << "" << false;
    }
    void deletionCode() {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        namespace d = client_register_rules_test_detail;
        // The expected code is trimmed but keeps its case, because it is shown as "C-9"; ignoring
        // case and outer blanks is left to deletionCodeMatches.
        const QString expected =
            ClientsScreenController::expectedDeletionCode(d::client("Ana", {}, QStringLiteral(" C-9 ")));
        QCOMPARE(expected, QStringLiteral("C-9"));
        QCOMPARE(ClientsScreenController::deletionCodeMatches(typed, expected), matches);
        // Without a code, the name is typed.
        QCOMPARE(ClientsScreenController::expectedDeletionCode(d::client(" Ana Paula ")),
                 QStringLiteral("Ana Paula"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output must be included after it
// in this same unit; without it the meta-object code would be missing at link time.
VK_TEST_CLASS(ClientRegisterRulesTest)
#include "test_client_register_rules.moc"
