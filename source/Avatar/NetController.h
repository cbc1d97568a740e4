#pragma once

// Turns the player's keys into the local avatar's jump, walk and action.

#include <cstdint>

class NetAvatar;

class NetControllerBase
{
public:
    virtual ~NetControllerBase() = default;
    // One physics step.
    virtual void Update() = 0;
    virtual void OnKey(uint32_t keyCode, bool down) = 0;
    virtual void ReleaseKeys() {}
    virtual bool IsActionHeld() const { return false; }
};

class NetControllerLocal : public NetControllerBase
{
public:
    explicit NetControllerLocal(NetAvatar& avatar) : m_avatar(avatar) {}

    void Update() override;
    void OnKey(uint32_t keyCode, bool down) override;
    void ReleaseKeys() override;
    bool IsActionHeld() const override { return m_actionHeld; }

private:
    NetAvatar& m_avatar;
    bool m_actionHeld = false;
};
