#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vk {

// The wizard's one accent (buttons of the item form, chips, the items badge and the cards).
QColor coletasAccent();
// The accent as text over the window: a darker shade in the light look, a lighter one in the dark.
QColor coletasAccentText(const QWidget* context);

// A word-wrapped label in one of the theme's text styles ("titleLarge", "bodyMedium", ...).
QLabel* coletasLabel(const QString& text, const char* style, QWidget* parent, const QString& name = {});
// A 40 px button of the theme's kind ("filled", "tonal", "outlined", "text").
QPushButton* coletasButton(const QString& text, const char* kind, const QString& name, QWidget* parent);

// A label that shows at most `maxLines` lines of its text at its width, the last one cut with an
// ellipsis; the whole text stays in textoCompleto() and the tool tip.
class ClampedLabel : public QLabel {
    Q_OBJECT
  public:
    ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    void setTextoCompleto(const QString& text);
    QString textoCompleto() const { return m_texto; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refit();
    QString m_texto;
    int m_maxLines;
};

// The collection at a glance: code, client (tappable to change it) and total weight. The
// compact form is one strip, for when the on-screen keyboard takes the height.
class ColetaResumoCard : public QFrame {
    Q_OBJECT
  public:
    ColetaResumoCard(QString codigo, QString clienteNome, double pesoTotalKg, int qtdItens, QColor accent,
                     bool compact, std::function<void()> onTapCliente, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> m_onTapCliente;
    QWidget* m_clienteBloco = nullptr;
};

// The confirmation after a line is saved: "Item adicionado" or "Item atualizado", the
// material and its quantity.
class ColetaFlashCard : public QFrame {
    Q_OBJECT
  public:
    ColetaFlashCard(QColor accent, QString titulo, QString detalhe, bool isEdit, QWidget* parent = nullptr);
};

// One line in the items sheet, with its edit and delete buttons. Its texts take their colours
// from folhaDeEstilo, set once on the list that holds the cards (a sheet holds hundreds).
class ColetaItemCard : public QFrame {
    Q_OBJECT
  public:
    ColetaItemCard(QColor accent, QString titulo, QString subtitulo, QString qtdTexto,
                   std::function<void()> onEditar, std::function<void()> onExcluir,
                   QWidget* parent = nullptr);
    QToolButton* editar() const { return m_editar; }
    QToolButton* excluir() const { return m_excluir; }
    static QString folhaDeEstilo(const QWidget* context);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fundo;
    QColor m_borda;
    QToolButton* m_editar = nullptr;
    QToolButton* m_excluir = nullptr;
};

}  // namespace vk
