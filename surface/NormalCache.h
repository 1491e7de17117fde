// The normals already made during an extraction, keyed by the exact bits of their vertex. A vertex
// with the same three doubles gets the same normal from a formula that draws no random numbers, so
// a hit stands in for six evaluations of F.
//
// A vertex lies on an edge of a cell, and the cells that share an edge lie in the same slab of
// constant i or in two neighbouring ones, so only the normals of the current and the previous slab
// are kept: the cache stays a few thousand entries at any grid size.
#pragma once

#include "surface/Datos.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TNormalCache {
public:
    TNormalCache();

    // Starts a new slab: the normals of the slab before the previous one are forgotten.
    void NextSlab();

    // The normal stored for exactly this vertex, or null.
    const double* Find(const TPoint3& vertex) const;

    void Insert(const TPoint3& vertex, const double (&normal)[3]);

private:
    struct TEntry {
        std::uint64_t Key[3];
        double Normal[3];
        bool Used;
    };
    struct TTable {
        std::vector<TEntry> Entries; // a power of two, at most half full
        std::size_t Count = 0;
    };

    static const TEntry* Lookup(const TTable& table, const std::uint64_t (&key)[3]);
    static void Put(TTable& table, const std::uint64_t (&key)[3], const double (&normal)[3]);

    TTable tables_[2];
    int current_ = 0;
};
