/*
 * Builds what a page conversation exporter needs, and the hold that marks a presentation while the
 * desktop's save dialog asks. The factory gets a main-loop timer and a save dialog over whatever
 * window parentWindow returns. It also gets an image fetcher, the standard export strategies and a
 * reveal-in-files action.
 */
#include "app/ConversationExportServices.hpp"

#include "app/FloatingWindow.hpp"
#include "app/PopoverWindow.hpp"
#include "bridge/PageConversationExporter.hpp"
#include "export/views/ExportSaveDialog.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "platform/net/SoupImageFetcher.hpp"

namespace tavrin {

std::shared_ptr<void> keepWhileAskingOutside(Gtk::Window& window) {
    // The popover closes when the keyboard leaves it; the desktop's save dialog, another
    // program's window, is its own question, like its sheets.
    if (auto* popover = dynamic_cast<PopoverWindow*>(&window)) return popover->keepWhileAskingOutside();
    // Only the two presentation types give a hold; any other window gets a null pointer, which
    // holds nothing.
    if (auto* floating = dynamic_cast<FloatingWindow*>(&window)) return floating->keepWhileAskingOutside();
    return nullptr;
}

ConversationExporter::Factory makeConversationExporterFactory(std::function<Gtk::Window*()> parentWindow) {
    ConversationExportManager::Services services;
    services.timer = ExportTimer::mainLoop();
    // The dialog receives keepWhileAskingOutside so it can mark the window it is shown over for as
    // long as it asks.
    services.savePanel = std::make_shared<ExportSaveDialog>(std::move(parentWindow), &keepWhileAskingOutside);
    services.imageFetcher = std::make_shared<SoupImageFetcher>();
    services.makeStrategy = PageConversationExporter::standardStrategies();
    // reportingFailures builds a reveal function that is called with `file` at once; each failure
    // reason is turned into display text before it reaches `failed`.
    services.revealFile = [](const std::filesystem::path& file, std::function<void(const std::string&)> failed) {
        FileManagerReveal::reportingFailures(
            [failed](const std::string& reason) { failed(FileManagerReveal::failureText(reason)); })(file);
    };
    return PageConversationExporter::factory(std::move(services));
}

}  // namespace tavrin
