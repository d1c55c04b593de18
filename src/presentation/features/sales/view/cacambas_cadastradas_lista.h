#pragma once

#include "core/json/json_object.h"
#include "presentation/widgets/app_icon.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

class QKeyEvent;
class QLabel;
class QListView;
class QPushButton;

namespace vk {

template <class T>
class RecordListModel;

namespace cacambas_cadastradas_lista_detail {
class CartaoDelegate;
}

// What one card of the register shows, made once from the skip's record.
struct CacambaCartao {
    JsonObject row;
    QString titulo;    // code · model
    QString medidas;   // "Medidas: … · Tara: … kg"
    QString situacao;  // "Status: …", then the address and the client when allocated
    AppIcon icone = AppIcon::checkCircle;
    QColor corIcone;     // the status's colour (the pin's colour when allocated)
    bool acoes = false;  // a skip without an id offers no action
};

// The register of skips as one list of painted cards (a model of the cards and a delegate; the
// yard's whole register builds no widget per skip). A card shows the status icon in its colour,
// the title, the measures and tare, the status with the allocation's address and client, and
// "Editar", "Status" and "Excluir", which act on a click released over the button pressed. From
// the keyboard the arrows Up and Down choose the card and Left and Right its action, Enter or
// Space runs the chosen action and Delete asks to delete the card's skip. With no skip, the
// empty line "Nenhuma caçamba cadastrada.".
class CacambasCadastradasLista : public QWidget {
    Q_OBJECT
  public:
    enum class Acao { editar = 0, status = 1, excluir = 2 };

    explicit CacambasCadastradasLista(QWidget* parent = nullptr);
    void setCartoes(const QList<CacambaCartao>& cartoes);

    int rowCount() const;
    const CacambaCartao* cartaoAt(int row) const;
    // The row of the first card whose title starts with `prefix`, or -1.
    int rowStartingWith(const QString& prefix) const;
    // The card's rectangle in the view's viewport; empty when the row is not there.
    QRect cartaoRect(int row) const;
    // The action's button in that card, in the viewport; empty when the card offers none.
    QRect acaoRect(int row, Acao acao) const;
    // The action chosen from the keyboard in the current card.
    Acao acaoEscolhida() const { return m_escolhida; }
    QListView* listView() const { return m_list; }

  Q_SIGNALS:
    void editar(const vk::JsonObject& row);
    void alterarStatus(const vk::JsonObject& row);
    void excluir(const vk::JsonObject& row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool viewportEvent(QEvent* event);
    bool keyPress(QKeyEvent* key);
    // The action under `at` in the viewport, with its row; row -1 when none.
    std::pair<int, Acao> acaoAt(const QPoint& at) const;
    void acionar(int row, Acao acao);

    RecordListModel<CacambaCartao>* m_model = nullptr;
    cacambas_cadastradas_lista_detail::CartaoDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_vazia = nullptr;
    Acao m_escolhida = Acao::editar;
};

}  // namespace vk
