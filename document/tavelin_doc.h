// The single composition document: the ordered source images, the finished (interlaced) image and
// the composition settings. It owns every image and the temporary composite file that holds the
// finished image. No toolkit: views register a callback to be told when to update.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/command_target.h"
#include "document/composition_settings.h"
#include "image/image_slot.h"

class DeviceContext;

class CTavelinDoc : public CommandTable<CTavelinDoc> {
  public:
    CTavelinDoc();
    ~CTavelinDoc() override;
    CTavelinDoc(const CTavelinDoc&) = delete;
    CTavelinDoc& operator=(const CTavelinDoc&) = delete;

    // Sources and saving.
    int AddSourceImage(const std::string& path);  // index of the new source, or -1
    // AddSourceImage in two steps, for a caller that loads off its own thread: loading touches no
    // document, adopting appends the loaded slot (taking its image) and returns its index.
    static bool LoadSourceSlot(const std::string& path, ImageSlot& slot);
    int AdoptSourceImage(const ImageSlot& slot);
    bool RemoveSourceImage(int index);  // -1 drops the finished image
    bool SaveImage(int index, const std::string& path, int format) const;
    // The same, stopping once `cancel` is set where the format's writer can (PNG): false then,
    // and nothing is left at `path` but what was there.
    bool SaveImage(int index, const std::string& path, int format,
                   const std::atomic<bool>* cancel) const;
    std::pair<int, int> GetMaxSourceSize() const;
    // The slot an image index names: -1 the finished image, 0..n-1 a source; null otherwise.
    const ImageSlot* SlotAt(int index) const;

    // Resets everything but the lens direction and deletes the composite file.
    void DeleteContents();

    // Interlacing: builds a new composite file and loads it back as the finished image. The
    // background colour comes from dc.
    bool ComposeFinishedImage(DeviceContext& dc);
    // The same, for a caller that keeps its thread free: the slow steps (writing the composite,
    // reading it back) are handed to `offThread`, which runs the step it is given and returns
    // once it has finished. The document itself changes only on the calling thread, between them.
    using StepRunner = std::function<void(const std::function<void()>& step)>;
    bool ComposeFinishedImage(DeviceContext& dc, const StepRunner& offThread);

    // Output geometry, in thousandths of an inch.
    std::pair<int, int> GetPhysicalSize(int index) const;
    void DeriveFinishedSize();

    // Draws the finished image (index -1) or a source at its physical size, tile by tile.
    // `dc` is in 0.001-inch logical units with y up; origin is subtracted from every destination.
    void DrawImage(DeviceContext& dc, int index, int originX, int originY) const;
    // Draws `shown` in place of image `index`, over the same physical area and with the same
    // culling: a reduced copy of that image, for a view that shows it smaller than its pixels.
    // Its tiles are not cut along the lens bands, which the copy does not keep whole.
    void DrawImageAs(DeviceContext& dc, int index, const DibImage& shown, int originX,
                     int originY) const;

    // Views. A view registers a callback; UpdateAllViews calls every one of them.
    using ViewCallback = std::function<void()>;
    int AddView(ViewCallback callback);
    void RemoveView(int id);
    void UpdateAllViews();
    // The document's command: Refresh.
    static const std::vector<Command<CTavelinDoc>>& Commands();
    void OnViewRefresh() { UpdateAllViews(); }

    // The document's path and title as the shell shows them (no file format of its own).
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    int m_nSaveFormat = kSaveNone;
    ImageSlot m_finished;
    std::vector<ImageSlot> m_sources;
    int m_nDisplayIndex = -1;
    CompositionSettings m_settings;

  private:
    // DrawImage's tiling of `shown` over image `index`'s physical area; `wholeBands` cuts the
    // finished image's tiles along its lens bands; tiles are at least `minTile` pixels a side.
    void DrawTiles(DeviceContext& dc, int index, const DibImage& shown, bool wholeBands,
                   int minTile, int originX, int originY) const;
    void DropFinishedImage();

    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    int m_nextViewId = 1;
    std::vector<std::pair<int, ViewCallback>> m_views;
};
