#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/employees/utils/employee_form_logic.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

// The save behind the form: the fields and the code to save under; true when saved.
using EmployeeSaveAction =
    std::function<QCoro::Task<bool>(EmployeeCampos campos, std::optional<qint64> codigo)>;

// Creates or edits one employee; with time clocks registered it can send a new employee to one
// of them after the save.
class EmployeeColaboradorFormDialog : public QDialog {
    Q_OBJECT
  public:
    EmployeeColaboradorFormDialog(std::optional<Employee> existing, QList<PontoDispositivoConfig> devices,
                                  EmployeeSaveAction save, QList<Employee> known = {},
                                  QWidget* parent = nullptr);

    // Checks, saves, sends to the clock and closes with Accepted on success; on a failed save
    // the dialog stays open with everything typed.
    OwnedTask<void> salvar();
    // Asks the date of the birth date (true) or of the hire date (false).
    OwnedTask<void> pickDate(bool nascimento);

    // The message the last save showed, and for how long.
    QString lastMessage() const { return m_lastMessage; }
    int lastMessageDurationMs() const { return m_lastDurationMs; }
    bool isSaving() const { return m_saving; }

    EmployeeFormInput input() const;

  private:
    QLineEdit* lineEdit(const char* name, QWidget* parent);
    void applyMask(QLineEdit* edit, QString (*mask)(const QString&));
    void updatePeriodicity();
    void setSaving(bool saving);
    void showErrors(const EmployeeFormErrors& errors);
    void notify(const QString& text, int durationMs);

    std::optional<Employee> m_existing;
    QList<PontoDispositivoConfig> m_devices;
    EmployeeSaveAction m_save;
    QList<Employee> m_known;
    std::optional<QDateTime> m_nascimento;
    std::optional<QDateTime> m_efetivacao;
    bool m_saving = false;
    QString m_lastMessage;
    int m_lastDurationMs = 0;

    QLineEdit* m_nome = nullptr;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_telefone = nullptr;
    QLineEdit* m_cidade = nullptr;
    QLineEdit* m_uf = nullptr;
    QPushButton* m_efetivacaoButton = nullptr;
    QLineEdit* m_nascimentoEdit = nullptr;
    QPushButton* m_nascimentoButton = nullptr;
    QLineEdit* m_rua = nullptr;
    QLineEdit* m_numero = nullptr;
    QLineEdit* m_bairro = nullptr;
    QLineEdit* m_cep = nullptr;
    QLineEdit* m_ctps = nullptr;
    QLabel* m_salarioCaption = nullptr;
    QLineEdit* m_salario = nullptr;
    QComboBox* m_periodicidade = nullptr;
    QLabel* m_helper = nullptr;
    QLabel* m_diaCaption = nullptr;
    QLineEdit* m_dia = nullptr;
    QLineEdit* m_matricula = nullptr;
    QCheckBox* m_enviar = nullptr;
    QLabel* m_dispositivoCaption = nullptr;
    QComboBox* m_dispositivo = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_fechar = nullptr;
    QLabel* m_nomeError = nullptr;
    QLabel* m_codigoError = nullptr;
    QLabel* m_cpfError = nullptr;
    QLabel* m_salarioError = nullptr;
    QLabel* m_diaError = nullptr;
};

// Opens the form over the context's window (a click outside does not close it; Escape is
// "Cancelar"); true after a successful save.
OwnedTask<bool> showEmployeeColaboradorFormDialog(QWidget* context, QList<PontoDispositivoConfig> devices,
                                                  EmployeeSaveAction save,
                                                  std::optional<Employee> existing = std::nullopt,
                                                  QList<Employee> known = {});

}  // namespace vk
