#!/usr/bin/env bash
# The check of file reads on the screens' thread passes on the tree, passes a small tree of
# allowed forms and fails, naming file and line, on each planted read of a path.
# Usage: check_ui_file_reads_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-ui-file-reads"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: a picked file read through the readers' pool, bytes decoded from a buffer, a
# resource picture, a file written (not read), a function that only declares a path parameter,
# and a read outside src/presentation.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/features/a" "$work/src/services/a"
    cat > "$work/src/presentation/features/a/a_screen.cpp" <<'C'
QImage decodeTile(const QString& path, int size);

OwnedTask<void> AScreen::pick() {
    const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kPhotoBytes);
    QBuffer buffer;
    buffer.setData(read.bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    const QPixmap logo(QStringLiteral(":/assets/logo.png"));
    QSaveFile out(target);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    // QFile note(path); note.readAll() in a comment is no read
}
C
    cat > "$work/src/services/a/a_service.cpp" <<'C'
QByteArray AService::load(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
C
}

expect_base_passes

# text appended to the screen's file | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/presentation/features/a/a_screen.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
void AScreen::proof(const QString& path) {\n    QFile file(path);\n    file.open(QIODevice::ReadOnly);\n    m_bytes = file.readAll();\n}|a_screen.cpp:[0-9]*: file read here and now
void AScreen::head(const QString& path) {\n    QFile f(path);\n    m_head = f.read(64);\n}|a_screen.cpp:[0-9]*: f read here and now
void AScreen::thumb(const QString& path) {\n    QImageReader reader(path);\n    m_image = reader.read();\n}|QImageReader on a path
void AScreen::photo() {\n    m_label->setPixmap(QPixmap(m_file->path));\n}|QPixmap from a path
void AScreen::photo2(const QString& caminho) {\n    QImage image;\n    image.load(caminho);\n}|a picture loaded from a path
ROWS

exit $failed
