/*
 * Feeds DialogoEmpresaRepController with employer records built from variant maps, as if a load
 * had just finished, and checks what the form then holds. Each test builds its own controller, so
 * no state passes between them. The server's company and an optional clock record go in together
 * through carregamentoConcluido; the merged fields are read back from state(), judged by validar()
 * and, in the first test, turned into a record by montarRegistro().
 */
#include "core/json/json_object.h"
#include "presentation/features/employees/controller/ponto_empresa_rep_controller.h"
#include "support/test_registry.h"

#include <QTest>
#include <QVariantMap>

using namespace vk;

namespace ponto_empresa_rep_test_detail {

// The id doubles as the name, so one short string identifies a device in a test.
PontoDispositivoConfig device(const QString& id, bool padrao) {
    PontoDispositivoConfig d;
    d.id = id;
    d.nome = id;
    d.padrao = padrao;
    return d;
}

// The server's company as its answer holds it, read as the data source reads it.
PontoEmpresaRep servidor(const QVariantMap& m) {
    return PontoEmpresaRep::daEmpresaServidor(JsonObject::fromVariantMap(m));
}

// The clock's employer record as its answer holds it.
PontoEmpresaRep relogio(const QVariantMap& m) {
    return PontoEmpresaRep::fromJson(JsonObject::fromVariantMap(m));
}

}  // namespace ponto_empresa_rep_test_detail

namespace pert_d = ponto_empresa_rep_test_detail;

class PontoEmpresaRepControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The server's company fills the form, the clock's record replaces it, digits only.
    void clockRecordOverridesTheServer() {
        // The default device is second in the list, so the next check tells choosing by padrao
        // apart from taking the first entry.
        DialogoEmpresaRepController c({pert_d::device("a", false), pert_d::device("b", true)});
        QCOMPARE(*c.state().dispositivoId, QStringLiteral("b"));
        // There is no razao_social here, so the name has to come from nome_fantasia. The street
        // has spaces around it and the number is an integer, yet the address must come out trimmed
        // and joined as "Rua A, 12, Campinas, SP".
        const PontoEmpresaRep servidor = pert_d::servidor({{"nome_fantasia", "Sucata Boa"},
                                                           {"logradouro", " Rua A "},
                                                           {"numero", 12},
                                                           {"cidade", "Campinas"},
                                                           {"estado", "SP"},
                                                           {"cnpj", "12.345.678/0001-90"}});
        c.carregamentoConcluido(servidor, std::nullopt);
        QCOMPARE(c.state().razaoSocial, QStringLiteral("Sucata Boa"));
        QCOMPARE(c.state().local, QStringLiteral("Rua A, 12, Campinas, SP"));
        QCOMPARE(c.state().documento, QStringLiteral("12345678000190"));
        QVERIFY(c.validar().valido());
        QVERIFY(!c.state().carregando);

        // carregando was just seen to be false, so finding it true after this call shows that the
        // switch itself starts a new load.
        c.trocarDispositivo(QStringLiteral("a"));
        QVERIFY(c.state().carregando);
        // The same server company goes in again, so any changed text can only have come from the
        // clock's record.
        c.carregamentoConcluido(servidor, pert_d::relogio({{"social_reason", "Sucata Boa Ltda"},
                                                           {"place", "Rua B, 1"},
                                                           {"doc_type", "CEI"},
                                                           {"doc_number", "123.456.789-01"},
                                                           {"extra_type", "cei"},
                                                           {"extra_number", " 998 "}}));
        QCOMPARE(c.state().razaoSocial, QStringLiteral("Sucata Boa Ltda"));
        QCOMPARE(c.state().tipoDocumento, QStringLiteral("cnpj"));  // "CEI" is not a document type
        QCOMPARE(c.state().documento, QStringLiteral("12345678901"));
        QCOMPARE(c.state().tipoExtra, QStringLiteral("cei"));
        // The clock's number has 11 digits while the type is still cnpj, so it is refused.
        // Changing only the type to cpf makes the same digits valid.
        QCOMPARE(c.validar().documento.value_or(QString()), QStringLiteral("CNPJ invalido"));
        c.setTipoDocumento(QStringLiteral("cpf"));
        QVERIFY(c.validar().valido());
        const PontoEmpresaRep r = c.montarRegistro();
        QCOMPARE(r.tipoDocumento.value_or(QString()), QStringLiteral("cpf"));
        QCOMPARE(r.documento.value_or(QString()), QStringLiteral("12345678901"));
        QCOMPARE(r.numeroExtra.value_or(QString()), QStringLiteral("998"));
    }

    // Qt Test pairs this with formChecks by the _data suffix and runs that test once per row. An
    // empty erro means the document is accepted.
    void formChecks_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("erro");
        QTest::newRow("cnpj ok") << "cnpj"
                                 << "12345678000190"
                                 << "";
        QTest::newRow("cnpj 13 digits") << "cnpj"
                                        << "1234567800019"
                                        << "CNPJ invalido";
        // All 14 digits must survive the change to cpf; cutting them to 11 would hide the error
        // expected here.
        QTest::newRow("cpf with 14 digits typed before") << "cpf"
                                                         << "12345678000190"
                                                         << "CPF invalido";
        QTest::newRow("cpf ok masked") << "cpf"
                                       << "123.456.789-01"
                                       << "";
    }
    void formChecks() {
        QFETCH(QString, tipo);
        QFETCH(QString, documento);
        QFETCH(QString, erro);
        DialogoEmpresaRepController c({pert_d::device("a", false)});
        // The number is set before the type on purpose: the rows also check that a later type
        // change judges digits already typed.
        c.setDocumento(documento);
        c.setTipoDocumento(tipo);
        c.setRazaoSocial(QStringLiteral("X"));
        c.setLocal(QStringLiteral("Y"));
        QCOMPARE(c.validar().documento.value_or(QString()), erro);
    }

    // A clock never given an employer answers blank texts: the server's company stays.
    void blankClockRecordKeepsTheServer() {
        DialogoEmpresaRepController c({pert_d::device("a", false)});
        // The blanks differ: empty text, two spaces and a long run of spaces must all count as no
        // value. With only rua given, the address is "Rua A" with no stray separators.
        c.carregamentoConcluido(
            pert_d::servidor({{"razao_social", "Sucata"}, {"rua", "Rua A"}, {"cnpj", "12345678000190"}}),
            pert_d::relogio({{"social_reason", ""},
                             {"place", "  "},
                             {"doc_type", ""},
                             {"doc_number", ""},
                             {"extra_type", "cei"},
                             {"extra_number", "              "}}));
        QCOMPARE(c.state().razaoSocial, QStringLiteral("Sucata"));
        QCOMPARE(c.state().local, QStringLiteral("Rua A"));
        QCOMPARE(c.state().documento, QStringLiteral("12345678000190"));
        QCOMPARE(c.state().tipoDocumento, QStringLiteral("cnpj"));
        // The extra type is taken from the clock even though its number is blank.
        QCOMPARE(c.state().tipoExtra, QStringLiteral("cei"));
        QCOMPARE(c.state().numeroExtra, QString());
    }

    // Nothing from the server or the clock: the place is empty and the save is refused.
    void emptyPlaceIsRequired() {
        DialogoEmpresaRepController c({pert_d::device("a", false)});
        // Neither record carries any address key, while name and document are filled, so the place
        // is the one field left to fail.
        c.carregamentoConcluido(
            pert_d::servidor({{"razao_social", "Sucata"}, {"cnpj", "12345678000190"}}),
            pert_d::relogio({{"social_reason", "Sucata"}, {"doc_number", "12345678000190"}}));
        QCOMPARE(c.state().local, QString());
        QCOMPARE(c.validar().local.value_or(QString()), QStringLiteral("Obrigatorio"));
        QVERIFY(!c.validar().razaoSocial);
    }
};

// The .moc include has to follow the class, because the code moc generates for a Q_OBJECT class in
// a .cpp file needs its full definition.
VK_TEST_CLASS(PontoEmpresaRepControllerTest)
#include "test_ponto_empresa_rep.moc"
