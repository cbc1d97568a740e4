#pragma once

#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/SdlBackend.h"

// The real backend installed for a scope, for its file services (deleting and making files on disk); it
// opens no window.
class RealFileBackend
{
public:
    RealFileBackend() { InstallPlatformBackend(&m_backend); }
    ~RealFileBackend() { InstallPlatformBackend(nullptr); }
    RealFileBackend(const RealFileBackend&) = delete;
    RealFileBackend& operator=(const RealFileBackend&) = delete;

private:
    SdlBackend m_backend;
};
