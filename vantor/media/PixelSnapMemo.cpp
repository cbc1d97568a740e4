/*
 * Reads the setting once; Get reuses it until Forget.
 */
#include "vantor/media/PixelSnapMemo.h"

#include "vantor/media/MediaAppLink.h"

bool PixelSnapMemo::Read()
{
    m_snapToPixels = MediaSnapToPixels();
    m_known = true;
    return m_snapToPixels;
}
