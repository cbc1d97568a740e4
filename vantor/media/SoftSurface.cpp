#include "vantor/media/SoftSurface.h"

#include "vantor/core/Logging.h"

SoftSurface::SoftSurface() = default;
SoftSurface::~SoftSurface() = default;

bool SoftSurface::LoadFromMemory(const uint8_t* /*data*/, int32_t /*size*/)
{
    // No image decoder is built in; JPEG is the only data ever handed here.
    ReportError("Can't open .jpg files unless QV_JPG_SUPPORT is defined and");
    ReportError("we're compiled with the LibJPeg files included. Check QVSimpleApp for an example of how to do "
                "this.");
    return false;
}

bool IsJpegData(const uint8_t* data, int32_t size) { return data && size >= 2 && data[0] == 0xFF && data[1] == 0xD8; }
