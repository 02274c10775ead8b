#pragma once

#include <memory>

namespace platform {

// Base of every delegate and data-source interface. Its token ends with the interface's part of the
// object, before the rest of a screen is torn down, so a control never calls into a half-destroyed
// screen and screens need not unset themselves in their destructors.
class WeakDelegateTarget {
protected:
    WeakDelegateTarget() = default;
    // A copy is another listener with its own life.
    WeakDelegateTarget(const WeakDelegateTarget&) : WeakDelegateTarget() {}
    WeakDelegateTarget& operator=(const WeakDelegateTarget&) { return *this; }
    ~WeakDelegateTarget() = default;

private:
    template <typename T> friend class WeakDelegate;
    std::shared_ptr<const void> m_alive = std::make_shared<char>();
};

// How a control holds its delegate or data source: not owned, and read as none once it is gone.
//
//     WeakDelegate<TableViewDelegate> m_delegate;
//     m_delegate = delegate;
//     if (TableViewDelegate* d = m_delegate.get()) { ... }
template <typename T> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(T* target) { *this = target; } // NOLINT(google-explicit-constructor): set like a pointer

    WeakDelegate& operator=(T* target) {
        m_target = target;
        m_alive.reset();
        if (target) {
            m_alive = static_cast<const WeakDelegateTarget*>(target)->m_alive;
        }
        return *this;
    }

    T* get() const { return m_alive.expired() ? nullptr : m_target; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_target = nullptr;
    std::weak_ptr<const void> m_alive;
};

} // namespace platform
