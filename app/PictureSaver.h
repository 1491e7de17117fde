// "Guardar imagen": the frame the panel would show now, drawn again offscreen at the panel's size or a
// multiple of it, by the same drawing as the companion's pictures, on an OpenGL context of its own
// (so the panel's keeps its state) and off the user-interface thread. The picture is drawn in tiles
// (PictureTiles.h), so any size can be made: at the panel's size it is one tile, the panel's frame
// pixel for pixel. A PNG is encoded row by row as the tiles come, the companion's bytes for the same
// pixels; a JPEG is encoded by Qt from one RGB copy of the picture.
#pragma once

#include "render/PictureTiles.h"
#include "runtime/OutputFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QOffscreenSurface;

enum class TPictureFormat { Png, Jpeg };

// The format a file's name asks for by its extension, in any case: .png, or .jpg or .jpeg. None for
// any other name.
std::optional<TPictureFormat> PictureFormatOf(const std::string& path);
// The refusal of a name that asks for none, with the formats the window writes.
std::string NoPictureFormatMessage(const std::string& path);

// Why a picture cannot be made now: a few words for a list of sizes, and the sentence for an error
// box.
struct TPictureRefusal {
    std::string Why;
    std::string Message;
};
// Refuses a picture of width × height in `format` that has no pixels, whose sides pass what the
// format takes, or that needs more memory than the machine can give now (a tile, a strip, and the
// compressed PNG at its largest or the JPEG's RGB copy).
std::optional<TPictureRefusal> RefusePicture(int width, int height, TPictureFormat format);

class TPictureSaver {
public:
    // Makes the offscreen surface that the drawing uses: on the user-interface thread, where the
    // saver is destroyed too.
    TPictureSaver();
    ~TPictureSaver();
    TPictureSaver(const TPictureSaver&) = delete;
    TPictureSaver& operator=(const TPictureSaver&) = delete;

    // Draws the picture of `projection` (whose size is the picture's) on a context of its own, on the
    // calling thread, and writes it to `file` in `format`, which is then committed. `report` is told
    // the fraction done after each tile and may raise to stop; nothing is written then. Raises
    // Exception when no offscreen context can be made. `limits` narrow the tiles (tests draw small
    // pictures in many tiles). With `antialias` above 1 the picture is drawn so many times as wide
    // and high and reduced to the projection's size (Supersample.h).
    void Save(TOutputFile& file, TPictureFormat format, const TSceneProjection& projection, const TSceneFrame& frame,
        const TSceneMesh& mesh, TSceneColour colour, const std::function<void(double fraction)>& report,
        const TTileLimits& limits = PictureTileLimits, int antialias = 1) const;

private:
    std::unique_ptr<QOffscreenSurface> surface_;
};
