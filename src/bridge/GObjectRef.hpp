#pragma once

#include <glib-object.h>

#include <utility>

namespace tavrin {

// Owns one reference to a GObject (WebKit and GDK objects alike) and drops it when it goes.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    static GObjectRef adopt(T* object) {
        GObjectRef ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference of its own; sinks a floating reference (new widgets).
    static GObjectRef retain(T* object) {
        GObjectRef ref;
        if (object) {
            g_object_ref_sink(G_OBJECT(object));
            ref.object_ = object;
        }
        return ref;
    }

    GObjectRef(const GObjectRef& other) : object_(other.object_) {
        if (object_) g_object_ref(G_OBJECT(object_));
    }
    GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectRef& operator=(GObjectRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectRef() { reset(); }

    void reset() {
        if (object_) g_object_unref(G_OBJECT(std::exchange(object_, nullptr)));
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace tavrin
