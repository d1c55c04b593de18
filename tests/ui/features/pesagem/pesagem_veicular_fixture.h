#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/dvr_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "services/balanca/balanca_preferences.h"
#include "services/dvr/dvr_preferences.h"
#include "support/async.h"
#include "support/pty_pair.h"
#include "support/yard_scale.h"

#include <QLabel>
#include <QList>
#include <QString>

#include <optional>

namespace vk::test {

// The vehicle weighing screen's collaborators over the fake company server: the operator 9,
// every question answered yes, and camera views that record what they were made with (a dark
// label each, no stream); the yard's recorder and floor scale stored as the screen reads them.
struct PesagemVeicularFixture {
    // A camera view as the screen asked for it.
    struct CameraStub {
        int canal = 0;
        QString titulo;
        QString chave;
    };
    QList<CameraStub> cameras;

    PesagemVeicularScreen::Services services(SalesLocalDataSource& dataSource) {
        PesagemVeicularScreen::Services s;
        s.controller.tickets = &dataSource;
        s.controller.clientes = &dataSource;
        s.controller.materiais = &dataSource;
        s.controller.currentUser = [] {
            UserAccount user;
            user.id = 9;
            return std::optional<UserAccount>(user);
        };
        s.perguntar = [](Pergunta) -> QCoro::Task<bool> { co_return true; };
        s.cameraView = [this](DvrStreamView::Inputs inputs, const QString& key) -> QWidget* {
            cameras.append({inputs.canal, inputs.rotulo.value_or(QString()), key});
            auto* stub = new QLabel(inputs.rotulo.value_or(QString()));
            stub->setMinimumHeight(120);
            stub->setStyleSheet(QStringLiteral("background: #222; color: white;"));
            return stub;
        };
        return s;
    }

    // The active recorder "dvr-1" on channels 1 and 2, with its password.
    static void storeRecorder() {
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.ip = QStringLiteral("127.0.0.9");
        dvr.canalTara = 1;
        dvr.canalBruto = 2;
        await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
    }

    // The floor scale on the pseudo-terminal `scale`.
    static void storeScale(PtyPair& scale) {
        await(BalancaPreferences::upsert(yardSerialScale(scale.linkPath())));
    }
};

}  // namespace vk::test
