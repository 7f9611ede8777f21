// A main window of the program on the fixture page with a given number of panels, opened the
// way a saved workspace opens one. The window memory benchmark starts it and measures its
// process tree; it serves tests/fixtures/gemini on the loopback origin itself unless told not to.
//
//   window_host [--panels N] [--no-server]

#include <gtkmm.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/WorkspaceLauncher.hpp"
#include "bridge/ScreenshotCapture.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "core/AppConstants.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "windows/views/ProfileBoundWindow.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"

namespace {

// The window never takes a screenshot here.
class NoCapture : public tavrin::ScreenshotCapture {
public:
    void capture(Completion done) override { done(Outcome::cancelled, ""); }
};

}  // namespace

int main(int argc, char* argv[]) {
    // The renderer the program itself would choose on this display (cairo where GL is software).
    std::cout << tavrin::RendererChoice::applyBeforeGtkStarts() << std::endl;
    int panels = 1;
    bool serve = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--panels" && i + 1 < argc) {
            panels = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--no-server") {
            serve = false;
        }
    }

    tavrin::testing::TempXdg xdg;
    std::unique_ptr<tavrin::testing::FixtureServer> server;
    if (serve) server = std::make_unique<tavrin::testing::FixtureServer>();

    auto app = Gtk::Application::create("org.tavrin.WindowHost", Gio::Application::Flags::NON_UNIQUE);
    app->signal_activate().connect([&]() {
        tavrin::SharedCommandActions::Services commands;
        commands.showSettings = []() {};
        commands.openWorkspaceWindow = [](const tavrin::Workspace&, const std::string&) {};
        commands.confirmBookmarkRemoval = [](const tavrin::BookmarkedChat&, const auto&,
                                             std::function<void(bool)> answer) { answer(false); };
        commands.showKeyboardShortcuts = []() {};
        tavrin::WindowServices services;
        services.commands = std::make_shared<const tavrin::SharedCommandActions>(std::move(commands));
        services.makeScreenshotCapture = []() { return std::make_unique<NoCapture>(); };
        services.makeExporterFactory = [](std::function<Gtk::Window*()>) {
            return tavrin::ConversationExporter::Factory{};
        };

        tavrin::Workspace workspace;
        workspace.name = "Benchmark";
        workspace.urls.assign(static_cast<size_t>(panels), tavrin::geminiHomeURL + "/");
        auto* window = tavrin::WorkspaceLauncher::openWindow(services, workspace, std::nullopt, "Tavrin");
        app->add_window(*window);
        std::cout << "window with " << panels << " panels" << std::endl;
    });
    return app->run(1, argv);
}
