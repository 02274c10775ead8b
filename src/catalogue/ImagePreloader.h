#pragma once

#include "catalogue/ImagePreloaderDelegate.h"
#include "catalogue/LoadedImage.h"

#include <QPixmap>

#include <memory>
#include <vector>

// Decodes the pictures of a scrolling list in the background, for a window of rows around the first
// visible row, and tells its delegate on the main thread as each one is ready. Make it with
// std::make_shared: decodes under way refer to it weakly, so a preloader that is gone hears nothing.
class ImagePreloader : public std::enable_shared_from_this<ImagePreloader> {
public:
    ImagePreloader() = default;
    ImagePreloader(const ImagePreloader&) = delete;
    ImagePreloader& operator=(const ImagePreloader&) = delete;

    void initCtrl();

    // Not owned; reads as none once it is gone.
    void setDelegate(ImagePreloaderDelegate* delegate) { m_delegate = delegate; }
    ImagePreloaderDelegate* delegate() const { return m_delegate.get(); }

    // One pass for the first visible row and the number of rows: slots for the rows of the window that
    // have none, and no slot outside it.
    void preloadNeededImages(int firstVisibleRow, int numberOfRows);
    bool isPreLoadImageAdded(int row) const;
    void doLoadInBackground(const std::shared_ptr<LoadedImage>& slot);
    void mainThreadAfterImagePreload(const std::shared_ptr<LoadedImage>& slot);
    // The picture of the row's ready slot; null when there is none.
    QPixmap getPreLoadedImage(int row) const;
    // Removes every slot; decodes under way still report theirs.
    void discardLoadedImages();

    // Slots whose decode has not reported yet, kept or not.
    std::size_t decodesUnderWay() const { return m_decoding.size(); }

    // Rows kept before the first visible row; must be 1 or more.
    int m_iMaxLoadedImagesBefore = 0;
    int m_iMaxLoadedImagesAfter = 0;
    std::vector<std::shared_ptr<LoadedImage>> m_arrLoadedImages;

private:
    platform::WeakDelegate<ImagePreloaderDelegate> m_delegate;
    // Held until their decode reports, so a slot removed meanwhile still reports.
    std::vector<std::shared_ptr<LoadedImage>> m_decoding;
};
