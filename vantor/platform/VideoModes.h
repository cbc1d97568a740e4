#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Named screen sizes of the devices the framework can emulate.
struct VideoModeRecord
{
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t platformId = 0;
    int32_t orientationOverride = 0;  // 0 = none
};

void RegisterVideoMode(const std::string& name, int32_t width, int32_t height, int32_t platformId,
                       int32_t orientationOverride);
// Registers the 35 modes, selects "iPhone Landscape", then calls the app's BeforeVideoInit.
void FillVideoModeTable();
// Takes the window size, platform id and orientation override of the named mode; false when unknown.
bool SelectVideoMode(const std::string& name);
const std::vector<VideoModeRecord>& GetVideoModeTable();
void ClearVideoModeTable();
