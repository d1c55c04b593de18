#pragma once

#include "services/balanca/balanca_quantidade_helper.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QValidator;

namespace vk {

class OperationFieldDecoration;

// What Enter in a field means for the form: move on, or finish the entry.
enum class TextInputAction { next, done };

// The "Quantidade" input of the order forms: a number field that the form's scale helper may
// fill from the live weight, read-only while the scale owns it, with the helper's hint and
// scale mark, and F6 for manual entry or capture in the manual-and-scale mode. Enter submits
// only when a person pressed it (a scanner's Enter is swallowed by the scanner guard).
class BalancaQuantityField : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSnackLiberadaMs = 2000;
    static inline const QString kMsgEntradaLiberada =
        QStringLiteral("Entrada manual liberada (F6). Informe a quantidade digitando.");

    struct Options {
        // The form's text and focus; the field makes its own when null.
        QLineEdit* field = nullptr;
        // The form's scale helper; none in the manual mode (set later with setHelper).
        BalancaQuantidadeHelper* helper = nullptr;
        std::function<std::optional<QString>(const QString&)> validator;
        std::function<void(const QString&)> onSubmitted;
        TextInputAction textInputAction = TextInputAction::next;
        // The form's input filter for an editable field; the field does not own it.
        QValidator* inputFormatters = nullptr;
        std::function<void()> onAtualizar;
    };

    explicit BalancaQuantityField(Options options, QWidget* parent = nullptr);
    ~BalancaQuantityField() override;

    QLineEdit* field() const { return m_field; }
    OperationFieldDecoration* decoration() const { return m_decoration; }
    BalancaQuantidadeHelper* helper() const { return m_helper; }
    // The listeners move to the new helper; none leaves a plain number field.
    void setHelper(BalancaQuantidadeHelper* helper);
    TextInputAction textInputAction() const { return m_options.textInputAction; }

    // Runs the validator and shows its message under the field; true when valid.
    bool validate();
    // Redraws from the helper: hint, scale mark and read-only state.
    void atualizar();
    // F6 from anywhere on the form: the focus comes to the field, which then does what F6 does
    // there (only in the manual-and-scale mode; nothing otherwise).
    void teclaF6();
    // What the scale mark shows now (nenhum without a helper or in the manual mode).
    DecoracaoQuantidade decoracaoAtual() const { return m_decoracao; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void capturarBalanca();
    void aoMudarTexto();
    // What the scale's mark inside the field does when clicked, which is what F6 does.
    QString nomeDoBotaoBalanca() const;

    Options m_options;
    QLineEdit* m_field = nullptr;
    OperationFieldDecoration* m_decoration = nullptr;
    QPointer<BalancaQuantidadeHelper> m_helper;
    QAction* m_icone = nullptr;
    DecoracaoQuantidade m_decoracao;
};

}  // namespace vk
