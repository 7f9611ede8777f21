#include "core/NotificationCenter.hpp"

namespace tavrin {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::post(const std::string& name) {
    if (auto found = signals_.find(name); found != signals_.end()) {
        // A copy, so that handlers may add or drop observers while the post runs.
        auto signal = found->second;
        signal.emit();
    }
}

ObserverToken NotificationCenter::observe(const std::string& name, std::function<void()> handler) {
    return ObserverToken(signals_[name].connect(std::move(handler)));
}

sigc::connection NotificationCenter::connect(const std::string& name, const sigc::slot<void()>& slot) {
    return signals_[name].connect(slot);
}

}  // namespace tavrin
