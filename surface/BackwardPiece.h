// A triangle list that grows at its front: each new run of triangles goes before those already in.
// The downward sweep of the build by layers takes its layers from the last one back; putting the run
// of each layer in front of the runs before leaves its piece in the order of the cells, so that it
// joins the build's list as the pieces of upward sweeps do, by moving its pages (LayerJoin.h), never
// by copying its runs into fresh memory.
//
// The triangles lie at the end of one mapping. When the room in front of them runs out, the mapping's
// pages move to the end of one twice as long, which costs neither a copy nor a fault, and which keeps
// the number of moves logarithmic, as TTriangles's doubling does: every move moves every page held,
// and tells every thread's processor to forget where they were. The room left in front at the end
// costs nothing until written, and the join gives it back (DropRoomInFront).
#pragma once

#include "runtime/Memory.h"
#include "surface/Datos.h"

#include <cstddef>

class TBackwardPiece {
public:
    // Room for a run of `count` triangles before those already in, which the caller fills in the
    // order of the list. Raises EOutOfMemory, with the piece unchanged, when the machine cannot give
    // the room now or the piece would pass MostBuildTriangles.
    TTriangle* PrependToBuild(std::size_t count);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The mapping, whose last size() triangles are the piece's, from byte FirstByte() on.
    TMappedBlock& Block() { return block_; }
    std::size_t FirstByte() const { return block_.Bytes() - size_ * sizeof(TTriangle); }

    // Gives back the whole huge pages in front of the triangles, which hold nothing: FirstByte() is
    // then below a huge page.
    void DropRoomInFront();

    // No triangles; the mapping goes back to the system.
    void Clear();

private:
    TMappedBlock block_;
    std::size_t size_ = 0;
};
