#pragma once

#include "platform/print_service.h"

#include <stdexcept>

namespace vk::test {

// A print service with a scripted printer list; installs itself for its lifetime.
class FakePrintService : public PrintService {
  public:
    FakePrintService() { PrintService::setInstance(this); }
    ~FakePrintService() override { PrintService::setInstance(nullptr); }

    QCoro::Task<QList<PrinterInfo>> printers() override {
        ++listings;
        if (failListing) throw std::runtime_error("falha ao listar impressoras");
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        const QList<PrinterInfo> copy = list;
        co_return copy;
    }

    QList<PrinterInfo> list;
    bool failListing = false;
    int listings = 0;
};

}  // namespace vk::test
