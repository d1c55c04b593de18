/*
 * Shows a working week as a column of day cards, rebuilt from m_dias whenever the list or the
 * editable flag changes. An edit on a card makes a changed copy of the list and emits it through
 * atualizarDia; m_dias itself changes when setDias is called, and that call redraws the cards.
 * Card handlers find their day by its index in the list, while the open cards and the time picker
 * go by weekday, so these two outlast a redraw. The tolerance field runs apart from this, with its
 * own signal and its own check of the text.
 */
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace ponto_horario_semana_editor_detail {

// Travels as a plain int through the lambdas and helpers. The switches below handle saida in their
// default branch, so a number outside 0 to 3 would also read and write saida.
enum Campo { entrada, saidaIntervalo, voltaIntervalo, saida };

TimeOfDay horaDe(const PontoJornadaDiaConfig& d, int campo) {
    switch (campo) {
        case entrada:
            return d.entrada;
        case saidaIntervalo:
            return d.saidaIntervalo;
        case voltaIntervalo:
            return d.voltaIntervalo;
        default:
            return d.saida;
    }
}

// The argument's position in copyWith picks the field: trabalha, entrada, saidaIntervalo,
// voltaIntervalo, saida, usaIntervalo. The nullopt arguments skip the ones before it, so saida
// needs four of them. A new parameter in the middle of copyWith would shift these calls.
PontoJornadaDiaConfig comHora(const PontoJornadaDiaConfig& d, int campo, const TimeOfDay& t) {
    switch (campo) {
        case entrada:
            return d.copyWith(std::nullopt, t);
        case saidaIntervalo:
            return d.copyWith(std::nullopt, std::nullopt, t);
        case voltaIntervalo:
            return d.copyWith(std::nullopt, std::nullopt, std::nullopt, t);
        default:
            return d.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, t);
    }
}

// Ends up in the time button's object name, for example semanaHora_saida, so a change here also
// changes the name by which the button can be found.
QString nomeCampo(int campo) {
    switch (campo) {
        case entrada:
            return QStringLiteral("entrada");
        case saidaIntervalo:
            return QStringLiteral("saidaIntervalo");
        case voltaIntervalo:
            return QStringLiteral("voltaIntervalo");
        default:
            return QStringLiteral("saida");
    }
}

}  // namespace ponto_horario_semana_editor_detail

namespace phse_d = ponto_horario_semana_editor_detail;

PontoHorarioSemanaEditor::PontoHorarioSemanaEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toleranciaBloco = new QWidget(this);
    auto* tol = new QVBoxLayout(m_toleranciaBloco);
    tol->setContentsMargins(0, 0, 0, 8);
    tol->setSpacing(4);
    auto* rotulo = new QLabel(QStringLiteral("Tolerancia (minutos)"), m_toleranciaBloco);
    m_tolerancia = new QLineEdit(m_toleranciaBloco);
    m_tolerancia->setObjectName(QStringLiteral("semanaTolerancia"));
    m_tolerancia->setInputMethodHints(Qt::ImhDigitsOnly);
    rotulo->setBuddy(m_tolerancia);
    auto* ajuda =
        new QLabel(QStringLiteral("Minutos aceitos antes ou depois do horario previsto (entrada, intervalo e "
                                  "saida). Fora disso aparece alerta e conta em atrasos."),
                   m_toleranciaBloco);
    ajuda->setWordWrap(true);
    QFont pequena = ajuda->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.9);
    ajuda->setFont(pequena);
    m_toleranciaAviso = new QLabel(toleranciaRecusada(), m_toleranciaBloco);
    m_toleranciaAviso->setObjectName(QStringLiteral("semanaToleranciaRecusada"));
    m_toleranciaAviso->setWordWrap(true);
    m_toleranciaAviso->hide();
    tol->addWidget(rotulo);
    tol->addWidget(m_tolerancia);
    tol->addWidget(m_toleranciaAviso);
    tol->addWidget(ajuda);
    // The block stays hidden until mostrarTolerancia is called, so an owner that has no tolerance
    // to edit shows just the days.
    m_toleranciaBloco->hide();
    layout->addWidget(m_toleranciaBloco);
    // textEdited fires for typing but not for setText, so filling the field from code emits
    // nothing back to the owner. Typing 15 emits 1 and then 15; clearing the field shows the
    // warning and emits nothing, which leaves the owner to ask toleranciaLida before it saves.
    connect(m_tolerancia, &QLineEdit::textEdited, this, [this] {
        const std::optional<int> minutos = toleranciaLida();
        // In the look's own error colour, read when shown: the look may have changed meanwhile.
        if (!minutos)
            m_toleranciaAviso->setStyleSheet(
                QStringLiteral("color: %1;").arg(themeOf(this).colors.error.name()));
        m_toleranciaAviso->setVisible(!minutos);
        if (minutos) Q_EMIT toleranciaAlterada(*minutos);
    });

    m_conteudo = new QWidget(this);
    m_cartoes = new QVBoxLayout(m_conteudo);
    m_cartoes->setContentsMargins(0, 0, 0, 0);
    m_cartoes->setSpacing(6);
    layout->addWidget(m_conteudo);
}

void PontoHorarioSemanaEditor::mostrarTolerancia(std::optional<int> tolerancia) {
    m_toleranciaBloco->show();
    m_tolerancia->setText(QString::number(tolerancia.value_or(15)));
}

// " 15 " reads as 15 after trimming. Empty text, letters and a number too large for int all fail
// in toInt and give nothing; 0 is accepted.
std::optional<int> PontoHorarioSemanaEditor::toleranciaLida() const {
    const QString text = m_tolerancia->text().trimmed();
    bool ok = false;
    const int minutos = text.toInt(&ok);
    // toInt takes a sign: "-5" and "+5" are no minutes a person types here.
    if (!ok || minutos < 0 || text.startsWith(QLatin1Char('+'))) return std::nullopt;
    return minutos;
}

void PontoHorarioSemanaEditor::setEditavel(bool editavel) {
    if (m_editavel == editavel) return;
    m_editavel = editavel;
    m_tolerancia->setEnabled(editavel);
    // The switches and time buttons take m_editavel when they are created, so the cards have to be
    // built again. The day headers do not depend on it and still open and close in a read-only
    // week.
    reconstruir();
}

void PontoHorarioSemanaEditor::setDias(const QList<PontoJornadaDiaConfig>& dias) {
    // An equal list keeps the present cards, and with them the keyboard focus. The count check
    // asks for a rebuild if the layout does not hold one card per day.
    if (dias == m_dias && m_cartoes->count() == dias.size()) return;
    m_dias = dias;
    reconstruir();
}

void PontoHorarioSemanaEditor::reconstruir() {
    // The card that raised the change may still be on the stack: remove it later.
    clearLayout(m_cartoes, ClearedWidgets::hideThenDelete);
    for (int i = 0; i < m_dias.size(); ++i) m_cartoes->addWidget(cartaoDia(i));
}

// Builds one card from the day's present values. The handlers keep indice, which matches the list
// the card was built from, so the cards must be rebuilt whenever the list is replaced.
QWidget* PontoHorarioSemanaEditor::cartaoDia(int indice) {
    const PontoJornadaDiaConfig dia = m_dias.at(indice);
    // The day is one card of the look's own: its header is a plain (text) button as wide as the
    // card, so the card shows no second box behind a narrower button.
    auto* cartao = new QFrame(m_conteudo);
    cartao->setObjectName(QStringLiteral("semanaDia%1").arg(dia.diaSemana));
    cartao->setProperty("vkRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(cartao);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    // Looked up by weekday, so a day opened by the user is open again after an edit has replaced
    // its card.
    const bool aberto = m_abertos.contains(dia.diaSemana);
    auto* cabecalho = new QPushButton(cartao);
    cabecalho->setObjectName(QStringLiteral("semanaDiaCabecalho"));
    cabecalho->setFlat(true);
    cabecalho->setProperty("vkButton", QStringLiteral("text"));
    // Inside a dialog, an auto-default button could be pressed by Enter while the user is in
    // another field.
    cabecalho->setAutoDefault(false);
    cabecalho->setCheckable(true);
    cabecalho->setChecked(aberto);
    cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cabecalho->setText(dia.nomeDia() + QStringLiteral("\n") + dia.rotuloResumo());
    // The focus ring's extra pixel comes back from the padding: the day's text does not move.
    cabecalho->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 6px 12px; }"
                       "QPushButton:focus { padding: 5px 11px; }"));
    layout->addWidget(cabecalho);

    auto* corpo = new QWidget(cartao);
    corpo->setObjectName(QStringLiteral("semanaDiaCorpo"));
    corpo->setVisible(aberto);
    auto* campos = new QVBoxLayout(corpo);
    // Level with the header's text.
    campos->setContentsMargins(13, 0, 13, 8);
    campos->setSpacing(4);
    layout->addWidget(corpo);
    const int diaSemana = dia.diaSemana;
    // Opening a card is local display state: it changes m_abertos and the body's visibility, with
    // no signal to the owner and no rebuild.
    connect(cabecalho, &QPushButton::toggled, corpo, [this, corpo, diaSemana](bool on) {
        corpo->setVisible(on);
        if (on)
            m_abertos.insert(diaSemana);
        else
            m_abertos.remove(diaSemana);
    });

    auto* trabalha = new QCheckBox(QStringLiteral("Dia de trabalho"), corpo);
    trabalha->setObjectName(QStringLiteral("semanaTrabalha"));
    // Set before toggled is connected, here and for the break switch below. Otherwise drawing a
    // card would itself report a change and start another rebuild.
    trabalha->setChecked(dia.trabalha);
    trabalha->setEnabled(m_editavel);
    campos->addWidget(trabalha);
    connect(trabalha, &QCheckBox::toggled, this,
            [this, indice](bool on) { atualizarDia(indice, m_dias.at(indice).copyWith(on)); });
    // A day off needs no break switch or time rows, so its body ends here.
    if (!dia.trabalha) return cartao;

    auto* intervalo = new QCheckBox(QStringLiteral("Usa intervalo (almoco)"), corpo);
    intervalo->setObjectName(QStringLiteral("semanaUsaIntervalo"));
    intervalo->setChecked(dia.usaIntervalo);
    intervalo->setEnabled(m_editavel);
    campos->addWidget(intervalo);
    connect(intervalo, &QCheckBox::toggled, this, [this, indice](bool on) {
        atualizarDia(indice, m_dias.at(indice).copyWith(std::nullopt, std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt, on));
    });

    // Captures by reference because it is called just within this function. The clicked handler
    // inside it runs later and therefore copies indice and campo.
    const auto linha = [&](int campo, const QString& rotulo) {
        auto* row = new QWidget(corpo);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo, row), 1);
        auto* botao = new QPushButton(phse_d::horaDe(dia, campo).toString(), row);
        botao->setObjectName(QStringLiteral("semanaHora_") + phse_d::nomeCampo(campo));
        botao->setEnabled(m_editavel);
        botao->setAutoDefault(false);
        botao->setMinimumWidth(80);
        h->addWidget(botao);
        campos->addWidget(row);
        connect(botao, &QPushButton::clicked, this, [this, indice, campo] { escolherHora(indice, campo); });
    };
    linha(phse_d::entrada, QStringLiteral("Entrada"));
    // With a break the day has four time rows, without it two: Entrada and Saida.
    if (dia.usaIntervalo) {
        linha(phse_d::saidaIntervalo, QStringLiteral("Saida p/ intervalo"));
        linha(phse_d::voltaIntervalo, QStringLiteral("Volta do intervalo"));
    }
    linha(phse_d::saida, QStringLiteral("Saida"));
    return cartao;
}

// Emits a separate copy rather than touching m_dias. A slot may call setDias during the signal,
// which replaces m_dias while other slots could still be reading the list they were given.
void PontoHorarioSemanaEditor::atualizarDia(int indice, const PontoJornadaDiaConfig& dia) {
    if (indice < 0 || indice >= m_dias.size()) return;
    QList<PontoJornadaDiaConfig> copia = m_dias;
    copia[indice] = dia;
    Q_EMIT diasAlterados(copia);
}

void PontoHorarioSemanaEditor::escolherHora(int indice, int campo) {
    if (indice < 0 || indice >= m_dias.size()) return;
    const TimeOfDay atual = phse_d::horaDe(m_dias.at(indice), campo);
    // The weekday is kept instead of the index because the list may be replaced while the time
    // picker is open.
    const int diaSemana = m_dias.at(indice).diaSemana;
    spawn(
        this, pickTime(this, QTime(atual.hora, atual.minuto)),
        [this, diaSemana, campo](std::optional<QTime> t) {
            // No time was chosen, so the day stays as it is and nothing is emitted.
            if (!t) return;
            // The new time is applied to the day as it stands now, so other changes made meanwhile
            // are kept. If the weekday has gone from the list, nothing happens. The loop goes by
            // index and reads the size on each pass, since atualizarDia may lead to setDias and a
            // new m_dias.
            for (int i = 0; i < m_dias.size(); ++i)
                if (m_dias.at(i).diaSemana == diaSemana)
                    atualizarDia(i, phse_d::comHora(m_dias.at(i), campo, TimeOfDay{t->hour(), t->minute()}));
        });
}

}  // namespace vk
