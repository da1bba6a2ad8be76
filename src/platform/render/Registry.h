#pragma once

#include <algorithm>
#include <vector>

namespace kb {

/// The enabled components of one kind, for the render pass: added in OnEnable, removed in
/// OnDisable (swapped with the last), so the pass never walks the scenes.
template <class T>
struct Registry
{
    static std::vector<T*>& list()
    {
        static std::vector<T*> items;
        return items;
    }
    static void Add(T* item)
    {
        auto& items = list();
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    }
    static void Remove(T* item)
    {
        auto& items = list();
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end())
            return;
        *it = items.back();
        items.pop_back();
    }
};

}  // namespace kb
