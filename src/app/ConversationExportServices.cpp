#include "app/ConversationExportServices.hpp"

#include "app/PopoverWindow.hpp"
#include "bridge/PageConversationExporter.hpp"
#include "export/views/ExportSaveDialog.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "platform/net/SoupImageFetcher.hpp"

namespace tavrin {

ConversationExporter::Factory makeConversationExporterFactory(std::function<Gtk::Window*()> parentWindow) {
    ConversationExportManager::Services services;
    services.timer = ExportTimer::mainLoop();
    // The popover closes when the keyboard leaves it; the desktop's save dialog, another
    // program's window, is its own question, like its sheets.
    services.savePanel =
        std::make_shared<ExportSaveDialog>(std::move(parentWindow), [](Gtk::Window& window) -> std::shared_ptr<void> {
            if (auto* popover = dynamic_cast<PopoverWindow*>(&window)) return popover->keepWhileAskingOutside();
            return nullptr;
        });
    services.imageFetcher = std::make_shared<SoupImageFetcher>();
    services.makeStrategy = PageConversationExporter::standardStrategies();
    services.revealFile = [](const std::filesystem::path& file, std::function<void(const std::string&)> failed) {
        FileManagerReveal::reportingFailures(
            [failed](const std::string& reason) { failed(FileManagerReveal::failureText(reason)); })(file);
    };
    return PageConversationExporter::factory(std::move(services));
}

}  // namespace tavrin
