#!/usr/bin/env bash
# The check of file work on the UI thread passes on the tree, passes a small tree of allowed
# forms and fails, naming file and line, on each planted read or write of a file, in every layer
# a screen calls and in every spelling of it.
# Usage: check_ui_file_reads_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-ui-file-reads"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: a picked file read through the readers' pool, bytes decoded from a buffer, a resource
# picture or file, a function that only declares a path parameter, a file read or written inside
# the call that hands it to a worker, in a named lambda such a call takes, in a function under a
# worker mark (called from a worker only) or in one only worker code calls, a buffer opened
# anywhere, and a read in updater/ (a program of its own).
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/presentation/features/a" "$work/src/utils" "$work/src/services/a" "$work/src/platform" \
        "$work/src/core/a" "$work/src/data" "$work/src/app" "$work/src/updater"
    cat > "$work/src/presentation/features/a/a_screen.cpp" <<'C'
QImage decodeTile(const QString& path, int size);

// [[worker]] runs on the readers' pool (AScreen::loadLater)
QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray readOnlyFromWorkers(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

OwnedTask<void> AScreen::pick() {
    const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kPhotoBytes);
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    const QPixmap logo(QStringLiteral(":/assets/logo.png"));
    QFile asset(QStringLiteral(":/") + name);
    asset.open(QIODevice::ReadOnly);
    m_asset = asset.readAll();
    // QFile note(path); note.readAll() in a comment is no read
    const QString target = m_target;
    QFuture<bool> saving = QtConcurrent::run([target, bytes] {
        QSaveFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    });
    co_await saving;
}

OwnedTask<void> AScreen::loadLater(QString path) {
    const auto job = [path] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll() + readWhole(path) + readOnlyFromWorkers(path);
    };
    QFuture<QByteArray> reading = QtConcurrent::run(&io::pickedFileReaderPool(), job);
    m_bytes = co_await reading;
}
C
    cat > "$work/src/utils/a_util.cpp" <<'C'
QByteArray encode(const QImage& image) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}
C
    : > "$work/src/app/a_app.cpp"
    cat > "$work/src/updater/a_updater.cpp" <<'C'
QByteArray readAtStart(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
C
    cat > "$work/src/services/a/a_service.h" <<'C'
class AService {
    QString m_name;
};
C
    : > "$work/src/services/a/a_service.cpp"
    : > "$work/src/platform/a_platform.cpp"
    : > "$work/src/core/a/a_core.cpp"
    : > "$work/src/data/a_data.cpp"
}

expect_base_passes

# file the text is appended to (under src/) | the text | what the message must name
expect_appended_refused <<'ROWS'
presentation/features/a/a_screen.cpp|void AScreen::proof(const QString& path) {\n    QFile file(path);\n    file.open(QIODevice::ReadOnly);\n    m_bytes = file.readAll();\n}|a_screen.cpp:[0-9]*: file opened here and now
presentation/features/a/a_screen.cpp|void AScreen::head(const QString& path) {\n    QFile f(path);\n    m_head = f.read(64);\n}|a_screen.cpp:[0-9]*: f read here and now
presentation/features/a/a_screen.cpp|void AScreen::thumb(const QString& path) {\n    QImageReader reader(path);\n    m_image = reader.read();\n}|QImageReader on a path
presentation/features/a/a_screen.cpp|void AScreen::thumb2(const QString& path) {\n    QImageReader reader;\n    reader.setFileName(path);\n}|QImageReader on a path
presentation/features/a/a_screen.cpp|void AScreen::photo() {\n    m_label->setPixmap(QPixmap(m_file->path));\n}|QPixmap from a path
presentation/features/a/a_screen.cpp|void AScreen::photo2(const QString& caminho) {\n    QImage image;\n    image.load(caminho);\n}|a picture loaded from a path
presentation/features/a/a_screen.cpp|void AScreen::photo3(const QString& logo) {\n    QImage marca;\n    marca.load(logo);\n}|a picture loaded from a path
presentation/features/a/a_screen.cpp|void AScreen::photo4() {\n    const QString logo = m_style.logo;\n    m_image = QImage{logo};\n}|QImage from a path
presentation/features/a/a_screen.cpp|void AScreen::now() {\n    m_bytes = readWhole(m_path);\n}|a_screen.cpp:[0-9]*: readWhole reads or writes a file and runs on a worker
presentation/features/a/a_screen.cpp|void AScreen::now2() {\n    m_bytes = readOnlyFromWorkers(m_path);\n}|a_screen.cpp:[0-9]*: file opened here and now
presentation/features/a/a_screen.cpp|// [[worker]]\nvoid AScreen::later(const QString& path) {\n}|a worker mark says where the code runs
utils/a_util.cpp|void keep(const QString& from, const QString& to) {\n    QFile::copy(from, to);\n}|a_util.cpp:[0-9]*: a file copied here and now
utils/a_util.cpp|void keep(const QImage& image, const QString& path) {\n    QImageWriter writer(path);\n    writer.write(image);\n}|QImageWriter on a path
utils/a_util.cpp|void keep(const QImage& image, const QString& path) {\n    QImageWriter writer;\n    writer.setFileName(path);\n}|QImageWriter on a path
utils/a_util.cpp|void keep(const QString& caminho) {\n    QPixmap marca(64, 64);\n    marca.save(caminho, "PNG");\n}|a picture saved to a path
utils/a_util.cpp|void logTo(const QString& path, const QByteArray& bytes) {\n    QFile out(path);\n    out.open(QIODevice::Append);\n    out.write(bytes);\n}|a_util.cpp:[0-9]*: out opened here and now
utils/a_util.cpp|void resource(const QString& name) {\n    QFile f(QStringLiteral("/etc/") + name);\n    f.open(QIODevice::ReadOnly);\n}|a_util.cpp:[0-9]*: f opened here and now
services/a/a_service.cpp|bool save(const QString& path, const QByteArray& bytes) {\n    QSaveFile s(path);\n    s.open(QIODevice::WriteOnly);\n    s.write(bytes);\n    return s.commit();\n}|a_service.cpp:[0-9]*: s opened here and now
services/a/a_service.cpp|void AService::writeAll(QFile& out) {\n    out.write(m_name.toUtf8());\n}|a_service.cpp:[0-9]*: out written here and now
platform/a_platform.cpp|QByteArray readIt(const QString& path) {\n    auto f = std::make_unique<QFile>(path);\n    f->open(QIODevice::ReadOnly);\n    return f->readAll();\n}|a_platform.cpp:[0-9]*: f opened here and now
platform/a_platform.cpp|QByteArray readIt(const QString& path) {\n    std::unique_ptr<QFile> f(new QFile(path));\n    f->open(QIODevice::ReadOnly);\n    return {};\n}|a_platform.cpp:[0-9]*: f opened here and now
platform/a_platform.cpp|QByteArray readIt(const QString& path) {\n    QFile* f = new QFile(path);\n    (*f).open(QIODevice::ReadOnly);\n    return {};\n}|a_platform.cpp:[0-9]*: f opened here and now
core/a/a_core.cpp|using Arquivo = QFile;\nQByteArray readIt(const QString& path) {\n    Arquivo a(path);\n    a.open(QIODevice::ReadOnly);\n    return a.readAll();\n}|a_core.cpp:[0-9]*: a opened here and now
core/a/a_core.cpp|typedef QSaveFile Gravador;\nvoid save(const QString& path) {\n    Gravador g{path};\n    g.open(QIODevice::WriteOnly);\n}|a_core.cpp:[0-9]*: g opened here and now
core/a/a_core.cpp|void readIt(const QString& path) {\n    QT_PREPEND_NAMESPACE(QFile) f(path);\n    f.open(QIODevice::ReadOnly);\n}|a_core.cpp:[0-9]*: f opened here and now
core/a/a_core.cpp|bool exists(const QString& path) {\n    return QFile(path).open(QIODevice::ReadOnly);\n}|a_core.cpp:[0-9]*: a file opened here and now
app/a_app.cpp|QByteArray readAtStart(const QString& path) {\n    QFile file(path);\n    file.open(QIODevice::ReadOnly);\n    return file.readAll();\n}|a_app.cpp:[0-9]*: file opened here and now
data/a_data.cpp|void AData::openLog(const QString& path) {\n    m_log.setFileName(path);\n    m_log.open(QIODevice::WriteOnly);\n}\nclass AData {\n    QFile m_log;\n};|a_data.cpp:[0-9]*: m_log opened here and now
ROWS

# A member declared in the class's header and opened in its source file.
plant_base
cat >> "$work/src/services/a/a_service.h" <<'C'
class ALog {
    QFile m_file;
};
C
printf '%s\n' 'void ALog::start(const QString& path) {' '    m_file.setFileName(path);' \
    '    m_file.open(QIODevice::WriteOnly);' '}' >> "$work/src/services/a/a_service.cpp"
expect_refused "a header's member opened in its source" "a_service.cpp:[0-9]*: m_file opened here and now"

# An entry of the allow-list whose file holds nothing to pass is refused (the list only shrinks).
plant_base
mkdir -p "$work/src/core/config"
printf '%s\n' 'int nothingRead();' > "$work/src/core/config/desktop_secure_storage.cpp"
expect_refused "a listed file with nothing to pass" "desktop_secure_storage.cpp: on the allow-list"

exit $failed
