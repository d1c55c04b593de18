#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vk {

class CompanyProfileSettingsController;
struct CompanyProfile;

// "Dados da empresa": the company's names, CNPJ, address (filled from the CEP), contacts and tax
// data, the switch that puts them on the PDF reports, "Carregar dados" and "Salvar".
class CompanyProfileSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // controller: taken over. bell: the app bar's only action, taken over; may be null.
    // onBack: the back arrow, shown when given.
    explicit CompanyProfileSettingsScreen(CompanyProfileSettingsController* controller,
                                          QWidget* bell = nullptr, std::function<void()> onBack = {},
                                          QWidget* parent = nullptr);

    CompanyProfileSettingsController& controller() const { return *m_controller; }
    // The field of a profile member ("corporateName", "cnpj", "cep", "state", ...).
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    // The message line under a field; empty when it has nothing to say.
    QLabel* fieldError(const QString& name) const { return m_errors.value(name); }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cepButton() const { return m_cepButton; }
    QCheckBox* pdfReportsSwitch() const { return m_pdfSwitch; }
    bool isShowingLoading() const;
    // The form as typed, one profile member per field.
    CompanyProfile typedProfile() const;

  private:
    void render();
    void fill(const CompanyProfile& values);
    void buildForm(QWidget* content);

    CompanyProfileSettingsController* m_controller = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QLabel*> m_errors;
    QPushButton* m_save = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cepButton = nullptr;
    QCheckBox* m_pdfSwitch = nullptr;
};

}  // namespace vk
