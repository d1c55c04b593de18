#include "core/json/json_object.h"
#include "presentation/features/employees/controller/employees_controller.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <chrono>

namespace bench_employees_controller_detail {

// The server's pages as the list receives them: 100 pages of 50 employees; one in twenty
// repeats an earlier code (a row that moved between pages) and one in twenty-five is the same
// person registered again under a larger code.
QList<QList<vk::JsonObject>> serverPages(int pages, int perPage) {
    QList<QList<vk::JsonObject>> out;
    out.reserve(pages);
    for (int p = 0; p < pages; ++p) {
        QList<vk::JsonObject> page;
        page.reserve(perPage);
        for (int i = 0; i < perPage; ++i) {
            const int n = p * perPage + i;
            int codigo = 1000 + n;
            int pessoa = n;
            if (n > 0 && n % 20 == 0) codigo = 1000 + n - 7;
            if (n > 0 && n % 25 == 0) pessoa = n - 11;
            const QByteArray json =
                "{\"codigo\":" + QByteArray::number(codigo) + ",\"nome\":\"Colaborador " +
                QByteArray::number(pessoa) + " da Silva\",\"cpf_cnpj\":\"" +
                QByteArray::number(10000000000LL + pessoa * 7919LL) +
                "\",\"cidade\":\"Campinas\",\"status\":\"ATIVO\",\"salario_base\":\"1500,50\","
                "\"dia_pagamento\":5,\"periodicidade_pagamento\":\"mensal\"}";
            page.append(vk::JsonObject::parse(json));
        }
        out.append(std::move(page));
    }
    return out;
}

// One load as the controller applies it: the page read and sorted by name, appended to what
// is shown, then merged without repeats and searched.
QList<vk::Employee> applyLoad(const QList<vk::Employee>& shown, const QList<vk::JsonObject>& answer,
                              const QString& q) {
    QList<vk::Employee> page;
    page.reserve(answer.size());
    for (const vk::JsonObject& item : answer) page.append(vk::Employee::fromMap(item));
    std::stable_sort(page.begin(), page.end(),
                     [](const vk::Employee& a, const vk::Employee& b) { return a.nome < b.nome; });
    return vk::EmployeesController::filtered(vk::EmployeesController::deduplicate(shown + page), q);
}

}  // namespace bench_employees_controller_detail

// The last of 100 loads: 4,950 shown plus the 100th page, merged, de-duplicated and searched.
void employeesLastLoadOf5000(benchmark::State& state) {
    namespace d = bench_employees_controller_detail;
    const auto pages = d::serverPages(100, vk::EmployeesController::pageSize);
    QList<vk::Employee> shown;
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) shown = d::applyLoad(shown, pages[p], QString());
    const QString q = state.range(0) ? QStringLiteral("silva") : QString();
    for (auto _ : state) benchmark::DoNotOptimize(d::applyLoad(shown, pages.last(), q));
    state.SetItemsProcessed(state.iterations() * (shown.size() + pages.last().size()));
}
BENCHMARK(employeesLastLoadOf5000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole walk through 100 pages, each load applied on top of the last; "ms_per_load" is the
// mean time of one load in milliseconds (the walk's time over its loads), not a rate.
void employeesHundredLoads(benchmark::State& state) {
    namespace d = bench_employees_controller_detail;
    const auto pages = d::serverPages(100, vk::EmployeesController::pageSize);
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        QList<vk::Employee> shown;
        for (const auto& page : pages) shown = d::applyLoad(shown, page, QString());
        benchmark::DoNotOptimize(shown);
        spent += std::chrono::steady_clock::now() - started;
    }
    const double loads = double(state.iterations()) * double(pages.size());
    state.counters["ms_per_load"] =
        std::chrono::duration<double, std::milli>(spent).count() / std::max(loads, 1.0);
}
BENCHMARK(employeesHundredLoads)->Unit(benchmark::kMillisecond);

// Merging alone, over 5,000 rows with repeats: hash maps, so it grows with the rows, not their
// square.
void employeesDeduplicate(benchmark::State& state) {
    namespace d = bench_employees_controller_detail;
    const auto pages = d::serverPages(int(state.range(0)) / 50, 50);
    QList<vk::Employee> all;
    for (const auto& page : pages)
        for (const vk::JsonObject& item : page) all.append(vk::Employee::fromMap(item));
    for (auto _ : state) benchmark::DoNotOptimize(vk::EmployeesController::deduplicate(all));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(employeesDeduplicate)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
