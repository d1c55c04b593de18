#pragma once

#include "core/async/owned_task.h"

// "Usuário de Pagamento": one payee in a sheet over the register. The identity data with
// "Editar dados do usuário" / "Salvar usuário", then the photo, the address, the encrypted
// documents, and the places of the PIX keys and bank accounts.
#include "presentation/features/pagamentos/controller/user_detail_sheet_controller.h"

#include "presentation/widgets/app_icon.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class EnderecoFormFields;
class ScopedScannerPause;
class UsuarioPagamentoAvatar;

class UserDetailSheet : public QWidget, public UserDetailSheetController::Prompts {
    Q_OBJECT
  public:
    UserDetailSheet(SalesLocalDataSource& dataSource, JsonObject user, bool openInEditMode,
                    bool closeAfterAddressSave, std::function<void()> onChanged,
                    std::function<bool()> canViewDocuments, QWidget* parent = nullptr);
    ~UserDetailSheet() override;

    UserDetailSheetController& controller() const { return *m_controller; }

    QLabel* titleLabel() const { return m_title; }
    QToolButton* closeButton() const { return m_close; }
    QToolButton* editButton() const { return m_edit; }
    QPushButton* saveUserButton() const { return m_saveUser; }
    QPushButton* cancelEditButton() const { return m_cancelEdit; }
    QLineEdit* nomeField() const { return m_nome; }
    QLineEdit* cpfField() const { return m_cpf; }
    QLineEdit* telefoneField() const { return m_telefone; }
    EnderecoFormFields* enderecoFields() const { return m_endereco; }
    QPushButton* saveEnderecoButton() const { return m_saveEndereco; }
    QPushButton* fotoButton() const { return m_foto; }
    QPushButton* removeFotoButton() const { return m_removeFoto; }
    UsuarioPagamentoAvatar* avatar() const { return m_avatar; }
    QWidget* documentsBlock() const { return m_docsBlock; }
    QToolButton* uploadDocumentButton() const { return m_uploadDoc; }
    // The empty places the PIX keys and bank accounts sections fill.
    QVBoxLayout* pixSlot() const { return m_pixSlot; }
    QVBoxLayout* contasSlot() const { return m_contasSlot; }
    bool showsBusy() const;

    // Prompts
    QCoro::Task<bool> confirmIncompleteData(bool missingContact, bool missingDocument) override;
    OwnedTask<bool> confirmIncompleteDataOwned(bool missingContact, bool missingDocument);
    QCoro::Task<std::optional<JsonObject>> prepareDocument(QString cpfCnpj, qint64 ignorarId, QString nome,
                                                           QString telefone) override;
    OwnedTask<std::optional<JsonObject>> prepareDocumentOwned(QString cpfCnpj, qint64 ignorarId, QString nome,
                                                              QString telefone);
    QCoro::Task<bool> confirmHolderName(QString nome) override;
    OwnedTask<bool> confirmHolderNameOwned(QString nome);
    QCoro::Task<std::optional<JsonObject>> saveExistingPayee(QString cpfCnpj, QString nome, QString telefone,
                                                             qint64 usuarioId) override;
    OwnedTask<std::optional<JsonObject>> saveExistingPayeeOwned(QString cpfCnpj, QString nome,
                                                                QString telefone, qint64 usuarioId);
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel) override;
    OwnedTask<bool> confirmOwned(QString title, QString message, QString confirmLabel);
    QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) override;
    OwnedTask<std::optional<PickedFile>> pickFileOwned(QString title, QStringList extensions);
    QCoro::Task<void> showDocument(QString title, QString contentType, QByteArray bytes) override;
    OwnedTask<void> showDocumentOwned(QString title, QString contentType, QByteArray bytes);
    QCoro::Task<std::optional<JsonObject>> showContaForm() override;
    OwnedTask<std::optional<JsonObject>> showContaFormOwned();
    QCoro::Task<std::optional<JsonObject>> showPixForm(PayeeRegisterUi::PixFormRequest request) override;
    OwnedTask<std::optional<JsonObject>> showPixFormOwned(PayeeRegisterUi::PixFormRequest request);
    QCoro::Task<void> showConflict(std::exception_ptr error) override;
    OwnedTask<void> showConflictOwned(std::exception_ptr error);
    void showMessage(const QString& text, bool isError) override;
    void showSaveSuccess(const QString& text) override;
    void closeSheet() override;
    bool isShown() const override;

  Q_SIGNALS:
    void closeRequested();

  private:
    void build();
    void render();
    void renderIdentity();
    void renderDocuments();
    // The "Chaves PIX" and "Contas Bancárias" sections, rebuilt when the record changes.
    void renderPaymentSections();
    QWidget* pixCard(const JsonObject& entry, int index, QWidget* parent);
    QWidget* contaCard(const JsonObject& entry, int index, QWidget* parent);
    QPixmap entryIcon(const QString& iconName, bool principal) const;
    QWidget* sectionHeader(const QString& title, AppIcon icon, QWidget* trailing);

    SalesLocalDataSource& m_dataSource;
    UserDetailSheetController* m_controller = nullptr;
    int m_identityRevision = -1;
    int m_enderecoRevision = -1;
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_edit = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_missingCard = nullptr;
    QPushButton* m_cancelEdit = nullptr;
    QPushButton* m_saveUser = nullptr;
    QStackedWidget* m_identity = nullptr;
    QLabel* m_infoNome = nullptr;
    QLabel* m_infoCpf = nullptr;
    QLabel* m_infoTelefone = nullptr;
    QWidget* m_personFields = nullptr;
    QWidget* m_cnpjBoxes = nullptr;
    QLabel* m_razao = nullptr;
    QLabel* m_cnpj = nullptr;
    QLabel* m_cnpjNote = nullptr;
    QLabel* m_contatoLabel = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_telefone = nullptr;
    UsuarioPagamentoAvatar* m_avatar = nullptr;
    QPushButton* m_foto = nullptr;
    QPushButton* m_removeFoto = nullptr;
    QPushButton* m_saveEndereco = nullptr;
    EnderecoFormFields* m_endereco = nullptr;
    QToolButton* m_uploadDoc = nullptr;
    QLabel* m_docsNote = nullptr;
    QWidget* m_docsBlock = nullptr;
    QVBoxLayout* m_pixSlot = nullptr;
    QVBoxLayout* m_contasSlot = nullptr;
    std::optional<JsonObject> m_paymentsRendered;
    std::unique_ptr<ScopedScannerPause> m_scannerPause;
};

// The incomplete-data warning: true only for "Salvar assim mesmo".
OwnedTask<bool> confirmarAvisoDadosIncompletosProximoPagamento(QWidget* context, bool missingContact,
                                                               bool missingDocument);

}  // namespace vk
