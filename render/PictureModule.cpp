// The offscreen picture as a module of its own, which the companion loads only when a command draws
// (PictureLoader.cpp). OSMesa brings Mesa's software rasteriser and the LLVM behind it: hundreds of
// thousands of relocations and tens of megabytes that a program linked with it pays at every start.
//
// The module holds the drawing code and the offscreen context; the memory checks and the error
// classes it uses come from the program that loads it.
#include "render/Picture.h"

#include <cstdint>
#include <vector>

extern "C" __attribute__((visibility("default"))) void SuperficiesRenderPicture(
    const TSurfaceModel& model, const TPictureView& view, std::vector<std::uint8_t>& rgba)
{
    rgba = RenderPicture(model, view);
}
