/*
 * Builds the form for withdrawing a stock item, passes what the user picks or types to
 * RetirarItemController and draws the controller's state back into the widgets. The base dialog is
 * built late, because the form can only be made once m_controller is set. After that stateChanged
 * drives render, which sets the combos, the balance and the buttons but leaves the typed quantity
 * and note alone. The button and Return both go through pressRetirar, and while enviando is true
 * neither a second press nor Cancel has any effect.
 */
#include "presentation/features/supplies/view/retirar_item_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace retirar_item_dialog_detail {

// The object name lets findChild and style sheets reach the field, and the accessible name is what
// a screen reader announces.
QLineEdit* field(const QString& name, const QString& accessible, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setMinimumHeight(36);
    return edit;
}

}  // namespace retirar_item_dialog_detail

// Runs inside the base-class initializer, before m_controller is set, so it is static and works
// only from the state passed in.
VarkenDialogOptions RetirarItemDialog::optionsFor(const RetirarItemState& state) {
    VarkenDialogOptions o;
    o.type = VarkenDialogType::confirm;
    o.title = RetirarItemController::tituloDialogo(state.itemNome);
    // The labels double as lookup keys: retirarButton and render find the buttons by these exact
    // texts, so a label changed here must change there too.
    o.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                 VarkenDialogAction{QStringLiteral("Retirar"), true, true, false}};
    return o;
}

// The controller must not be null, since its state is read before the constructor body starts.
// DeferBuild postpones the base layout until the explicit build() below.
RetirarItemDialog::RetirarItemDialog(RetirarItemController* controller, QWidget* parent)
    : VarkenDialog(optionsFor(controller->state()), parent, DeferBuild{}), m_controller(controller) {
    // From here on the dialog owns the controller and deletes it as a child.
    m_controller->setParent(this);
    QWidget* form = buildForm();
    form->setParent(this);
    // The form has to be in the options before build() runs, because build() lays the dialog out
    // from them.
    mutableOptions().details = form;
    build();
    setObjectName(QStringLiteral("retirarItemDialog"));
    // Only its buttons close it: a withdrawal half typed is not lost to a stray click or Esc.
    setBarrierDismissible(false);
    // The value of the action tells the two buttons apart: true withdraws, false cancels. Cancel
    // is ignored while a withdrawal is being sent, so the dialog is still there to receive its
    // result.
    setActionHandler([this](const VarkenDialogAction& action) {
        if (action.value.toBool())
            pressRetirar();
        else if (!m_controller->state().enviando)
            closeWith(action);
    });
    connect(m_controller, &RetirarItemController::stateChanged, this, &RetirarItemDialog::render);
    connect(m_controller, &RetirarItemController::aviso, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    // The controller arrives with its state already filled, and no stateChanged will announce
    // that, so the first drawing is done by hand.
    render();
    m_quantidade->setFocus(Qt::OtherFocusReason);
    // Selecting the preset quantity lets the first key typed replace it.
    m_quantidade->selectAll();
}

// Creates the widgets and their connections and returns the body without a parent; the constructor
// adopts it. The lists are filled once here, while the current selections are left to render.
QWidget* RetirarItemDialog::buildForm() {
    namespace d = retirar_item_dialog_detail;
    const RetirarItemState& s = m_controller->state();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Captures the locals by reference, so it may only be used inside this method and never handed
    // to connect.
    const auto addCaptioned = [&](const QString& caption, QWidget* input) {
        QLabel* label = form_parts::caption(caption, body);
        label->setBuddy(input);
        column->addWidget(label);
        column->addWidget(input);
    };

    m_tipo =
        form_parts::comboBox(QStringLiteral("retirarTipo"), QStringLiteral("Tipo de Retirada"), 18, body);
    for (const TipoRetiradaOpcao& opcao : tiposRetirada())
        m_tipo->addItem(opcao.rotulo, static_cast<int>(opcao.tipo));
    addCaptioned(QStringLiteral("Tipo de Retirada"), m_tipo);
    // QComboBox::activated fires for a choice by the user but not for setCurrentIndex, so render
    // can move the selection without calling the controller again. The same holds for the other
    // combos.
    connect(m_tipo, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_tipo->itemData(index);
        m_controller->escolherTipo(value.isValid() ? static_cast<TipoRetirada>(value.toInt())
                                                   : TipoRetirada::consumo);
    });

    // Caption and combo share one box so that render can show or hide the pair with a single call.
    m_funcionarioBox = new QWidget(body);
    auto* funcionarioColumn = new QVBoxLayout(m_funcionarioBox);
    funcionarioColumn->setContentsMargins(0, 0, 0, 0);
    funcionarioColumn->setSpacing(6);
    m_funcionario = form_parts::comboBox(QStringLiteral("retirarFuncionario"),
                                         QStringLiteral("Colaborador (obrigatório)"), 18, m_funcionarioBox);
    m_funcionario->setPlaceholderText(QStringLiteral("Selecione"));
    for (const JsonObject& f : s.funcionarios)
        m_funcionario->addItem(suppliesTextOf(f, "nome"), *idInteiro(f, "codigo"));
    // Index -1 selects nobody and shows the placeholder, so an employee has to be picked on
    // purpose.
    m_funcionario->setCurrentIndex(-1);
    QLabel* funcionarioCaption =
        form_parts::caption(QStringLiteral("Colaborador (obrigatório)"), m_funcionarioBox);
    funcionarioCaption->setBuddy(m_funcionario);
    funcionarioColumn->addWidget(funcionarioCaption);
    funcionarioColumn->addWidget(m_funcionario);
    column->addWidget(m_funcionarioBox);
    connect(m_funcionario, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_funcionario->itemData(index);
        m_controller->escolherFuncionario(value.isValid() ? std::optional<qint64>(value.toLongLong())
                                                          : std::nullopt);
    });

    // Without variations m_variacao stays null, which is why render tests it before use.
    if (!s.variacoes.isEmpty()) {
        m_variacao = form_parts::comboBox(QStringLiteral("retirarVariacao"),
                                          QStringLiteral("Variação (opcional)"), 18, body);
        for (const JsonObject& v : s.variacoes)
            m_variacao->addItem(suppliesTextOf(v, "descricao"), *idInteiro(v, "id"));
        addCaptioned(QStringLiteral("Variação (opcional)"), m_variacao);
        connect(m_variacao, &QComboBox::activated, this, [this](int index) {
            const QVariant value = m_variacao->itemData(index);
            spawn(this, m_controller->escolherVariacao(
                            value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt));
        });
    }

    m_quantidade = d::field(QStringLiteral("retirarQuantidade"), QStringLiteral("Quantidade"), body);
    m_quantidade->setText(s.quantidade);
    // This is only a hint for on-screen keyboards. It checks nothing, so the controller receives
    // the text exactly as typed.
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addCaptioned(QStringLiteral("Quantidade"), m_quantidade);
    // textEdited reports typing only, so the setText above does not come back as an edit.
    connect(m_quantidade, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setQuantidade(t); });
    connect(m_quantidade, &QLineEdit::returnPressed, this, &RetirarItemDialog::pressRetirar);

    m_saldo = new QLabel(body);
    m_saldo->setObjectName(QStringLiteral("retirarSaldo"));
    QFont bold = m_saldo->font();
    bold.setWeight(QFont::Bold);
    m_saldo->setFont(bold);
    column->addWidget(m_saldo);

    m_observacao =
        d::field(QStringLiteral("retirarObservacao"), QStringLiteral("Observação (opcional)"), body);
    addCaptioned(QStringLiteral("Observação (opcional)"), m_observacao);
    connect(m_observacao, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setObservacao(t); });
    connect(m_observacao, &QLineEdit::returnPressed, this, &RetirarItemDialog::pressRetirar);
    return body;
}

// Returns null when no button carries this label, so callers test the result.
QPushButton* RetirarItemDialog::retirarButton() const {
    return actionButton(QStringLiteral("Retirar"));
}

void RetirarItemDialog::render() {
    const RetirarItemState& s = m_controller->state();
    const bool epi = s.tipo == TipoRetirada::epi;
    // True when the employee box is about to appear or vanish, for example hidden while the kind
    // is now epi. It must be worked out before setVisible. isHidden is used because isVisible is
    // false for any child of a dialog not yet shown.
    const bool resize = m_funcionarioBox->isHidden() == epi;
    m_funcionarioBox->setVisible(epi);
    for (int i = 0; i < m_tipo->count(); ++i)
        if (m_tipo->itemData(i).toInt() == static_cast<int>(s.tipo) && m_tipo->currentIndex() != i)
            m_tipo->setCurrentIndex(i);
    // An employee missing from the state or from the list gives -1, which brings the placeholder
    // back.
    int funcionario = -1;
    if (s.codigoFuncionario) funcionario = m_funcionario->findData(*s.codigoFuncionario);
    if (m_funcionario->currentIndex() != funcionario) m_funcionario->setCurrentIndex(funcionario);
    if (m_variacao && s.variacaoId) {
        const int v = m_variacao->findData(*s.variacaoId);
        if (v >= 0 && m_variacao->currentIndex() != v) m_variacao->setCurrentIndex(v);
    }
    m_saldo->setText(RetirarItemController::saldoAtualTexto(s));
    if (QPushButton* retirar = retirarButton()) retirar->setEnabled(!s.enviando);
    if (QPushButton* cancelar = actionButton(QStringLiteral("Cancelar"))) cancelar->setEnabled(!s.enviando);
    // The dialog is refitted only when the box changed, so a size set by the user survives the
    // other redraws.
    if (resize) adjustSize();
}

void RetirarItemDialog::pressRetirar() {
    // Return in a field gets here even when the button is disabled, so the check cannot be left to
    // the button.
    if (m_controller->state().enviando) return;
    spawn(this, m_controller->confirmar(), [this](RetirarItemController::Resultado r) {
        // A failed withdrawal closes the dialog with Accepted just like a registered one, so
        // Accepted alone does not tell the caller that stock has moved. Any other result keeps the
        // dialog open with its input.
        if (r == RetirarItemController::Resultado::registrada ||
            r == RetirarItemController::Resultado::falhou)
            done(QDialog::Accepted);
    });
}

}  // namespace vk
