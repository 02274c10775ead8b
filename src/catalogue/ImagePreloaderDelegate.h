#pragma once

#include "platform/foundation/WeakDelegate.h"

#include <QString>

#include <optional>

struct LoadedImage;

// The owner's side of an ImagePreloader.
class ImagePreloaderDelegate : public platform::WeakDelegateTarget {
public:
    virtual ~ImagePreloaderDelegate() = default;
    // Full path of the row's picture file; none skips the row until the next pass.
    virtual std::optional<QString> fileForLoadingAtIndex(int row) = 0;
    // A decode has reported, on the main thread; also for a slot no longer kept.
    virtual void onImageLoadingComplete(LoadedImage&) {}
};
