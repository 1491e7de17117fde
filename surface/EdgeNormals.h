// The normals already made during a sweep of the build by layers, keyed by the edge whose crossing
// is their vertex: the lattice point it starts from and its direction, both taken the way of growing
// coordinates, whichever end the interpolation starts from. The lattice holds every coordinate once,
// so an edge has the same two ends, bit for bit, in every cell that takes it.
//
// A cell takes some edges from the other end, and the crossing it interpolates from there may differ
// from the one interpolated from the first end in its last bits. So each edge keeps the vertex of its
// normal too, and gives the normal only to that vertex, bit for bit: a vertex of other bits gets one
// made for it, which is not kept.
//
// An edge whose start lies on a face of the layer is kept with that face: the low face of a layer is
// the high face of the layer below, so when a sweep goes on to a neighbouring layer that shares the
// face, the normals of that face go on with it. The main diagonal of a cell belongs to that cell alone
// and is never kept.
#pragma once

#include "surface/Datos.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// An edge between the corners of a cell, as TEdgeNormals keys it: the corner it starts from the way
// of growing coordinates, and its direction by number; direction -1 for the main diagonal, which
// only its own cell takes.
struct TCellEdge {
    int Start;
    int Direction;
};
TCellEdge SharedEdge(int from, int to);

class TEdgeNormals {
public:
    using TNormal = double[3];

    // What a new layer takes over from the layer before.
    enum class TCarry {
        None,           // no face: every normal is forgotten
        HighBecomesLow, // going up onto the layer above, whose low face is the high face before
        LowBecomesHigh, // going down onto the layer below, whose high face is the low face before
    };

    TEdgeNormals();

    // Starts a layer: the normals of the face carried over stay, every other one is forgotten.
    void NextLayer(TCarry carry);

    // The key of an edge: its direction (TCellEdge) and the index of its start among the lattice's
    // y points and z points, y first.
    static std::uint64_t Key(int direction, std::size_t yPoint, std::size_t zPoint, std::size_t zPoints)
    {
        return (static_cast<std::uint64_t>(yPoint) * zPoints + zPoint) * 8 + static_cast<std::uint64_t>(direction);
    }

    // The normal stored for the edge `key` whose start lies on face `face` of the layer (0 low, 1
    // high), made at exactly this vertex, with `added` false; or else room for it, with `added` true,
    // which the caller fills before the next call.
    TNormal& FindOrAdd(int face, std::uint64_t key, const TPoint3& vertex, bool& added);

private:
    // A table is a small index of slots over its entries, which lie in the order they were made: a
    // probe reads a slot of 16 bytes, and the normals of a row or of the face before are read back
    // in about the order they were written. Tables hold thousands of edges, and the slots stay in the
    // second-level cache where entries of a whole cache line or more each would not.
    struct TSlot {
        std::uint64_t Key;
        std::uint32_t Stamp; // the table's Stamp when the slot was taken; older slots are free
        std::uint32_t Entry; // the index of its entry
    };
    struct TEntry {
        std::uint64_t Vertex[3];
        TNormal Normal;
    };
    struct TTable {
        std::vector<TSlot> Slots; // a power of two, at most half taken
        std::vector<TEntry> Entries;
        std::uint32_t Stamp = 1;

        void Forget();
        TSlot& Probe(std::uint64_t key);
        void Grow();
    };

    // The tables of the low and the high face, by index in faces_.
    std::array<TTable, 2> tables_;
    int faces_[2] = { 0, 1 };
    // The normal of a vertex whose edge keeps another one.
    TNormal unkept_ {};
};
