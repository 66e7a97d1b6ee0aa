// Temporary framework objects: the wrapper that FromHandle makes for a handle no permanent object
// holds. Like the framework's own, they live until the program is next idle (CWinApp::OnIdle),
// so callers must not keep them across messages.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace lumen::platform {

template <class Handle, class Object>
class TemporaryObjects {
public:
    // Sets an object's handle member (to the handle, or to null before the object goes, so that
    // its destructor leaves the handle alone).
    using Setter = void (*)(Object&, Handle);
    explicit TemporaryObjects(Setter set) : m_set(set) {}

    // The temporary object for h, made on first request; null for a null handle.
    Object* Get(Handle h) {
        if (!h) return nullptr;
        std::lock_guard lock(m_mutex);
        std::unique_ptr<Object>& object = m_objects[h];
        if (!object) {
            object = std::make_unique<Object>();
            m_set(*object, h);
        }
        return object.get();
    }

    void DeleteAll() {
        std::map<Handle, std::unique_ptr<Object>> objects;
        {
            std::lock_guard lock(m_mutex);
            objects.swap(m_objects);
        }
        for (auto& [handle, object] : objects)
            m_set(*object, Handle());
    }

private:
    Setter m_set;
    std::mutex m_mutex;
    std::map<Handle, std::unique_ptr<Object>> m_objects;
};

// Each deletes the temporary objects of its kind; DeleteTemporaryObjects all of them.
void DeleteTemporaryWindows();
void DeleteTemporaryMenus();
void DeleteTemporaryGdiObjects();
void DeleteTemporaryObjects();

}  // namespace lumen::platform
