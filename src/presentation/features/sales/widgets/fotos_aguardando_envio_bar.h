#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

namespace vk {

class SalesController;

// The strip over the lines that tells how many photos of stored orders still wait on this
// computer for the server, with "Tentar de novo" to send them now. Hidden while none waits.
class FotosAguardandoEnvioBar : public QFrame {
    Q_OBJECT
  public:
    explicit FotosAguardandoEnvioBar(SalesController& sales, QWidget* parent = nullptr);

    QLabel* texto() const { return m_texto; }
    QPushButton* tentarDeNovo() const { return m_tentar; }

    // "1 foto de item aguardando envio ao servidor.", "3 fotos de itens ...".
    static QString textoPara(int fotos);

  private:
    void render();

    QPointer<SalesController> m_sales;
    QLabel* m_texto = nullptr;
    QPushButton* m_tentar = nullptr;
};

}  // namespace vk
