// The constant tables that cut a grid cell into six tetrahedra and turn the sign pattern of a
// tetrahedron's four corner values into triangles. They obey rules that tie them together (see
// TetraTables_test.cpp); any change has to keep those rules.
//
// Corner numbering of a cell, as offsets (cx, cy, cz) in units of the cell's steps:
//
//            y
//            |     7 ----------- 6          0 (0,0,0)   4 (0,1,0)
//            |    /|            /|          1 (1,0,0)   5 (1,1,0)
//            4 ----------- 5    |          2 (1,0,1)   6 (1,1,1)
//            |    |        |    |          3 (0,0,1)   7 (0,1,1)
//            |    3 -------|--- 2
//            |   /         |   /           Corners 0-3 go round the face cy = 0, corners 4-7 round
//            0 ----------- 1 ------ x      the face cy = 1 in the same order; 6 is opposite 0.
//           /
//          z
//
// Every tetrahedron is the main diagonal 0-6 plus two neighbours of the ring 5, 1, 2, 3, 7, 4 of the
// other six corners. Positions 0-3 name a tetrahedron's corners in the order of its row; its edges are
// numbered 0-5 as pairs of positions, the first position being the base of the interpolation:
//
//     edge 0: 0-1   edge 1: 1-2   edge 2: 0-2   edge 3: 0-3   edge 4: 1-3   edge 5: 2-3
//
// A case is a number 0-15 whose bit m is set when the value at position m lies below the iso value.
#pragma once

#include <cstdint>

inline constexpr double CubeCorners[8][3] = {
    { 0.0, 0.0, 0.0 }, // 0
    { 1.0, 0.0, 0.0 }, // 1
    { 1.0, 0.0, 1.0 }, // 2
    { 0.0, 0.0, 1.0 }, // 3
    { 0.0, 1.0, 0.0 }, // 4
    { 1.0, 1.0, 0.0 }, // 5
    { 1.0, 1.0, 1.0 }, // 6
    { 0.0, 1.0, 1.0 }, // 7
};

// Row t is (0, r(t), r(t+1), 6) with r = 5, 1, 2, 3, 7, 4, 5.
inline constexpr std::int32_t CubeTetrahedra[6][4] = {
    { 0, 5, 1, 6 }, // 0
    { 0, 1, 2, 6 }, // 1
    { 0, 2, 3, 6 }, // 2
    { 0, 3, 7, 6 }, // 3
    { 0, 7, 4, 6 }, // 4
    { 0, 4, 5, 6 }, // 5
};

inline constexpr std::int32_t TetraEdges[6][2] = {
    { 0, 1 }, // 0
    { 1, 2 }, // 1
    { 0, 2 }, // 2
    { 0, 3 }, // 3
    { 1, 3 }, // 4
    { 2, 3 }, // 5
};

// Bit e is set when edge e is crossed, that is, when exactly one of its two positions is below.
inline constexpr std::int32_t TetraEdgeMasks[16] = {
    0, 13, 19, 30, 38, 43, 53, 56, 56, 53, 43, 38, 30, 19, 13, 0,
};

// Triangles as triples of edge numbers in drawing order, ended by -1. Each triangle turns
// counter-clockwise seen from the corners that are not below, so its right-hand normal points toward
// larger values; case 15 - c is case c read backwards.
inline constexpr std::int32_t TetraTriangles[16][7] = {
    { -1, -1, -1, -1, -1, -1, -1 }, //  0
    { 0, 3, 2, -1, -1, -1, -1 },    //  1
    { 0, 1, 4, -1, -1, -1, -1 },    //  2
    { 1, 4, 2, 2, 4, 3, -1 },       //  3
    { 1, 2, 5, -1, -1, -1, -1 },    //  4
    { 0, 3, 5, 0, 5, 1, -1 },       //  5
    { 0, 2, 5, 0, 5, 4, -1 },       //  6
    { 5, 4, 3, -1, -1, -1, -1 },    //  7
    { 3, 4, 5, -1, -1, -1, -1 },    //  8
    { 4, 5, 0, 5, 2, 0, -1 },       //  9
    { 1, 5, 0, 5, 3, 0, -1 },       // 10
    { 5, 2, 1, -1, -1, -1, -1 },    // 11
    { 3, 4, 2, 2, 4, 1, -1 },       // 12
    { 4, 1, 0, -1, -1, -1, -1 },    // 13
    { 2, 3, 0, -1, -1, -1, -1 },    // 14
    { -1, -1, -1, -1, -1, -1, -1 }, // 15
};
