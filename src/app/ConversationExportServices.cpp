#include "app/ConversationExportServices.hpp"

#include "bridge/PageConversationExporter.hpp"
#include "export/views/ExportSaveDialog.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "platform/net/SoupImageFetcher.hpp"

namespace tavrin {

ConversationExporter::Factory makeConversationExporterFactory(std::function<Gtk::Window*()> parentWindow) {
    ConversationExportManager::Services services;
    services.timer = ExportTimer::mainLoop();
    services.savePanel = std::make_shared<ExportSaveDialog>(std::move(parentWindow));
    services.imageFetcher = std::make_shared<SoupImageFetcher>();
    services.makeStrategy = PageConversationExporter::standardStrategies();
    services.revealFile = [](const std::filesystem::path& file, std::function<void(const std::string&)> failed) {
        FileManagerReveal::reportingFailures(
            [failed](const std::string& reason) { failed(FileManagerReveal::failureText(reason)); })(file);
    };
    return PageConversationExporter::factory(std::move(services));
}

}  // namespace tavrin
