#!/usr/bin/env bash
# The dialog-rows check, read against what the rows really opened (--judged): passes on a tiny
# tree whose every dialog a judged row opened, and refuses, naming file and line, a dialog only a
# table's code names, one of two questions of one title when only the other was opened, a class
# no row opened, a stale line of the list of unopened dialogs, and a run that judged nothing.
# Usage: check_dialog_rows_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-dialog-rows"
source "$(dirname "$0")/planted_check.sh"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/src/core/ui" "$work/src/src/presentation" "$work/src/tests/ui/widgets/dialogs" \
        "$work/src/scripts" "$work/judged"
    cat > "$work/src/src/core/ui/ask.cpp" <<'C'
QDialog* askYesNo(QWidget* parent, const QString& title, const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(title);
    return dialog;
}
C
    cat > "$work/src/src/presentation/sections.cpp" <<'C'
void SaleSection::cancel() {
    askYesNo(this, QStringLiteral("Confirmar cancelamento"), QStringLiteral("Deseja cancelar a venda?"));
}
void PurchaseSection::cancel() {
    const QString message = QStringLiteral("Deseja cancelar a compra?");
    askYesNo(this, QStringLiteral("Confirmar cancelamento"), message);
}
class PickerDialog : public QDialog {
  public:
    PickerDialog() { setObjectName(QStringLiteral("pickerDialog")); }
};
C
    cat > "$work/src/tests/ui/widgets/dialogs/test_rows.cpp" <<'C'
void rows() {
    waitForDialog(QStringLiteral("Confirmar cancelamento"), QStringLiteral("Sim"), QStringLiteral("Não"));
    new PickerDialog();
}
C
    cat > "$work/judged/run-1.jsonl" <<'J'
{"kind":"dialog","test":"everyDialog venda","classes":["QDialog"],"names":["Confirmar cancelamento"],"texts":["Deseja cancelar a venda?","Sim","Não"]}
{"kind":"dialog","test":"everyDialog compra","classes":["QDialog"],"names":["Confirmar cancelamento"],"texts":["Deseja cancelar a compra?","Sim","Não"]}
{"kind":"dialog","test":"everyDialog picker","classes":["QDialog","PickerDialog"],"names":["pickerDialog"],"texts":[]}
J
}

judged_passes() {
    local out
    out=$("$script" --judged "$work/judged" "$work/src" 2>&1) || { echo "FAIL: $1 does not pass:"; echo "$out"; failed=1; }
}

judged_refused() {  # judged_refused <what was planted> <expect>
    local out
    if out=$("$script" --judged "$work/judged" "$work/src" 2>&1); then
        echo "FAIL: planted $1 passed"
        failed=1
    elif ! grep -q -- "$2" <<<"$out"; then
        echo "FAIL: planted $1: expected '$2' in: $out"
        failed=1
    fi
}

expect_base_passes
plant_base
judged_passes "the tiny tree with every dialog judged"

# Only the sale's question was opened: the purchase's, of the same title, is refused.
plant_base
sed -i '/everyDialog compra/d' "$work/judged/run-1.jsonl"
judged_refused "the purchase's question unopened" "sections.cpp:6: no keys-and-layout row opened"

# The class no row opened, though the table's code names it.
plant_base
sed -i '/everyDialog picker/d' "$work/judged/run-1.jsonl"
judged_refused "the picker unopened" "PickerDialog"

# A class without Q_OBJECT shows its base's name: its object name tells it.
plant_base
sed -i 's/"QDialog","PickerDialog"/"QDialog"/' "$work/judged/run-1.jsonl"
judged_passes "the picker found by its object name"

# A stale line on the list of unopened dialogs.
plant_base
echo "src/presentation/sections.cpp: Confirmar cancelamento" > "$work/src/scripts/check-dialog-rows.unopened"
judged_refused "a stale unopened line" "check-dialog-rows.unopened: .* is no gap any more"

# A run that judged nothing proves nothing.
plant_base
rm -f "$work/judged/run-1.jsonl"
judged_refused "an empty run" "no row was judged"

# A question handed on through a lambda given to a name, its title the first field of a braced
# question: each call of that name is a dialog of its own.
plant_base
cat > "$work/src/src/presentation/drivers.cpp" <<'C'
void Tab::wire(Selection& s) {
    s.confirmDeletion = [](QString titulo, QString texto) {
        return askYesNo(nullptr, Question{std::move(titulo), std::move(texto)}.titulo, texto);
    };
}
void removeDriver(Selection s) {
    s.confirmDeletion(QStringLiteral("Excluir motorista"), QStringLiteral("Excluir o motorista?"));
}
C
expect_refused "a question handed on through a lambda" "drivers.cpp:7: no keys-and-layout table opens .*Excluir motorista"
plant_base
cat > "$work/src/src/presentation/drivers.cpp" <<'C'
struct Question {
    QString titulo;
    QString texto;
    bool destructive = false;
};
void Tab::wire(Selection& s) {
    s.confirmDeletion = [ask = m_ask](QString titulo, QString texto) { return ask(Question{std::move(titulo), texto}); };
}
QDialog* ask(const Question& q) {
    auto* dialog = new QDialog;
    dialog->setWindowTitle(q.titulo);
    return dialog;
}
void removeDriver(Selection s) {
    s.confirmDeletion(QStringLiteral("Excluir motorista"), QStringLiteral("Excluir o motorista?"));
}
C
expect_refused "a braced question's title handed on" "drivers.cpp:15: no keys-and-layout table opens .*Excluir motorista"

# A typed-code request given a title is a dialog, and a lambda that is the fallback of a
# conditional and made through ownedBy (which hands in its guard) is a helper all the same.
plant_base
cat > "$work/src/src/presentation/orders.cpp" <<'C'
QDialog* askCode(QWidget* parent, QString title) {
    VarkenCodeConfirmRequest request;
    request.title = title;
    return new VarkenCodeConfirmDialog(parent, request);
}
void Tab::wire() {
    ui.confirmCode = services.confirmCode ? services.confirmCode
                                          : ownedBy(this, [](auto guard, QString title, QString text) {
                                                return askCode(guard, title);
                                            });
}
void Orders::remove() {
    ui.confirmCode(QStringLiteral("Excluir pedido offline"), QStringLiteral("Digite o código"));
}
C
expect_refused "a typed-code question handed on" "orders.cpp:13: no keys-and-layout table opens .*Excluir pedido offline"

# A title that is a literal only when the data has none is computed: the place needs a name.
plant_base
cat > "$work/src/src/presentation/attachments.cpp" <<'C'
void Sheet::openPdf(QString name) {
    const QString title = name.isEmpty() ? QStringLiteral("Anexo PDF") : name;
    askYesNo(this, title, QStringLiteral("Abrir?"));
}
C
echo 'void more() { waitForDialog(QStringLiteral("Anexo PDF"), {}, {}); }' >> "$work/src/tests/ui/widgets/dialogs/test_rows.cpp"
expect_refused "a fallback title" "attachments.cpp:3: a QDialog .* with no literal title or object name"

# An exception for a place that is gone.
plant_base
echo "src/presentation/gone.cpp: Excluir  # once a question" > "$work/src/scripts/check-dialog-rows.allowed"
expect_refused "a stale exception" "check-dialog-rows.allowed: .*gone.cpp: Excluir.* names no dialog"

# A line both excused and listed as still to do.
plant_base
echo "src/presentation/sections.cpp: Confirmar cancelamento  # a planted reason" > "$work/src/scripts/check-dialog-rows.allowed"
echo "src/presentation/sections.cpp: Confirmar cancelamento" > "$work/src/scripts/check-dialog-rows.known"
expect_refused "a line on both lists" "check-dialog-rows.known: .*Confirmar cancelamento.* is also in"

exit $failed
