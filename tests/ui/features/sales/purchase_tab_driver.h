#pragma once

#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/fake_clock.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace vk::test {

// The purchase tab driven as an operator drives it: lines typed into the entry form and the
// supplier picked in the "Fornecedor" picker.
class PurchaseTabDriver {
  public:
    PurchaseTabDriver(PurchaseSection*& tab, std::unique_ptr<FakeClock>& clock)
        : m_tab(tab), m_clock(clock) {}

    static void settle() {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }

    // The material's code, Enter, the quantity, Enter, the price over the proposal, Enter.
    void typeLine(const QString& code, const QString& quantity, const QString& price) {
        PurchaseFormMobile* form = m_tab->form();
        QLineEdit* material = form->materialField();
        material->setFocus();
        material->selectAll();
        typeAtPace(material, code, *m_clock);
        enterAfterPause(material, *m_clock);
        QVERIFY(waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        settle();
        typeAtPace(form->quantityField(), quantity, *m_clock);
        enterAfterPause(form->quantityField(), *m_clock);
        QLineEdit* priceField = form->unitPriceField();
        priceField->selectAll();
        typeAtPace(priceField, price, *m_clock);
        m_clock->advance(1000);
        enterAfterPause(priceField, *m_clock);
        settle();
    }

    // The picker opened by "Fornecedor": the name typed into its search and the first row picked.
    void pickSupplier(const QString& name) {
        QTest::mouseClick(m_tab->supplierButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(waitFor([&] { return (picker = shownPicker()) != nullptr; }));
        settle();
        const QStringList labels = picker->controller().state().labels;
        QVERIFY2(labels.contains(name), qPrintable(labels.join(QStringLiteral(", "))));
        typeText(picker->searchField(), name);
        settle();
        // The pointer picks a row as soon as it goes down.
        const QRect row = picker->listView()->visualRect(picker->listView()->model()->index(0, 0));
        QTest::mousePress(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        settle();
    }

  private:
    static SelectionDialog* shownPicker() { return vk::test::openDialog<SelectionDialog>(); }

    PurchaseSection*& m_tab;
    std::unique_ptr<FakeClock>& m_clock;
};

}  // namespace vk::test
