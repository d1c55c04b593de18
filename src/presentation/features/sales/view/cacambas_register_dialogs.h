#pragma once

#include "presentation/features/sales/state/cacambas_state.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

// The round pin colour swatches of the palette, wrapping; one of them chosen.
class CacambaSwatches : public QWidget {
    Q_OBJECT
  public:
    explicit CacambaSwatches(cacambas::Cor chosen, QWidget* parent = nullptr);
    cacambas::Cor chosen() const { return m_chosen; }
    void choose(cacambas::Cor cor);
    QList<QAbstractButton*> buttons() const { return m_buttons; }

  private:
    void restyle();
    cacambas::Cor m_chosen;
    QList<QAbstractButton*> m_buttons;
};

// The create and edit dialogs of a skip. "Salvar" hands the form to onSave and waits with the
// buttons off; the answer either closes the dialog or shows its refusal with the entries kept.
class CacambaFormDialog : public QDialog {
    Q_OBJECT
  public:
    using Save = std::function<void(CacambaForm, std::function<void(CacambaWriteOutcome)>)>;
    // locked: the status stays as it is while the skip is out at a customer.
    CacambaFormDialog(QWidget* context, bool criacao, CacambaForm initial, bool locked, Save onSave,
                      QWidget* parent = nullptr);

    CacambaForm form() const;
    QLineEdit* codigo() const { return m_codigo; }
    QLineEdit* modelo() const { return m_modelo; }
    QLineEdit* medidas() const { return m_medidas; }
    QLineEdit* tara() const { return m_tara; }
    QComboBox* status() const { return m_status; }
    CacambaSwatches* swatches() const { return m_swatches; }
    QLabel* erro() const { return m_erro; }
    QPushButton* salvar() const { return m_salvar; }
    QPushButton* cancelar() const { return m_cancelar; }

  private:
    void save();
    Save m_onSave;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_modelo = nullptr;
    QLineEdit* m_medidas = nullptr;
    QLineEdit* m_tara = nullptr;
    QComboBox* m_status = nullptr;
    CacambaSwatches* m_swatches = nullptr;
    QLabel* m_erro = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// A short dialog with a few fields above "Cancelar" and a confirm button; the confirm sends and
// waits, as the form dialog does.
class CacambaChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    using Confirm = std::function<void(std::function<void(CacambaWriteOutcome)>)>;
    CacambaChoiceDialog(QWidget* context, const QString& title, QWidget* body, const QString& confirmLabel,
                        Confirm onConfirm, QWidget* parent = nullptr);
    QLabel* erro() const { return m_erro; }
    QPushButton* confirmar() const { return m_confirmar; }
    QPushButton* cancelar() const { return m_cancelar; }

  private:
    Confirm m_onConfirm;
    QLabel* m_erro = nullptr;
    QPushButton* m_confirmar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

}  // namespace vk
