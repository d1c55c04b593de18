#pragma once

#include "presentation/features/sales/view/partner_form_mobile.h"
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/wheel_selector.h"
#include "support/fake_clock.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace vk::test {

// The partner tab driven as an operator drives it: lines typed into the entry form, the
// partner picked in the "Selecionar socio" picker, the receipt's action chosen on its wheel.
class PartnerTabDriver {
  public:
    PartnerTabDriver(PartnerSection*& tab, std::unique_ptr<FakeClock>& clock) : m_tab(tab), m_clock(clock) {}

    static void settle() {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }

    // The material's code and Enter; once the table's two prices are in, the quantity and
    // Enter, the purchase value over the proposal (unless null) and Enter, the sale value
    // likewise and Enter, a person's pause before each Enter.
    void typeLine(const QString& code, const QString& quantity, const QString& purchase,
                  const QString& sale) {
        PartnerFormMobile* form = m_tab->form();
        QLineEdit* material = form->materialField();
        material->setFocus();
        material->selectAll();
        typeAtPace(material, code, *m_clock);
        enterAfterPause(material, *m_clock);
        QVERIFY(waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        QVERIFY(waitFor([&] {
            return !form->purchaseValueField()->text().isEmpty() && !form->saleValueField()->text().isEmpty();
        }));
        QCOMPARE(QApplication::focusWidget(), form->quantityField());
        typeAtPace(form->quantityField(), quantity, *m_clock);
        enterAfterPause(form->quantityField(), *m_clock);
        QCOMPARE(QApplication::focusWidget(), form->purchaseValueField());
        if (!purchase.isNull()) {
            form->purchaseValueField()->selectAll();
            typeAtPace(form->purchaseValueField(), purchase, *m_clock);
        }
        enterAfterPause(form->purchaseValueField(), *m_clock);
        QCOMPARE(QApplication::focusWidget(), form->saleValueField());
        if (!sale.isNull()) {
            form->saleValueField()->selectAll();
            typeAtPace(form->saleValueField(), sale, *m_clock);
        }
        m_clock->advance(1000);
        enterAfterPause(form->saleValueField(), *m_clock);
        settle();
    }

    // "Selecionar socio", the name typed into the picker's search and its first row pressed.
    void pickPartner(const QString& name) {
        QTest::mouseClick(m_tab->form()->buttons()->partnerRow()->selectButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(waitFor([&] { return (picker = openDialog<SelectionDialog>()) != nullptr; }));
        settle();
        const QStringList labels = picker->controller().state().labels;
        QVERIFY2(labels.contains(name), qPrintable(labels.join(QStringLiteral(", "))));
        typeText(picker->searchField(), name);
        settle();
        const QRect row = picker->listView()->visualRect(picker->listView()->model()->index(0, 0));
        QTest::mousePress(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        settle();
    }

    // "Gerar comprovante": a tap on the option (0 "Visualizar", 1 "Imprimir", 2 "Nenhum"), then
    // "Confirmar"; or "Cancelar" when index is negative.
    void chooseReceipt(int index) {
        VarkenDialog* dialog = nullptr;
        QVERIFY(waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Gerar comprovante"))) != nullptr; },
            m_clock.get()));
        if (index < 0) {
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
            settle();
            return;
        }
        auto* wheel = dialog->findChild<WheelSelector*>(QStringLiteral("couponActionWheel"));
        QVERIFY(wheel);
        if (index != wheel->lastReportedIndex()) {
            QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->optionRect(index).center().toPoint());
            QVERIFY(waitFor([&] { return wheel->lastReportedIndex() == index && !wheel->isMoving(); },
                            m_clock.get(), 5000, 16));
        }
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        settle();
    }

  private:
    PartnerSection*& m_tab;
    std::unique_ptr<FakeClock>& m_clock;
};

}  // namespace vk::test
