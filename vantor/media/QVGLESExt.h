#pragma once

// Start-up check of the GL multitexture entry points.
class QVGLESExt
{
public:
    // Signature of the GL driver's entry-point look-up (SDL_GL_GetProcAddress fits).
    typedef void* (*ProcLookup)(const char* name);

    QVGLESExt();
    virtual ~QVGLESExt();

    // Logs "Initializing extensions", fetches "glActiveTextureARB" and "glClientActiveTextureARB" through the
    // look-up and returns true only when both were found. Without a look-up the core entry points that the GL
    // library exports are taken instead.
    bool InitExtensions(ProcLookup lookup = nullptr);

    void* GetActiveTexture() const { return m_activeTexture; }
    void* GetClientActiveTexture() const { return m_clientActiveTexture; }

private:
    void* m_activeTexture = nullptr;
    void* m_clientActiveTexture = nullptr;
};

extern QVGLESExt g_glesExt;
