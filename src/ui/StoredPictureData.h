#pragma once

#include <cstddef>
#include <cstdint>

namespace tvm {

// One picture of a resource file as its decoder gave it, made when the program is built
// (resources/StorePictures.cpp), so that showing it decodes nothing. A resource may hold several
// (the sizes of an icon), in the order its file gives them.
struct StoredPicture
{
    const char *resource;  // ":/images/..."
    int width;
    int height;
    int bytesPerLine;
    int format;  // a QImage::Format
    const unsigned char *bits;
    const std::uint32_t *colours;  // the colour table of an indexed picture
    int colourCount;
};

// Every stored picture; count set to how many.
const StoredPicture *storedPictures(std::size_t &count);

}  // namespace tvm
