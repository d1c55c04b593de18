/*
 * Checks the purchase form in a real window together with the plain functions behind it: matching
 * typed text to materials, reading decimals and building suggestion subtitles. Tests that need
 * widgets call build(), type through helpers that move a fake clock, and then read the form's
 * fields or what its callbacks recorded. Submitting lands in m_submitted and finalizing in
 * m_finalized, both emptied before each test. The fake clock also decides when the suggestion
 * panel closes and whether an Enter counts as a person's or a scanner's, so no test waits out
 * those times for real.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/offline/utils/offline_material_matching.h"
#include "presentation/features/offline/widgets/offline_material_typeahead.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace offline_purchase_form_test {

OfflineMaterialRow row(qint64 id, const QString& code, const QString& name,
                       const QString& unit = QStringLiteral("KG"), double price = 10) {
    OfflineMaterialRow m;
    m.materialId = id;
    m.code = code;
    m.name = name;
    m.unit = unit;
    m.purchasePrice = price;
    return m;
}

// The catalogue as the store lists it: by name.
QList<OfflineMaterialRow> catalogue() {
    // The rows are picked to collide: 4 and 5 share a name, 3 differs from them by an accent, and
    // the code of 6 is contained in the code of 1. Row 4 alone has no unit. Expected ids and list
    // positions in the tests depend on this order, so add new rows with care.
    return {row(1, QStringLiteral("A12"), QStringLiteral("Alumínio perfil")),
            row(2, QStringLiteral("COB"), QStringLiteral("Cobre misto"), QStringLiteral("KG"), 30),
            row(3, QStringLiteral("F1"), QStringLiteral("Férro fundido")),
            row(4, QStringLiteral("F2"), QStringLiteral("Ferro pesado"), QString(), 1.5),
            row(5, QStringLiteral("X9"), QStringLiteral("Ferro pesado")),
            row(6, QStringLiteral("12"), QStringLiteral("Latão"))};
}

// Returns ids as text rather than names, because rows 4 and 5 could not be told apart by name. Row
// order is kept, so comparing with {"4", "5"} checks the order too.
QStringList names(const QList<OfflineMaterialRow>& rows) {
    QStringList out;
    for (const OfflineMaterialRow& r : rows) out << QString::number(r.materialId);
    return out;
}

// One call of onSubmit. lineId is empty for a new line and carries the line's id when the form was
// filled by populateForEdit().
struct Submitted {
    qint64 materialId;
    double quantity;
    double unitPrice;
    std::optional<QString> lineId;
};

}  // namespace offline_purchase_form_test

using namespace offline_purchase_form_test;

class OfflinePurchaseFormTest : public QObject {
    Q_OBJECT
  private:
    // The form is never handed this clock, yet advancing it closes the suggestion panel, so it has
    // to exist before build() and outlive the window.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its parent. It dangles after cleanup() until the next build(), so tests
    // that skip build() must not touch the field helpers.
    OfflinePurchaseForm* m_form = nullptr;
    QList<Submitted> m_submitted;
    int m_finalized = 0;

    void build(bool restricted = false, bool priceEditable = true, bool withFinalize = true) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        // The stretch added below takes the spare height, which keeps the form at the top and
        // leaves room under the material field for the panel.
        auto* layout = new QVBoxLayout(m_window.get());
        OfflinePurchaseForm::Options o;
        o.materials = catalogue();
        o.currencyFormat = [](double v) { return fmt::money(v); };
        o.onSubmit = [this](const OfflineMaterialRow& m, double q, double p,
                            const std::optional<QString>& id) {
            m_submitted.append({m.materialId, q, p, id});
        };
        // The price comes straight from the row, without price tables: choosing COB puts 30,00 in
        // the price field.
        o.resolveUnitPrice = [](const OfflineMaterialRow& m) { return m.purchasePrice; };
        // Left unset on request, because the form treats Enter on a blank form differently when it
        // has nothing to call.
        if (withFinalize) o.onFinalize = [this] { ++m_finalized; };
        o.restrictedMode = restricted;
        o.priceEditable = priceEditable;
        m_form = new OfflinePurchaseForm(o, m_window.get());
        layout->addWidget(m_form);
        layout->addStretch(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_form->materialField()->setFocus();
    }
    QLineEdit* material() const { return m_form->materialField(); }
    QLineEdit* quantity() const { return m_form->quantityField(); }
    // Null in restricted mode, where the form has no price field.
    QLineEdit* price() const { return m_form->unitPriceField(); }
    // Typing and the pause before Enter run on the fake clock, so the scanner guard sees the
    // rhythm of a person. A bare keyClick of Return right after fast typing is what the scanner
    // test uses instead.
    void type(QWidget* w, const QString& text) { test::typeAtPace(w, text, *m_clock); }
    void enter(QWidget* w) { test::enterAfterPause(w, *m_clock); }
    void frame() { QCoreApplication::processEvents(); }
    bool focused(QWidget* w) {
        // Polls instead of comparing once, since focus may move only after the event loop has run.
        return test::waitFor([w] { return QApplication::focusWidget() == w; });
    }

  private Q_SLOTS:
    void init() {
        // The guard is one instance for the whole process, so timing left by an earlier test has
        // to be wiped before this one. It is attached again only once the new clock exists.
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        ScannerEnterGuard::instance().ensureAttached();
        m_submitted.clear();
        m_finalized = 0;
    }
    void cleanup() {
        // The window goes first, so the form and its panel are destroyed while the guard and the
        // clock they work with are still there.
        m_window.reset();
        ScannerEnterGuard::instance().resetForTests();
        m_clock.reset();
    }

    void matching_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // "12" is trimmed, then found inside the code A12 (id 1) and as the code of id 6. Codes
        // and names are both searched, and the result follows the catalogue rather than how good
        // the match is.
        QTest::addRow("code or name, blanks ignored") << QStringLiteral("  12 ") << QStringList{"1", "6"};
        QTest::addRow("substring of name, catalogue order")
            << QStringLiteral("ferro") << QStringList{"4", "5"};
        QTest::addRow("accent not folded") << QStringLiteral("férro") << QStringList{"3"};
        QTest::addRow("upper case") << QStringLiteral("COBRE") << QStringList{"2"};
        QTest::addRow("code substring") << QStringLiteral("x") << QStringList{"5"};
        // Blank text suggests nothing, not the whole catalogue.
        QTest::addRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::addRow("nothing") << QStringLiteral("zinco") << QStringList{};
    }
    void matching() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QCOMPARE(names(filterOfflineMaterials(catalogue(), text)), ids);
    }

    void parseRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("comma") << QStringLiteral("1,5") << 1.5;
        QTest::addRow("dot") << QStringLiteral(" 1.5 ") << 1.5;
        // With a comma present, points before it are thousands separators: "1.234,5" becomes
        // 1234.5. The reverse, "1,234.5", is not read as a number.
        QTest::addRow("thousands separator") << QStringLiteral("1.234,5") << 1234.5;
        QTest::addRow("comma before a point") << QStringLiteral("1,234.5") << 0.0;
        QTest::addRow("garbage") << QStringLiteral("abc") << 0.0;
        QTest::addRow("empty") << QString() << 0.0;
    }
    void parseRule() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // Unreadable text gives 0 and not an error, so a caller cannot tell "abc" from a typed 0
        // by the value alone.
        QCOMPARE(parseOfflineDecimal(text), value);
        QCOMPARE(formatOfflinePrice(1.5), QStringLiteral("1,50"));
    }

    void resolveOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        // Equality ignores case, so "f2" finds F2. "12" must give id 6 although A12 comes earlier
        // in the list and contains it, and "9" gives nothing because X9 holds it only as part of a
        // code.
        QTest::addRow("code equality") << QStringLiteral("f2") << qint64(4);
        QTest::addRow("name equality") << QStringLiteral("latão") << qint64(6);
        QTest::addRow("exact code before name substring") << QStringLiteral("12") << qint64(6);
        QTest::addRow("name substring") << QStringLiteral("misto") << qint64(2);
        QTest::addRow("code substring is not enough") << QStringLiteral("9") << qint64(0);
    }
    void resolveOrder() {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        const std::optional<OfflineMaterialRow> m = resolveOfflineMaterialText(catalogue(), text);
        // 0 stands for no match, which works because the catalogue's ids start at 1.
        QCOMPARE(m ? m->materialId : qint64(0), id);
    }

    void subtitle() {
        const auto price = [](const OfflineMaterialRow& m) { return m.purchasePrice; };
        const auto money = [](double v) { return fmt::money(v); };
        QCOMPARE(materialOptionSubtitle(catalogue()[1], price, money, true),
                 QStringLiteral("COD: COB • KG • Preco: R$ 30,00"));
        // Row F2 has no unit and the last argument turns the price off, so both parts disappear
        // along with their separators.
        QCOMPARE(materialOptionSubtitle(catalogue()[3], price, money, false), QStringLiteral("COD: F2"));
    }

    // The plain path with the keyboard alone: Enter in the material field chooses and moves to
    // quantity, Enter there moves to price, and Enter in price submits, empties the form and
    // returns to material for the next line.
    void typeChooseAndAdd() {
        build();
        type(material(), QStringLiteral("cob"));
        QVERIFY(m_form->typeahead()->isPanelShown());
        enter(material());
        QVERIFY(focused(quantity()));
        QCOMPARE(material()->text(), QStringLiteral("Cobre misto"));
        QCOMPARE(price()->text(), QStringLiteral("30,00"));
        QCOMPARE(m_form->quantityLabel(), QStringLiteral("Quantidade (KG)"));
        type(quantity(), QStringLiteral("2,5"));
        enter(quantity());
        QVERIFY(focused(price()));
        enter(price());
        QCOMPARE(m_submitted.size(), 1);
        QCOMPARE(m_submitted[0].materialId, qint64(2));
        QCOMPARE(m_submitted[0].quantity, 2.5);
        QCOMPARE(m_submitted[0].unitPrice, 30.0);
        QVERIFY(material()->text().isEmpty());
        QVERIFY(focused(material()));
    }

    // Down and Up in the material field move over the suggestions shown and Enter takes the
    // highlighted one, as a press on it does; with none highlighted Enter resolves the typed text.
    void theKeysPickASuggestion() {
        build();
        type(material(), QStringLiteral("ferro"));
        OfflineMaterialTypeahead* t = m_form->typeahead();
        QVERIFY(t->isPanelShown());
        QVERIFY(t->options().size() >= 2);
        QTest::keyClick(material(), Qt::Key_Down);
        QCOMPARE(t->optionList()->currentIndex().row(), 0);
        // "ferro" suggests ids 4 and 5, so this sends four more Downs from row 0. The highlight
        // must stop at row 1 and not wrap round to the top.
        for (int i = 0; i < t->options().size() + 2; ++i) QTest::keyClick(material(), Qt::Key_Down);
        QCOMPARE(t->optionList()->currentIndex().row(), t->options().size() - 1);  // held at the last
        QTest::keyClick(material(), Qt::Key_Up);
        // Up moved the highlight from the last row to the one before it: with two suggestions that
        // is index 0, id 4.
        const OfflineMaterialRow chosen = t->options().at(t->options().size() - 2);
        enter(material());
        QVERIFY(focused(quantity()));
        QVERIFY(m_form->selectedMaterial());
        QCOMPARE(m_form->selectedMaterial()->materialId, chosen.materialId);
        QCOMPARE(material()->text(), chosen.name);
        QVERIFY(!t->isPanelShown());
    }

    void enterInMaterial_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finalizeGiven");
        QTest::addColumn<int>("finalized");
        QTest::addColumn<qint64>("selected");
        // Enter on a blank form means the purchase is done, but only when a finalize callback was
        // given. Text that matches nothing must neither finalize nor select.
        QTest::addRow("blank form finalizes") << QString() << true << 1 << qint64(0);
        QTest::addRow("blank form without finalize") << QString() << false << 0 << qint64(0);
        QTest::addRow("two of one name: the first")
            << QStringLiteral("Ferro pesado") << true << 0 << qint64(4);
        QTest::addRow("no match keeps focus") << QStringLiteral("zinco") << true << 0 << qint64(0);
    }
    void enterInMaterial() {
        QFETCH(QString, text);
        QFETCH(bool, finalizeGiven);
        QFETCH(int, finalized);
        QFETCH(qint64, selected);
        build(false, true, finalizeGiven);
        if (!text.isEmpty()) type(material(), text);
        enter(material());
        frame();
        QCOMPARE(m_finalized, finalized);
        QCOMPARE(m_form->selectedMaterial() ? m_form->selectedMaterial()->materialId : qint64(0), selected);
        // Only unmatched text has to hold the focus, so that the user can correct it. A blank form
        // and a successful choice are left out of this check.
        if (!text.isEmpty() && !selected) QCOMPARE(QApplication::focusWidget(), material());
    }

    void submitRefusals() {
        build();
        // An empty form reports its three missing fields at once instead of stopping at the first.
        m_form->submit();
        QCOMPARE(m_form->fieldMessage(QStringLiteral("material")), QStringLiteral("Informe o material"));
        QCOMPARE(m_form->fieldMessage(QStringLiteral("quantidade")), QStringLiteral("Informe a quantidade"));
        QCOMPARE(m_form->fieldMessage(QStringLiteral("valor")), QStringLiteral("Informe o valor"));

        // A text in no form a person types numbers is not read: the quantity is refused.
        type(material(), QStringLiteral("zinco"));
        // parseOfflineDecimal() reads this as 0, and a quantity of 0 is refused just like an empty
        // one.
        type(quantity(), QStringLiteral("1,234.5"));
        type(price(), QStringLiteral("2"));
        m_form->submit();
        QCOMPARE(m_form->fieldMessage(QStringLiteral("quantidade")), QStringLiteral("Informe a quantidade"));
        test::replaceText(quantity(), QStringLiteral("3"));
        m_form->submit();  // nothing stands for "zinco"
        QVERIFY(m_submitted.isEmpty());
        QCOMPARE(material()->text(), QStringLiteral("zinco"));

        // Typed exactly like a code, without a choice: resolved on submit; a price of 0 is taken.
        test::replaceText(material(), QStringLiteral("F2"));
        test::replaceText(price(), QStringLiteral("0"));
        // The quantity of 3 is still in its field, because a refused submit clears nothing. Zero
        // is refused as a quantity but accepted as a price.
        m_form->submit();
        QCOMPARE(m_submitted.size(), 1);
        QCOMPARE(m_submitted[0].materialId, qint64(4));
        QCOMPARE(m_submitted[0].unitPrice, 0.0);
    }

    // A choice holds only while the text stays as the choice wrote it. One more letter drops the
    // material and the unit in the label, but not the price already filled in.
    void textChangedAfterChoiceDropsIt() {
        build();
        type(material(), QStringLiteral("cob"));
        enter(material());
        QVERIFY(m_form->selectedMaterial());
        material()->setFocus();
        type(material(), QStringLiteral("x"));
        QVERIFY(!m_form->selectedMaterial());
        QCOMPARE(m_form->quantityLabel(), QStringLiteral("Quantidade"));
        QCOMPARE(price()->text(), QStringLiteral("30,00"));  // the price stays
    }

    void emptyUnitShowsEmptyParentheses() {
        build();
        type(material(), QStringLiteral("F2"));
        enter(material());
        // A chosen material without a unit still gets the parentheses, unlike "Quantidade" alone,
        // which means that no material is chosen.
        QCOMPARE(m_form->quantityLabel(), QStringLiteral("Quantidade ()"));
    }

    void restrictedEnterInQuantitySubmits() {
        build(true);
        // With no price field to stop at, Enter in quantity submits, and the price of 30 comes
        // from resolveUnitPrice.
        QVERIFY(!price());
        type(material(), QStringLiteral("cob"));
        enter(material());
        QVERIFY(focused(quantity()));
        type(quantity(), QStringLiteral("4"));
        enter(quantity());
        QCOMPARE(m_submitted.size(), 1);
        QCOMPARE(m_submitted[0].unitPrice, 30.0);
    }

    void scannerEnterInPriceDoesNothing() {
        build();
        type(material(), QStringLiteral("cob"));
        enter(material());
        QVERIFY(focused(quantity()));
        type(quantity(), QStringLiteral("1"));
        enter(quantity());
        QVERIFY(focused(price()));
        // Material and quantity are already valid here, so a Return taken as a person's would
        // submit. The digits come at a pace of 8 and the Return follows without a pause, which
        // marks it as the scanner's.
        test::typeAtPace(price(), QStringLiteral("7891234567895"), *m_clock, 8);
        QTest::keyClick(price(), Qt::Key_Return);
        QVERIFY(m_submitted.isEmpty());
    }

    void priceLockedKeepsTablePrice() {
        build(false, false);
        // The field is still there but read-only: choosing a material fills it, while keys typed
        // into it change nothing.
        QVERIFY(price()->isReadOnly());
        type(material(), QStringLiteral("cob"));
        enter(material());
        QCOMPARE(price()->text(), QStringLiteral("30,00"));
        price()->setFocus();
        QTest::keyClicks(price(), QStringLiteral("9"));
        QCOMPARE(price()->text(), QStringLiteral("30,00"));
    }

    void editFillsTheRow() {
        build();
        // 31 differs from the table price of 30 on purpose: editing must show the line's own price
        // and not look it up again.
        m_form->populateForEdit(QStringLiteral("line-1"), catalogue()[1], 2.5, 31);
        QVERIFY(m_form->editingNote()->isVisibleTo(m_form));
        QCOMPARE(quantity()->text(), QStringLiteral("2,50"));
        QCOMPARE(price()->text(), QStringLiteral("31,00"));
        m_form->submit();
        QCOMPARE(m_submitted.size(), 1);
        QCOMPARE(m_submitted[0].lineId, std::optional<QString>(QStringLiteral("line-1")));
        // Submitting ends the edit, so the next submit would add a new line instead of replacing
        // line-1.
        QVERIFY(!m_form->editingLineId());
        QVERIFY(!m_form->editingNote()->isVisibleTo(m_form));
    }

    void panelClosesAfterBlurGrace() {
        build();
        type(material(), QStringLiteral("ferro"));
        OfflineMaterialTypeahead* t = m_form->typeahead();
        QVERIFY(t->isPanelShown());
        quantity()->setFocus();
        QVERIFY(t->isPanelShown());
        // The grace after losing focus is 400 on the fake clock: still open at 399, closed one
        // step later. It leaves time for a press on the panel to arrive.
        m_clock->advance(399);
        QVERIFY(t->isPanelShown());
        m_clock->advance(1);
        QVERIFY(!t->isPanelShown());
    }

    void pressWithinGraceSelects() {
        build();
        type(material(), QStringLiteral("ferro"));
        OfflineMaterialTypeahead* t = m_form->typeahead();
        quantity()->setFocus();
        m_clock->advance(200);
        QListView* list = t->optionList();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // At 200 the panel is still open, so the press counts although the field has lost focus.
        // The press alone selects, without a release, and index 1 is id 5.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(m_form->selectedMaterial()->materialId, qint64(5));
        QVERIFY(!t->isPanelShown());
        QVERIFY(focused(quantity()));
    }

    void pressInPanelKeepsFocus() {
        build();
        type(material(), QStringLiteral("ferro"));
        QListView* list = m_form->typeahead()->optionList();
        // The same press while the material field still has focus: index 0 takes id 4.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(m_form->selectedMaterial()->materialId, qint64(4));
    }

    void clearingTheFormClosesThePanel() {
        build();
        type(material(), QStringLiteral("ferro"));
        QVERIFY(m_form->typeahead()->isPanelShown());
        // The clock is not advanced here, so clearing has to close the panel at once instead of
        // leaving it to the grace period.
        m_form->clearForm();
        QVERIFY(!m_form->typeahead()->isPanelShown());
        QVERIFY(m_form->typeahead()->query().isEmpty());
    }

    void panelHeightRule() {
        build();
        type(material(), QStringLiteral("lat"));  // one suggestion
        OfflineMaterialTypeahead* t = m_form->typeahead();
        QFrame* panel = t->panel();
        QVERIFY(t->isPanelShown());
        const int fieldBottom = material()->mapTo(m_window.get(), QPoint(0, material()->height())).y();
        const int room = m_window->height() - fieldBottom - 8;
        // 35% of 768 is 268, which beats the minimum of 240, so the panel is 268 high unless the
        // room is smaller. The height does not shrink to fit the single suggestion. The panel
        // starts 4 below the field and the room leaves out 8, so at least 4 remain free under it.
        const int expected = std::max(120, std::min(std::max(240, int(0.35 * 768)), room));
        QCOMPARE(panel->height(), expected);
        QCOMPARE(panel->width(), material()->width());
        QCOMPARE(panel->y(), fieldBottom + 4);
        test::grabToPng(m_window.get(), QStringLiteral("offline_purchase_form_panel"));

        // Little room below the field: never under 120.
        m_window->resize(1366, fieldBottom + 60);
        QCOMPARE(t->computeOverlayMaxHeight(), 120);
    }
};

// Q_OBJECT in a .cpp file needs the .moc include that follows, placed after the class because it
// refers to its full definition.
VK_TEST_CLASS(OfflinePurchaseFormTest)
#include "test_offline_purchase_form.moc"
