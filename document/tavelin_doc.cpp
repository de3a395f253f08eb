#include "document/tavelin_doc.h"

#include <unistd.h>

#include <algorithm>

#include "base/resources.h"
#include "document/output_geometry.h"
#include "image/image_formats.h"

CTavelinDoc::CTavelinDoc() = default;

const std::vector<Command<CTavelinDoc>>& CTavelinDoc::Commands() {
    static const std::vector<Command<CTavelinDoc>> table = {
        {ID_VIEW_REFRESH, &CTavelinDoc::OnViewRefresh},
    };
    return table;
}

CTavelinDoc::~CTavelinDoc() {
    // The composite file lives exactly as long as the finished image; the sources free their
    // images as the vector is destroyed.
    DropFinishedImage();
}

void CTavelinDoc::DropFinishedImage() {
    const std::string composite = m_finished.path;
    m_finished.Release();
    if (!composite.empty()) {
        ::unlink(composite.c_str());  // failure ignored: the file may already be gone
    }
}

int CTavelinDoc::AddSourceImage(const std::string& path) {
    ImageSlot slot;
    if (!LoadSourceSlot(path, slot)) {
        return -1;
    }
    return AdoptSourceImage(slot);
}

bool CTavelinDoc::LoadSourceSlot(const std::string& path, ImageSlot& slot) {
    slot.path = path;
    return slot.LoadImageFile(path);
}

int CTavelinDoc::AdoptSourceImage(const ImageSlot& slot) {
    m_sources.push_back(slot);  // the copy takes the image and its ownership
    return static_cast<int>(m_sources.size()) - 1;
}

bool CTavelinDoc::RemoveSourceImage(int index) {
    if (index == -1) {
        DropFinishedImage();
        return true;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= m_sources.size()) {
        return false;
    }
    m_sources.erase(m_sources.begin() + index);
    return true;
}

const ImageSlot* CTavelinDoc::SlotAt(int index) const {
    if (index == -1) {
        return &m_finished;
    }
    if (index >= 0 && static_cast<std::size_t>(index) < m_sources.size()) {
        return &m_sources[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

bool CTavelinDoc::SaveImage(int index, const std::string& path, int format) const {
    return SaveImage(index, path, format, nullptr);
}

bool CTavelinDoc::SaveImage(int index, const std::string& path, int format,
                            const std::atomic<bool>* cancel) const {
    const ImageSlot* slot = SlotAt(index);
    if (slot == nullptr || slot->image == nullptr) {
        return false;
    }
    // The resolution always comes from the finished size, whichever image is saved.
    const PhysicalSize physicalSize = FinishedSizeForSave(m_settings);
    const DibImage& image = *slot->image;
    std::string error;
    return WriteImageFile(ImageFormatOfSaveFilter(format), image.InfoHeader(), image.Pixels(), path,
                          physicalSize, error, cancel);
}

std::pair<int, int> CTavelinDoc::GetMaxSourceSize() const {
    int width = 0;
    int height = 0;
    for (const ImageSlot& slot : m_sources) {
        if (slot.image != nullptr) {
            width = std::max(width, static_cast<int>(slot.image->Width()));
            height = std::max(height, static_cast<int>(slot.image->Height()));
        }
    }
    return {width, height};
}

void CTavelinDoc::DeleteContents() {
    DropFinishedImage();
    m_nSaveFormat = kSaveNone;
    m_nDisplayIndex = -1;
    m_sources.clear();
    // Every setting returns to its default except the lens direction, which only construction
    // sets.
    const int lensDirection = m_settings.lensDirection;
    m_settings = CompositionSettings{};
    m_settings.lensDirection = lensDirection;
}

int CTavelinDoc::AddView(ViewCallback callback) {
    const int id = m_nextViewId++;
    m_views.emplace_back(id, std::move(callback));
    return id;
}

void CTavelinDoc::RemoveView(int id) {
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [id](const auto& view) { return view.first == id; }),
                  m_views.end());
}

void CTavelinDoc::UpdateAllViews() {
    // Views are looked up by id at each step, so that a view may add or remove views (itself
    // included) while it updates without a removed view being called afterwards.
    std::vector<int> ids;
    ids.reserve(m_views.size());
    for (const auto& view : m_views) {
        ids.push_back(view.first);
    }
    for (const int id : ids) {
        const auto it = std::find_if(m_views.begin(), m_views.end(),
                                     [id](const auto& view) { return view.first == id; });
        if (it != m_views.end() && it->second) {
            const ViewCallback callback = it->second;  // stays alive if the view removes itself
            callback();
        }
    }
}

void CTavelinDoc::SetPathName(const std::string& path) {
    m_strPathName = path;
    const std::string::size_type slash = path.find_last_of('/');
    m_strTitle = slash == std::string::npos ? path : path.substr(slash + 1);
}
