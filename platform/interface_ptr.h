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

    // The `void **` that a query or a creation writes its new reference to, for one call:
    // `factory->CreateInstance(nullptr, IID_IFoo, foo.Receive())`. When the call's full
    // expression ends, the holder takes what was written (null included) and releases
    // what it held: not before, so that the call may be made on the held interface itself.
    class Receiver {
    public:
        explicit Receiver(InterfacePtr &holder) noexcept : m_holder(holder) {}
        ~Receiver() { m_holder.Reset(static_cast<Interface *>(m_written)); }
        Receiver(const Receiver &) = delete;
        Receiver &operator=(const Receiver &) = delete;
        operator void **() noexcept { return &m_written; }

    private:
        InterfacePtr &m_holder;
        void *m_written = nullptr;
    };
    Receiver Receive() noexcept { return Receiver(*this); }

private:
    Interface *m_pointer = nullptr;
};
