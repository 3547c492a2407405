// InterfacePtr: one owned reference to a COM interface, released when the holder goes,
// however its scope is left. Move-only: a reference has one owner at a time.
//
// It needs of `Interface` only AddRef and Release, so that hosts and the component hold
// their references the same way.
#pragma once

#include <utility>

template <class Interface> class InterfacePtr {
public:
    InterfacePtr() = default;
    // Takes over a reference that the caller holds (a creation's, a query's).
    explicit InterfacePtr(Interface *owned) noexcept : m_pointer(owned) {}
    // A reference of the holder's own to `shared`, which the caller keeps holding too.
    static InterfacePtr NewReference(Interface &shared)
    {
        shared.AddRef();
        return InterfacePtr(&shared);
    }

    InterfacePtr(InterfacePtr &&other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    InterfacePtr &operator=(InterfacePtr &&other) noexcept
    {
        Reset(std::exchange(other.m_pointer, nullptr));
        return *this;
    }
    InterfacePtr(const InterfacePtr &) = delete;
    InterfacePtr &operator=(const InterfacePtr &) = delete;
    ~InterfacePtr() { Reset(); }

    Interface *Get() const noexcept { return m_pointer; }
    Interface *operator->() const noexcept { return m_pointer; }
    Interface &operator*() const noexcept { return *m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

    // Releases the reference held, if any, and holds `owned` instead.
    void Reset(Interface *owned = nullptr) noexcept
    {
        Interface *previous = std::exchange(m_pointer, owned);
        if (previous)
            previous->Release();
    }
    // Hands the reference to the caller, who must release it; the holder is empty after.
    Interface *Detach() noexcept { return std::exchange(m_pointer, nullptr); }

    // The holder's own slot, for the one query or creation that writes its new reference
    // into it: `factory->CreateInstance(nullptr, IID_IFoo, foo.Receive())`. The reference
    // held before is released here, before the call writes, so a call that fails (and
    // writes null) leaves the holder empty and nothing held. The same as
    // RegistryKey::Receive. So the call is never made on the held interface itself: that
    // would go to an object already let go of; query through another holder.
    void **Receive() noexcept
    {
        Reset();
        // A slot of `Interface *` written through `void **`, as every COM out-parameter is.
        return reinterpret_cast<void **>(&m_pointer);
    }

private:
    Interface *m_pointer = nullptr;
};
