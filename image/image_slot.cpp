#include "image/image_slot.h"

#include "image/image_file.h"

ImageSlot::ImageSlot(const ImageSlot& other)
    : path(other.path), ownsImage(other.ownsImage), image(other.image) {
    other.ownsImage = false;
}

ImageSlot& ImageSlot::operator=(const ImageSlot& other) {
    if (this == &other) {
        return *this;
    }
    Release();
    path = other.path;
    ownsImage = other.ownsImage;
    image = other.image;
    other.ownsImage = false;
    return *this;
}

ImageSlot::~ImageSlot() {
    Release();
}

void ImageSlot::Release() {
    if (ownsImage) {
        DibImage::Free(image);
    }
    ownsImage = false;
    image = nullptr;
}

bool ImageSlot::LoadImageFile(const std::string& filePath) {
    if (image != nullptr) {
        return true;
    }
    // The first probe that answers decides the format: a file that looks like a BMP but that the
    // BMP reader refuses is not offered to the other readers.
    ImageReport ignored;
    image = ReadImageFile(filePath, {}, ignored);
    if (image == nullptr) {
        return false;
    }
    ownsImage = true;
    path = filePath;
    return true;
}
