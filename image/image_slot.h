// The record of one loaded image: where it came from, whether this slot owns the block, and the
// block. Copying or assigning a slot moves ownership to the target; the source keeps its pointer
// and path but no longer frees the block.
#pragma once

#include <string>

#include "image/dib_image.h"

class ImageSlot {
  public:
    ImageSlot() = default;
    ImageSlot(const ImageSlot& other);             // takes ownership from other
    ImageSlot& operator=(const ImageSlot& other);  // releases own image, then takes other's
    ~ImageSlot();

    // Frees the block if owned; forgets the pointer; keeps the path.
    void Release();

    // Loads the file if the slot holds no image yet (probe order BMP, JPEG, PNG). Returns true
    // if the slot holds an image afterwards. A slot that already holds one returns true at once.
    bool LoadImageFile(const std::string& filePath);

    std::string path;
    // Mutable because copying a slot transfers ownership out of the (const) source.
    mutable bool ownsImage = false;
    DibImage* image = nullptr;
};
