/*
 * Builds the truck form, keeps its fields and a controller in step, and hands the resulting truck
 * to a coroutine that waits for the dialog. What the user types goes to the controller through
 * setCampo, and each stateChanged runs render, which writes back only the texts that differ.
 * Saving runs as a spawned task whose outcome decides whether the dialog closes. The result has to
 * be stored before accept, because the end of the dialog wakes mostrarDialogoCadastroCaminhao,
 * which reads it. Callbacks that can run late hold a QPointer to the dialog.
 */
#include "presentation/features/sales/widgets/caminhao_cadastro_dialog.h"
#include "presentation/widgets/cadastro_dialog_frame.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/caminhao_cadastro_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/carga_picker_dialog.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vk {

namespace caminhao_cadastro_dialog_detail {

using Campo = CaminhaoCadastroController::Campo;

// Letters, digits and "-" only, letters in capitals, at most 8.
class PlacaValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // The text is rewritten in place, and the line edit takes the rewritten text, so
        // "abc-1234" shows as "ABC-1234". The length is checked afterwards because capitals can be
        // longer than the letters typed ("ß" becomes "SS").
        input = input.toUpper();
        // Invalid makes the line edit refuse the change, so a ninth character does not appear at
        // all.
        if (input.size() > 8) return Invalid;
        for (const QChar c : input)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-'))) return Invalid;
        // Empty and partial plates are Acceptable too: the validator limits what can be typed and
        // does not tell whether the plate is complete.
        return Acceptable;
    }
};

// The caption names its field for a screen reader (its buddy).
QWidget* labelled(const QString& caption, QWidget* field, QWidget* parent) {
    return form_parts::captioned(caption, field, parent, 2);
}

// Asks which price table to search and gives "carros" or "caminhoes", or nothing when the operator
// cancels. The context comes as a QPointer because a coroutine can outlive the widget it was
// started for.
OwnedTask<std::optional<QString>> escolherTipoFipe(QPointer<QWidget> context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Tabela FIPE");
    options.message = QStringLiteral(
        "A consulta automática por placa não está disponível sem provedor. Selecione o tipo e a "
        "marca/modelo na FIPE para preencher os campos.");
    // "Cancelar" carries an empty QVariant, whose text is empty; the isEmpty test below turns that
    // into "no choice". A new action therefore needs a value that is not empty.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Carros"), QStringLiteral("carros"), false, false},
        VarkenDialogAction{QStringLiteral("Caminhões"), QStringLiteral("caminhoes"), true, false}};
    if (!context) co_return std::nullopt;
    const QVariant chosen = co_await showVarkenDialog(context.data(), std::move(options));
    const QString tipo = chosen.toString();
    if (tipo.isEmpty()) co_return std::nullopt;
    co_return tipo;
}

}  // namespace caminhao_cadastro_dialog_detail

// The Qt parent is the top-level window of `parent`, so destroying `parent` alone would not
// destroy the dialog; closeWithOwner is given the widget itself for that reason.
CaminhaoCadastroDialog::CaminhaoCadastroDialog(SalesLocalDataSource& dataSource,
                                               std::optional<JsonObject> existente, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = caminhao_cadastro_dialog_detail;
    setObjectName(QStringLiteral("caminhaoCadastroDialog"));
    // The controller is a child of the dialog and goes away with it. It is made first because its
    // state tells whether this is an edit, which decides the title, the hint, the search button
    // and the caption of the save button.
    m_controller = new CaminhaoCadastroController(dataSource, std::move(existente), this);
    const bool editando = m_controller->state().editando;
    setWindowTitle(editando ? QStringLiteral("Editar caminhão") : QStringLiteral("Cadastrar caminhão"));

    // The controller keeps the callbacks below and can call them when a lookup ends, so they hold
    // a guarded pointer that turns null once the dialog is destroyed.
    QPointer<CaminhaoCadastroDialog> self(this);
    CaminhaoCadastroController::Ui ui;
    ui.showMessage = [self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    };
    // Visibility counts, not mere existence: a dialog that was closed and still waits for
    // deleteLater is reported as not open.
    ui.isOpen = [self] { return self && self->isVisible(); };
    ui.escolherTipoFipe = [self] { return d::escolherTipoFipe(QPointer<QWidget>(self.data())); };
    ui.pickJson = [self](CargaPicker<JsonObject> picker) {
        return showCargaPicker<JsonObject>(self.data(), std::move(picker));
    };
    m_controller->setUi(std::move(ui));

    const CadastroDialogFrame frame = cadastroDialogFrame(this, 440, QMargins(0, 0, 8, 0), 10);
    QVBoxLayout* outer = frame.outer;
    QWidget* box = frame.box;
    QVBoxLayout* column = frame.column;
    if (!editando) {
        auto* hint = new QLabel(
            QStringLiteral(
                "Digite a placa e use Buscar dados para preencher marca, modelo e ano (placa ou FIPE)."),
            box);
        hint->setWordWrap(true);
        column->addWidget(hint);
    }
    auto makeField = [this, box](const QString& name) {
        auto* field = new QLineEdit(box);
        field->setObjectName(name);
        return field;
    };
    m_placa = makeField(QStringLiteral("caminhaoPlaca"));
    m_placa->setValidator(new d::PlacaValidator(m_placa));
    column->addWidget(d::labelled(QStringLiteral("Placa *"), m_placa, box));
    // The search button exists only for a new truck. In an edit m_buscar stays null, so code that
    // uses it has to test it first, as render does.
    if (!editando) {
        m_buscar = new QPushButton(QStringLiteral("Buscar dados"), box);
        m_buscar->setObjectName(QStringLiteral("caminhaoBuscarDados"));
        m_buscar->setIcon(appIcon(AppIcon::search, m_buscar->palette().color(QPalette::ButtonText), 18));
        column->addWidget(m_buscar, 0, Qt::AlignLeft);
        connect(m_buscar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->buscarDados()); });
    }
    m_proprietario = new QComboBox(box);
    m_proprietario->setObjectName(QStringLiteral("caminhaoProprietario"));
    // The item data is what the controller receives, the caption is only shown. The order matters:
    // the initial selection further down uses index 0 for EMPRESA and 1 for CLIENTE.
    m_proprietario->addItem(QStringLiteral("Empresa"), QStringLiteral("EMPRESA"));
    m_proprietario->addItem(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    column->addWidget(d::labelled(QStringLiteral("Proprietário"), m_proprietario, box));
    m_clienteDono = makeField(QStringLiteral("caminhaoClienteDono"));
    // The captioned widget is kept, besides the field inside it, so that render can hide caption
    // and field together.
    m_clienteDonoBox = d::labelled(QStringLiteral("Cliente dono *"), m_clienteDono, box);
    column->addWidget(m_clienteDonoBox);
    QLineEdit* marca = makeField(QStringLiteral("caminhaoMarca"));
    column->addWidget(d::labelled(QStringLiteral("Marca (opcional)"), marca, box));
    QLineEdit* modelo = makeField(QStringLiteral("caminhaoModelo"));
    column->addWidget(d::labelled(QStringLiteral("Modelo (opcional)"), modelo, box));
    auto* pair = new QHBoxLayout;
    QLineEdit* ano = makeField(QStringLiteral("caminhaoAno"));
    ano->setInputMethodHints(Qt::ImhDigitsOnly);
    QLineEdit* capacidade = makeField(QStringLiteral("caminhaoCapacidade"));
    capacidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    pair->addWidget(d::labelled(QStringLiteral("Ano"), ano, box));
    pair->addWidget(d::labelled(QStringLiteral("Capacidade kg"), capacidade, box));
    column->addLayout(pair);
    QLineEdit* tipo = makeField(QStringLiteral("caminhaoTipoVeiculo"));
    column->addWidget(d::labelled(QStringLiteral("Tipo veículo (opcional)"), tipo, box));
    QLineEdit* descricao = makeField(QStringLiteral("caminhaoDescricao"));
    column->addWidget(d::labelled(QStringLiteral("Descrição (opcional)"), descricao, box));
    m_observacoes = new QTextEdit(box);
    m_observacoes->setObjectName(QStringLiteral("caminhaoObservacoes"));
    m_observacoes->setAcceptRichText(false);
    m_observacoes->setTabChangesFocus(true);
    // Two lines of text plus 16 pixels: with a line spacing of 17 the box is 50 high.
    m_observacoes->setFixedHeight(m_observacoes->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(d::labelled(QStringLiteral("Observações"), m_observacoes, box));
    column->addStretch(1);

    // In the order of the controller's fields, notes excepted.
    m_fields = {m_placa, descricao, modelo, marca, ano, capacidade, tipo, nullptr, m_clienteDono};
    // The position in the list is the Campo value. The null at index 7 holds the place of the
    // notes, which live in a QTextEdit; without it m_clienteDono would move from 8 to 7 and its
    // text would be stored as another field.
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        if (!field) continue;
        const auto campo = static_cast<d::Campo>(i);
        field->setText(m_controller->campo(campo));
        // textEdited fires for the user's typing and not for setText, so the texts render writes
        // do not come back to the controller as edits.
        connect(field, &QLineEdit::textEdited, this,
                [this, campo](const QString& text) { m_controller->setCampo(campo, text); });
    }
    // Filled before the connection below, because textChanged, unlike textEdited, also fires for
    // text set by code. render does not touch the notes, so after this the text flows only from
    // the box to the controller.
    m_observacoes->setPlainText(m_controller->state().observacoes);
    connect(m_observacoes, &QTextEdit::textChanged, this,
            [this] { m_controller->setCampo(d::Campo::observacoes, m_observacoes->toPlainText()); });
    // Any owner type other than "CLIENTE" shows as "Empresa". The index is set before the signal
    // is connected, so the first selection is not reported as a change.
    m_proprietario->setCurrentIndex(m_controller->state().proprietarioTipo == QLatin1String("CLIENTE") ? 1
                                                                                                       : 0);
    connect(m_proprietario, &QComboBox::currentIndexChanged, this,
            [this] { m_controller->setProprietarioTipo(m_proprietario->currentData().toString()); });

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("caminhaoCancelar"));
    m_salvar = new QPushButton(editando ? QStringLiteral("Salvar") : QStringLiteral("Cadastrar"), this);
    m_salvar->setObjectName(QStringLiteral("caminhaoSalvar"));
    m_salvar->setDefault(true);
    actions->addWidget(m_cancelar);
    actions->addWidget(m_salvar);
    outer->addLayout(actions);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, &CaminhaoCadastroDialog::salvar);
    connect(m_controller, &StateControllerBase::stateChanged, this, &CaminhaoCadastroDialog::render);
    // stateChanged reports only later changes, so the first call is made by hand; it hides or
    // shows the client owner's field for the initial owner type.
    render();
    // The form is 440 wide; the window shows it whole and scrolls only on short screens.
    setMinimumWidth(440 + 48);
    // 440 is the column width given to cadastroDialogFrame above, which makes the window 488 wide.
    // The three uses of 440 have to change together.
    resize(440 + 48, 660);
    m_placa->setFocus();
}

// Brings the widgets in line with the controller's state. It runs on every stateChanged, also on
// those caused by typing, so it must be harmless when nothing differs.
void CaminhaoCadastroDialog::render() {
    namespace d = caminhao_cadastro_dialog_detail;
    const CaminhaoCadastroState& s = m_controller->state();
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        if (!field) continue;
        const QString text = m_controller->campo(static_cast<d::Campo>(i));
        // setText moves the cursor to the end. Skipping equal texts keeps it in place while the
        // user types in the middle of a word.
        if (field->text() != text) field->setText(text);
    }
    // The field is hidden, not cleared: a name already typed is there again when the owner type
    // goes back to "CLIENTE".
    m_clienteDonoBox->setVisible(s.proprietarioTipo == QLatin1String("CLIENTE"));
    if (m_buscar) {
        m_buscar->setEnabled(!s.ocupado);
        m_buscar->setText(s.ocupado ? QStringLiteral("Buscando…") : QStringLiteral("Buscar dados"));
    }
}

// The controller does the saving and answers with a Salvamento. When its `fechar` is false the
// dialog stays open with the fields as they are, and the operator can go on editing.
void CaminhaoCadastroDialog::salvar() {
    QPointer<CaminhaoCadastroDialog> self(this);
    spawn(this, m_controller->salvar(), [self](CaminhaoCadastroController::Salvamento s) {
        if (!self || !s.fechar) return;
        // Stored before accept, which ends the wait in mostrarDialogoCadastroCaminhao; in the
        // other order the caller could read an empty result.
        self->m_resultado = std::move(s.caminhao);
        self->accept();
    });
}

// Cancelling needs no case of its own: only salvar sets the stored result, so after a cancel it is
// still empty and the caller gets none.
OwnedTask<std::optional<JsonObject>> mostrarDialogoCadastroCaminhao(QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    std::optional<JsonObject> existente) {
    QPointer<CaminhaoCadastroDialog> dialog =
        new CaminhaoCadastroDialog(dataSource, std::move(existente), context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    // The window that owns the dialog can be destroyed during the wait and takes the dialog with
    // it; the pointer is then null and there is nothing to read or delete.
    if (!dialog) co_return std::nullopt;
    // Copied out before the dialog is given up. Closing only hides the dialog, so deleteLater is
    // what frees it.
    std::optional<JsonObject> resultado = dialog->resultado();
    dialog->deleteLater();
    co_return resultado;
}

}  // namespace vk
