// The extraction of one cell on the paths that reuse evaluations, for formulas that draw no random
// numbers. It appends exactly what the six calls of TSurfaceModel::PolygonizeTetrahedron would.
#pragma once

#include "surface/Datos.h"

class TExpress;
class TNormalCache;

// The vertex where the surface crosses the edge from corner `from` to corner `to` of `cell`
// (CubeCorners numbers), interpolated from `from` as TSurfaceModel::InterpolateVertex does.
TPoint3 CrossingVertex(const TGridCell& cell, double isoValue, int from, int to);

// Where the extraction of a cell takes the vertices and the normals of its crossings from.
class TCellNormals {
public:
    // CrossingVertex(cell, isoValue, from, to) and the unit normal there: what DerivX, DerivY,
    // DerivZ and NormalizeVector give at the vertex. A source that keeps the crossings of an edge
    // may give back one it made before from the same inputs: the same bits.
    virtual void CrossingAt(const TGridCell& cell, double isoValue, int from, int to, TPoint3& vertex, double (&normal)[3]) = 0;

protected:
    ~TCellNormals() = default;
};

// The normals of the grid path: each made once per vertex bit pattern through a TNormalCache, from
// TExpress::Gradient.
class TExpressNormals final : public TCellNormals {
public:
    TExpressNormals(TExpress& express, TNormalCache& cache) : express_(express), cache_(cache) {}
    void CrossingAt(const TGridCell& cell, double isoValue, int from, int to, TPoint3& vertex, double (&normal)[3]) override;

private:
    TExpress& express_;
    TNormalCache& cache_;
};

// Appends the triangles of `cell` for F = isoValue to `list`, tetrahedron after tetrahedron, each
// vertex with its unit normal from `normals`, asked once for each edge of the cell that the surface
// crosses. Raises EOutOfMemory, with the triangles of the tetrahedra before kept, when the list cannot
// grow or would pass MostBuildTriangles.
void PolygonizeCellReusing(const TGridCell& cell, double isoValue, TCellNormals& normals, TTriangles& list);

// The same triangles written from `into` on, where the caller has made room for them
// (CellTriangleCount); gives back the place after the last.
TTriangle* PolygonizeCellReusing(const TGridCell& cell, double isoValue, TCellNormals& normals, TTriangle* into);

// How many triangles a cell yields whose corners c below the iso value (a value not greater than or
// equal to it) set bit c of `below`.
int CellTriangleCount(int below);
