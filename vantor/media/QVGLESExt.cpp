/*
 * Defines the global g_glesExt and fills its two multitexture entry points from a driver look-up
 * or, when there is none, from the GL library's own exports.
 */
#include "vantor/media/QVGLESExt.h"

#include <GL/gl.h>

#include "vantor/core/Logging.h"

QVGLESExt g_glesExt;

QVGLESExt::QVGLESExt() = default;
QVGLESExt::~QVGLESExt() = default;

bool QVGLESExt::InitExtensions(ProcLookup lookup)
{
    DebugLog("Initializing extensions");
    if (lookup)
    {
        // Both look-ups are always made.
        m_activeTexture = lookup("glActiveTextureARB");
        m_clientActiveTexture = lookup("glClientActiveTextureARB");
    }
    else
    {
        m_activeTexture = reinterpret_cast<void*>(&glActiveTexture);
        m_clientActiveTexture = reinterpret_cast<void*>(&glClientActiveTexture);
    }
    // A look-up that finds nothing leaves its pointer null, which makes this return false.
    return m_activeTexture != nullptr && m_clientActiveTexture != nullptr;
}
