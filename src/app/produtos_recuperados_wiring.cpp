/*
 * Registers the recovered products page and builds what it needs each time the factory runs. The
 * services are assembled in layers: the image sources go into the picker, the picker into the
 * catalogue's services, and those into a tab factory held by the page's services. Each layer is
 * captured by value, so it must be complete before the next one copies it. Controllers and data
 * sources are raw pointers and must outlive the page.
 */
#include "app/produtos_recuperados_wiring.h"

#include "app/app_context.h"
#include "domain/entities/material_item.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/produtos_recuperados/view/recuperado_imagem_picker.h"
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/view/recuperados_movimentacoes_tab.h"
#include "presentation/routing/route_pages.h"
#include "presentation/widgets/decoded_image_widgets.h"

namespace vk {

namespace produtos_recuperados_wiring_detail {

// Origin materials of every status, so an inactive one stays choosable for old products. A
// search that could not be made is passed on: the field shows it failed, not "nothing found".
QCoro::Task<QList<MaterialItem>> searchOriginMaterials(SalesLocalDataSource* store, QString texto) {
    MaterialListQuery query;
    // Asks for at most 40 rows: if a text matches 100 materials, it has to be narrowed to reach
    // the others.
    query.limit = 40;
    query.search = std::move(texto);
    const ReadResult<QList<MaterialItem>> read = co_await store->fetchMaterialsResult(query);
    // The exception travels through the task and is raised at the caller's co_await, with the
    // status code kept. The test must come before value(), which is meant for a read that
    // succeeded.
    if (!read) throw ApiError(read.error(), read.failure().statusCode);
    co_return read.value();
}

}  // namespace produtos_recuperados_wiring_detail

void registerProdutosRecuperadosPage(AppContext& context) {
    AppContext* app = &context;
    AuthController* auth = &context.authController();
    context.routePages().setFactory(
        QStringLiteral("ProdutosRecuperados"), [app, auth](const RouteMatch&) -> QWidget* {
            ProdutosRecuperadosServices services;
            services.produtos = &app->produtosRecuperadosController();
            services.currentUser = [auth] { return auth->state().user; };
            SalesLocalDataSource* store = &app->produtosRecuperadosDataSource();
            services.imageFetch = NetworkImageLoader::authenticatedFetch(store);
            // The client picker reads through a data source of its own.
            SalesLocalDataSource* clients = &app->salesLocalDataSource();
            services.fetchClients = [clients] { return clients->fetchClientSummaries(std::nullopt, 500); };
            RecuperadosCatalogoServices catalogo;
            // The catalogue shares the page's controller and image fetch, so both must already be
            // set in services here.
            catalogo.produtos = services.produtos;
            catalogo.imageFetch = services.imageFetch;
            catalogo.fetchMateriais = [store](QString texto) {
                return produtos_recuperados_wiring_detail::searchOriginMaterials(store, std::move(texto));
            };
            // A local copy of the pointer for the lambdas below: they outlive services, which is a
            // local of this factory and is moved away at the end.
            ProdutosRecuperadosController* produtos = services.produtos;
            RecuperadoImagemServices imagens;
            imagens.searchOpenverse = [produtos](QString texto) {
                return produtos->searchOpenverse(std::move(texto));
            };
            imagens.searchWikimedia = [produtos](QString texto) {
                return produtos->searchWikimedia(std::move(texto));
            };
            imagens.arquivoLocal = [](QWidget* context) {
                return recuperado_imagem::selecionarArquivoLocal(context, FilePicker::instance());
            };
            // Copies the whole set of image sources, since imagens ends with this factory call
            // while the picker can be opened much later. A source set after this line would be
            // missing from the picker.
            catalogo.escolherImagem = [imagens](QWidget* context, QString query) {
                return showRecuperadoImagemOrigemSheet(context, std::move(query), imagens);
            };
            // The captured copy already holds escolherImagem, which is why the picker is set
            // first. Rights and reload arrive with each call, so a tab built again gets the
            // current ones.
            services.catalogoTab = [catalogo](const RecuperadosTabRights& rights,
                                              std::function<void()> reload) -> QWidget* {
                return new CatalogoTab(catalogo, rights, std::move(reload));
            };
            MovimentacoesServices historico;
            historico.produtos = services.produtos;
            historico.cupom = services.cupom;
            services.historicoTab = [historico](const RecuperadosTabRights& rights) -> QWidget* {
                return new MovimentacoesTab(historico, rights);
            };
            // Must stay last: the tab services above read fields out of services, and after the
            // move those fields can no longer be relied on.
            return new ProdutosRecuperadosScreen(std::move(services));
        });
}

}  // namespace vk
