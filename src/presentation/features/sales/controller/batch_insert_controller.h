#pragma once

#include "core/state/state_controller.h"
#include "presentation/features/sales/state/batch_insert_state.h"

namespace vk {

// Collects a series of weights of one material at one price: add, correct in place, remove.
// With a locked price (the supplier's table) only weights are typed.
class BatchInsertController : public StateController<BatchInsertState> {
    Q_OBJECT
  public:
    BatchInsertController(double unitPrice, bool lockUnitPrice, QObject* parent = nullptr);

    bool lockUnitPrice() const { return m_lock; }

    // Typing in either field removes the message on show.
    void setQuantityText(const QString& text);
    void setUnitPriceText(const QString& text);
    // "Adicionar" / "Atualizar": true when an entry was added or replaced; else the message is set
    // and everything typed stays.
    bool submit();
    // "Editar item": the entry's figures go back into the fields.
    void edit(int index);
    // "Remover item": the correction follows its entry, or ends with it.
    void remove(int index);

    // "12,50 KG x R$ 3,20" and "Total: R$ 40,00".
    static QString lineTitle(const BatchInsertLine& line, const QString& unit);
    static QString lineSubtitle(const BatchInsertLine& line);
    // What the tab says after turning the entries into lines: "3 item(ns) inserido(s) em lote."
    static QString insertedMessage(int count);

  private:
    double m_givenPrice;
    bool m_lock;
};

}  // namespace vk
