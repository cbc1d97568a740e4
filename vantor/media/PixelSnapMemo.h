#pragma once

// The app's pixel-snap setting read once and kept until forgotten: what places thousands of quads a frame reads it
// at the first of them.
class PixelSnapMemo
{
public:
    // Inline: asked for every quad.
    bool Get() { return m_known ? m_snapToPixels : Read(); }
    void Forget() { m_known = false; }

private:
    bool Read();

    bool m_known = false;
    bool m_snapToPixels = false;
};
