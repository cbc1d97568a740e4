#pragma once

// The size of the GL texture an image draws from (its atlas page's, or its own), asked of GL at the image's target.

#include <GL/gl.h>

#include "vantor/media/Surface.h"

inline void TextureSizeOf(const Surface& image, GLint& width, GLint& height)
{
    const GLenum target = image.TextureTarget();
    glBindTexture(target, image.GetTextureName());
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    // Bound behind the surfaces' back: the next draw binds its own again.
    Surface::ResetBoundTexture();
}

inline GLint TextureRowsOf(const Surface& image)
{
    GLint width = 0, height = 0;
    TextureSizeOf(image, width, height);
    return height;
}
