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

// Follows a GObject without keeping it alive; get() answers null once it has been finalized.
template <typename T>
class GObjectWeakRef {
public:
    GObjectWeakRef() { g_weak_ref_init(&ref_, nullptr); }
    ~GObjectWeakRef() { g_weak_ref_clear(&ref_); }
    GObjectWeakRef(const GObjectWeakRef&) = delete;
    GObjectWeakRef& operator=(const GObjectWeakRef&) = delete;

    void set(T* object) { g_weak_ref_set(&ref_, object); }
    // A borrowed pointer: whatever keeps the object alive (the view hierarchy) keeps it valid.
    T* get() const {
        gpointer object = g_weak_ref_get(&ref_);
        if (!object) return nullptr;
        g_object_unref(object);
        return static_cast<T*>(object);
    }

private:
    mutable GWeakRef ref_;
};

}  // namespace tavrin
