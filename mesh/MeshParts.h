// The parts of a welded mesh: its pieces that hang together along edges, each closed or open, with
// its signed volume. A surface that the box cuts has open parts; a sphere is one closed part.
#pragma once

#include "mesh/WeldedMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TMeshPart {
    std::size_t Faces = 0;
    std::size_t BoundaryEdges = 0;  // edges that only one face has
    std::size_t CrowdedEdges = 0;   // edges that three faces or more share
    // The sum over the faces of the signed volumes of the tetrahedra they form with the centre of the
    // mesh's box: the enclosed volume of a closed part, positive when its faces turn
    // counter-clockwise seen from outside, negative when the part is inside out.
    double Volume = 0;

    // Every edge has exactly two faces.
    bool Closed() const { return BoundaryEdges == 0 && CrowdedEdges == 0; }
};

struct TMeshParts {
    TLargeVector<std::uint32_t> PartOfFace; // parts numbered in the order of their first face
    std::vector<TMeshPart> Parts;

    std::size_t ClosedParts() const;
    std::size_t BoundaryEdges() const;
};

// Faces that share an edge belong to one part.
TMeshParts FindParts(const TWeldedMesh& mesh);

// The centre of the box of the mesh's vertices, the fixed point of the volumes; (0, 0, 0) for none.
TPoint3 BoxCentre(const TWeldedMesh& mesh);
