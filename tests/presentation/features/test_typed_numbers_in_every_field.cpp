/*
 * Holds the number fields of many screens to one reading of typed text. Each field's own parser is
 * wrapped so that it answers either a value or a refusal, whatever it uses itself to signal
 * failure. Every text of the table then goes first through num::readTyped and after that through
 * each wrapped parser, and all must agree. The one permitted difference is a negative number,
 * which some fields refuse.
 */
#include "core/formatting/typed_number.h"
#include "presentation/features/assinaturas/data/sigvel_remoto_estrutura.h"
#include "presentation/features/caixa/utils/caixa_amount.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/controller/coletas_veiculo_controllers.h"
#include "presentation/features/fiscal/data/fiscal_form_readers.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "presentation/features/inventory/utils/production_rules.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "presentation/features/materials/controller/material_form_controller.h"
#include "presentation/features/offline/utils/offline_batch_insert.h"
#include "presentation/features/offline/utils/offline_material_matching.h"
#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_catalogo.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/supplies/controller/nova_despesa_wizard_controller.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"
#include "support/test_registry.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace vk;

namespace {

// One field kind: the reading its screen or controller calls, answering none for a refusal,
// and whether that field takes a negative number at all.
struct FieldKind {
    // Only used in the failure message; it holds accented letters, so it is decoded as UTF-8
    // there.
    const char* name;
    std::function<std::optional<double>(const QString&)> read;
    // False for the skip tare and the collection weight, which must refuse -3 where the other
    // fields read it.
    bool takesNegatives;
};

// Readings that answer 0 for what they cannot read: no text of the table reads to zero, so
// there a zero is the refusal.
std::optional<double> zeroIsRefusal(double value) {
    // This limits the table: a row such as "0" with the value 0 would fail in each field wrapped
    // here, since its correct answer would be taken for a refusal. Small values like 0.001 are not
    // affected.
    return value == 0.0 ? std::nullopt : std::optional<double>(value);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new number field joins the check by getting an entry here.
const std::vector<FieldKind>& fieldKinds() {
    static const std::vector<FieldKind> kinds{
        {"balcão: quantidade e preço", [](const QString& t) { return zeroIsRefusal(parseToDouble(t)); },
         true},
        {"balcão: desconto de peso", [](const QString& t) { return lerValorDescontoPeso(t); }, true},
        {"contagem física",
         [](const QString& t) -> std::optional<double> {
             // NaN is passed as the fallback, so a refusal cannot be confused with a real count,
             // zero included. It has to be detected with isnan because NaN does not equal itself.
             const double v = parseInventoryValue(t, std::numeric_limits<double>::quiet_NaN());
             return std::isnan(v) ? std::nullopt : std::optional<double>(v);
         },
         true},
        {"ações de estoque",
         [](const QString& t) -> std::optional<double> {
             // A refusal arrives here as -1, so a typed "-1" would look refused as well. The table
             // uses -3 as its negative for that to stay out of the way.
             const double v = parseTypedQuantity(t);
             return v == -1.0 ? std::nullopt : std::optional<double>(v);
         },
         true},
        {"balcão offline", [](const QString& t) { return zeroIsRefusal(parseOfflineDecimal(t)); }, true},
        {"balcão offline: lote", [](const QString& t) { return zeroIsRefusal(parseOfflineBatchInput(t)); },
         true},
        {"preço do material",
         [](const QString& t) { return zeroIsRefusal(MaterialFormController::parseNumber(t)); }, true},
        {"produto recuperado: cadastro", [](const QString& t) { return recuperado_catalogo::lerDecimal(t); },
         true},
        {"produto recuperado: item", [](const QString& t) { return recuperado_item::parse(t); }, true},
        {"despesa", [](const QString& t) { return zeroIsRefusal(NovaDespesaWizardController::lerValor(t)); },
         true},
        {"insumo: movimento", [](const QString& t) { return zeroIsRefusal(quantidadeDigitada(t)); }, true},
        {"pagamento no caixa",
         [](const QString& t) { return zeroIsRefusal(CaixaAmount::parse(t).toReais()); }, true},
        {"valor total do termo",
         [](const QString& t) { return SigvelRemotoEstruturaBuilder::lerValorTotal(t, nullptr); }, true},
        {"abastecimento", [](const QString& t) { return ColetasAbastecimentoController::parse(t); }, true},
        {"tara da caçamba", [](const QString& t) { return CacambasController::taraDoTexto(t); }, false},
        {"peso da coleta", [](const QString& t) { return ColetasNovaController::lerPeso(t); }, false},
        {"peso da produção", [](const QString& t) { return production::parseNumber(t); }, true},
        {"carga: quantidade",
         [](const QString& t) { return EntradaSaidaCargaTabController::lerQuantidade(t); }, true},
        {"pesagem veicular",
         [](const QString& t) { return zeroIsRefusal(PesagemVeicularController::numeroDigitado(t)); }, true},
        {"alíquota fiscal", [](const QString& t) { return fiscal::lerDecimal(t); }, true},
    };
    return kinds;
}

// Seventeen significant digits are enough to tell any two different doubles apart, so comparing
// these texts compares the exact values, and a refusal has a text of its own.
QString shown(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("recusado");
}

}  // namespace

class TypedNumbersInEveryFieldTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A text a yard types reads to one value, or is refused, whatever the field: "1.500" is 1500
    // at the desk, in the count and in the stock alike. NaN stands for a refusal everywhere; a
    // negative is refused only by the fields where it weighs nothing.
    void everyFieldReadsTheSameValue_data() {
        const double refused = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // A point followed by three digits groups thousands; in "1.5" below, with one digit after
        // it, the point is the decimal mark.
        QTest::newRow("1.500") << "1.500" << 1500.0;
        QTest::newRow("1.500,5") << "1.500,5" << 1500.5;
        QTest::newRow("1,5") << "1,5" << 1.5;
        QTest::newRow("1.5") << "1.5" << 1.5;
        QTest::newRow("12.345.678,9") << "12.345.678,9" << 12345678.9;
        // A comma stays the decimal mark even with three digits after it: this is a thousandth,
        // not 1.
        QTest::newRow("0,001") << "0,001" << 0.001;
        // Grouping by comma with a decimal point is refused outright, not read as 1234.5 or 1.234.
        QTest::newRow("1,234.5") << "1,234.5" << refused;
        QTest::newRow("' 2 '") << " 2 " << 2.0;
        QTest::newRow("-3") << "-3" << -3.0;
        QTest::newRow("abc") << "abc" << refused;
        QTest::newRow("empty") << "" << refused;
        // std::strtod would take this as 1000, and would accept NaN and inf too, so a parser that
        // hands the text straight to such a conversion fails these rows.
        QTest::newRow("1e3") << "1e3" << refused;
        QTest::newRow("NaN") << "NaN" << refused;
        QTest::newRow("inf") << "inf" << refused;
    }
    void everyFieldReadsTheSameValue() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The marker becomes an absent value before any comparison, as NaN would never compare
        // equal to itself.
        const std::optional<double> core = std::isnan(value) ? std::nullopt : std::optional<double>(value);
        // The shared reader is checked first. If it fails, the test leaves this row without trying
        // the fields, so the report points at the reader itself.
        QCOMPARE(shown(num::readTyped(text)), shown(core));
        for (const FieldKind& kind : fieldKinds()) {
            // The test on core comes first so that a refusal is not dereferenced. For "-3" the
            // skip tare expects a refusal and the stock count expects -3; for "abc" both expect a
            // refusal.
            const std::optional<double> want =
                core && *core < 0 && !kind.takesNegatives ? std::nullopt : core;
            const std::optional<double> got = kind.read(text);
            // QVERIFY2 is used so that the message can name the field. It leaves the function on
            // failure, so only the first field that disagrees is reported for each text.
            QVERIFY2(shown(got) == shown(want),
                     qPrintable(QStringLiteral("%1: %2, esperado %3")
                                    .arg(QString::fromUtf8(kind.name), shown(got), shown(want))));
        }
    }
};

VK_TEST_CLASS(TypedNumbersInEveryFieldTest)
#include "test_typed_numbers_in_every_field.moc"
