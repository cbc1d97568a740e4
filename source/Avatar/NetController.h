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
    // True while the action key is held, and once for a press let go before this was asked: a tap shorter
    // than a frame still acts once.
    virtual bool TakeAction() { return false; }
};

class NetControllerLocal : public NetControllerBase
{
public:
    explicit NetControllerLocal(NetAvatar& avatar) : m_avatar(avatar) {}

    void Update() override;
    void OnKey(uint32_t keyCode, bool down) override;
    void ReleaseKeys() override;
    bool IsActionHeld() const override { return m_actionHeld; }
    bool TakeAction() override;

private:
    NetAvatar& m_avatar;
    bool m_actionHeld = false;
    bool m_actionPressed = false;
};
