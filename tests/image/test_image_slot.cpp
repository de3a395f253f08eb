// ImageSlot ownership and the DibImage block: each image is owned by exactly one slot through
// copies, assignments, swaps and the operations on the source list. Every block here is
// allocated for real, so the sanitizer build reports any double free or leak.
#include "image/image_slot.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"

namespace {

ImageSlot OwningSlot(const std::string& path, std::int32_t width = 1) {
    ImageSlot slot;
    slot.path = path;
    slot.image = DibImage::Create(width, 1);
    slot.ownsImage = true;
    return slot;  // copy elision or an ownership-moving copy: either way the result owns it
}

TEST(DibImageBlock, StrideIsThreeBytesAPixelPaddedToFour) {
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{1, 4},  {2, 8},  {3, 12},
                                                            {4, 12}, {5, 16}, {127, 384}};
    for (const auto& [width, stride] : cases) {
        DibImage* image = DibImage::Create(width, 3);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Stride(), stride) << "width " << width;
        EXPECT_EQ(image->FileSize(), 56 + 3 * stride) << "width " << width;
        EXPECT_EQ(image->PixelOffset(), 56u);
        EXPECT_EQ(image->Pixels(), image->Bytes() + 56);
        EXPECT_EQ(image->StoredRow(2), image->Bytes() + 56 + 2 * stride);
        DibImage::Free(image);
    }
}

TEST(DibImageBlock, SizesTheFileSizeFieldCannotHoldAreRefused) {
    EXPECT_EQ(dib::BlockSize(0, 1), 0u);
    EXPECT_EQ(dib::BlockSize(1, 0), 0u);
    EXPECT_EQ(dib::BlockSize(-1, 5), 0u);
    EXPECT_EQ(dib::BlockSize(1, -5), 0u);
    // Width 1 has a 4-byte stride: the largest height fills the 32-bit field exactly.
    const std::int64_t tallest = (0xFFFFFFFFLL - 56) / 4;
    EXPECT_EQ(dib::BlockSize(1, tallest), 56u + 4u * static_cast<std::uint32_t>(tallest));
    EXPECT_EQ(dib::BlockSize(1, tallest + 1), 0u);
    EXPECT_EQ(dib::BlockSize(3000000, 2000000), 0u);
    EXPECT_EQ(dib::BlockSize(0x7FFFFFFF, 1), 0u);
    EXPECT_EQ(dib::BlockSize(0x80000000LL, 1), 0u);
    EXPECT_EQ(DibImage::Create(0x7FFFFFFF, 0x7FFFFFFF), nullptr);
}

TEST(ImageSlot, NewSlotIsEmpty) {
    ImageSlot slot;
    EXPECT_TRUE(slot.path.empty());
    EXPECT_FALSE(slot.ownsImage);
    EXPECT_EQ(slot.image, nullptr);
}

TEST(ImageSlot, CopyTakesOwnershipAndTheSourceKeepsPointerAndPath) {
    ImageSlot source = OwningSlot("a.bmp");
    DibImage* image = source.image;
    ImageSlot copy(source);
    EXPECT_TRUE(copy.ownsImage);
    EXPECT_EQ(copy.image, image);
    EXPECT_EQ(copy.path, "a.bmp");
    EXPECT_FALSE(source.ownsImage);
    EXPECT_EQ(source.image, image);
    EXPECT_EQ(source.path, "a.bmp");

    ImageSlot second(source);  // a copy of a slot that does not own its image owns nothing
    EXPECT_FALSE(second.ownsImage);
    EXPECT_EQ(second.image, image);
}

TEST(ImageSlot, AssignmentReleasesTheTargetsImageThenTakesOwnership) {
    ImageSlot target = OwningSlot("old.bmp");
    ImageSlot source = OwningSlot("new.bmp");
    DibImage* image = source.image;
    target = source;  // the old image of target is freed here (a leak shows in the sanitizer build)
    EXPECT_TRUE(target.ownsImage);
    EXPECT_EQ(target.image, image);
    EXPECT_EQ(target.path, "new.bmp");
    EXPECT_FALSE(source.ownsImage);
    EXPECT_EQ(source.image, image);

    ImageSlot& alias = target;
    target = alias;  // assigning a slot to itself changes nothing
    EXPECT_TRUE(target.ownsImage);
    EXPECT_EQ(target.image, image);
    EXPECT_EQ(target.image->Width(), 1);
}

TEST(ImageSlot, ReleaseFreesOnlyAnOwnedImageAndKeepsThePath) {
    ImageSlot owner = OwningSlot("a.bmp");
    ImageSlot borrower;
    borrower.path = "b.bmp";
    borrower.image = owner.image;
    borrower.Release();  // forgets the pointer; the block stays with its owner
    EXPECT_EQ(borrower.image, nullptr);
    EXPECT_FALSE(borrower.ownsImage);
    EXPECT_EQ(borrower.path, "b.bmp");
    EXPECT_EQ(owner.image->Width(), 1);  // still allocated (a use after free shows in ASan)

    owner.Release();
    EXPECT_EQ(owner.image, nullptr);
    EXPECT_FALSE(owner.ownsImage);
    EXPECT_EQ(owner.path, "a.bmp");
    owner.Release();  // twice is harmless
}

// The swap the composition panel does to move a source up or down.
TEST(ImageSlot, SwapThroughATemporaryKeepsEachImageOwnedOnce) {
    ImageSlot a = OwningSlot("a.bmp", 1);
    ImageSlot b = OwningSlot("b.bmp", 2);
    DibImage* imageA = a.image;
    DibImage* imageB = b.image;
    {
        ImageSlot temporary(a);
        a = b;
        b = temporary;
    }
    EXPECT_EQ(a.image, imageB);
    EXPECT_EQ(a.path, "b.bmp");
    EXPECT_TRUE(a.ownsImage);
    EXPECT_EQ(b.image, imageA);
    EXPECT_EQ(b.path, "a.bmp");
    EXPECT_TRUE(b.ownsImage);
    EXPECT_EQ(a.image->Width(), 2);
    EXPECT_EQ(b.image->Width(), 1);
}

// The source list: append (with the array growing), erase keeping order, clear.
class SourceListTest : public ::testing::Test {
  protected:
    void Append(int count) {
        for (int i = 0; i < count; ++i) {
            const int n = static_cast<int>(images_.size());
            ImageSlot slot = OwningSlot("src" + std::to_string(n) + ".bmp", n + 1);
            images_.push_back(slot.image);
            list_.push_back(slot);
            EXPECT_FALSE(slot.ownsImage);  // the list element took the image
        }
    }
    // Every element owns exactly the expected image, in order.
    void ExpectOwned(const std::vector<int>& order) {
        ASSERT_EQ(list_.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_TRUE(list_[i].ownsImage) << "slot " << i;
            EXPECT_EQ(list_[i].image, images_[order[i]]) << "slot " << i;
            EXPECT_EQ(list_[i].path, "src" + std::to_string(order[i]) + ".bmp");
            EXPECT_EQ(list_[i].image->Width(), order[i] + 1);
        }
    }

    std::vector<DibImage*> images_;  // not owned: the list owns them
    std::vector<ImageSlot> list_;
};

TEST_F(SourceListTest, AppendingThroughReallocationsKeepsEveryImageOwnedOnce) {
    Append(33);
    ExpectOwned({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
}

TEST_F(SourceListTest, EraseKeepsTheOrderOfTheRest) {
    Append(5);
    list_.erase(list_.begin() + 1);  // the middle: freed by the assignment that overwrites it
    ExpectOwned({0, 2, 3, 4});
    list_.erase(list_.begin() + 3);  // the last: freed by its destruction
    ExpectOwned({0, 2, 3});
    list_.erase(list_.begin());
    ExpectOwned({2, 3});
    Append(1);
    list_.erase(list_.begin() + 1);
    ExpectOwned({2, 5});
}

TEST_F(SourceListTest, ClearFreesEveryImage) {
    Append(4);
    list_.clear();
    EXPECT_TRUE(list_.empty());
    Append(2);  // the list is usable again
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_TRUE(list_[0].ownsImage);
    EXPECT_EQ(list_[1].image->Width(), 6);
}

}  // namespace
