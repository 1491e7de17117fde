#include "surface/NormalCache.h"

#include <bit>

namespace {

constexpr std::size_t FirstCapacity = 1024;

void KeyOf(const TPoint3& vertex, std::uint64_t (&key)[3])
{
    for (int d = 0; d < 3; ++d)
        key[d] = std::bit_cast<std::uint64_t>(vertex[d]);
}

std::size_t Hash(const std::uint64_t (&key)[3])
{
    std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ key[1]) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ key[2]) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

bool SameKey(const std::uint64_t (&a)[3], const std::uint64_t (&b)[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

TNormalCache::TNormalCache()
{
    for (TTable& table : tables_)
        table.Entries.assign(FirstCapacity, TEntry {});
}

void TNormalCache::NextSlab()
{
    current_ = 1 - current_;
    TTable& table = tables_[current_];
    if (table.Count != 0) {
        for (TEntry& entry : table.Entries)
            entry.Used = false;
        table.Count = 0;
    }
}

const TNormalCache::TEntry* TNormalCache::Lookup(const TTable& table, const std::uint64_t (&key)[3])
{
    const std::size_t mask = table.Entries.size() - 1;
    for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
        const TEntry& entry = table.Entries[slot];
        if (!entry.Used)
            return nullptr;
        if (SameKey(entry.Key, key))
            return &entry;
    }
}

const double* TNormalCache::Find(const TPoint3& vertex) const
{
    std::uint64_t key[3];
    KeyOf(vertex, key);
    for (const int t : { current_, 1 - current_ })
        if (const TEntry* entry = Lookup(tables_[t], key))
            return entry->Normal;
    return nullptr;
}

void TNormalCache::Put(TTable& table, const std::uint64_t (&key)[3], const double (&normal)[3])
{
    const std::size_t mask = table.Entries.size() - 1;
    std::size_t slot = Hash(key) & mask;
    while (table.Entries[slot].Used && !SameKey(table.Entries[slot].Key, key))
        slot = (slot + 1) & mask;
    TEntry& entry = table.Entries[slot];
    if (!entry.Used)
        ++table.Count;
    entry = TEntry { { key[0], key[1], key[2] }, { normal[0], normal[1], normal[2] }, true };
}

void TNormalCache::Insert(const TPoint3& vertex, const double (&normal)[3])
{
    TTable& table = tables_[current_];
    if (2 * (table.Count + 1) > table.Entries.size()) {
        std::vector<TEntry> old(2 * table.Entries.size(), TEntry {});
        old.swap(table.Entries);
        table.Count = 0;
        for (const TEntry& entry : old)
            if (entry.Used)
                Put(table, entry.Key, entry.Normal);
    }
    std::uint64_t key[3];
    KeyOf(vertex, key);
    Put(table, key, normal);
}
