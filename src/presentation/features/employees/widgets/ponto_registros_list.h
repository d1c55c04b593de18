#pragma once

#include "core/models/record_list_model.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"

#include <QFontMetrics>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QRect>

#include <vector>

namespace vk {

// The period's punches as painted cards: from 520 px one row (the name, document and time, then
// the status badges, the buttons and the analysis badges); narrower, or in the per-employee
// detail form, a main column with the buttons and badges at its end edge. Invalidated punches
// are faded. A click on a painted button asks for its action.
class PontoRegistrosList : public QListView {
    Q_OBJECT
  public:
    static constexpr int kLarguraLinhaCompacta = 520;

    explicit PontoRegistrosList(QWidget* parent = nullptr);

    void setLinhas(std::vector<ponto_lista::LinhaRegistro> linhas);
    // The per-employee form: only the time in the main column, badges wrapped at the end edge.
    void setDetalheColaborador(bool detalhe);
    bool detalheColaborador() const { return m_detalhe; }
    // The one-line row is used from 520 px of window width, outside the detail form.
    bool linhaCompacta() const;

    RecordListModel<ponto_lista::LinhaRegistro>& linhas() const { return *m_model; }
    // Where a card's button is, in viewport coordinates (empty when it has none).
    QRect acaoRect(int row, ponto_lista::AcaoRegistro acao) const;
    // The card's parts laid out in a rectangle.
    struct Layout {
        QRect texto;
        QList<QPair<QRect, int>> badges;  // rect, index into the row's badges
        QList<QPair<QRect, ponto_lista::AcaoRegistro>> acoes;
        int altura = 0;
        // The room for the name (in the bold font): the one-line row keeps the document and the
        // time whole beside it, or, where they leave the name too little, on lines of their own.
        int larguraNome = 0;
        bool valoresAbaixo = false;
    };
    Layout layoutDe(const ponto_lista::LinhaRegistro& linha, const QRect& rect) const;

  Q_SIGNALS:
    void acaoPedida(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The frame's floating quick-notes button stands over the page's bottom right, where the
    // cards carry their badges: the cards end above it (a bottom margin of the viewport) so it
    // never covers one.
    void afastarDoBotaoFlutuante();

    RecordListModel<ponto_lista::LinhaRegistro>* m_model = nullptr;
    QPointer<QWidget> m_botaoFlutuante;
    int m_reservaInferior = 0;
    bool m_detalhe = false;
    bool m_compactaAntes = true;
    // The badges' font, measured once per font rather than once per card.
    QFontMetrics m_metricasBadge;
};

}  // namespace vk
