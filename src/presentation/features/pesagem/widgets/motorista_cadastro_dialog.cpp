/*
 * Builds the modal form that creates or edits a truck driver and turns it into something a caller
 * can await. The constructor lays out the four fields and wires the buttons, while the controller
 * does the saving and reports its busy state back to them. A successful save stores the driver in
 * m_salvo and then accepts the dialog, which wakes the awaiting function that reads it. Several
 * steps run after a wait, so they reach the widgets through QPointer and end quietly when the
 * dialog or its context is gone.
 */
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/controller/motorista_cadastro_controller.h"
#include "presentation/widgets/cadastro_dialog_frame.h"
#include "presentation/widgets/form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vk {

namespace motorista_cadastro_dialog_detail {

// The accessible name repeats the caption because the caption is a separate label, and the object
// name lets a field be found from outside.
QLineEdit* campo(const QString& name, const QString& caption, const QString& text, QWidget* box,
                 QVBoxLayout* column) {
    column->addWidget(form_parts::caption(caption, box));
    auto* field = new QLineEdit(text, box);
    field->setObjectName(name);
    field->setAccessibleName(caption);
    column->addWidget(field);
    column->addSpacing(12);
    return field;
}

// Letters turn to capitals as they are typed.
class CapitalsValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // QLineEdit takes over the text as the validator leaves it, so typing "abc1" shows "ABC1".
    // Acceptable is returned for every input, even an empty one, so this changes the case but
    // never rejects a plate.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace motorista_cadastro_dialog_detail

MotoristaCadastroDialog::MotoristaCadastroDialog(SalesVehicleTicketsOps& dataSource,
                                                 std::optional<MotoristaItem> existente, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    // The Qt parent is the whole window, which can outlive the widget that asked for the dialog;
    // that widget itself is therefore handed over here as the owner.
    closeWithOwner(this, parent);
    namespace d = motorista_cadastro_dialog_detail;
    setObjectName(QStringLiteral("motoristaCadastroDialog"));
    m_controller = new MotoristaCadastroController(dataSource, existente, this);
    QPointer<MotoristaCadastroDialog> self(this);
    // The callback holds a guarded pointer rather than this, so a message that arrives after the
    // dialog is destroyed is dropped.
    m_controller->setShowMessage([self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    });
    const bool editando = m_controller->editando();
    setWindowTitle(editando ? QStringLiteral("Editar motorista") : QStringLiteral("Cadastrar motorista"));

    const CadastroDialogFrame frame = cadastroDialogFrame(this, 420, QMargins(0, 0, 0, 0), 4);
    QVBoxLayout* outer = frame.outer;
    QWidget* box = frame.box;
    QVBoxLayout* column = frame.column;
    // Without an existing driver this is a default item, so both modes share the field code below
    // and the optional values start as empty text.
    const MotoristaItem m = existente.value_or(MotoristaItem{});
    m_nome = d::campo(QStringLiteral("motoristaNome"), QStringLiteral("Nome *"), m.nome, box, column);
    m_cpf = d::campo(QStringLiteral("motoristaCpf"), QStringLiteral("CPF (opcional)"),
                     m.cpf.value_or(QString()), box, column);
    m_telefone = d::campo(QStringLiteral("motoristaTelefone"), QStringLiteral("Telefone (opcional)"),
                          m.telefone.value_or(QString()), box, column);
    m_telefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_placa = d::campo(QStringLiteral("motoristaPlaca"), QStringLiteral("Placa padrao (opcional)"),
                       m.placaVeiculoPadrao.value_or(QString()), box, column);
    m_placa->setValidator(new d::CapitalsValidator(m_placa));

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("motoristaCancelar"));
    m_salvar = new QPushButton(editando ? QStringLiteral("Salvar") : QStringLiteral("Cadastrar"), this);
    m_salvar->setObjectName(QStringLiteral("motoristaSalvar"));
    m_salvar->setDefault(true);
    actions->addWidget(m_cancelar);
    actions->addWidget(m_salvar);
    outer->addLayout(actions);

    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, &MotoristaCadastroDialog::salvar);
    // Both buttons are locked during a save, so a second click cannot send the form twice. When
    // the save ends, the label goes back to the word of the mode captured here.
    connect(m_controller, &MotoristaCadastroController::salvandoChanged, this, [this, editando](bool busy) {
        m_salvar->setEnabled(!busy);
        m_cancelar->setEnabled(!busy);
        m_salvar->setText(busy ? QStringLiteral("Salvando…")
                               : (editando ? QStringLiteral("Salvar") : QStringLiteral("Cadastrar")));
    });
    setMinimumWidth(420 + 48);
    resize(420 + 48, 400);
    m_nome->setFocus();
}

// The field texts are read at the moment of the call and passed on as typed. With no driver in the
// result the dialog stays open and keeps what the user entered.
void MotoristaCadastroDialog::salvar() {
    QPointer<MotoristaCadastroDialog> self(this);
    spawn(this, m_controller->salvar(m_nome->text(), m_cpf->text(), m_telefone->text(), m_placa->text()),
          [self](std::optional<MotoristaItem> salvo) {
              if (!self || !salvo) return;
              // The result must be stored before accept(), since accepting finishes the dialog and
              // its waiter then reads salvo().
              self->m_salvo = salvo;
              self->accept();
          });
}

OwnedTask<std::optional<MotoristaItem>> mostrarDialogoCadastroMotorista(
    QWidget* context, SalesVehicleTicketsOps& dataSource, std::optional<MotoristaItem> existente) {
    // The dialog belongs to the context's window and can be deleted during the wait below, so the
    // pointer is checked again before it is used.
    QPointer<MotoristaCadastroDialog> dialog =
        new MotoristaCadastroDialog(dataSource, std::move(existente), context);
    // Modality has to be set before show(); Qt does not apply a change to a window already
    // visible.
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    // After a cancel this is still empty, which is how the caller learns that nothing was saved.
    // The value is copied out before the dialog is scheduled for deletion.
    std::optional<MotoristaItem> salvo = dialog->salvo();
    dialog->deleteLater();
    co_return salvo;
}

namespace motorista_cadastro_dialog_detail {

// Its arguments are its own: the hook that started it may be gone before the dialog closes.
OwnedTask<std::optional<MotoristaItem>> abrirSobre(QPointer<QWidget> context,
                                                   SalesVehicleTicketsOps* dataSource,
                                                   std::optional<MotoristaItem> existente) {
    if (!context || !dataSource) co_return std::nullopt;
    co_return co_await mostrarDialogoCadastroMotorista(context.data(), *dataSource, std::move(existente));
}

}  // namespace motorista_cadastro_dialog_detail

CadastroMotorista cadastroMotoristaSobre(QWidget* context, SalesVehicleTicketsOps* dataSource) {
    QPointer<QWidget> guarda(context);
    // The hook can be called many times, each call opening a new dialog. The context is guarded,
    // but dataSource is a plain pointer and must outlive the hook.
    return [guarda, dataSource](std::optional<MotoristaItem> existente) {
        return motorista_cadastro_dialog_detail::abrirSobre(guarda, dataSource, std::move(existente));
    };
}

}  // namespace vk
