#include "core/FatalError.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/Logger.hpp"

namespace tavrin {
namespace {
std::function<void(const std::string&)>& presenterSlot() {
    static std::function<void(const std::string&)> presenter;
    return presenter;
}
}  // namespace

void setFatalErrorPresenter(std::function<void(const std::string&)> presenter) {
    presenterSlot() = std::move(presenter);
}

void fatalError(const std::string& message) {
    // A second stop while the first one logs (for example from the log writer's thread, which
    // needs the very folder that could not be found) ends the process at once.
    static std::atomic<bool> stopping{false};
    if (stopping.exchange(true)) std::_Exit(1);
    Logger::shared().error(message);
    std::fprintf(stderr, "tavrin: %s\n", message.c_str());
    std::fflush(stderr);
    if (auto& presenter = presenterSlot()) presenter(message);
    Logger::writeHeldCounts();
    DiagnosticLogWriter::shared().flush();
    std::exit(1);
}

}  // namespace tavrin
