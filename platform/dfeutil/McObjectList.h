#pragma once
// Owning object list: every repeated group of the fiscal models and messages is one of these.
// Items are freed when they are deleted, when the list is cleared and when the list goes away.
#include "platform/dfeutil/McException.h"

#include <memory>
#include <utility>
#include <vector>

// The index error of every list of the fiscal components: an index outside the list.
[[noreturn]] inline void McErroIndiceLista(int indice) {
    throw EMcException(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
}

template <typename T> class TMcObjectList {
  public:
    TMcObjectList() = default;
    virtual ~TMcObjectList() = default;
    TMcObjectList(const TMcObjectList&) = delete;
    TMcObjectList& operator=(const TMcObjectList&) = delete;
    TMcObjectList(TMcObjectList&&) noexcept = default;
    TMcObjectList& operator=(TMcObjectList&&) noexcept = default;

    int Count() const { return static_cast<int>(m_itens.size()); }
    bool IsEmpty() const { return m_itens.empty(); }

    // Takes ownership; returns the index of the new item.
    int Add(std::unique_ptr<T> item) {
        m_itens.push_back(std::move(item));
        return Count() - 1;
    }
    // Creates an item, appends it and returns it.
    template <typename... Args> T* New(Args&&... args) {
        m_itens.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return m_itens.back().get();
    }
    void Insert(int indice, std::unique_ptr<T> item) {
        if (indice < 0 || indice > Count())
            McErroIndiceLista(indice);
        m_itens.insert(m_itens.begin() + indice, std::move(item));
    }
    void Delete(int indice) {
        verificar(indice);
        m_itens.erase(m_itens.begin() + indice);
    }
    // Removes the item from the list without freeing it.
    std::unique_ptr<T> Extract(int indice) {
        verificar(indice);
        auto item = std::move(m_itens[static_cast<size_t>(indice)]);
        m_itens.erase(m_itens.begin() + indice);
        return item;
    }
    void Clear() { m_itens.clear(); }

    T* GetItem(int indice) const {
        verificar(indice);
        return m_itens[static_cast<size_t>(indice)].get();
    }
    T* operator[](int indice) const { return GetItem(indice); }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < m_itens.size(); ++i)
            if (m_itens[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

  private:
    void verificar(int indice) const {
        if (indice < 0 || indice >= Count())
            McErroIndiceLista(indice);
    }

    std::vector<std::unique_ptr<T>> m_itens;
};
