// The TIFF reader, kept apart from ImageCodecs.h so that only the code that reads TIFF depends on
// it; DecodeImageFile reads TIFF too. Like every reader it takes bytes from outside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Raster.h"

// The first image of a TIFF file, of any layout and coding libtiff reads; alpha comes back
// straight whether the file stores it associated or not.
bool DecodeTiffFile(const uint8_t* data, size_t size, TRasterImage& out);
