#pragma once

#include <functional>
#include <map>
#include <string>

#include <sigc++/connection.h>
#include <sigc++/signal.h>

namespace tavrin {

// Disconnects its connection when it goes away, so an observer is released with its owner.
class ObserverToken {
public:
    ObserverToken() = default;
    explicit ObserverToken(sigc::connection connection) : connection_(connection) {}
    ObserverToken(ObserverToken&& other) noexcept : connection_(other.connection_) { other.connection_ = {}; }
    ObserverToken& operator=(ObserverToken&& other) noexcept {
        if (this != &other) {
            connection_.disconnect();
            connection_ = other.connection_;
            other.connection_ = {};
        }
        return *this;
    }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { connection_.disconnect(); }

    void release() { connection_.disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    sigc::connection connection_;
};

// The process's notification center: a name → signal map used on the main thread. Posts carry
// no payload; a post that nobody observes has no effect and is not kept.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    void post(const std::string& name);
    // The handler runs on the main thread during post(). Keep the token as long as you listen.
    [[nodiscard]] ObserverToken observe(const std::string& name, std::function<void()> handler);
    // For sigc::trackable owners (sigc::mem_fun): released automatically with the owner.
    sigc::connection connect(const std::string& name, const sigc::slot<void()>& slot);

private:
    std::map<std::string, sigc::signal<void()>> signals_;
};

}  // namespace tavrin
