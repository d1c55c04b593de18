#pragma once

#include "presentation/features/employees/utils/ponto_registro_lista.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vk {

class BottomSheet;
class PontoRegistrosList;

// The narrow form's punches in a sheet that rises over the window: "Registros (" + period + ")",
// the count and a close button; under a divider HR's panel, the duplicate banner and the cards
// (or the line saying the period has none). The tab fills it and refills it as its punches change.
class PontoRegistrosSheet : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kAlturaInicial = 0.72;
    static constexpr double kAlturaMinima = 0.35;

    // Opens an empty sheet over anchor's window; none when anchor has no window.
    static PontoRegistrosSheet* abrir(QWidget* anchor);

    // The header, the panels (the sheet takes them; null for none) and the cards.
    void mostrar(const QString& periodo, int total, QWidget* painelRh, QWidget* duplicatas,
                 std::vector<ponto_lista::LinhaRegistro> linhas);

    BottomSheet* folha() const;
    PontoRegistrosList* lista() const { return m_lista; }
    QLabel* titulo() const { return m_titulo; }
    QLabel* contagem() const { return m_contagem; }
    QToolButton* fechar() const { return m_fechar; }
    QLabel* vazio() const { return m_vazio; }

  Q_SIGNALS:
    void acaoPedida(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);

  private:
    explicit PontoRegistrosSheet(QWidget* parent = nullptr);

    QPointer<BottomSheet> m_folha;
    QLabel* m_titulo = nullptr;
    QLabel* m_contagem = nullptr;
    QToolButton* m_fechar = nullptr;
    QVBoxLayout* m_paineis = nullptr;
    QPointer<QWidget> m_painelRh;
    QPointer<QWidget> m_duplicatas;
    QLabel* m_vazio = nullptr;
    PontoRegistrosList* m_lista = nullptr;
};

}  // namespace vk
