/*
 * Keeps one slot per row for a window around the first visible row. A pass asks the delegate for
 * the file of each row without a slot, starts its decode, then drops slots outside the window. A
 * finished decode ends in mainThreadAfterImagePreload, which marks the slot ready before the
 * delegate hears of it. Lookups read m_arrLoadedImages, while m_decoding separately holds what is
 * still in flight.
 */
#include "catalogue/ImagePreloader.h"

#include "platform/foundation/ImageDecodePool.h"
#include "platform/foundation/Log.h"

#include <algorithm>

void ImagePreloader::initCtrl() {
    m_arrLoadedImages.clear();
}

void ImagePreloader::preloadNeededImages(int firstVisibleRow, int numberOfRows) {
    if (m_iMaxLoadedImagesBefore < 1) {
        platform::log(QStringLiteral("m_iMaxLoadedImagesBefore Not set"));
        return;
    }
    const int low = std::max(firstVisibleRow - m_iMaxLoadedImagesBefore, 0);
    // With first row 10, 3 before, 5 after and 12 rows, the window is 7 to 11. With no rows high
    // is -1, so nothing loads and the trim below empties the list.
    const int high = firstVisibleRow + m_iMaxLoadedImagesAfter < numberOfRows
                         ? firstVisibleRow + m_iMaxLoadedImagesAfter
                         : numberOfRows - 1;
    for (int row = low; row <= high; ++row) {
        // A slot counts while it is decoding and after a failed decode too, so its row is not
        // loaded again until the slot is removed.
        if (isPreLoadImageAdded(row)) {
            continue;
        }
        ImagePreloaderDelegate* owner = delegate();
        const std::optional<QString> file = owner ? owner->fileForLoadingAtIndex(row) : std::nullopt;
        if (!file) {
            continue;
        }
        auto slot = std::make_shared<LoadedImage>();
        slot->m_iParentIndex = row;
        slot->m_bReady = false;
        slot->m_strFile = *file;
        doLoadInBackground(slot);
        m_arrLoadedImages.push_back(slot);
    }
    for (auto it = m_arrLoadedImages.end(); it != m_arrLoadedImages.begin();) {
        --it;
        if ((*it)->m_iParentIndex < low || (*it)->m_iParentIndex > high) {
            // erase returns the element after the removed one, and the next --it steps back over
            // it, so no slot is skipped.
            it = m_arrLoadedImages.erase(it);
        }
    }
}

bool ImagePreloader::isPreLoadImageAdded(int row) const {
    return std::any_of(
        m_arrLoadedImages.begin(), m_arrLoadedImages.end(),
        [row](const std::shared_ptr<LoadedImage>& slot) { return slot->m_iParentIndex == row; });
}

void ImagePreloader::doLoadInBackground(const std::shared_ptr<LoadedImage>& slot) {
    m_decoding.push_back(slot);
    std::weak_ptr<ImagePreloader> weakSelf = weak_from_this();
    std::weak_ptr<LoadedImage> weakSlot = slot;
    platform::ImageDecodePool::shared().decode(slot->m_strFile, [weakSelf, weakSlot](const QImage& image) {
        std::shared_ptr<ImagePreloader> self = weakSelf.lock();
        std::shared_ptr<LoadedImage> done = weakSlot.lock();
        if (!self || !done) {
            return;
        }
        // Pixmaps are made here, on the main thread. A file that did not decode is tried once more the
        // plain way, which fails as fast for a file that cannot be read at all.
        done->m_oImage = image.isNull() ? QPixmap(done->m_strFile) : QPixmap::fromImage(image);
        self->mainThreadAfterImagePreload(done);
    });
}

void ImagePreloader::mainThreadAfterImagePreload(const std::shared_ptr<LoadedImage>& slot) {
    slot->m_bReady = true;
    // Kept alive for the delegate's call even when this was its last holder.
    std::shared_ptr<LoadedImage> keep = slot;
    // Done before the delegate's call, so decodesUnderWay() no longer counts this slot there.
    m_decoding.erase(std::remove(m_decoding.begin(), m_decoding.end(), slot), m_decoding.end());
    if (ImagePreloaderDelegate* owner = delegate()) {
        owner->onImageLoadingComplete(*keep);
    }
}

QPixmap ImagePreloader::getPreLoadedImage(int row) const {
    for (const auto& slot : m_arrLoadedImages) {
        // A null result can also mean a decode still under way or a file that failed to decode.
        if (slot->m_iParentIndex == row && slot->m_bReady) {
            return slot->m_oImage;
        }
    }
    return {};
}

void ImagePreloader::discardLoadedImages() {
    m_arrLoadedImages.clear();
}
