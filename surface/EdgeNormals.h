// The crossings already made during a sweep of the build by layers, their vertices and normals,
// keyed by the edge they lie on: the lattice point it starts from and its direction, both taken the
// way of growing coordinates, whichever end the interpolation starts from. The lattice holds every
// coordinate once, so an edge has the same two ends, bit for bit, in every cell that takes it, and
// the same values of F at them.
//
// A cell takes some edges from the other end, and the vertex it interpolates from there may differ
// from the one interpolated from the first end in its last bits. So each edge keeps which end its
// vertex was interpolated from: a cell that takes the edge from that end would interpolate the same
// bits again, and takes the crossing as it is; one that takes it from the other end interpolates, and
// takes the normal only for a vertex of the same bits (a vertex of other bits gets one made for it,
// which is not kept: few such vertices are asked for twice).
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

    // What an edge keeps: the vertex of its crossing, interpolated from the edge's start when
    // FromStart and from its other end otherwise, and the unit normal there.
    struct TCrossing {
        TPoint3 Vertex;
        TNormal Normal;
        bool FromStart;
    };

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

    // The crossing kept for the edge `key` whose start lies on face `face` of the layer (0 low, 1
    // high), with `added` false; or else room for it, with `added` true, which the caller fills
    // before the next call.
    TCrossing& FindOrAdd(int face, std::uint64_t key, bool& added);

private:
    // A table is an index of slots over its crossings, which lie in the order they were made: a probe
    // reads a slot of 16 bytes, four to a cache line, where an entry with its vertex and normal took
    // one or two lines, and the crossings of a row or of the face before are read back in about the
    // order they were written.
    struct TSlot {
        std::uint64_t Key;
        std::uint32_t Stamp; // the table's Stamp when the slot was taken; older slots are free
        std::uint32_t Entry; // the index of its entry
    };
    struct TTable {
        std::vector<TSlot> Slots; // a power of two, at most half taken
        std::vector<TCrossing> Entries;
        std::uint32_t Stamp = 1;

        void Forget();
        TSlot& Probe(std::uint64_t key);
        void Grow();
    };

    // The tables of the low and the high face, by index in faces_.
    std::array<TTable, 2> tables_;
    int faces_[2] = { 0, 1 };
};
