/*
 * Times the resolving of stored unit and category texts, and the normalizing of one large JPEG.
 * The inputs are function-local statics, built on first call and then shared by reference. Each
 * benchmark fetches its input before its loop, which keeps the building of lists and the JPEG
 * encoding out of the measured time.
 */
#include "domain/entities/material_unit_catalog.h"
#include "presentation/features/materials/data/material_category_catalog.h"
#include "presentation/features/materials/utils/material_image_preparation.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace bench_material_catalogs_detail {

// 10,000 stored texts as a catalogue holds them: codes in any case, aliases, labels, free text.
const QStringList& storedUnits() {
    static const QStringList texts = [] {
        const QStringList seeds{QStringLiteral("kg"),        QStringLiteral(" KG "),
                                QStringLiteral("m3"),        QStringLiteral("quilo"),
                                QStringLiteral("peca"),      QStringLiteral("big bag"),
                                QStringLiteral("Saco 25kg"), QStringLiteral("UN"),
                                QStringLiteral("Contêiner"), QStringLiteral("KG — Quilograma")};
        QStringList out;
        // Ten seeds repeated in turn give each text 1,000 times, so every spelling weighs the same
        // in the result.
        for (int i = 0; i < 10000; ++i) out << seeds.at(i % seeds.size());
        return out;
    }();
    return texts;
}

const QStringList& storedCategories() {
    static const QStringList texts = [] {
        const QStringList seeds{QStringLiteral("Metais Não Ferrosos > Cobre"),
                                QStringLiteral("Misto"),
                                QStringLiteral("Vidros"),
                                QStringLiteral("Sucata especial"),
                                QStringLiteral("Veículos e Componentes Automotivos > Motor automotivo"),
                                QStringLiteral("Pneus")};
        QStringList out;
        // Six seeds do not divide 10,000 evenly: the first four appear 1,667 times and the last
        // two 1,666 times.
        for (int i = 0; i < 10000; ++i) out << seeds.at(i % seeds.size());
        return out;
    }();
    return texts;
}

// A 4000x3000 photo-like picture as a JPEG file from a phone.
const QByteArray& photo() {
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(120, 70, 30));
        gradient.setColorAt(1, QColor(220, 180, 120));
        painter.fillRect(image.rect(), gradient);
        // The multipliers scatter the blocks the same way on every run, so the encoded picture has
        // repeatable detail. For i = 100 the block starts at x = 9700 % 4000 = 1700, y = 5300 %
        // 3000 = 2300, with red 130 and blue 80.
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 4000, (i * 53) % 3000, 60, 40,
                             QColor((i * 37) % 255, 90, (i * 11) % 255));
        // Painting has to finish before the image is saved; the painter would otherwise stay
        // active on it until the lambda returns.
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return out;
    }();
    return bytes;
}

}  // namespace bench_material_catalogs_detail

// Goal: under 10 ms for the 10,000.
void resolveStoredUnits(benchmark::State& bench) {
    const QStringList& texts = bench_material_catalogs_detail::storedUnits();
    // One iteration resolves the whole list, so the reported time is for 10,000 texts and not for
    // one.
    for (auto _ : bench)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(vk::MaterialUnitCatalog::resolveFromStored(t));
}
BENCHMARK(resolveStoredUnits)->Unit(benchmark::kMillisecond);

// Goal: under 10 ms for the 10,000.
void resolveStoredCategories(benchmark::State& bench) {
    const QStringList& texts = bench_material_catalogs_detail::storedCategories();
    for (auto _ : bench)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(vk::MaterialCategoryCatalog::resolveFromStored(t));
}
BENCHMARK(resolveStoredCategories)->Unit(benchmark::kMillisecond);

// Goal: under 1 s on one core (it runs on a worker, never on the UI thread).
void normalizeLargePhoto(benchmark::State& bench) {
    const QByteArray& bytes = bench_material_catalogs_detail::photo();
    // The source bytes are const and stay the same, so each iteration starts again from the
    // full-size JPEG.
    for (auto _ : bench) benchmark::DoNotOptimize(vk::normalizeMaterialImageBytes(bytes));
}
BENCHMARK(normalizeLargePhoto)->Unit(benchmark::kMillisecond);
