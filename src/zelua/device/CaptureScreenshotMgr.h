#pragma once
// Saves a picture of the screen into the shared photo folder: the frame is read after it has been
// drawn, encoded as JPEG (under a ".png" name), written below the shared storage root and handed to the
// Android side for the gallery.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "vanto/base/Time.h"
#include "vanto/core/Object.h"

namespace App::UI {

class CaptureScreenshotMgr : public vanto::Behaviour {
public:
    std::string _name;
    bool IsWriting = false;

    // The component on the transform's object, added when there is none; null for no transform.
    static CaptureScreenshotMgr* GetCapMgr(vanto::Transform* oTran);
    void CaptureScreenshot();
    vanto::Routine CutImage(std::string name);
    // Year, month, day, hour, minute and second, each without leading zeros, each read separately.
    static std::string GetCurTime();
    // The local time the names are made from; tests fix it. Null restores the system clock.
    static void SetClock(std::function<vanto::clock::LocalDateTime()> clock);
    void ScanImageFile(const std::string& path);
    // Completion of an asynchronous write into `end`: flushes, logs, clears IsWriting and closes the
    // stream (also when flushing fails; that failure is then thrown).
    void endWriter(const std::shared_ptr<std::ofstream>& end);

    // The part of the writable data path before its first "Android"; where the path has none (a
    // desktop, iOS), the writable data directory itself.
    static std::string StorageRoot();
    static std::string StorageFolder();
};

}  // namespace App::UI
