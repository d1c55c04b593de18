/*
 * Checks the fiscal form readers and controllers on two levels. Conversions between JSON, typed
 * text and request bodies are called directly and compared with exact values. Load and save flows
 * run a real controller over a FiscalNfeDataSource pointed at a fake HTTP server, after signing in
 * and scripting the answer to the write confirmation. Since those flows are asynchronous, a test
 * starts an action, waits on the controller's state or on a signal spy, then compares the state,
 * the signal text and the requests the server recorded.
 */
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/controller/fiscal_emitente_controller.h"
#include "presentation/features/fiscal/controller/fiscal_materiais_controller.h"
#include "presentation/features/fiscal/controller/fiscal_naturezas_controller.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;

namespace fiscal_controllers_test_detail {

// Lets JSON be written with single quotes in a C++ literal: {'v':3} becomes {"v":3}. Each single
// quote is replaced, so a text given here can't hold an apostrophe as data.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

JsonObject obj(const char* text) {
    return JsonObject::parse(js(text));
}

}  // namespace fiscal_controllers_test_detail

namespace fct = fiscal_controllers_test_detail;

// Qt Test runs a slot once per row of the slot with the same name plus _data. The names and types
// in QFETCH must match the addColumn calls, or the run stops at the fetch.
class FiscalControllersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The one reading of typed rates, shared by the issuer and the profile forms.
    void ratesAreReadAsThePlainDecimal_data() {
        // An invalid QVariant in the expected column means that the text must give no value, which
        // keeps "no rate" apart from a rate of 0.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("comma") << "12,5" << QVariant(12.5);
        QTest::newRow("point") << "7.6" << QVariant(7.6);
        QTest::newRow("blanks around") << "  18 " << QVariant(18.0);
        QTest::newRow("negative") << "-3" << QVariant(-3.0);
        QTest::newRow("blank") << "   " << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        // With both marks present, the point groups thousands and the comma is the decimal mark,
        // so 1.234,5 gives 1234.5. The reverse order is refused rather than guessed, while a lone
        // point, as in 7.6, is a decimal mark.
        QTest::newRow("thousands point") << "1.234,5" << QVariant(1234.5);
        QTest::newRow("comma before a point") << "1,234.5" << QVariant();
        QTest::newRow("letters") << "abc" << QVariant();
        QTest::newRow("number and letters") << "12a" << QVariant();
        QTest::newRow("inner blank") << "1 2" << QVariant();
        QTest::newRow("nan") << "nan" << QVariant();
        QTest::newRow("infinity") << "inf" << QVariant();
    }
    void ratesAreReadAsThePlainDecimal() {
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        const std::optional<double> got = fiscal::lerDecimal(typed);
        // Presence is compared first. A failed QCOMPARE returns from the slot, so the value is
        // compared only once both sides agree that there is one.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) QCOMPARE(*got, expected.toDouble());
    }

    void codesAreReadFromIntegersOrDigitStrings_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << fct::js("{'v':3}") << QVariant(qint64(3));
        QTest::newRow("digit string") << fct::js("{'v':'12'}") << QVariant(qint64(12));
        QTest::newRow("digits with blanks") << fct::js("{'v':' 12 '}") << QVariant(qint64(12));
        // A fractional number is refused, not cut down to 3: a code that was changed on the way in
        // would point at something else.
        QTest::newRow("real") << fct::js("{'v':3.5}") << QVariant();
        QTest::newRow("letters") << fct::js("{'v':'abc'}") << QVariant();
        QTest::newRow("null") << fct::js("{'v':null}") << QVariant();
        QTest::newRow("absent") << fct::js("{}") << QVariant();
        QTest::newRow("blank") << fct::js("{'v':'  '}") << QVariant();
    }
    void codesAreReadFromIntegersOrDigitStrings() {
        QFETCH(QByteArray, row);
        QFETCH(QVariant, expected);
        const std::optional<qint64> got = fiscal::lerInteiro(JsonObject::parse(row), "v");
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) QCOMPARE(*got, expected.toLongLong());
    }

    void issuerFormFromAReply() {
        // The reply mixes types on purpose: crt comes as digit text and still gives 3, while the
        // rate comes as a number and gives the text 18, because the form holds rates as typed
        // text. A null cnpj and an absent razao_social both end up as empty strings.
        const FiscalEmitenteForm f = FiscalEmitenteController::formDe(
            fct::obj("{'crt':'3','ambiente_padrao':1,'aliquota_interna_icms':18,'cnpj':null}"));
        QCOMPARE(f.crt, 3);
        QCOMPARE(f.ambiente, 1);
        QCOMPARE(f.aliquotaIcms, QStringLiteral("18"));
        QCOMPARE(f.cnpj, QString());
        QCOMPARE(f.razaoSocial, QString());
        // Neither choice readable: the defaults.
        const FiscalEmitenteForm d =
            FiscalEmitenteController::formDe(fct::obj("{'crt':'x','ambiente_padrao':null}"));
        QCOMPARE(d.crt, 1);
        QCOMPARE(d.ambiente, 2);
    }

    // The body is compared as bytes, so the order of the keys is pinned along with their values.
    // Texts are trimmed (" PR " goes out as PR), unset texts go out as empty strings, and the rate
    // typed as 12,5 goes out as the number 12.5.
    void issuerBodyKeepsTheServersOrder() {
        FiscalEmitenteForm f;
        f.cnpj = QStringLiteral(" 12ABC345000199 ");
        f.razaoSocial = QStringLiteral("Sucata Boa Ltda");
        f.crt = 3;
        f.ambiente = 1;
        f.aliquotaIcms = QStringLiteral("12,5");
        f.uf = QStringLiteral(" PR ");
        QCOMPARE(
            FiscalEmitenteController::corpo(f).toBytes(),
            fct::js("{'cnpj':'12ABC345000199','razao_social':'Sucata Boa Ltda','nome_fantasia':'','ie':'',"
                    "'im':'','crt':3,'logradouro':'','numero':'','bairro':'','municipio':'','uf':'PR',"
                    "'cep':'','codigo_municipio':'','email':'','aliquota_interna_icms':12.5,"
                    "'ambiente_padrao':1,'serie_padrao':1}"));
        // A rate that can't be read goes out as null, neither as the typed text nor as 0, and the
        // key stays in the body.
        f.aliquotaIcms = QStringLiteral("doze");
        QVERIFY(FiscalEmitenteController::corpo(f).toBytes().contains(R"("aliquota_interna_icms":null)"));
    }

    void issuerLoadsAndSavesAfterTheTypedCode() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // Scripts a yes to the write confirmation, so that salvar can go on to the PUT. It must be
        // in place before the save, and its asked counter shows how often the confirmation was
        // requested.
        vk::test::ScopedConfirmation confirm(true);
        fx.server.onJson("GET", "/api/fiscal/emitente", 200, R"({"emitente":{"cnpj":"1","crt":2}})");
        fx.server.onJson("PUT", "/api/fiscal/emitente", 200, R"({"emitente":{"cnpj":"1"}})");
        FiscalEmitenteController c(fiscal);
        // The spy is connected before anything is started, so no emission can be missed.
        QSignalSpy saved(&c, &FiscalEmitenteController::salvo);
        c.carregar();
        QVERIFY(vk::test::waitFor([&] { return !c.state().carregando; }));
        QCOMPARE(c.state().carregado.cnpj, QStringLiteral("1"));
        QCOMPARE(c.state().carregado.crt, 2);
        QCOMPARE(c.state().cargas, 1);
        c.salvar(c.state().carregado);
        QVERIFY(vk::test::waitFor([&] { return saved.count() == 1; }));
        QCOMPARE(saved.first().first().toString(), QStringLiteral("Emitente fiscal salvo."));
        // One save asks for exactly one confirmation, and loading asks for none.
        QCOMPARE(confirm.context->asked, 1);
        QVERIFY(!c.state().mensagem);
        QVERIFY(!c.state().salvando);
    }

    // An issuer that could not be read opens no blank form to save: the failure is shown and no
    // save is sent, so its blanks never go over the stored issuer. (A 503 is the schema-pending
    // answer, in issuerMessages.) With the server answering, the save goes as before.
    void unreadIssuerSavesNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("time-out") << vk::test::kTimeOut;
        QTest::newRow("control: read") << 200;
    }
    void unreadIssuerSavesNothing() {
        QFETCH(int, status);
        vk::test::FakeClock clock;
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        vk::test::ScopedConfirmation confirm(true);
        // The row picks the answer to the GET: a readable issuer for 200, otherwise the failure
        // that failingAnswer builds for that status. The PUT below would succeed in each row, so a
        // missing save is the controller's own decision.
        fx.server.on("GET", "/api/fiscal/emitente", [status](const vk::test::RecordedRequest&) {
            return status == 200 ? vk::test::FakeResponse::json(200, R"({"emitente":{"cnpj":"9"}})")
                                 : vk::test::failingAnswer(status);
        });
        fx.server.onJson("PUT", "/api/fiscal/emitente", 200, R"({"emitente":{"cnpj":"9"}})");
        FiscalEmitenteController c(fiscal);
        QSignalSpy saved(&c, &FiscalEmitenteController::salvo);
        c.carregar();
        // The wait is given the fake clock, the end condition, the count of GETs seen so far and
        // the status, so that the time-out row can run its course on the fake clock.
        QVERIFY(vk::test::finishAfterTimeOuts(
            clock, [&] { return !c.state().carregando; },
            [&] { return int(fx.server.requestsTo("GET", "/api/fiscal/emitente").size()); }, status));
        // After a failed read, carregado is still the default form. Sending it would store blanks,
        // so salvar itself has to refuse, even though the caller passes a form as usual.
        c.salvar(c.state().carregado);
        // The control row proves that this same setup does send a save once the issuer was read.
        // Without it, the zero PUTs expected below could also come from a broken setup.
        if (status == 200) {
            QVERIFY(vk::test::waitFor([&] { return saved.count() == 1; }));
            return;
        }
        const QString unread =
            QStringLiteral("Não foi possível consultar o emitente fiscal. Tente novamente.");
        QCOMPARE(c.state().falhaLeitura.value_or(QString()), unread);
        QCOMPARE(c.state().mensagem.value_or(QString()), unread);
        QCOMPARE(c.state().carregado, FiscalEmitenteForm{});
        // Nothing is waited for after salvar in the failing rows: the refusal is complete when the
        // call returns, with salvando already false.
        QVERIFY(!c.state().salvando);
        QCOMPARE(saved.count(), 0);
        QVERIFY(fx.server.requestsTo("PUT", "/api/fiscal/emitente").isEmpty());
    }

    void issuerMessages_data() {
        QTest::addColumn<int>("getStatus");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<QString>("afterLoad");
        QTest::addColumn<QString>("afterSave");
        QTest::addColumn<int>("puts");
        // A 503 on load is treated differently from the 500 in unreadIssuerSavesNothing: it has
        // its own message, and a save made afterwards is still sent, hence one PUT.
        QTest::newRow("schema pending")
            << 503 << true << 503 << FiscalEmitenteController::textoSchemaPendente()
            << FiscalEmitenteController::textoFalha() << 1;
        // A declined confirmation shows the same text as a server refusal. The PUT count tells
        // them apart: 0 here, 1 when the server answered 422.
        QTest::newRow("declined code")
            << 200 << false << 200 << QString() << FiscalEmitenteController::textoFalha() << 0;
        QTest::newRow("server refused")
            << 200 << true << 422 << QString() << FiscalEmitenteController::textoFalha() << 1;
    }
    void issuerMessages() {
        QFETCH(int, getStatus);
        QFETCH(bool, confirm);
        QFETCH(int, putStatus);
        QFETCH(QString, afterLoad);
        QFETCH(QString, afterSave);
        QFETCH(int, puts);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        vk::test::ScopedConfirmation scripted(confirm);
        fx.server.onJson("GET", "/api/fiscal/emitente", getStatus, R"({"emitente":{"cnpj":"9"}})");
        fx.server.onJson("PUT", "/api/fiscal/emitente", putStatus, R"({"emitente":{"cnpj":"9"}})");
        FiscalEmitenteController c(fiscal);
        QSignalSpy saved(&c, &FiscalEmitenteController::salvo);
        c.carregar();
        QVERIFY(vk::test::waitFor([&] { return !c.state().carregando; }));
        // An absent message is read as an empty string, so the rows can write "no message" as
        // QString().
        QCOMPARE(c.state().mensagem.value_or(QString()), afterLoad);
        c.salvar(FiscalEmitenteForm{});
        QVERIFY(vk::test::waitFor([&] { return !c.state().salvando; }));
        QCOMPARE(c.state().mensagem.value_or(QString()), afterSave);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(fx.server.requestsTo("PUT", "/api/fiscal/emitente").size(), puts);
    }

    void profileSubtitle_data() {
        QTest::addColumn<QByteArray>("perfil");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << fct::js("{'cfop':'5102','csosn':'102','cst_ibs_cbs':'000','ativo':true}")
                             << "CFOP 5102 · CSOSN 102 · CST IBS 000";
        QTest::newRow("missing") << fct::js("{'cfop':'5102'}") << "CFOP 5102 · CSOSN — · CST IBS —";
        // The cfop is a JSON number here and text in the first row, and both give 5102. A null
        // csosn shows the same dash as a missing one.
        QTest::newRow("inactive") << fct::js("{'cfop':5102,'csosn':null,'ativo':false}")
                                  << "CFOP 5102 · CSOSN — · CST IBS — (inativo)";
        // Only a JSON false marks a profile as inactive. The text 'false' isn't a boolean, so no
        // (inativo) is added.
        QTest::newRow("ativo as text") << fct::js("{'ativo':'false'}") << "CFOP — · CSOSN — · CST IBS —";
    }
    void profileSubtitle() {
        QFETCH(QByteArray, perfil);
        QFETCH(QString, expected);
        QCOMPARE(FiscalNaturezasController::subtitulo(JsonObject::parse(perfil)), expected);
    }

    void profileFormReadsAndSends() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        // No row given means a new profile: the fields start empty and there is no id, so a save
        // creates one with POST instead of updating with PUT.
        NaturezaFormController fresh(fiscal, std::nullopt);
        QCOMPARE(fresh.titulo(), QStringLiteral("Nova natureza"));
        QCOMPARE(fresh.textoInicial(0), QString());
        QVERIFY(!fresh.idParaSalvar());

        NaturezaFormController edited(fiscal, fct::obj("{'id':'15','nome':'Venda SN','p_icms':18}"));
        QCOMPARE(edited.titulo(), QStringLiteral("Editar natureza"));
        QCOMPARE(edited.textoInicial(0), QStringLiteral("Venda SN"));
        // Fields are addressed by position, and 5 is p_icms. A numeric rate from the row is shown
        // as the text 18.
        QCOMPARE(edited.textoInicial(5), QStringLiteral("18"));
        QCOMPARE(edited.idParaSalvar(), std::optional<qint64>(15));
        NaturezaFormController noId(fiscal, fct::obj("{'id':'abc','nome':'X'}"));
        QVERIFY(!noId.idParaSalvar());

        // The 15 texts follow the order of the body's keys: 0 is nome, 2 cfop, 5 p_icms, 7 p_pis,
        // 12 p_ibs_uf and 14 p_cbs. A field put in the middle would shift each index after it. An
        // empty text field goes out as "", but an empty or unreadable rate goes out as null, as
        // p_pis and p_cbs show. The last key, ativo, has no text of its own.
        QStringList texts(15);
        texts[0] = QStringLiteral(" Venda SN ");
        texts[2] = QStringLiteral("");
        texts[5] = QStringLiteral("12,5");
        texts[7] = QStringLiteral("");
        texts[14] = QStringLiteral("abc");
        texts[12] = QStringLiteral(" 0.1 ");
        QCOMPARE(NaturezaFormController::corpo(texts).toBytes(),
                 fct::js("{'nome':'Venda SN','descricao':'','cfop':'','csosn':'','cst_icms':'','p_icms':12.5,"
                         "'cst_pis':'','p_pis':null,'cst_cofins':'','p_cofins':null,'cst_ibs_cbs':'',"
                         "'c_class_trib':'','p_ibs_uf':0.1,'p_ibs_mun':null,'p_cbs':null,'ativo':true}"));
    }

    void profileSaveCreatesUpdatesAndFails() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        vk::test::ScopedConfirmation confirm(true);
        fx.server.onJson("POST", "/api/fiscal/naturezas", 201, R"({"item":{"id":8,"nome":"Venda"}})");
        fx.server.onJson("PUT", "/api/fiscal/naturezas/15", 200, R"({"item":{"id":15}})");

        NaturezaFormController fresh(fiscal, std::nullopt);
        QSignalSpy created(&fresh, &NaturezaFormController::salvo);
        QStringList texts(15);
        texts[0] = QStringLiteral("   ");
        QVERIFY(!fresh.salvar(texts));  // a blank name sends nothing
        texts[0] = QStringLiteral("Venda");
        QVERIFY(fresh.salvar(texts));
        // The busy flag is set before salvar returns, which is what lets the second call be
        // refused without waiting for the server.
        QVERIFY(fresh.state().salvando);
        QVERIFY(!fresh.salvar(texts));  // one save at a time
        QVERIFY(vk::test::waitFor([&] { return created.count() == 1; }));
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/naturezas").size(), 1);

        // The row is loaded with ativo false, yet the body checked below ends with ativo true: the
        // stored flag isn't carried into the save.
        NaturezaFormController edited(fiscal, fct::obj("{'id':15,'nome':'Velho','ativo':false}"));
        QSignalSpy updated(&edited, &NaturezaFormController::salvo);
        QVERIFY(edited.salvar(texts));
        QVERIFY(vk::test::waitFor([&] { return updated.count() == 1; }));
        QVERIFY(fx.server.requestsTo("PUT", "/api/fiscal/naturezas/15")
                    .first()
                    .body.endsWith(R"("ativo":true})"));

        // The same route now answers 500. Using the same controller again also shows that a
        // finished save leaves it ready for another.
        fx.server.onJson("PUT", "/api/fiscal/naturezas/15", 500, R"({"message":"x"})");
        QVERIFY(edited.salvar(texts));
        QVERIFY(vk::test::waitFor([&] { return !edited.state().salvando; }));
        QCOMPARE(edited.state().erro,
                 std::optional<QString>(QStringLiteral("Falha ao salvar perfil fiscal.")));
        // The count is still the 1 from the first save, so the failed one did not emit salvo.
        QCOMPARE(updated.count(), 1);
    }

    void materialRowsChipsAndFilter_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("inPendentes");
        QTest::addColumn<bool>("inConfigurados");
        QTest::newRow("configured") << fct::js("{'configurado':true,'pendente':false}") << "Configurado"
                                    << false << true;
        QTest::newRow("pending") << fct::js("{'configurado':false,'pendente':true}") << "Pendente" << true
                                 << false;
        QTest::newRow("pending missing") << fct::js("{'configurado':false}") << "Pendente" << false << false;
        // Flags count only as JSON booleans, so the text 'true' leaves both unset and the row
        // behaves like the one before.
        QTest::newRow("flags as text")
            << fct::js("{'configurado':'true','pendente':'true'}") << "Pendente" << false << false;
    }
    void materialRowsChipsAndFilter() {
        QFETCH(QByteArray, row);
        QFETCH(QString, chip);
        QFETCH(bool, inPendentes);
        QFETCH(bool, inConfigurados);
        const FiscalMaterialLinha l = FiscalMateriaisController::linha(JsonObject::parse(row));
        QCOMPARE(FiscalMateriaisController::textoChip(l), chip);
        QVERIFY(FiscalMateriaisController::passaFiltro(l, FiscalMateriaisFiltro::todos));
        QCOMPARE(FiscalMateriaisController::passaFiltro(l, FiscalMateriaisFiltro::pendente), inPendentes);
        QCOMPARE(FiscalMateriaisController::passaFiltro(l, FiscalMateriaisFiltro::ok), inConfigurados);
    }

    void materialRowTextsAndProfileChoice() {
        const FiscalMaterialLinha l = FiscalMateriaisController::linha(fct::obj(
            "{'material_id':'31','codigo':'CU1','descricao':'Cobre','ncm':null,'natureza_id':'12'}"));
        // The title comes from descricao; further down, a row with just a codigo uses that as its
        // title. In the subtitle a null ncm becomes a dash, and ids sent as digit text are read as
        // numbers.
        QCOMPARE(l.titulo, QStringLiteral("Cobre"));
        QCOMPARE(l.subtitulo, QStringLiteral("Cod CU1 · NCM — · perfil 12"));
        QCOMPARE(FiscalMateriaisController::materialId(l), std::optional<qint64>(31));
        QCOMPARE(FiscalMateriaisController::naturezaInicial(l), std::optional<qint64>(12));

        // Only an explicit ativo false removes a profile: 13 is dropped, while 14, which has no
        // flag, stays in the list.
        const QList<FiscalPerfilOpcao> ativos = FiscalMateriaisController::perfisAtivos(
            {fct::obj("{'id':12,'nome':'Venda SN','ativo':true}"),
             fct::obj("{'id':13,'nome':'Velho','ativo':false}"), fct::obj("{'id':'14','nome':'Sem flag'}")});
        QCOMPARE(ativos, (QList<FiscalPerfilOpcao>{{12, QStringLiteral("Venda SN")},
                                                   {14, QStringLiteral("Sem flag")}}));
        // The first entry has no id and stands for no profile. The linked profile 12 is already
        // among those offered, so no extra entry is added for it.
        QCOMPARE(FiscalMateriaisController::opcoesPerfil(l, ativos),
                 (QList<FiscalPerfilOpcao>{{std::nullopt, QStringLiteral("(nenhum)")},
                                           {12, QStringLiteral("Venda SN")},
                                           {14, QStringLiteral("Sem flag")}}));
        // A linked profile that is not offered gets its own entry, so its id goes back unchanged.
        const FiscalMaterialLinha gone = FiscalMateriaisController::linha(fct::obj("{'natureza_id':99}"));
        QCOMPARE(FiscalMateriaisController::opcoesPerfil(gone, ativos).last(),
                 (FiscalPerfilOpcao{99, QStringLiteral("Perfil 99")}));
        QCOMPARE(FiscalMateriaisController::tituloEdicao(
                     FiscalMateriaisController::linha(fct::obj("{'codigo':'AL'}"))),
                 QStringLiteral("AL"));

        // The values are ncm, cfop_saida, csosn, unidade_fiscal and naturezaId, in that order, as
        // the body below shows. Codes are trimmed, and no profile goes out as null, which is
        // different from leaving the key out.
        FiscalMaterialEdicao e{QStringLiteral(" 74040000 "), QStringLiteral(""), QStringLiteral(" 102"),
                               QStringLiteral("KG"), std::nullopt};
        QCOMPARE(
            FiscalMateriaisController::corpo(l, e).toBytes(),
            fct::js(
                "{'ncm':'74040000','cfop_saida':'','csosn':'102','unidade_fiscal':'KG','natureza_id':null,"
                "'origem':0}"));
        e.naturezaId = 12;
        // The origem comes from the loaded row, not from the edit, and goes back in the type it
        // arrived in: the text "2" stays quoted. The row used before has none, so its body carries
        // the number 0.
        const FiscalMaterialLinha withOrigem = FiscalMateriaisController::linha(fct::obj("{'origem':'2'}"));
        QVERIFY(FiscalMateriaisController::corpo(withOrigem, e)
                    .toBytes()
                    .endsWith(R"("natureza_id":12,"origem":"2"})"));

        // The result is the reason to refuse the save, so an empty optional means that the save
        // may go ahead.
        QCOMPARE(
            FiscalMateriaisController::refusaSalvar(
                FiscalMateriaisController::linha(fct::obj("{'material_id':'x'}"))),
            std::optional<QString>(QStringLiteral("Material sem identificador: não é possível salvar.")));
        QVERIFY(!FiscalMateriaisController::refusaSalvar(l));
    }

    void materialSaveReloadsUnderTheFilter() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        vk::test::ScopedConfirmation confirm(true);
        // Plays the server's stored state: the PUT handler sets it and the GET handler reads it,
        // so a reload shows Cobre as configured only after a save got through.
        bool configured = false;
        fx.server.on("GET", "/api/fiscal/materiais", [&](const auto&) {
            const QByteArray cobre =
                configured ? R"({"material_id":1,"descricao":"Cobre","configurado":true,"pendente":false})"
                           : R"({"material_id":1,"descricao":"Cobre","configurado":false,"pendente":true})";
            return vk::test::FakeResponse::json(
                200, "{\"items\":[" + cobre + R"(,{"material_id":2,"descricao":"Ferro","pendente":true}]})");
        });
        fx.server.onJson("GET", "/api/fiscal/naturezas", 200, R"({"items":[{"id":12,"nome":"Venda SN"}]})");
        fx.server.on("PUT", "/api/fiscal/materiais/1/config", [&](const auto&) {
            configured = true;
            return vk::test::FakeResponse::json(200, R"({"config":{"ncm":"74040000"}})");
        });
        FiscalMateriaisController c(fiscal);
        QSignalSpy saved(&c, &FiscalMateriaisController::salvo);
        QSignalSpy failed(&c, &FiscalMateriaisController::falhou);
        c.carregar();
        QVERIFY(vk::test::waitFor([&] { return !c.state().carregando; }));
        QCOMPARE(c.state().perfis.size(), 1);
        // Rows first, then the profiles.
        QCOMPARE(fx.server.requests[0].path, QStringLiteral("/api/fiscal/materiais"));
        QCOMPARE(fx.server.requests[1].path, QStringLiteral("/api/fiscal/naturezas"));
        c.setFiltro(FiscalMateriaisFiltro::pendente);
        // This is a copy, not a reference, because the reload after the save replaces the list
        // while the later saves still need this row.
        const FiscalMaterialLinha cobre = c.state().materiais.first();
        c.salvar(cobre, FiscalMaterialEdicao{QStringLiteral("74040000"), {}, {}, {}, 12});
        // Waiting for salvo alone isn't enough: the reload has to finish too, or the checks below
        // could read the old rows.
        QVERIFY(vk::test::waitFor([&] { return saved.count() == 1 && !c.state().carregando; }));
        QCOMPARE(saved.first().first().toString(), QStringLiteral("Config fiscal do material salva."));
        QCOMPARE(c.state().filtro, FiscalMateriaisFiltro::pendente);
        QVERIFY(c.state().materiais.first().configurado);
        // The filter survives the reload but doesn't shorten materiais. Cobre is still the first
        // row there, now configured, and it's passaFiltro that keeps it out of the pending view.
        QVERIFY(!FiscalMateriaisController::passaFiltro(c.state().materiais.first(), c.state().filtro));
        // One GET from carregar and one from the reload after the successful save. The same 2 is
        // expected again after the failed saves.
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/materiais").size(), 2);

        // A server refusal, then a declined code: said, and the list not reloaded.
        fx.server.onJson("PUT", "/api/fiscal/materiais/1/config", 500, R"({"message":"x"})");
        c.salvar(cobre, FiscalMaterialEdicao{});
        QVERIFY(vk::test::waitFor([&] { return failed.count() == 1; }));
        QCOMPARE(failed.last().first().toString(),
                 QStringLiteral("Falha ao salvar a configuração fiscal do material."));
        // The gate is reset before a no is scripted, as the earlier yes of this test is still in
        // scope and has already been used for two saves.
        WriteConfirmationGate::resetForTests();
        vk::test::ScopedConfirmation declined(false);
        // Taken after the successful and the refused PUT, so the declined save can be shown to add
        // no request.
        const int puts = int(fx.server.requestsTo("PUT", "/api/fiscal/materiais/1/config").size());
        c.salvar(cobre, FiscalMaterialEdicao{});
        QVERIFY(vk::test::waitFor([&] { return failed.count() == 2; }));
        QCOMPARE(failed.last().first().toString(), QStringLiteral("Gravação cancelada pelo usuário."));
        QCOMPARE(fx.server.requestsTo("PUT", "/api/fiscal/materiais/1/config").size(), puts);
        QCOMPARE(fx.server.requestsTo("GET", "/api/fiscal/materiais").size(), 2);

        // A row without a usable id is never sent.
        c.salvar(FiscalMateriaisController::linha(fct::obj("{'descricao':'Sem id'}")),
                 FiscalMaterialEdicao{});
        // No wait is needed, because falhou is emitted before salvar returns. Had nothing been
        // emitted, the last text would still be the cancellation from the step before.
        QCOMPARE(failed.last().first().toString(),
                 QStringLiteral("Material sem identificador: não é possível salvar."));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc must be included after the class;
// without it the class's meta-object code would be missing at link time.
VK_TEST_CLASS(FiscalControllersTest)
#include "test_fiscal_controllers.moc"
