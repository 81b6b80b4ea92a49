#pragma once
// Owners for the Firebird client's interface objects, so that an exception between getting an object
// and closing it still gives the object back to the client library.
//
// The client's closing calls (close, commit, rollback, free, detach) release the object themselves when
// they succeed; after one of them the owner lets go with soltar(). When a closing call fails, the owner
// still holds the object and releases it when it goes out of scope. The holders need the complete
// interface types only where they are used (firebird/Interface.h).
#include <utility>

// A reference-counted interface (attachment, transaction, statement, result set, blob, metadata,
// provider, builder): release() on destruction.
template <class T> class FbPtr {
  public:
    FbPtr() = default;
    explicit FbPtr(T* p) noexcept : m_p(p) {}
    ~FbPtr() { reset(); }
    FbPtr(const FbPtr&) = delete;
    FbPtr& operator=(const FbPtr&) = delete;
    FbPtr(FbPtr&& o) noexcept : m_p(o.soltar()) {}
    FbPtr& operator=(FbPtr&& o) noexcept {
        if (this != &o)
            reset(o.soltar());
        return *this;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset(T* p = nullptr) noexcept {
        if (m_p)
            m_p->release();
        m_p = p;
    }
    // Lets go without releasing: a successful closing call has already given the object back.
    T* soltar() noexcept { return std::exchange(m_p, nullptr); }

  private:
    T* m_p = nullptr;
};

// Runs a closing call (close, commit, free, detach …) on the object held; on success the owner lets go,
// on failure it keeps the object, to release it later, and the error goes on.
template <class T, class F> void FbFechar(FbPtr<T>& p, F&& fechar) {
    if (!p)
        return;
    fechar(p.get());
    p.soltar();
}

// A disposable interface (status vectors, parameter-buffer builders): dispose() on destruction.
template <class T> class FbDescartavel {
  public:
    explicit FbDescartavel(T* p) noexcept : m_p(p) {}
    ~FbDescartavel() {
        if (m_p)
            m_p->dispose();
    }
    FbDescartavel(const FbDescartavel&) = delete;
    FbDescartavel& operator=(const FbDescartavel&) = delete;
    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }

  private:
    T* m_p;
};
