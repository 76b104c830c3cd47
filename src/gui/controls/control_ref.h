#pragma once

#include <memory>

namespace tarn {

// Life token that every control carries; a ControlRef watches it so that code
// which calls out to handlers (which may destroy any control) can tell
// afterwards whether a control it holds still exists.
using ControlLifeToken = std::shared_ptr<const int>;

// A pointer to a control that reads as none once the control is deleted.
template <typename T>
class ControlRef {
public:
    ControlRef() = default;
    ControlRef(T* control) { Reset(control); }  // NOLINT: a ref stands in for a pointer

    void Reset(T* control) {
        control_ = control;
        token_ =
            control ? std::weak_ptr<const int>(control->LifeToken()) : std::weak_ptr<const int>();
    }
    ControlRef& operator=(T* control) {
        Reset(control);
        return *this;
    }

    T* Get() const { return control_ && !token_.expired() ? control_ : nullptr; }
    bool Alive() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Alive(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* control_ = nullptr;
    std::weak_ptr<const int> token_;
};

}  // namespace tarn
