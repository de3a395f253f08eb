// The composition document: its sources, settings, saving and views.
#include <filesystem>
#include <fstream>

#include "base/byte_order.h"
#include "document/tavelin_doc.h"
#include "document_test_support.h"

using namespace doctest;

namespace {

class DocumentTest : public ::testing::Test {
  protected:
    // Writes a frame as a BMP file in the private directory and returns its path.
    std::string FrameFile(int frame, int w, int h) {
        // MakeFrame builds the pixels. The image is freed once written, because the tests need
        // only the file.
        DibImage* image = MakeFrame(frame, w, h);
        const std::string path = tmp_.path() + "/frame" + std::to_string(frame) + ".bmp";
        EXPECT_TRUE(WriteBlockAsBmp(*image, path));
        DibImage::Free(image);
        return path;
    }

    ScopedTmpDir tmp_;
};

TEST_F(DocumentTest, StartsEmptyWithDefaultSettings) {
    CTavelinDoc doc;
    // A new document has no save format, display index -1, no sources, no finished image, and one
    // pixel per lens at pitch 30.
    EXPECT_EQ(doc.m_nSaveFormat, 0);
    EXPECT_EQ(doc.m_nDisplayIndex, -1);
    EXPECT_TRUE(doc.m_sources.empty());
    EXPECT_EQ(doc.m_finished.image, nullptr);
    EXPECT_EQ(doc.m_settings.lensPitch, 30.0);
    EXPECT_EQ(doc.m_settings.lensDirection, 0);
    EXPECT_EQ(doc.m_settings.finishedWidth, 0.0);
    EXPECT_EQ(doc.m_settings.finishedHeight, 0.0);
    EXPECT_EQ(doc.m_settings.widthUnit, 0);
    EXPECT_EQ(doc.m_settings.heightUnit, 0);
    EXPECT_EQ(doc.m_settings.pixelsPerLens, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetMaxSourceSize(), (std::pair<int, int>{0, 0}));
}

TEST_F(DocumentTest, AddSourceImageAppendsInOrderAndRefusesUnreadableFiles) {
    CTavelinDoc doc;
    const std::string files[] = {FrameFile(0, 3, 2), FrameFile(1, 5, 1), FrameFile(2, 1, 4)};
    for (int i = 0; i < 3; ++i) {
        // AddSourceImage returns the index of the new slot, so the three frames get 0, 1 and 2 in
        // call order.
        EXPECT_EQ(doc.AddSourceImage(files[i]), i);
    }
    ASSERT_EQ(doc.m_sources.size(), 3u);
    const DibImage* second = doc.m_sources[1].image;
    EXPECT_EQ(doc.m_sources[1].path, files[1]);
    EXPECT_TRUE(doc.m_sources[1].ownsImage);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Width(), 5);

    const std::string garbage = tmp_.path() + "/garbage.bmp";
    // A file with a .bmp name but text content checks that the name alone does not make it
    // readable.
    std::ofstream(garbage) << "not an image at all";
    for (const std::string& bad : {tmp_.path() + "/missing.bmp", garbage}) {
        // A missing file and an unreadable one both give -1 and leave the existing slots, image
        // pointers and paths untouched.
        EXPECT_EQ(doc.AddSourceImage(bad), -1) << bad;
        ASSERT_EQ(doc.m_sources.size(), 3u);
        EXPECT_EQ(doc.m_sources[1].image, second);
        EXPECT_EQ(doc.m_sources[2].path, files[2]);
    }
    EXPECT_EQ(doc.m_nDisplayIndex, -1) << "adding does not change the display index";
}

TEST_F(DocumentTest, RemoveSourceImageChecksTheIndexAndKeepsTheOrder) {
    CTavelinDoc doc;
    for (int k = 0; k < 3; ++k) {
        AddFrame(doc, MakeFrame(k, 2, 2), "frame" + std::to_string(k));
    }
    DibImage* first = doc.m_sources[0].image;
    DibImage* third = doc.m_sources[2].image;
    // Index -1 means the finished image and succeeds even when there is none. An index below -1,
    // or equal to the source count, is refused and nothing is removed.
    EXPECT_TRUE(doc.RemoveSourceImage(-1)) << "no finished image: nothing to delete";
    EXPECT_FALSE(doc.RemoveSourceImage(-2));
    EXPECT_FALSE(doc.RemoveSourceImage(3));
    ASSERT_EQ(doc.m_sources.size(), 3u);

    EXPECT_TRUE(doc.RemoveSourceImage(1));
    ASSERT_EQ(doc.m_sources.size(), 2u);
    // Removing slot 1 moves the third slot down with the same image pointer, path and ownership,
    // so later slots keep their order.
    EXPECT_EQ(doc.m_sources[0].image, first);
    EXPECT_EQ(doc.m_sources[0].path, "frame0");
    EXPECT_EQ(doc.m_sources[1].image, third);
    EXPECT_EQ(doc.m_sources[1].path, "frame2");
    EXPECT_TRUE(doc.m_sources[0].ownsImage);
    EXPECT_TRUE(doc.m_sources[1].ownsImage);
    // The moved image still carries its own pixels (frame 2).
    EXPECT_EQ(doc.m_sources[1].image->StoredRow(1)[0], FramePixel(2, 0, 0).b);
}

TEST_F(DocumentTest, GetMaxSourceSizeTakesEachSideOnItsOwn) {
    CTavelinDoc doc;
    AddFrame(doc, DibImage::Create(100, 50));
    AddFrame(doc, DibImage::Create(80, 70));
    // Width and height are taken from different sources, so the result, 100 x 70, is the size of
    // neither.
    EXPECT_EQ(doc.GetMaxSourceSize(), (std::pair<int, int>{100, 70}));
}

TEST_F(DocumentTest, DeleteContentsResetsAllButTheLensDirection) {
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 2, 2));
    doc.m_nSaveFormat = kSaveJpeg;
    doc.m_nDisplayIndex = 0;
    // Every setting gets a value that differs from its default, so each reset shows. Only the
    // horizontal lens direction survives DeleteContents.
    doc.m_settings = {12.5, kLensHorizontal, 3.0, 4.0, kUnitInch, kUnitCentimetre, 6};
    doc.DeleteContents();
    EXPECT_TRUE(doc.m_sources.empty());
    EXPECT_EQ(doc.m_nSaveFormat, 0);
    EXPECT_EQ(doc.m_nDisplayIndex, -1);
    EXPECT_EQ(doc.m_settings.lensDirection, kLensHorizontal);
    EXPECT_EQ(doc.m_settings.lensPitch, 30.0);
    EXPECT_EQ(doc.m_settings.finishedHeight, 0.0);
    EXPECT_EQ(doc.m_settings.finishedWidth, 0.0);
    EXPECT_EQ(doc.m_settings.heightUnit, 0);
    EXPECT_EQ(doc.m_settings.widthUnit, 0);
    EXPECT_EQ(doc.m_settings.pixelsPerLens, 1);
}

TEST_F(DocumentTest, SaveImageRefusesWithoutAFormatOrAnImage) {
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 2, 2));
    const std::string path = tmp_.path() + "/out.bmp";
    // A format of none or an unknown 4, no finished image, and indices 1 and -2 are all refused
    // before any file is created.
    EXPECT_FALSE(doc.SaveImage(0, path, kSaveNone));
    EXPECT_FALSE(doc.SaveImage(0, path, 4));
    EXPECT_FALSE(doc.SaveImage(-1, path, kSaveBmp)) << "no finished image";
    EXPECT_FALSE(doc.SaveImage(1, path, kSaveBmp)) << "no such source";
    EXPECT_FALSE(doc.SaveImage(-2, path, kSaveBmp));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// 100 mm by 3.5 inches hands the writer (10000, 8890) hundredths of a millimetre. A source of
// 1000 x 889 pixels then gets exactly 10000 pixels per metre on both axes; (10000, 8889) or
// (10000, 8891) would give 10001 or 9999.
TEST_F(DocumentTest, SaveImageTakesTheResolutionFromTheFinishedSize) {
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 1000, 889));
    doc.m_settings.finishedWidth = 100.0;
    doc.m_settings.widthUnit = kUnitMillimetre;
    doc.m_settings.finishedHeight = 3.5;
    doc.m_settings.heightUnit = kUnitInch;
    const std::string path = tmp_.path() + "/out.bmp";
    ASSERT_TRUE(doc.SaveImage(0, path, kSaveBmp));
    std::vector<std::uint8_t> file = ReadFile(path);
    ASSERT_GE(file.size(), 54u);
    // The BMP file header is 14 bytes, so the info header starts at offset 14. 1000 pixels over
    // 0.1 m is 10000 per metre, and 889 pixels over 88.90 mm is 10000 per metre as well.
    EXPECT_EQ(ReadLE32s(file.data() + 14 + dib::kInfoXPelsPerMeter), 10000);
    EXPECT_EQ(ReadLE32s(file.data() + 14 + dib::kInfoYPelsPerMeter), 10000);
    EXPECT_EQ(FilePixel(file, 999, 888), FramePixel(0, 999 % 256, 888 % 256));

    // A width of 0 records no horizontal resolution. The finished image saves the same way.
    doc.m_settings.finishedWidth = 0.0;
    // The finished image is put in place directly with ownsImage set, as the sources added by
    // AddFrame have it.
    doc.m_finished.image = MakeFrame(1, 1000, 889);
    doc.m_finished.ownsImage = true;
    ASSERT_TRUE(doc.SaveImage(-1, path, kSaveBmp));
    file = ReadFile(path);
    // A finished width of 0 writes 0 for the horizontal resolution, while the height still gives
    // 10000.
    EXPECT_EQ(ReadLE32s(file.data() + 14 + dib::kInfoXPelsPerMeter), 0);
    EXPECT_EQ(ReadLE32s(file.data() + 14 + dib::kInfoYPelsPerMeter), 10000);
    EXPECT_EQ(FilePixel(file, 5, 6), FramePixel(1, 5, 6));
}

TEST_F(DocumentTest, SaveImageUsesTheWriterOfEachFormat) {
    CTavelinDoc doc;
    AddFrame(doc, MakeFrame(0, 8, 8));
    struct Case {
        int format;
        std::vector<std::uint8_t> magic;
    };
    const Case cases[] = {
        {kSaveBmp, {'B', 'M'}},
        {kSavePng, {0x89, 'P', 'N', 'G'}},
        {kSaveJpeg, {0xFF, 0xD8, 0xFF}},
    };
    for (const Case& c : cases) {
        // The path has no extension, so the writer must be chosen by the format argument, as the
        // magic bytes confirm.
        const std::string path = tmp_.path() + "/out" + std::to_string(c.format);
        ASSERT_TRUE(doc.SaveImage(0, path, c.format)) << "format " << c.format;
        const std::vector<std::uint8_t> file = ReadFile(path);
        ASSERT_GE(file.size(), c.magic.size());
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), file.begin()))
            << "format " << c.format;
    }
}

TEST_F(DocumentTest, ViewsAreUpdatedUntilRemoved) {
    CTavelinDoc doc;
    int first = 0;
    int second = 0;
    // AddView returns an id that RemoveView takes. OnViewRefresh reaches every view, just as
    // UpdateAllViews does.
    const int a = doc.AddView([&] { ++first; });
    const int b = doc.AddView([&] { ++second; });
    doc.OnViewRefresh();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    doc.RemoveView(a);
    doc.UpdateAllViews();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    // A view that removes another while updating: the removed one is not called any more.
    int third = 0;
    int c = 0;
    doc.RemoveView(b);
    // The first view removes c during the update loop. c is captured by reference and assigned
    // after AddView returns, so by then it holds the second view's id.
    doc.AddView([&] { doc.RemoveView(c); });
    c = doc.AddView([&] { ++third; });
    doc.UpdateAllViews();
    EXPECT_EQ(third, 0);
}

TEST_F(DocumentTest, PathNameGivesTheTitleWithoutDirectory) {
    CTavelinDoc doc;
    // The title is the part after the last '/', or the whole path when there is none.
    // SetModifiedFlag with no argument marks the document modified.
    doc.SetPathName("/some/where/prints.tav");
    EXPECT_EQ(doc.GetPathName(), "/some/where/prints.tav");
    EXPECT_EQ(doc.GetTitle(), "prints.tav");
    doc.SetPathName("plain");
    EXPECT_EQ(doc.GetTitle(), "plain");
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
