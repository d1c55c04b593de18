#!/usr/bin/env bash
# The nested-loop check passes on the tree, passes a small tree of allowed forms and fails,
# naming file and line, on each planted dialog or menu shown with a loop of its own.
# Usage: check_nested_loops_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-nested-loops"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/x" "$work/src/app" "$work/src/offline"
    # Allowed: a dialog opened and a menu popped up, a plain event loop below the screens, the
    # application's own loop, a coroutine named exec that is awaited, a declaration and a
    # definition of one, a modeless progress dialog, exec() in a comment or a text, and a class of
    # the tree whose exec is a coroutine handed on by name.
    cat > "$work/src/presentation/x/x.cpp" <<'C'
void XScreen::pick() {
    auto* dialog = new QDialog(this);
    dialog->open();
    auto* menu = new QMenu(this);
    menu->popup(QCursor::pos());
    // dialog.exec() would run a loop of its own
    log(QStringLiteral("menu->exec()"));
    auto* face = new QProgressDialog(text, QString(), 0, 0, this);
    face->setWindowModality(Qt::NonModal);
}
C
    cat > "$work/src/app/program.cpp" <<'C'
int run(int argc, char** argv) {
    VarkendalApplication app(argc, argv);
    return app.exec();
}
void finishExit() {
    QEventLoop loop;
    loop.exec();
    loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
}
C
    cat > "$work/src/offline/worker.h" <<'H'
class Worker {
    QCoro::Task<void> exec(Job job);
    int exec() override;
};
H
    cat > "$work/src/offline/worker.cpp" <<'C'
QCoro::Task<void> Worker::exec(Job job) { co_return; }
QCoro::Task<void> Queue::run(Job job) {
    co_await m_worker->exec(job);
}
C
}

expect_base_passes

# file | text appended | what the message must name
expect_appended_refused <<'ROWS'
presentation/x/x.cpp|void A::a() {\n    ScoreCriteriaDialog dialog(criteria, this);\n    dialog.exec();\n}|x.cpp:13: dialog.exec()
presentation/x/x.cpp|void A::b() {\n    std::unique_ptr<QMenu> menu = actionsMenu();\n    if (menu) menu->exec(pos);\n}|x.cpp:13: menu.exec()
presentation/x/x.cpp|void A::c() {\n    auto menu = std::make_unique<QMenu>(this);\n    menu -> exec ( pos );\n}|x.cpp:13: menu.exec()
presentation/x/x.cpp|void A::d() {\n    auto* d = new QDialog(this);\n    const int r = d->exec();\n}|x.cpp:13: d.exec()
presentation/x/x.cpp|void A::e() {\n    QDialog dialog(this);\n    if (dialog.QDialog::exec() == QDialog::Accepted) go();\n}|x.cpp:13: QDialog::exec()
presentation/x/x.cpp|int ADialog::ask() {\n    return exec();\n}|x.cpp:12: exec()
presentation/x/x.cpp|void A::f() {\n    const bool ok = !exec();\n}|x.cpp:12: exec()
presentation/x/x.cpp|void A::g() {\n    QMenu::exec(actions(), QCursor::pos());\n}|x.cpp:12: QMenu::exec
presentation/x/x.cpp|void A::h() {\n    QMessageBox::warning(this, t, m);\n}|x.cpp:12: QMessageBox::warning
presentation/x/x.cpp|void A::i() {\n    const QString f = QFileDialog::getOpenFileName(this);\n}|x.cpp:12: QFileDialog::getOpenFileName
presentation/x/x.cpp|void A::j() {\n    (*dialog).exec();\n}|x.cpp:12: dialog.exec()
presentation/x/x.cpp|void A::k() {\n    m_dialogs[0]->exec();\n}|x.cpp:12: a dialog.exec()
presentation/x/x.cpp|void A::l() {\n    dialogFor(row)->exec();\n}|x.cpp:12: a dialog.exec()
presentation/x/x.cpp|void A::m() {\n    QEventLoop loop;\n    connect(reply, &Reply::done, &loop, &QEventLoop::quit);\n    loop.exec();\n}|x.cpp:12: QEventLoop under the screens
presentation/x/x.cpp|void A::n() {\n    QCoreApplication::processEvents();\n}|x.cpp:12: processEvents under the screens
presentation/x/x.cpp|void A::o() {\n    QDialog* d = m_dialog;\n    auto& same = *d;\n    same.exec();\n}|x.cpp:14: same.exec()
presentation/x/x.cpp|int ADialog::ask() {\n    return VarkenDialog::exec();\n}|x.cpp:12: VarkenDialog::exec()
presentation/x/x.cpp|void A::p() {\n    auto* d = new QDialog(this);\n    d->QDialog::exec();\n}|x.cpp:13: QDialog::exec()
presentation/x/x.cpp|void A::q() {\n    connect(m_button, &QPushButton::clicked, m_dialog, &QDialog::exec);\n}|x.cpp:12: QDialog::exec handed on
presentation/x/x.cpp|class VarkenDialog : public QDialog {};\nclass AskDialog : public VarkenDialog {};\nvoid A::q() {\n    connect(m_button, &QPushButton::clicked, m_dialog, &AskDialog::exec);\n}|AskDialog::exec handed on
presentation/x/x.cpp|void A::r() {\n    QMetaObject::invokeMethod(m_dialog, "exec", Qt::QueuedConnection);\n}|x.cpp:12: invokeMethod
presentation/x/x.cpp|void A::s() {\n    QDrag* drag = new QDrag(this);\n    drag->exec(Qt::MoveAction);\n}|x.cpp:13: drag.exec()
presentation/x/x.cpp|void A::t() {\n    if (QMessageBox::question(this, t, m) == QMessageBox::Yes) go();\n}|x.cpp:12: QMessageBox::question
presentation/x/x.cpp|void A::t() {\n    QMessageBox::information(this, t, m);\n    QMessageBox::critical(this, t, m);\n}|x.cpp:13: QMessageBox::critical
presentation/x/x.cpp|void A::t() {\n    bool ok = false;\n    const int n = QInputDialog::getInt(this, t, m, 1, 0, 10, 1, &ok);\n}|x.cpp:13: QInputDialog::getInt
presentation/x/x.cpp|void A::t() {\n    const QColor c = QColorDialog::getColor(Qt::white, this);\n}|x.cpp:12: QColorDialog::getColor
presentation/x/x.cpp|void A::t() {\n    const QString dir = QFileDialog::getExistingDirectory(this);\n}|QFileDialog::getExistingDirectory
presentation/x/x.cpp|using Box = QMessageBox;\nvoid A::u() {\n    Box::warning(this, t, m);\n}|x.cpp:13: Box::warning
presentation/x/x.cpp|class AskBox : public QMessageBox {};\nvoid A::u() {\n    AskBox::question(this, t, m);\n}|x.cpp:13: AskBox::question
presentation/x/x.cpp|void A::v() {\n    QProgressDialog progress(text, t, 0, n, this);\n    progress.setWindowModality(Qt::WindowModal);\n    for (int i = 0; i < n; ++i) progress.setValue(i);\n}|x.cpp:13: a modal QProgressDialog (progress)
app/program.cpp|void w() {\n    auto* progress = new QProgressDialog(this);\n    progress->setModal(true);\n}|program.cpp:12: a modal QProgressDialog (progress)
ROWS

exit $failed
