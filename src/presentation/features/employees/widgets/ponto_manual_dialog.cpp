/*
 * Asks for one manually entered punch and sends it to the data source, handing the outcome back
 * through a coroutine. A shared Estado holds the chosen employee, the moment and whether a save is
 * running; the controls change it and then call render, which copies it to the texts and enabled
 * flags. The action handler turns the pressed button into a result: a save runs asynchronously
 * with the dialog still open, and the dialog closes once it succeeds. The coroutine waits for that
 * close and returns the shared result, which stays empty when no action set it.
 */
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/ponto_registro.h"
#include "infrastructure/sales/ops/time_clock_ops.h"
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace ponto_manual_dialog_detail {

// The value that marks the save action. The dialog options and the action handler both take it
// from here, so the comparison there cannot drift from the button.
const QString& salvarValor() {
    static const QString v = QStringLiteral("salvar");
    return v;
}

// What the dialog holds while it is open.
struct Estado {
    // Empty means no employee is chosen; render then keeps "Salvar" disabled.
    std::optional<qint64> codigo;
    QDateTime dataHora;
    // True from the moment the request is sent until its answer arrives; it locks the inputs and
    // blocks a second send.
    bool salvando = false;
};

// Buttons inside a QDialog are auto-default unless told otherwise, so without
// setAutoDefault(false) Enter could open a picker. The text is left to render.
QPushButton* botaoEscolha(const QString& nome, AppIcon icone, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    setButtonAppIcon(b, icone, QString());
    return b;
}

}  // namespace ponto_manual_dialog_detail

namespace pmd_d = ponto_manual_dialog_detail;

// The coroutine stays suspended while the dialog is open, and the action handler holds dataSource
// by reference, so dataSource must outlive that wait.
OwnedTask<std::optional<bool>> mostrarDialogoRegistroPontoManual(std::optional<qint64> codigoInicial,
                                                                 QList<PontoColaboradorOpcao> opcoes,
                                                                 QWidget* context,
                                                                 SalesTimeClockOps& dataSource,
                                                                 std::optional<QString> nomeInicial) {
    // Shared ownership, because the callbacks of the pickers and of the save use the state after
    // the handler that started them has returned.
    auto estado = std::make_shared<pmd_d::Estado>();
    estado->codigo = codigoInicial;
    estado->dataHora = Clock::instance().now();

    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("pontoManualCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texto =
        new QLabel(QStringLiteral("Use quando o colaborador esqueceu de registrar no REP. A batida ficara "
                                  "marcada como manual e registrara quem incluiu."),
                   corpo);
    texto->setWordWrap(true);
    QFont f13 = texto->font();
    f13.setPixelSize(13);
    texto->setFont(f13);
    layout->addWidget(texto);

    // Options without an employee code are dropped, since the code is what gets sent with the
    // punch.
    QList<PontoColaboradorOpcao> comCodigo;
    for (const PontoColaboradorOpcao& o : opcoes)
        if (o.codigoFuncionario) comCodigo << o;
    QComboBox* colaborador = nullptr;
    if (!comCodigo.isEmpty()) {
        layout->addWidget(form_parts::caption(QStringLiteral("Colaborador *"), corpo));
        colaborador = new QComboBox(corpo);
        colaborador->setObjectName(QStringLiteral("pontoManualColaborador"));
        colaborador->setAccessibleName(QStringLiteral("Colaborador"));
        // Sizes the box by a fixed minimum of characters, so one long name does not widen the
        // dialog.
        colaborador->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        colaborador->setMinimumContentsLength(24);
        const QIcon pessoa = appIcon(AppIcon::person, corpo->palette().color(QPalette::Text), 18);
        for (const PontoColaboradorOpcao& o : comCodigo)
            colaborador->addItem(pessoa, o.rotuloDropdown(), *o.codigoFuncionario);
        // findData gives -1 for a code that is not listed, the same index as no selection.
        colaborador->setCurrentIndex(codigoInicial ? colaborador->findData(*codigoInicial) : -1);
        // Keeps the state in step with the box: with an initial code of 7 and options 3 and 5, the
        // index is -1 and the 7 is cleared, so a punch cannot be saved for someone the box does
        // not show.
        if (colaborador->currentIndex() < 0) estado->codigo.reset();
        layout->addWidget(colaborador);
    } else {
        // Without a box, the state keeps codigoInicial. A punch can therefore still be saved for
        // that employee, shown here by name; with no initial code either, "Salvar" stays disabled.
        auto* nome = new QLabel(nomeInicial && !nomeInicial->trimmed().isEmpty()
                                    ? *nomeInicial
                                    : QStringLiteral("Nenhum colaborador cadastrado."),
                                corpo);
        nome->setObjectName(QStringLiteral("pontoManualNome"));
        nome->setWordWrap(true);
        layout->addWidget(nome);
    }
    QPushButton* data = pmd_d::botaoEscolha(QStringLiteral("pontoManualData"), AppIcon::event, corpo);
    QPushButton* hora = pmd_d::botaoEscolha(QStringLiteral("pontoManualHora"), AppIcon::history, corpo);
    layout->addWidget(data, 0, Qt::AlignLeft);
    layout->addWidget(hora, 0, Qt::AlignLeft);
    auto* batida = new QLabel(corpo);
    batida->setObjectName(QStringLiteral("pontoManualBatida"));
    QFont titulo = batida->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.15);
    batida->setFont(titulo);
    layout->addWidget(batida);
    QLabel* rotuloMotivo = form_parts::caption(QStringLiteral("Motivo (opcional)"), corpo);
    layout->addWidget(rotuloMotivo);
    auto* motivo = new QPlainTextEdit(corpo);
    motivo->setObjectName(QStringLiteral("pontoManualMotivo"));
    motivo->setPlaceholderText(QStringLiteral("Ex.: esqueceu de bater na chegada"));
    motivo->setTabChangesFocus(true);
    // Room for two lines of text plus 16 pixels for frame and margins: a line spacing of 17 gives
    // 50.
    motivo->setFixedHeight(QFontMetrics(motivo->font()).lineSpacing() * 2 + 16);
    rotuloMotivo->setBuddy(motivo);
    layout->addWidget(motivo);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Incluir ponto manual");
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Salvar"), pmd_d::salvarValor(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoPontoManual"));
    // The dialog must not delete itself on closing; the end of this coroutine does that after the
    // wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Goes null if the dialog is destroyed first, for instance along with its parent.
    QPointer<VarkenDialog> guard(dialog);
    QPointer<QPushButton> salvar = dialog->actionButton(QStringLiteral("Salvar"));
    QPointer<QPushButton> cancelar = dialog->actionButton(QStringLiteral("Cancelar"));
    if (salvar) setButtonAppIcon(salvar, AppIcon::add, QString());
    // Three outcomes in one place: empty until an action decides, then false for cancel or true
    // for a saved punch.
    auto resultado = std::make_shared<std::optional<bool>>();

    // Derives the whole view from the state, so each change is made in Estado first and shown by
    // calling this. It captures pointers and the shared state by value, which lets the callbacks
    // keep their own copies.
    const auto render = [estado, data, hora, batida, salvar, cancelar, colaborador, motivo] {
        data->setText(QStringLiteral("Data: ") + estado->dataHora.toString(QStringLiteral("dd/MM/yyyy")));
        hora->setText(QStringLiteral("Horario: ") + estado->dataHora.toString(QStringLiteral("HH:mm")));
        batida->setText(QStringLiteral("Batida: ") +
                        estado->dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        data->setEnabled(!estado->salvando);
        hora->setEnabled(!estado->salvando);
        motivo->setEnabled(!estado->salvando);
        if (colaborador) colaborador->setEnabled(!estado->salvando);
        if (salvar) {
            salvar->setEnabled(estado->codigo.has_value() && !estado->salvando);
            salvar->setText(estado->salvando ? QStringLiteral("Salvando...") : QStringLiteral("Salvar"));
        }
        if (cancelar) cancelar->setEnabled(!estado->salvando);
    };
    render();
    // Connected after the initial index is set, so that first selection does not fire it; this is
    // why the unlisted code is cleared by hand above.
    if (colaborador)
        QObject::connect(colaborador, &QComboBox::currentIndexChanged, dialog, [estado, colaborador, render] {
            const QVariant v = colaborador->currentData();
            // With no current item the data is an invalid QVariant, which would otherwise convert
            // to 0 and pass for a code.
            estado->codigo = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            render();
        });
    QObject::connect(data, &QPushButton::clicked, dialog, [guard, estado, render] {
        if (!guard || estado->salvando) return;
        // The allowed range is taken at the click, so a dialog left open past midnight offers the
        // days that apply now.
        const QDateTime agora = Clock::instance().now();
        spawn(guard.data(),
              pickDate(guard.data(), estado->dataHora.date(), ponto_acoes::primeiroDiaManual(agora),
                       ponto_acoes::ultimoDiaManual(agora)),
              [estado, render](std::optional<QDate> dia) {
                  // A picker closed without a choice gives none and leaves the previous moment as
                  // it was.
                  if (!dia) return;
                  estado->dataHora = ponto_acoes::comData(estado->dataHora, *dia);
                  render();
              });
    });
    QObject::connect(hora, &QPushButton::clicked, dialog, [guard, estado, render] {
        if (!guard || estado->salvando) return;
        spawn(guard.data(), pickTime(guard.data(), estado->dataHora.time()),
              [estado, render](std::optional<QTime> t) {
                  if (!t) return;
                  estado->dataHora = ponto_acoes::comHora(estado->dataHora, *t);
                  render();
              });
    });
    dialog->setActionHandler(
        [guard, estado, resultado, render, motivo, &dataSource](const VarkenDialogAction& action) {
            if (!guard) return;
            // Anything other than the save value counts as a cancel and closes at once.
            if (action.value.toString() != pmd_d::salvarValor()) {
                *resultado = false;
                guard->closeWith(action);
                return;
            }
            if (estado->salvando) return;
            if (!estado->codigo) {
                SnackBar::show(guard.data(), QStringLiteral("Selecione o colaborador."));
                return;
            }
            // Set before the request starts, so another activation meets the check above and does
            // not send the punch twice.
            estado->salvando = true;
            render();
            // Employee, moment and reason are read here, at the click; the inputs are already
            // locked while the answer is pending.
            spawn(guard.data(),
                  dataSource.registrarPontoManual(*estado->codigo, estado->dataHora, motivo->toPlainText()),
                  [guard, estado, resultado, render, action](std::optional<PontoRegistro> salvo) {
                      estado->salvando = false;
                      render();
                      // On failure the dialog stays open with what was typed, and the render just
                      // done has enabled "Salvar" again for another try.
                      if (!salvo) {
                          SnackBar::show(guard.data(), QStringLiteral("Falha ao registrar ponto manual."));
                          return;
                      }
                      *resultado = true;
                      // The result has to be stored before this call, because closing ends the
                      // wait below, which then returns it.
                      guard->closeWith(action);
                  });
        });
    dialog->setModal(true);
    dialog->show();
    // show() with an awaited finish keeps the caller's event loop running instead of nesting one
    // as exec() would.
    co_await awaitDialogFinished(dialog);
    if (guard) guard->deleteLater();
    co_return *resultado;
}

}  // namespace vk
