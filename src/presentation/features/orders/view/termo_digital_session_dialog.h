#pragma once

#include "core/async/owned_task.h"

#include "core/network/company_api_options.h"
#include "services/termo_digital/termo_digital_session.h"

#include <QDialog>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace vk {

class SalesLocalDataSource;
class TermoDigitalSessionController;

// The signing session of a digital term on the desk, while the customer or driver works on the
// yard tablet. Modal; closes with Accepted only when the term was accepted and stored.
class TermoDigitalSessionDialog : public QDialog {
    Q_OBJECT
  public:
    // `sigvel`: where the signing service is asked (the company server unless given).
    TermoDigitalSessionDialog(std::shared_ptr<TermoDigitalSession> session, SalesLocalDataSource& dataSource,
                              CompanyApiOptions sigvel, QWidget* parent = nullptr);
    ~TermoDigitalSessionDialog() override;

    TermoDigitalSessionController* controller() const { return m_controller; }
    QPushButton* aceitarButton() const { return m_aceitar; }
    QPushButton* recusarButton() const { return m_recusar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* leituraButton(const QString& secao) const;
    QPushButton* pararButton() const { return m_parar; }
    // The message shown after an accepted term (also put on the window behind).
    QString mensagemFinal() const { return m_mensagemFinal; }

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();

    TermoDigitalSessionController* m_controller = nullptr;
    bool m_iniciado = false;
    QString m_mensagemFinal;
    QProgressBar* m_iniciando = nullptr;
    QScrollArea* m_area = nullptr;
    QLabel* m_mensagem = nullptr;
    QLabel* m_fase = nullptr;
    QList<QPushButton*> m_leituras;
    QPushButton* m_parar = nullptr;
    QLabel* m_quemTrouxe = nullptr;
    QLabel* m_documento = nullptr;
    QLabel* m_beneficiario = nullptr;
    QLabel* m_chave = nullptr;
    QLabel* m_itens = nullptr;
    QLabel* m_assinaturaTitulo = nullptr;
    QLabel* m_assinatura = nullptr;
    QLabel* m_selfieTitulo = nullptr;
    QLabel* m_selfie = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_recusar = nullptr;
    QProgressBar* m_recusando = nullptr;
    QPushButton* m_aceitar = nullptr;
    QProgressBar* m_aceitando = nullptr;
    quint64 m_revisaoDesenhada = ~quint64(0);
};

// Opens the dialog over parent and waits for it: true when the term was accepted and stored.
OwnedTask<bool> abrirTermoDigitalSessionDialog(QWidget* parent, std::shared_ptr<TermoDigitalSession> session,
                                               SalesLocalDataSource& dataSource);

}  // namespace vk
