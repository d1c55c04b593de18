/*
 * Builds the employee form, fills it from an existing employee or leaves it for a new one, and
 * saves it through a callback given by the caller. The constructor lays out the fields, sets the
 * stored values and only then connects masks, buttons and the periodicity box. On "Salvar",
 * input() gathers the widgets into a plain struct, buildEmployeeSubmission() turns it into errors
 * or a submission, and salvar() stores that and may then send it to a chosen clock. The REP
 * section exists only when devices were passed, so its widgets are tested for null elsewhere.
 * showEmployeeColaboradorFormDialog() wraps all this in one awaitable that yields true once the
 * form was accepted.
 */
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "services/ponto/ponto_sync_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace employee_form_dialog_detail {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    label->setFont(f);
    return label;
}

// A caption, the field and its error line, stacked.
QWidget* fieldBox(const QString& caption, QWidget* field, QLabel* error, QWidget* parent,
                  QLabel** captionOut = nullptr) {
    // Adding the field and the error line to this layout also makes the box their parent, whatever
    // parent they were created with. updatePeriodicity() and input() rely on it: they reach the
    // pay day's box as m_dia->parentWidget().
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QLabel* c = form_parts::caption(caption, box);
    if (captionOut) *captionOut = c;
    // The caption names its field (a row of a field and its button: the field), and follows a
    // caption that changes with the pay model.
    QWidget* named = field;
    // Only a plain container gets here, such as the birth date's row of a field and a button; its
    // first line edit becomes the buddy. A container without one stays the buddy itself.
    if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field) &&
        !qobject_cast<QAbstractButton*>(field))
        if (auto* edit = field->findChild<QLineEdit*>()) named = edit;
    c->setBuddy(named);
    // A choice box is read aloud by its value unless it has a name of its own.
    if (qobject_cast<QComboBox*>(named)) named->setAccessibleName(caption);
    v->addWidget(c);
    v->addWidget(field);
    // Fields that are not validated pass null and get no error line.
    if (error) v->addWidget(error);
    return box;
}

// The equal stretch of 1 shares the row's spare width evenly between both boxes.
QWidget* pair(QWidget* a, QWidget* b, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a, 1);
    h->addWidget(b, 1);
    return row;
}

QString dayText(const std::optional<QDateTime>& d, const QString& format, const QString& none) {
    return d ? d->date().toString(format) : none;
}

}  // namespace employee_form_dialog_detail

EmployeeColaboradorFormDialog::EmployeeColaboradorFormDialog(std::optional<Employee> existing,
                                                             QList<PontoDispositivoConfig> devices,
                                                             EmployeeSaveAction save, QList<Employee> known,
                                                             QWidget* parent)
    : QDialog(parent),
      m_existing(std::move(existing)),
      m_devices(std::move(devices)),
      m_save(std::move(save)),
      m_known(std::move(known)) {
    using namespace employee_form_dialog_detail;
    setObjectName(QStringLiteral("employeeColaboradorForm"));
    setWindowTitle(m_existing ? QStringLiteral("Editar colaborador")
                              : QStringLiteral("Cadastrar colaborador"));
    setModal(true);
    const QColor errorColor = VarkenDialog::errorColor();
    // The lines start as children of the dialog and move into their field's box when fieldBox()
    // adds them. The name is what finds a line through findChild().
    const auto errorLine = [&](const char* name) {
        return form_parts::errorLine(QLatin1String(name), errorColor, this);
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(windowTitle(), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    header->addWidget(title, 1);
    m_fechar = new QPushButton(this);
    m_fechar->setObjectName(QStringLiteral("fechar"));
    m_fechar->setIcon(appIcon(AppIcon::close, palette().color(QPalette::WindowText), 20));
    m_fechar->setFlat(true);
    m_fechar->setToolTip(QStringLiteral("Fechar"));
    m_fechar->setAccessibleName(m_fechar->toolTip());
    // A pointer's way out: the keys have Escape and "Cancelar", which do what it does, and a
    // focused icon would take the dialog's default from "Salvar".
    m_fechar->setFocusPolicy(Qt::NoFocus);
    header->addWidget(m_fechar);
    outer->addLayout(header);
    auto* line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    outer->addWidget(line1);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* v = new QVBoxLayout(form);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    // Without devices the notice, the registration number, the send option and the device choice
    // are not built at all, and the form only saves the employee.
    const bool withClocks = !m_devices.isEmpty();
    if (withClocks) {
        auto* info =
            new QLabel(QStringLiteral("Salve no Varkendal. Se houver REP compativel, voce pode enviar o "
                                      "cadastro ao dispositivo; a biometria facial e feita no equipamento."),
                       form);
        info->setObjectName(QStringLiteral("infoRep"));
        info->setWordWrap(true);
        info->setFrameShape(QFrame::StyledPanel);
        info->setMargin(8);
        v->addWidget(info);
    }

    v->addWidget(sectionTitle(QStringLiteral("Dados principais"), form));
    m_nome = lineEdit("nome", form);
    m_nomeError = errorLine("nomeError");
    v->addWidget(fieldBox(QStringLiteral("Nome completo *"), m_nome, m_nomeError, form));
    // Words start with a capital letter as the clerk types.
    connect(m_nome, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only the first letter of a word is raised and the rest stays as typed: "maria da silva"
        // becomes "Maria Da Silva", while "ana-maria" becomes "Ana-maria", since only a space
        // starts a new word.
        QString out = text;
        for (int i = 0; i < out.size(); ++i)
            if (out.at(i).isLetter() && (i == 0 || out.at(i - 1).isSpace())) out[i] = out.at(i).toUpper();
        if (out != text) {
            // setText() puts the cursor at the end, so the position is restored for edits in the
            // middle of the name. It still fits because letters are replaced one for one.
            // setText() does not emit textEdited, so this handler does not call itself.
            const int pos = m_nome->cursorPosition();
            m_nome->setText(out);
            m_nome->setCursorPosition(pos);
        }
    });
    m_codigo = lineEdit("codigo", form);
    // The code can be typed only for a new employee; when editing it is shown but fixed.
    m_codigo->setReadOnly(m_existing.has_value());
    m_codigoError = errorLine("codigoError");
    m_cpf = lineEdit("cpf", form);
    m_cpfError = errorLine("cpfError");
    v->addWidget(pair(fieldBox(QStringLiteral("Codigo (opcional)"), m_codigo, m_codigoError, form),
                      fieldBox(QStringLiteral("CPF / CNPJ"), m_cpf, m_cpfError, form), form));
    m_email = lineEdit("email", form);
    v->addWidget(fieldBox(QStringLiteral("E-mail (opcional)"), m_email, nullptr, form));
    m_telefone = lineEdit("telefone", form);
    m_cidade = lineEdit("cidade", form);
    v->addWidget(pair(fieldBox(QStringLiteral("Telefone"), m_telefone, nullptr, form),
                      fieldBox(QStringLiteral("Cidade"), m_cidade, nullptr, form), form));
    m_uf = lineEdit("uf", form);
    // The limit also applies to setText(), so a longer stored value is cut to two characters when
    // the form is filled.
    m_uf->setMaxLength(2);
    m_efetivacaoButton = new QPushButton(form);
    m_efetivacaoButton->setObjectName(QStringLiteral("dataEfetivacao"));
    v->addWidget(pair(fieldBox(QStringLiteral("UF"), m_uf, nullptr, form),
                      fieldBox(QStringLiteral("Data efetivacao"), m_efetivacaoButton, nullptr, form), form));
    m_nascimentoEdit = lineEdit("dataNascimento", form);
    // Typing is blocked so that the text and m_nascimento cannot differ: the picker is the only
    // way to change either, and it sets both.
    m_nascimentoEdit->setReadOnly(true);
    m_nascimentoEdit->setAccessibleName(QStringLiteral("Data nascimento"));
    m_nascimentoButton = new QPushButton(QStringLiteral("Escolher"), form);
    m_nascimentoButton->setObjectName(QStringLiteral("escolherNascimento"));
    auto* nascRow = new QWidget(form);
    auto* nascLayout = new QHBoxLayout(nascRow);
    nascLayout->setContentsMargins(0, 0, 0, 0);
    nascLayout->addWidget(m_nascimentoEdit, 1);
    nascLayout->addWidget(m_nascimentoButton);
    v->addWidget(fieldBox(QStringLiteral("Data nascimento"), nascRow, nullptr, form));

    v->addWidget(sectionTitle(QStringLiteral("Endereco"), form));
    m_rua = lineEdit("rua", form);
    m_numero = lineEdit("numero", form);
    v->addWidget(pair(fieldBox(QStringLiteral("Rua"), m_rua, nullptr, form),
                      fieldBox(QStringLiteral("Numero"), m_numero, nullptr, form), form));
    m_bairro = lineEdit("bairro", form);
    m_cep = lineEdit("cep", form);
    v->addWidget(pair(fieldBox(QStringLiteral("Bairro"), m_bairro, nullptr, form),
                      fieldBox(QStringLiteral("CEP"), m_cep, nullptr, form), form));
    m_ctps = lineEdit("ctps", form);
    v->addWidget(fieldBox(QStringLiteral("CTPS"), m_ctps, nullptr, form));

    v->addWidget(sectionTitle(QStringLiteral("Pagamento"), form));
    m_salario = lineEdit("salario", form);
    m_salarioError = errorLine("salarioError");
    m_periodicidade = new QComboBox(form);
    m_periodicidade->setObjectName(QStringLiteral("periodicidade"));
    // The invalid QVariant is what marks "no periodicity"; updatePeriodicity() and input() test
    // for it with isValid(). The other entries carry the lower-case value that is stored, apart
    // from the label shown.
    m_periodicidade->addItem(QStringLiteral("-"), QVariant());
    m_periodicidade->addItem(QStringLiteral("Diaria"), QStringLiteral("diaria"));
    m_periodicidade->addItem(QStringLiteral("Semanal"), QStringLiteral("semanal"));
    m_periodicidade->addItem(QStringLiteral("Quinzenal"), QStringLiteral("quinzenal"));
    m_periodicidade->addItem(QStringLiteral("Mensal"), QStringLiteral("mensal"));
    // The caption label is kept because its text depends on the periodicity; this first text is
    // the one for no choice.
    v->addWidget(
        pair(fieldBox(labelSalarioBase(std::nullopt), m_salario, m_salarioError, form, &m_salarioCaption),
             fieldBox(QStringLiteral("Periodicidade"), m_periodicidade, nullptr, form), form));
    m_helper = new QLabel(form);
    m_helper->setObjectName(QStringLiteral("helperPeriodicidade"));
    m_helper->setWordWrap(true);
    v->addWidget(m_helper);
    m_dia = lineEdit("diaPagamento", form);
    m_diaError = errorLine("diaError");
    // The caption is empty only until updatePeriodicity() runs at the end of the constructor,
    // which names the field or hides the whole box.
    QWidget* diaBox = fieldBox(QString(), m_dia, m_diaError, form, &m_diaCaption);
    diaBox->setObjectName(QStringLiteral("diaBox"));
    v->addWidget(diaBox);

    if (withClocks) {
        v->addWidget(sectionTitle(QStringLiteral("Integracao REP"), form));
        m_matricula = lineEdit("matriculaPonto", form);
        // Digits only, and the star accepts an empty field, as the number is optional.
        m_matricula->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_matricula));
        auto* hint = new QLabel(QStringLiteral("Se vazio, usa o CPF como referencia no equipamento."), form);
        hint->setWordWrap(true);
        auto* box = new QWidget(form);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(fieldBox(QStringLiteral("Matricula no REP (opcional)"), m_matricula, nullptr, box));
        bl->addWidget(hint);
        v->addWidget(box);
        m_enviar = new QCheckBox(QStringLiteral("Enviar cadastro ao dispositivo apos salvar"), form);
        m_enviar->setObjectName(QStringLiteral("enviarDispositivo"));
        // A new employee is sent to the clock by default; an edit is sent only when the user ticks
        // the box.
        m_enviar->setChecked(!m_existing);
        v->addWidget(m_enviar);
        v->addWidget(
            new QLabel(QStringLiteral("Cria o usuario no REP; biometria depois no equipamento."), form));
        m_dispositivo = new QComboBox(form);
        m_dispositivo->setObjectName(QStringLiteral("dispositivo"));
        // The first clock marked as default, else the first one.
        int chosen = -1;
        for (int i = 0; i < m_devices.size(); ++i) {
            const PontoDispositivoConfig& d = m_devices.at(i);
            // The id travels as item data, and salvar() finds the device by it, so two clocks with
            // the same label are still told apart.
            m_dispositivo->addItem(d.nome + QStringLiteral(" (") + d.rotuloConexao() + QLatin1Char(')'),
                                   d.id);
            // The test on chosen keeps the first match: with defaults at positions 1 and 2 it
            // stays 1. With none it is still -1, which the next step raises to 0.
            if (d.padrao && chosen < 0) chosen = i;
        }
        chosen = qMax(chosen, 0);
        m_dispositivo->setCurrentIndex(chosen);
        QWidget* devBox =
            fieldBox(QStringLiteral("Dispositivo"), m_dispositivo, nullptr, form, &m_dispositivoCaption);
        v->addWidget(devBox);
        // Set by hand once, because the box was ticked or not before the connection below existed;
        // from then on the toggle keeps the device row in step.
        devBox->setVisible(m_enviar->isChecked());
        connect(m_enviar, &QCheckBox::toggled, devBox, &QWidget::setVisible);
    }
    v->addStretch(1);

    auto* line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    outer->addWidget(line2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    m_salvar = new QPushButton(QStringLiteral("Salvar"), this);
    m_salvar->setObjectName(QStringLiteral("salvar"));
    m_salvar->setDefault(true);
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_salvar);
    outer->addLayout(buttons);

    // Initial texts as stored, not re-masked.
    const EmployeeFormInput initial = employeeFormInputFrom(m_existing);
    // These calls do not emit textEdited, the signal that the name's capitals and the masks listen
    // to, so an old value keeps its form until the user edits it.
    m_nome->setText(initial.nome);
    m_codigo->setText(initial.codigo);
    m_cpf->setText(initial.cpfCnpj);
    m_email->setText(initial.email);
    m_telefone->setText(initial.telefone);
    m_cidade->setText(initial.cidade);
    m_uf->setText(initial.uf);
    m_rua->setText(initial.rua);
    m_numero->setText(initial.numero);
    m_bairro->setText(initial.bairro);
    m_cep->setText(initial.cep);
    m_ctps->setText(initial.ctps);
    m_salario->setText(initial.salario);
    m_dia->setText(initial.diaPagamento);
    m_nascimento = initial.dataNascimento;
    m_efetivacao = initial.dataEfetivacao;
    // A stored value that matches no entry leaves the box on its first one, "-".
    if (initial.periodicidade) {
        const int at = m_periodicidade->findData(*initial.periodicidade);
        if (at >= 0) m_periodicidade->setCurrentIndex(at);
    }
    m_nascimentoEdit->setText(dayText(m_nascimento, QStringLiteral("yyyy-MM-dd"), QString()));
    m_efetivacaoButton->setText(dayText(m_efetivacao, QStringLiteral("dd/MM/yyyy"), QStringLiteral("-")));
    // Read aloud by its caption and the day it shows ("-" alone says nothing).
    m_efetivacaoButton->setAccessibleName(
        QString(QStringLiteral("Data efetivacao ") +
                dayText(m_efetivacao, QStringLiteral("dd/MM/yyyy"), QString()))
            .trimmed());

    // From here on each edit by the user is reformatted; the three masks share one handler and
    // differ only in the function passed.
    applyMask(m_cpf, &formatCpfCnpj);
    applyMask(m_telefone, &formatPhone);
    applyMask(m_cep, &formatCep);
    // Called directly because the index was set before the connection below, and a form that stays
    // on "-" has no index change to report.
    updatePeriodicity();
    connect(m_periodicidade, &QComboBox::currentIndexChanged, this, [this] { updatePeriodicity(); });
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, [this] { spawn(this, salvar()); });
    connect(m_efetivacaoButton, &QPushButton::clicked, this, [this] { spawn(this, pickDate(false)); });
    connect(m_nascimentoButton, &QPushButton::clicked, this, [this] { spawn(this, pickDate(true)); });

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // At most 88% of the free screen height, or 700 px when no screen is known. With 1080 px free
    // the limit is 950 and the dialog opens 760 high; with 768 px free both are 675, and the
    // fields scroll between the fixed header and buttons.
    const int maxHeight = screen ? int(screen->availableGeometry().height() * 0.88) : 700;
    setMaximumSize(820, maxHeight);
    resize(820, qMin(maxHeight, 760));
    m_nome->setFocus();
}

QLineEdit* EmployeeColaboradorFormDialog::lineEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Runs the mask over the whole text after each edit by the user. An unchanged text returns early,
// which leaves the cursor where it was.
void EmployeeColaboradorFormDialog::applyMask(QLineEdit* edit, QString (*mask)(const QString&)) {
    connect(edit, &QLineEdit::textEdited, this, [edit, mask](const QString& text) {
        const QString masked = mask(text);
        if (masked == text) return;
        edit->setText(masked);
        // The mask may add or drop characters, so the old position need not point to the same
        // place; the cursor goes to the end instead.
        edit->setCursorPosition(int(masked.size()));
    });
}

// Brings the salary caption, the helper text and the pay day in line with the chosen periodicity.
// With "-" the helper and the pay day's whole box are hidden, but the typed day stays in its field
// and comes back when a periodicity is chosen again.
void EmployeeColaboradorFormDialog::updatePeriodicity() {
    const QVariant data = m_periodicidade->currentData();
    const std::optional<QString> p = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
    m_salarioCaption->setText(labelSalarioBase(p));
    m_helper->setText(helperPeriodicidade(p));
    m_helper->setVisible(p.has_value());
    m_diaCaption->setText(labelDiaPagamento(p));
    m_dia->parentWidget()->setVisible(p.has_value());
}

// Reads the texts as they stand; checking them is left to buildEmployeeSubmission(). The dates
// come from the members, not from the texts shown. The pay day is tested with isVisibleTo(this)
// because isVisible() would also be false while the dialog itself is not on screen.
EmployeeFormInput EmployeeColaboradorFormDialog::input() const {
    EmployeeFormInput in;
    in.nome = m_nome->text();
    in.codigo = m_codigo->text();
    in.cpfCnpj = m_cpf->text();
    in.email = m_email->text();
    in.telefone = m_telefone->text();
    in.cidade = m_cidade->text();
    in.uf = m_uf->text();
    in.rua = m_rua->text();
    in.numero = m_numero->text();
    in.bairro = m_bairro->text();
    in.cep = m_cep->text();
    in.ctps = m_ctps->text();
    in.salario = m_salario->text();
    // A pay day only counts once a periodicity shows its field.
    in.diaPagamento = m_dia->parentWidget()->isVisibleTo(this) ? m_dia->text() : QString();
    if (m_matricula) in.matriculaPonto = m_matricula->text();
    in.dataNascimento = m_nascimento;
    in.dataEfetivacao = m_efetivacao;
    const QVariant data = m_periodicidade->currentData();
    // With "-" selected the optional is left unset instead of holding an empty string.
    if (data.isValid()) in.periodicidade = data.toString();
    return in;
}

// Locks the buttons and choices while a save runs and sets the flag that salvar() checks. The send
// option and the device are null when the form has no clocks, hence the test in the loop.
void EmployeeColaboradorFormDialog::setSaving(bool saving) {
    m_saving = saving;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_fechar, m_cancelar, m_salvar, m_efetivacaoButton,
                                         m_nascimentoButton, m_periodicidade, m_enviar, m_dispositivo})
        if (w) w->setEnabled(!saving);
    m_salvar->setText(saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar"));
}

// Takes the full set of errors each time: an empty text hides its line, so a message goes away on
// the next attempt once its field is corrected.
void EmployeeColaboradorFormDialog::showErrors(const EmployeeFormErrors& errors) {
    const auto show = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    show(m_nomeError, errors.nome);
    show(m_codigoError, errors.codigo);
    show(m_cpfError, errors.cpfCnpj);
    show(m_salarioError, errors.salario);
    show(m_diaError, errors.diaPagamento);
}

// Shown over the parent when there is one, because after a successful save the dialog closes at
// once and a message placed on it would vanish too. The text and its duration are also kept in
// members.
void EmployeeColaboradorFormDialog::notify(const QString& text, int durationMs) {
    m_lastMessage = text;
    m_lastDurationMs = durationMs;
    QWidget* anchor = parentWidget() ? parentWidget() : this;
    SnackBar::show(anchor, text, durationMs);
}

// Validates, locks the form, saves, and only then contacts the clock. The clock comes last because
// a refusal there does not undo the save: the dialog still closes as accepted and only the message
// differs.
OwnedTask<void> EmployeeColaboradorFormDialog::salvar() {
    // The coroutine gives control back while it waits, so a second call can arrive before the
    // first has ended; it leaves here without saving twice.
    if (m_saving) co_return;
    const EmployeeFormResult built = buildEmployeeSubmission(input(), m_existing, m_known);
    // Also called when there are no errors, to clear those of the previous attempt.
    showErrors(built.errors);
    if (!built.submission) co_return;
    const EmployeeFormSubmission submission = *built.submission;
    setSaving(true);
    const bool enviar = m_enviar && m_enviar->isChecked() && !m_devices.isEmpty();
    const QString nome = m_nome->text().trimmed();
    const QString deviceId = m_dispositivo ? m_dispositivo->currentData().toString() : QString();
    const QList<PontoDispositivoConfig> devices = m_devices;
    // The callback, like the values above, is copied before the first wait, so the rest of the
    // save works on the state at the press and not on what the widgets hold later.
    auto save = m_save;
    const bool saved = co_await save(submission.campos, submission.codigo);
    std::optional<QString> recusa;
    // A CPF has 11 digits and a CNPJ 14, so only an employee identified by a CPF goes to the
    // clock; a blank document is not sent either.
    if (saved && enviar && submission.documentDigits.size() == 11) {
        const auto device = std::find_if(devices.begin(), devices.end(),
                                         [&](const PontoDispositivoConfig& d) { return d.id == deviceId; });
        if (device != devices.end()) {
            const PontoOperacaoResultado r = co_await PontoSyncService::sincronizarColaborador(
                submission.documentDigits, *device, nome, submission.matricula);
            // Set only on a refusal, so an empty optional means that the clock reported no problem
            // or was not contacted.
            if (!r.ok) recusa = r.mensagem;
        }
    }
    // Unlocked before the result is examined, so that after a failed save the form stays open and
    // usable with everything typed, ready for another try.
    setSaving(false);
    if (!saved) {
        notify(QStringLiteral("Falha ao salvar colaborador."), SnackBar::defaultDurationMs);
        co_return;
    }
    // The refusal is tested before the send option, since both hold in that case. It stays up for
    // 8 seconds, as it carries the clock's own text.
    if (recusa)
        notify(QStringLiteral("Colaborador salvo, mas o REP recusou: ") + *recusa, 8000);
    else if (enviar)
        notify(QStringLiteral("Colaborador salvo. Cadastre a biometria no REP."),
               SnackBar::defaultDurationMs);
    else
        notify(QStringLiteral("Colaborador salvo."), SnackBar::defaultDurationMs);
    accept();
}

// Serves both dates: true edits the birth date, false the effective date. The picker opens on the
// date already set, or on today when there is none.
OwnedTask<void> EmployeeColaboradorFormDialog::pickDate(bool nascimento) {
    const std::optional<QDateTime> current = nascimento ? m_nascimento : m_efetivacao;
    const QDate initial = current ? current->date() : QDate::currentDate();
    // The last day offered is 1 January five years ahead: during 2025 that is 2030-01-01.
    const QDate last(QDate::currentDate().year() + 5, 1, 1);
    // The vk:: prefix is needed, because inside the class the plain name finds this member and not
    // the free function.
    const std::optional<QDate> picked = co_await vk::pickDate(this, initial, QDate(1900, 1, 1), last);
    // Cancelling the picker keeps the earlier date; a date cannot be cleared this way.
    if (!picked) co_return;
    if (nascimento) {
        // startOfDay() gives the first valid moment of that day, which also works where a clock
        // change skips midnight.
        m_nascimento = picked->startOfDay();
        m_nascimentoEdit->setText(picked->toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        m_efetivacao = picked->startOfDay();
        m_efetivacaoButton->setText(picked->toString(QStringLiteral("dd/MM/yyyy")));
        // The spoken name contains the date, so it has to be renewed together with the text or a
        // screen reader would announce the old day.
        m_efetivacaoButton->setAccessibleName(QStringLiteral("Data efetivacao ") +
                                              m_efetivacaoButton->text());
    }
}

// Opens the form and completes when it is closed, with true only if it was accepted. Cancel and
// the close button reject it and leave the flag at false.
OwnedTask<bool> showEmployeeColaboradorFormDialog(QWidget* context, QList<PontoDispositivoConfig> devices,
                                                  EmployeeSaveAction save, std::optional<Employee> existing,
                                                  QList<Employee> known) {
    // The form belongs to the whole window of the caller, not to the widget passed; without a
    // context it has no parent.
    QWidget* host = context ? context->window() : nullptr;
    auto* dialog = new EmployeeColaboradorFormDialog(std::move(existing), std::move(devices), std::move(save),
                                                     std::move(known), host);
    closeWithOwner(dialog, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<EmployeeColaboradorFormDialog> guard(dialog);
    bool accepted = false;
    // The answer is noted in a local because the dialog deletes itself on closing and should not
    // be asked for its result afterwards. The local lives in the coroutine's frame, so the
    // reference stays valid across the wait.
    QObject::connect(dialog, &QDialog::accepted, dialog, [&accepted] { accepted = true; });
    // open() returns at once, unlike exec(), which would run an event loop of its own; the waiting
    // is done by the co_await that follows.
    dialog->open();
    co_await awaitDialogFinished(dialog);
    co_return accepted;
}

}  // namespace vk
