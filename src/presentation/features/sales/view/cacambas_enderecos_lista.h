#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QListView>
#include <QRect>

#include <functional>

class QPushButton;

namespace vk {

template <class T>
class RecordListModel;

namespace cacambas_enderecos_lista_detail {
class EnderecoCardDelegate;
struct Card;
}  // namespace cacambas_enderecos_lista_detail

// The cards of "Endereços cadastrados", painted by one delegate over a model of the addresses
// (a list at its cap builds no widget per card). A card shows the place's icon (a gold mark for
// the client's main address), the title (place, street, number) and the line (complement,
// district, city, state, client) wrapped in up to three lines each, the whole text as the
// tooltip of one shown cut, and its buttons "Mapa", "Editar" and "Excluir" ("Excluir" is off
// while that address is being deleted).
// A button acts on a click released over it. From the keyboard the arrows up and down choose
// the card, left and right its button; Enter or Space press the chosen button, Delete asks to
// delete the card's address.
class EnderecosCadastradosLista : public QListView {
    Q_OBJECT
  public:
    enum class Acao { mapa, editar, excluir };
    // excluindo: whether the address of that id is being deleted (its delete button is off).
    explicit EnderecosCadastradosLista(std::function<bool(qint64 id)> excluindo, QWidget* parent = nullptr);

    void setEnderecos(QList<JsonObject> rows);
    int rowCount() const;
    const JsonObject& endereco(int row) const;
    QString titulo(int row) const;
    QString linha(int row) const;
    // Whether the card shows the mark of the client's main address.
    bool principal(int row) const;
    // Where the card's parts are, in the viewport; empty for a row that is not listed.
    QRect cardRect(int row) const;
    QRect tituloRect(int row) const;
    QRect linhaRect(int row) const;
    QRect acaoRect(int row, Acao acao) const;
    bool acaoHabilitada(int row, Acao acao) const;
    // The button the keyboard has chosen on the current card.
    Acao acaoEscolhida() const { return m_escolhida; }

  Q_SIGNALS:
    void mapaPedido(const vk::JsonObject& row);
    void editarPedido(const vk::JsonObject& row);
    void excluirPedido(const vk::JsonObject& row);

  protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    friend class cacambas_enderecos_lista_detail::EnderecoCardDelegate;
    struct Alvo {
        int row = -1;
        int acao = -1;
        bool operator==(const Alvo&) const = default;
    };
    Alvo alvoEm(const QPoint& at) const;
    void acionar(int row, Acao acao);

    std::function<bool(qint64)> m_excluindo;
    RecordListModel<cacambas_enderecos_lista_detail::Card>* m_model = nullptr;
    cacambas_enderecos_lista_detail::EnderecoCardDelegate* m_delegate = nullptr;
    QList<QPushButton*> m_probes;
    Alvo m_hover;
    Alvo m_pressed;
    Acao m_escolhida = Acao::mapa;
};

}  // namespace vk
